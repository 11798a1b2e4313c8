#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <string_view>
#include <system_error>

#include "text/catalogue.h"
#include "text/text_with.h"

namespace kor::core {

namespace fs = std::filesystem;

namespace {

// Symbolic links followed before giving up (a loop of links ends here).
constexpr int kMaxLinkHops = 40;
// A temporary file of the same target that nobody has written to for this long belongs to a
// save that was killed; a save still running keeps writing to its own.
constexpr auto kStaleAfter = std::chrono::minutes(1);

// The file a save replaces: the end of a chain of symbolic links, so that the rename replaces
// the file the link points to and leaves the link itself in place.
fs::path resolveLinks(const fs::path& target) {
    fs::path file = target;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(file, ec))) break;
        const fs::path link = fs::read_symlink(file, ec);
        if (ec) break;
        file = link.is_absolute() ? link : file.parent_path() / link;
    }
    return file;
}

// ".NAME.tmp" followed by up to six digits: what open() names a temporary file of NAME.
bool isTemporaryOf(const std::string& candidate, const std::string& prefix) {
    if (!candidate.starts_with(prefix)) return false;
    const std::string_view digits = std::string_view(candidate).substr(prefix.size());
    if (digits.empty() || digits.size() > 6) return false;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const char* whatKey) {
    const int reason = errno;
    error_ = text::TextWith(whatKey, {(temporary_.empty() ? target_ : temporary_).string(), std::strerror(reason)});
    discard();
    return false;
}

bool AtomicFile::refuse(const std::string& reason) {
    error_ = text::TextWith("msgFileCannotReplace_50", {target_.string(), reason});
    discard();
    return false;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        std::error_code ec;
        fs::remove(temporary_, ec);
        temporary_.clear();
    }
}

bool AtomicFile::open() {
    discard();
    file_ = resolveLinks(target_);
    // A replaced file keeps its permissions; a new one gets the usual ones (umask applies).
    mode_t mode = 0666;
    struct stat existing {};
    if (::lstat(file_.c_str(), &existing) == 0) {
        // A rename would put a regular file in place of the device, pipe or folder.
        if (!S_ISREG(existing.st_mode)) return refuse(text::Text("msgFileNotRegular_35"));
        mode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        return fail("msgFileCannotReplace_50");
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = file_.parent_path() / (temporaryPrefix() + std::to_string(random() % 1000000));
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            temporary_ = std::move(candidate);
            if (existing.st_mode != 0) ::fchmod(fd_, mode);
            return true;
        }
        if (errno != EEXIST) return fail("msgFileCannotCreate_50");
    }
    return fail("msgFileCannotCreate_50");
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0) {
        errno = EBADF;
        return fail("msgFileCannotWrite_50");
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("msgFileCannotWrite_50");
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool AtomicFile::flush() {
    if (temporary_.empty()) {
        errno = EBADF;
        return fail("msgFileCannotWrite_50");
    }
    if (fd_ < 0) return true;
    if (::fsync(fd_) != 0) return fail("msgFileCannotWrite_50");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail("msgFileCannotWrite_50");
    return true;
}

bool AtomicFile::commit() {
    if (!flush()) return false;
    if (::rename(temporary_.c_str(), file_.c_str()) != 0) return fail("msgFileCannotReplace_50");
    temporary_.clear();
    // Make the rename itself durable.
    const fs::path folder = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    removeStaleTemporaries(folder);
    return true;
}

std::string AtomicFile::temporaryPrefix() const { return "." + file_.filename().string() + ".tmp"; }

void AtomicFile::removeStaleTemporaries(const fs::path& folder) const {
    const std::string prefix = temporaryPrefix();
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& candidate = it->path();
        if (!isTemporaryOf(candidate.filename().string(), prefix)) continue;
        std::error_code statusError;
        if (!fs::is_regular_file(fs::symlink_status(candidate, statusError))) continue;
        const auto written = fs::last_write_time(candidate, statusError);
        if (statusError || now - written < kStaleAfter) continue;
        fs::remove(candidate, statusError);
    }
}

}  // namespace kor::core
