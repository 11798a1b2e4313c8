#include "core/project_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

namespace kor::core {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kDigestStart = 14695981039346656037ULL;  // FNV-1a, 64 bits
constexpr uint64_t kDigestPrime = 1099511628211ULL;

std::function<void()>& stepHook() {
    static std::function<void()> hook;
    return hook;
}

void step() {
    if (stepHook()) stepHook()();
}

uint64_t addToDigest(uint64_t digest, std::string_view bytes) {
    for (const char c : bytes) {
        digest ^= static_cast<unsigned char>(c);
        digest *= kDigestPrime;
    }
    return digest;
}

std::string journalText(uint64_t size, uint64_t digest) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%" PRIu64 " %016" PRIx64 "\n", size, digest);
    return text.data();
}

// The folders and the journal of a save of projectFile.
struct SavePaths {
    explicit SavePaths(const fs::path& projectFile)
        : folder(attachments::folderOf(projectFile)),
          staging(fs::path(folder) += ".kor-new"),
          previous(fs::path(folder) += ".kor-old"),
          journal(fs::path(folder) += ".kor-save") {}
    fs::path folder;
    fs::path staging;
    fs::path previous;
    fs::path journal;
};

// Whether the project file is the one the journal of an interrupted save names.
bool saveWasCommitted(const fs::path& projectFile, const fs::path& journal) {
    std::ifstream recorded(journal, std::ios::binary);
    std::string expected;
    if (!std::getline(recorded, expected)) return false;
    std::ifstream file(projectFile, std::ios::binary);
    if (!file) return false;
    uint64_t digest = kDigestStart;
    uint64_t size = 0;
    std::array<char, 1 << 16> chunk{};
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        const auto n = static_cast<size_t>(file.gcount());
        digest = addToDigest(digest, std::string_view(chunk.data(), n));
        size += n;
    }
    return expected + "\n" == journalText(size, digest);
}

bool isThere(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The new folder takes the place of the old one. Each rename leaves a state this function
// recognises when run again; it stops at the first failure and keeps the journal for that.
bool completeSwitch(const SavePaths& paths) {
    std::error_code ec;
    if (isThere(paths.staging)) {
        if (isThere(paths.folder)) {
            // With the old folder still in place, anything under the set-aside name is a leftover.
            fs::remove_all(paths.previous, ec);
            fs::rename(paths.folder, paths.previous, ec);
            if (ec) return false;
            step();
        }
        fs::rename(paths.staging, paths.folder, ec);
        if (ec) return false;
        step();
    }
    fs::remove_all(paths.previous, ec);
    if (ec) return false;
    step();
    // A project left without attachments keeps no empty folder (fails harmlessly when not empty).
    fs::remove(paths.folder, ec);
    fs::remove(paths.journal, ec);
    return !ec;
}

// The old folder stays (or comes back); the new one goes.
void undoSwitch(const SavePaths& paths) {
    std::error_code ec;
    fs::remove_all(paths.staging, ec);
    if (ec) return;
    if (!isThere(paths.folder) && isThere(paths.previous)) {
        fs::rename(paths.previous, paths.folder, ec);
        if (ec) return;
    }
    fs::remove(paths.journal, ec);
}

// The staged files reach the disk before the journal says they are there.
void syncFileSystem(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

}  // namespace

void setSaveStepHook(std::function<void()> hook) { stepHook() = std::move(hook); }

void recoverInterruptedSave(const fs::path& projectFile) {
    const SavePaths paths(projectFile);
    if (!isThere(paths.journal) && !isThere(paths.staging) && !isThere(paths.previous)) return;
    if (isThere(paths.journal) && saveWasCommitted(projectFile, paths.journal)) {
        completeSwitch(paths);
    } else {
        undoSwitch(paths);
    }
}

ProjectSave::ProjectSave(const Project& project, fs::path target)
    : target_(std::move(target)),
      currentFile_(project.hasAttachments ? project.filePath : fs::path()),
      file_(target_),
      digest_(kDigestStart) {}

bool ProjectSave::fail(std::string reason) {
    error_ = std::move(reason);
    return false;
}

bool ProjectSave::open() {
    if (!file_.open()) return fail(file_.error());
    recoverInterruptedSave(target_);
    if (!currentFile_.empty() && target_ != currentFile_) recoverInterruptedSave(currentFile_);
    return true;
}

bool ProjectSave::write(std::string_view bytes) {
    digest_ = addToDigest(digest_, bytes);
    size_ += bytes.size();
    if (!file_.write(bytes)) return fail(file_.error());
    return true;
}

bool ProjectSave::commit(const std::vector<attachments::Renumbered>& items) {
    if (!file_.flush()) return fail(file_.error());
    if (currentFile_.empty()) return file_.commit() || fail(file_.error());

    const SavePaths paths(target_);
    std::error_code ec;
    fs::remove_all(paths.staging, ec);
    std::string reason;
    if (!attachments::stage(currentFile_, target_, items, paths.staging, &reason, step)) {
        fs::remove_all(paths.staging, ec);
        return fail(reason);
    }
    syncFileSystem(paths.staging);
    AtomicFile journal(paths.journal);
    if (!journal.open() || !journal.write(journalText(size_, digest_)) || !journal.commit()) {
        fs::remove_all(paths.staging, ec);
        return fail(journal.error());
    }
    step();
    if (!file_.commit()) {
        undoSwitch(paths);
        return fail(file_.error());
    }
    step();
    // From here the new file stands; a switch that fails now is completed on the next open.
    completeSwitch(paths);
    return true;
}

}  // namespace kor::core
