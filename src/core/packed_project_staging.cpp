#include "core/packed_project_staging.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace kor::core::packed {

namespace fs = std::filesystem;

namespace {

constexpr char kNew[] = "new";
constexpr char kOld[] = "old";
constexpr char kCommitted[] = "committed";

// Runs the steps of settling a staging folder and remembers why it stopped.
struct Steps {
    const StepHook* hook = nullptr;
    bool stopped = false;
    std::string reason;

    bool next() {
        if (hook != nullptr && *hook && !(*hook)()) stopped = true;
        return !stopped;
    }
    bool failed(const fs::path& path, const std::error_code& error) {
        reason = path.string() + ": " + error.message();
        return false;
    }
};

// A part of the staging folder that is missing (an interrupted removal) holds nothing.
bool listFolder(const fs::path& folder, std::vector<fs::path>& items, Steps& steps) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(folder, error))) return true;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        items.push_back(it->path());
    }
    if (error) return steps.failed(folder, error);
    std::sort(items.begin(), items.end());
    return true;
}

// Moves everything of from into to, merging folders that exist on both sides and replacing
// everything else. A link in the target folder is replaced, never followed. Running it again
// after an interruption carries on where it stopped: what was moved is no longer in from.
bool moveInto(const fs::path& from, const fs::path& to, Steps& steps) {
    std::vector<fs::path> items;
    if (!listFolder(from, items, steps)) return false;
    for (const fs::path& item : items) {
        const fs::path target = to / item.filename();
        std::error_code error;
        const fs::file_status here = fs::symlink_status(item, error);
        const fs::file_status there = fs::symlink_status(target, error);
        if (fs::is_directory(here) && fs::is_directory(there)) {
            if (!moveInto(item, target, steps)) return false;
            continue;
        }
        // A rename replaces a file at once; a folder, or a file where a folder is to go, has to go first.
        if (fs::exists(there) && (fs::is_directory(here) || fs::is_directory(there))) {
            if (!steps.next()) return false;
            fs::remove_all(target, error);
            if (error) return steps.failed(target, error);
        }
        if (!steps.next()) return false;
        fs::rename(item, target, error);
        if (error) return steps.failed(target, error);
    }
    return true;
}

// Gives back what an uncommitted unpack set aside; nothing of the archive has been moved yet.
bool giveBack(const fs::path& old, const fs::path& folder, Steps& steps) {
    std::vector<fs::path> items;
    if (!listFolder(old, items, steps)) return false;
    for (const fs::path& item : items) {
        const fs::path target = folder / item.filename();
        std::error_code error;
        // Something new in its place was not made by the unpack: keep both for the user.
        if (fs::exists(fs::symlink_status(target, error))) return steps.failed(target, std::make_error_code(std::errc::file_exists));
        if (!steps.next()) return false;
        fs::rename(item, target, error);
        if (error) return steps.failed(target, error);
    }
    return true;
}

// Completes a committed staging folder or undoes an uncommitted one, then removes it: old/
// first, the mark last but one, so that an interrupted removal is settled the same way again.
bool settle(const fs::path& staging, const fs::path& folder, Steps& steps) {
    std::error_code error;
    const bool committed = fs::exists(fs::symlink_status(staging / kCommitted, error));
    if (committed ? !moveInto(staging / kNew, folder, steps) : !giveBack(staging / kOld, folder, steps)) return false;
    if (!steps.next()) return false;
    for (const char* part : {kOld, kNew, kCommitted}) {
        fs::remove_all(staging / part, error);
        if (error) return steps.failed(staging / part, error);
    }
    fs::remove_all(staging, error);
    return !error || steps.failed(staging, error);
}

std::string systemReason(const fs::path& path) {
    return path.string() + ": " + std::error_code(errno, std::generic_category()).message();
}

}  // namespace

Staging::Staging(const fs::path& folder, StepHook hook) : folder_(folder), hook_(std::move(hook)) {
    std::string pattern = (folder / (std::string(kStagingPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    const fs::path made = pattern;
    lock_ = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::error_code error;
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0 || !fs::create_directory(made / kNew, error) ||
        !fs::create_directory(made / kOld, error)) {
        fs::remove_all(made, error);
        return;
    }
    path_ = made;
}

Staging::~Staging() {
    if (!path_.empty() && !interrupted_) {
        Steps steps;
        settle(path_, folder_, steps);
    }
    if (lock_ >= 0) ::close(lock_);
}

fs::path Staging::newFiles() const { return path_ / kNew; }

bool Staging::step() {
    if (hook_ && !hook_()) interrupted_ = true;
    return !interrupted_;
}

bool Staging::setAside(const fs::path& relative, std::string& reason) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(folder_ / relative, error))) return true;
    if (!step()) return false;
    fs::rename(folder_ / relative, path_ / kOld / relative.filename(), error);
    if (error) reason = (folder_ / relative).string() + ": " + error.message();
    return !error;
}

bool Staging::commit(std::string& reason) {
    if (!step()) return false;
    // The files must be on the disk before the mark that makes them the project to carry through.
    if (::syncfs(lock_) != 0) {
        reason = systemReason(path_);
        return false;
    }
    const fs::path mark = path_ / kCommitted;
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0 || ::fsync(lock_) != 0) {
        reason = systemReason(mark);
        return false;
    }
    return true;
}

bool Staging::complete(std::string& reason) {
    Steps steps;
    steps.hook = &hook_;
    const bool done = settle(path_, folder_, steps);
    if (steps.stopped) {
        interrupted_ = true;
        return false;
    }
    if (!done) {
        // Committed: the next unpack into this folder carries it through.
        reason = steps.reason;
        interrupted_ = true;
        return false;
    }
    path_.clear();
    return true;
}

int SettleLeftovers(const fs::path& folder) {
    std::vector<fs::path> candidates;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with(kStagingPrefix)) candidates.push_back(it->path());
    }
    int settled = 0;
    for (const fs::path& staging : candidates) {
        const int fd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        // Only this user's own staging folders, and none that a running unpack holds.
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            Steps steps;
            if (settle(staging, folder, steps)) ++settled;
        }
        ::close(fd);
    }
    return settled;
}

}  // namespace kor::core::packed
