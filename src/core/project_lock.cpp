/*
 * Writes, reads and judges the lock file beside a project. AcquireProjectLock creates it
 * exclusively; when one exists, it reads it through CheckProjectLock and, unless another live
 * owner holds it, removes it and creates it again. ReleaseProjectLock removes it only while it
 * still names this process. A mark counts as stale only on the same host, because ProcessRuns can
 * ask only this computer.
 */
#include "core/project_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace kor::core {

namespace {

// A lock file is a few short lines; whatever is longer is read only this far.
constexpr std::size_t kMostLockBytes = 4096;

// O_NOFOLLOW makes a link fail to open and O_NONBLOCK keeps a FIFO from blocking; a file that
// cannot be opened gives empty text, which parses as no owner.
std::string ReadLockFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    std::string text(kMostLockBytes, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        // End of file or an error ends reading with what was read so far.
        if (n <= 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(filled);
    return text;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure so the loop cannot spin.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates the lock file only when there is none, so two programs cannot both believe they hold it.
bool CreateLockFile(const std::filesystem::path& file, const LockOwner& me) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, LockText(me));
    // A failed close or short write removes the file so no partial mark is left.
    if (::close(fd) != 0 || !written) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return false;
    }
    return true;
}

// Falls back from the password entry to $USER to the numeric user id.
std::string LoginName() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr) return entry->pw_name;
    if (const char* user = std::getenv("USER"); user != nullptr) return user;
    return std::to_string(::getuid());
}

std::string HostName() {
    std::array<char, 256> name{};
    // One byte is held back so the zero-filled array still ends in a terminator when the name is
    // truncated.
    if (::gethostname(name.data(), name.size() - 1) != 0) return "localhost";
    return name.data();
}

std::string LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::array<char, 32> text{};
    // strftime returns 0 when the text does not fit, which gives an empty time.
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local);
    return std::string(text.data(), n);
}

}  // namespace

// For "/share/Haus.qtl" this is "/share/.~lock.Haus.qtl#".
std::filesystem::path LockFileOf(const std::filesystem::path& project) {
    return project.parent_path() / (".~lock." + project.filename().string() + "#");
}

std::string LockText(const LockOwner& owner) {
    return "user=" + owner.user + "\nhost=" + owner.host + "\npid=" + std::to_string(owner.pid) + "\nsince=" + owner.since +
           "\n";
}

std::optional<LockOwner> ParseLockText(std::string_view text) {
    LockOwner owner;
    // Lines without "=" and unknown keys are skipped, a repeated key overwrites the earlier one,
    // and a value runs to the line end, so "host=a=b" gives host "a=b".
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == "user") {
            owner.user = value;
        } else if (key == "host") {
            owner.host = value;
        } else if (key == "since") {
            owner.since = value;
        } else if (key == "pid") {
            std::int64_t pid = 0;
            const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), pid);
            // The pid is taken only when the whole value is a number: "pid=12x" leaves it 0, and
            // the text is then rejected.
            if (error == std::errc() && rest == value.data() + value.size()) owner.pid = pid;
        }
    }
    // User and time may be empty; a host and a positive pid are needed to judge the mark.
    if (owner.host.empty() || owner.pid <= 0) return std::nullopt;
    return owner;
}

LockOwner CurrentLockOwner() { return LockOwner{LoginName(), HostName(), static_cast<std::int64_t>(::getpid()), LocalTimeNow()}; }

bool ProcessRuns(std::int64_t pid) {
    // kill with 0 or a negative pid addresses process groups, and larger values do not fit pid_t,
    // so those count as not running.
    if (pid <= 0 || pid > std::int64_t{0x7FFFFFFF}) return false;
    // Signal 0 only asks whether the process exists; a process of another user answers EPERM.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

LockCheck CheckProjectLock(const std::filesystem::path& project, const LockOwner& me, const ProcessAlive& alive) {
    LockCheck check;
    const std::optional<LockOwner> owner = ParseLockText(ReadLockFile(LockFileOf(project)));
    if (!owner) return check;
    check.owner = *owner;
    if (owner->sameProcess(me)) {
        check.state = LockState::Ours;
    } else if (owner->host == me.host && !alive(owner->pid)) {
        check.state = LockState::Stale;
    } else {
        check.state = LockState::HeldByOther;
    }
    return check;
}

bool AcquireProjectLock(const std::filesystem::path& project, const LockOwner& me) {
    const std::filesystem::path file = LockFileOf(project);
    if (CreateLockFile(file, me)) return true;
    const LockState state = CheckProjectLock(project, me).state;
    if (state == LockState::HeldByOther) return false;
    // No readable mark, a stale one or our own: replaced by ours.
    std::error_code ignored;
    // Another program may create the file between this removal and the new creation; O_EXCL then
    // makes this call return false.
    std::filesystem::remove(file, ignored);
    return CreateLockFile(file, me);
}

void ReleaseProjectLock(const std::filesystem::path& project, const LockOwner& me) {
    // Ownership is judged by host and pid, not by user.
    if (CheckProjectLock(project, me).state != LockState::Ours) return;
    std::error_code ignored;
    std::filesystem::remove(LockFileOf(project), ignored);
}

}  // namespace kor::core
