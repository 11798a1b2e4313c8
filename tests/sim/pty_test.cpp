// The built kor-sim on a real pseudo-terminal, driven with plain POSIX I/O as a serial program would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sim_test_support.h"

// Declared here so that posix_spawn below can hand the test's own environment to the child.
extern char** environ;

namespace kor::sim {
namespace {

using Clock = std::chrono::steady_clock;

// Reads from fd until `lines` CRs have arrived or the time is up.
std::string readLines(int fd, int lines, std::chrono::milliseconds limit) {
    // Whatever has arrived is returned even when the time runs out, so a short answer shows up in
    // the comparison rather than as a hang.
    std::string out;
    const auto end = Clock::now() + limit;
    int seen = 0;
    // With lines at 0 the loop never runs and "" comes back at once, which is how a command that
    // gets no reply is sent.
    while (seen < lines && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // A poll timeout or an event without readable data just loops, so the deadline is
        // rechecked at least every 50 ms.
        if (::poll(&p, 1, 50) <= 0 || (p.revents & POLLIN) == 0) continue;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A zero or failed read ends the wait, as when the other side of the pseudo-terminal has
        // hung up.
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            out += buffer[i];
            // Each chunk is appended whole, so bytes after the last counted CR can also end up in
            // the result.
            if (buffer[i] == '\r') ++seen;
        }
    }
    return out;
}

// Runs the built kor-sim as a child whose standard output is a pipe the test reads; the destructor
// stops the child unless waitExit has already collected it.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args) {
        int pipeFds[2];
        // If the pipe cannot be made, pid_ stays -1 and started() reports false.
        if (::pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const std::string program = std::string(KOR_BIN_DIR) + "/kor-sim";
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into `all`, which therefore must live until posix_spawn has returned.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The parent keeps only the read end, so once the child has exited, a read on it returns
        // end of file instead of blocking.
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        stdout_ = pipeFds[0];
    }
    ~SimProcess() {
        // SIGTERM then waitpid reaps the child; skipped after waitExit, which has already reaped
        // it.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) ::close(stdout_);
    }
    // A copy would kill and close the same process and descriptor a second time.
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // Reads one byte at a time so that nothing beyond the first line is consumed; the '\n' is
    // dropped, and after 10 s whatever was read is returned.
    std::string firstLine() {
        std::string line;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char c;
            // End of file here means the child exited before finishing its first line.
            if (::read(stdout_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }

    // Exit status, or -1 if it is still running after the limit.
    int waitExit(std::chrono::milliseconds limit) {
        // Polls with WNOHANG every 20 ms instead of blocking, so a child that never exits cannot
        // stall the test.
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // A child ended by a signal gives 128, so only a normal exit yields the status the
                // tests compare.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    bool exited_ = false;
};

// O_NOCTTY keeps the terminal from becoming the test's controlling terminal; raw mode stops echo
// and CR translation, so '\r' arrives as sent.
int openRaw(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return fd;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

TEST(SimPty, ServesAScenarioOverAPseudoTerminal) {
    // The process id in the name keeps parallel runs from sharing a directory.
    const auto dir = std::filesystem::temp_directory_path() / ("kor-sim-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string link = (dir / "ttyKOR").string();
    SimProcess sim(
        {"--scenario", test::sourcePath("data/sim/qt213_house.json"), "--baud", "57600", "--link", link, "--once"});
    ASSERT_TRUE(sim.started());
    // The simulator prints the slave device path as its first output line, and the link must point
    // at exactly that path.
    const std::string slave = sim.firstLine();
    ASSERT_EQ(slave.rfind("/dev/", 0), 0u) << slave;
    ASSERT_EQ(std::filesystem::read_symlink(link).string(), slave);

    // Give the simulator time to meet the hang-up of a line nobody has opened yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int fd = openRaw(link);
    ASSERT_GE(fd, 0) << std::strerror(errno);

    const auto ask = [fd](const std::string& command, int lines) {
        EXPECT_EQ(::write(fd, command.data(), command.size()), static_cast<ssize_t>(command.size()));
        return readLines(fd, lines, std::chrono::seconds(5));
    };
    EXPECT_EQ(ask("MRD\r", 1), "SER0\r");
    // Thirteen lines: the twelve identification lines plus "SER0".
    const std::string id = ask("MWH\r", 13);
    EXPECT_EQ(id.substr(0, 16), "01.80\r02.HALVOR\r");
    EXPECT_NE(id.find("\r12.4\rSER0\r"), std::string::npos);
    EXPECT_EQ(ask("MNU\r", 2), "24\rSER0\r");
    const std::string record = ask("MR1;6\r", 4);
    // Twenty-three characters reach the ";!" that opens the checksum; the checksum digits
    // themselves are not compared.
    EXPECT_EQ(record.substr(0, 23), "P2;4;1;1;1;3;1;23;1;5;!");
    EXPECT_NE(record.find("\rF;5;2;0;500;1.0M;>999M;531;!"), std::string::npos);
    EXPECT_EQ(record.back(), '\r');
    // "MEX" draws no reply, so no lines are awaited.
    ask("MEX\r", 0);

    ::close(fd);
    // With --once the simulator ends with status 0 after the host closes the line, and removes its
    // link.
    EXPECT_EQ(sim.waitExit(std::chrono::seconds(5)), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    std::filesystem::remove_all(dir);
}

// Record 2 is read in full (four lines starting with "P2") before the simulator, told to
// disconnect after one record, exits with status 0.
TEST(SimPty, DisconnectHangsUpAfterTheLastWholeRecord) {
    SimProcess sim({"--scenario", test::sourcePath("data/sim/qt213_house.json"), "--disconnect-after", "1"});
    ASSERT_TRUE(sim.started());
    const std::string slave = sim.firstLine();
    const int fd = openRaw(slave);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string request = "MR1;2\r";
    ASSERT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    const std::string record = readLines(fd, 4, std::chrono::seconds(5));
    EXPECT_EQ(std::count(record.begin(), record.end(), '\r'), 4);
    EXPECT_EQ(record.substr(0, 2), "P2");
    EXPECT_EQ(sim.waitExit(std::chrono::seconds(5)), 0);
    ::close(fd);
}

TEST(SimPty, RejectsBadOptions) {
    // Spawning succeeds even though the option is bad; the rejection shows only as exit status 2.
    SimProcess sim({"--baud", "fast"});
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.waitExit(std::chrono::seconds(5)), 2);
}

}  // namespace
}  // namespace kor::sim
