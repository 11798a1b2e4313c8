#pragma once
// The mark an open project leaves beside its file, as office programs do: a small lock file
// ".~lock.<file name>#" that says who opened the project, on which computer, in which process and
// since when. Projects often live in a shared office folder; a second program (of this user or
// another) reads the mark and can tell the user before two people edit the same file. A mark left
// by a process of this computer that no longer runs is stale and is taken over.
//
// The lock file is outside input (any program on the share may write one): it is read leniently,
// and a file that cannot be understood counts as no mark at all.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kor::core {

struct LockOwner {
    std::string user;
    std::string host;
    std::int64_t pid = 0;
    std::string since;  // local time "YYYY-MM-DD hh:mm"

    bool sameProcess(const LockOwner& other) const { return host == other.host && pid == other.pid; }
};

// ".~lock.<file name>#" beside the project.
std::filesystem::path LockFileOf(const std::filesystem::path& project);

// The lock file's text: "user=", "host=", "pid=", "since=" lines.
std::string LockText(const LockOwner& owner);
// The owner a lock file's text names; nullopt when it names no host or no process.
std::optional<LockOwner> ParseLockText(std::string_view text);

// Who this process is: the login name, the computer's name, the process and the time now.
LockOwner CurrentLockOwner();

enum class LockState {
    Free,      // no mark, or one that cannot be read
    Ours,      // marked by this very process
    Stale,     // marked by a process of this computer that has ended
    HeldByOther,
};

struct LockCheck {
    LockState state = LockState::Free;
    LockOwner owner;  // who marked it (HeldByOther, Stale, Ours)
};

// Tells whether a process of this computer still runs (tests replace it).
using ProcessAlive = std::function<bool(std::int64_t pid)>;
bool ProcessRuns(std::int64_t pid);

// Reads the mark beside project and judges it from the point of view of me.
LockCheck CheckProjectLock(const std::filesystem::path& project, const LockOwner& me,
                           const ProcessAlive& alive = ProcessRuns);

// Marks project as opened by me: writes the lock file when there is no mark, a stale one or our
// own, never over another's. False when no mark was written (a read-only share, or another program
// was quicker), which leaves the project unmarked but usable.
bool AcquireProjectLock(const std::filesystem::path& project, const LockOwner& me);
// Removes the mark when it is still ours; a mark another process wrote meanwhile stays.
void ReleaseProjectLock(const std::filesystem::path& project, const LockOwner& me);

}  // namespace kor::core
