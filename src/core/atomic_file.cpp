#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace kor::core {

namespace fs = std::filesystem;

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const char* what) {
    const int reason = errno;
    error_ =
        std::string(what) + " " + (temporary_.empty() ? target_ : temporary_).string() + ": " + std::strerror(reason);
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
    // A replaced file keeps its permissions; a new one gets the usual ones (umask applies).
    mode_t mode = 0666;
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0) mode = existing.st_mode & 07777;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate =
            target_.parent_path() / ("." + target_.filename().string() + ".tmp" + std::to_string(random() % 1000000));
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            temporary_ = std::move(candidate);
            if (existing.st_mode != 0) ::fchmod(fd_, mode);
            return true;
        }
        if (errno != EEXIST) return fail("cannot create");
    }
    return fail("cannot create");
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0) {
        errno = EBADF;
        return fail("cannot write");
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) {
        errno = EBADF;
        return fail("cannot write");
    }
    if (::fsync(fd_) != 0) return fail("cannot write");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail("cannot write");
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail("cannot replace");
    temporary_.clear();
    // Make the rename itself durable.
    const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace kor::core
