// The mark beside an open project: who holds it, when it is stale, and that nobody's mark is
// removed or overwritten but one's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/file_stamp.h"
#include "core/project_lock.h"

namespace kor::core {
namespace {

namespace fs = std::filesystem;

// Far above any pid_max, so no process of this computer has it.
constexpr std::int64_t kEndedProcess = 2'000'000'000;

class ProjectLock : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kor-lock-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        project_ = dir_ / "Haus Huber.QTL";
        std::ofstream(project_) << "Version: 7\r\n";
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    void writeLock(const LockOwner& owner) { std::ofstream(LockFileOf(project_), std::ios::binary) << LockText(owner); }

    fs::path dir_;
    fs::path project_;
    LockOwner me_ = CurrentLockOwner();
};

TEST_F(ProjectLock, TextNamesWhoWhereAndSinceAndReadsBack) {
    EXPECT_EQ(LockFileOf(project_), dir_ / ".~lock.Haus Huber.QTL#");
    EXPECT_FALSE(me_.user.empty());
    EXPECT_FALSE(me_.host.empty());
    EXPECT_EQ(me_.since.size(), 16u);
    const auto back = ParseLockText(LockText(me_));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user, me_.user);
    EXPECT_EQ(back->host, me_.host);
    EXPECT_EQ(back->pid, me_.pid);
    EXPECT_EQ(back->since, me_.since);

    // Written by another program: CR LF, unknown lines and any order are fine.
    const auto other = ParseLockText("since=2026-12-01 08:00\r\nx=y\r\nhost=buero-pc\r\npid=42\r\nuser=mayer\r\n");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->host, "buero-pc");
    EXPECT_EQ(other->pid, 42);
    EXPECT_EQ(other->user, "mayer");
    // What names no computer or no process is no mark.
    for (const char* text : {"", "host=pc\n", "pid=12\n", "host=pc\npid=-3\n", "host=pc\npid=12x\n", "\xFF\xFE garbage"}) {
        EXPECT_FALSE(ParseLockText(text)) << text;
    }
}

TEST_F(ProjectLock, MarkIsTakenHeldAndReleasedByItsOwnerOnly) {
    EXPECT_EQ(CheckProjectLock(project_, me_).state, LockState::Free);
    ASSERT_TRUE(AcquireProjectLock(project_, me_));
    EXPECT_EQ(CheckProjectLock(project_, me_).state, LockState::Ours);

    // Another computer sees it held, with who and since when, and cannot take it.
    LockOwner colleague{"mayer", "buero-pc", 4242, "2026-12-14 07:55"};
    const LockCheck seen = CheckProjectLock(project_, colleague);
    EXPECT_EQ(seen.state, LockState::HeldByOther);
    EXPECT_EQ(seen.owner.user, me_.user);
    EXPECT_EQ(seen.owner.since, me_.since);
    EXPECT_FALSE(AcquireProjectLock(project_, colleague));
    ReleaseProjectLock(project_, colleague);
    EXPECT_TRUE(fs::exists(LockFileOf(project_)));

    ReleaseProjectLock(project_, me_);
    EXPECT_FALSE(fs::exists(LockFileOf(project_)));

    // A colleague's mark is not ours to remove, nor to overwrite.
    writeLock(colleague);
    EXPECT_EQ(CheckProjectLock(project_, me_).state, LockState::HeldByOther);
    EXPECT_FALSE(AcquireProjectLock(project_, me_));
    ReleaseProjectLock(project_, me_);
    EXPECT_EQ(CheckProjectLock(project_, me_).owner.user, "mayer");
}

TEST_F(ProjectLock, MarkOfAnEndedProcessOnThisComputerIsTakenOver) {
    LockOwner crashed = me_;
    crashed.pid = kEndedProcess;
    writeLock(crashed);
    EXPECT_EQ(CheckProjectLock(project_, me_).state, LockState::Stale);
    ASSERT_TRUE(AcquireProjectLock(project_, me_));
    EXPECT_EQ(CheckProjectLock(project_, me_).state, LockState::Ours);

    // On another computer the same process number says nothing: held.
    LockOwner elsewhere = crashed;
    elsewhere.host = me_.host + "-other";
    writeLock(elsewhere);
    EXPECT_EQ(CheckProjectLock(project_, me_).state, LockState::HeldByOther);
    // A process of this computer that still runs holds it too.
    EXPECT_EQ(CheckProjectLock(project_, me_, [](std::int64_t) { return true; }).state, LockState::HeldByOther);
}

TEST_F(ProjectLock, UnreadableMarksCountAsNoneAndReadOnlyFoldersAsUnmarked) {
    std::ofstream(LockFileOf(project_)) << "not a lock";
    EXPECT_EQ(CheckProjectLock(project_, me_).state, LockState::Free);
    EXPECT_TRUE(AcquireProjectLock(project_, me_));
    ReleaseProjectLock(project_, me_);

    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(dir_.c_str(), W_OK) == 0) GTEST_SKIP() << "running as root: every folder is writable";
    EXPECT_FALSE(AcquireProjectLock(project_, me_));
    EXPECT_EQ(CheckProjectLock(project_, me_).state, LockState::Free);
}

TEST_F(ProjectLock, StampChangesWhenAnotherProgramWritesTheFile) {
    const FileStamp read = StampOf(project_);
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(StampOf(project_), read);
    // Replaced the way an atomic save does it, with the same size.
    const fs::path other = dir_ / "other";
    std::ofstream(other) << "Version: 8\r\n";
    fs::rename(other, project_);
    EXPECT_NE(StampOf(project_), read);
    EXPECT_FALSE(StampOf(dir_ / "missing.QTL").exists);
}

}  // namespace
}  // namespace kor::core
