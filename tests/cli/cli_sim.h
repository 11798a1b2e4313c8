#pragma once
// The kor-cli tests against kor-sim: both run as a user would run them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"

extern char** environ;

namespace kor::testing {

namespace fs = std::filesystem;

// kor-sim serving a scenario on a pseudo-terminal reachable under `link`, until the host hangs up.
// With a log file, every command it receives is written there.
class Simulator {
public:
    // Serves one conversation (--once) unless options say otherwise; scenario names a shipped one.
    Simulator(const fs::path& link, const std::vector<std::string>& options, const std::string& scenario = "qt213_house.json",
              bool once = true, const fs::path& log = {}) {
        std::vector<std::string> args = {(fs::path(KOR_BIN_DIR) / "kor-sim").string(), "--scenario",
                                         (fs::path(KOR_SOURCE_DIR) / "data/sim" / scenario).string(), "--link",
                                         link.string()};
        if (once) args.push_back("--once");
        args.insert(args.end(), options.begin(), options.end());
        if (!log.empty()) args.emplace_back("--verbose");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (!log.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        running_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 200 && running_ && !fs::exists(link); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Simulator() {
        if (!running_) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

private:
    pid_t pid_ = 0;
    bool running_ = false;
};

}  // namespace kor::testing
