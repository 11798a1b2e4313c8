// kor-cli download against kor-sim on a pseudo-terminal, both run as a user would run them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "text/encoding.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// kor-sim serving a scenario on a pseudo-terminal reachable under `link`, until the host hangs up.
class Simulator {
public:
    Simulator(const fs::path& link, const std::vector<std::string>& options) {
        std::vector<std::string> args = {(fs::path(KOR_BIN_DIR) / "kor-sim").string(), "--scenario",
                                         (fs::path(KOR_SOURCE_DIR) / "data/sim/qt213_house.json").string(),
                                         "--link", link.string(), "--once"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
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

struct CliResult {
    int exitCode = -1;
    std::string out;
};

CliResult KorCli(const std::string& args) {
    const std::string command = (fs::path(KOR_BIN_DIR) / "kor-cli").string() + " " + args + " 2>/dev/null";
    CliResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class DownloadCli : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(folder); }
    const fs::path folder = fs::temp_directory_path() / ("kor-cli-download-test-" + std::to_string(::getpid()));
    const fs::path link = folder / "instrument";
    const fs::path output = folder / "Haus.QTL";
    void SetUp() override { fs::create_directories(folder); }
};

TEST_F(DownloadCli, DownloadsIntoAProjectFile) {
    Simulator instrument(link, {});
    const CliResult run = KorCli("download --port " + link.string() + " -o " + output.string() + " --json");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["status"], "done");
    EXPECT_EQ(result["model"], "QT213");
    EXPECT_EQ(result["complete"], true);
    EXPECT_EQ(result["received"], result["expected"]);
    EXPECT_EQ(result["instrument"]["ModelName"], "QT 213");
    const auto bytes = kor::text::readFileBytes(output);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->starts_with("Version: 7\r\n"));
    EXPECT_NE(bytes->find("Name: Einfamilienhaus Huber\r\n"), std::string::npos);
    EXPECT_NE(bytes->find("1: 80\r\n"), std::string::npos);  // the instrument's identity travels with the project
}

TEST_F(DownloadCli, CorruptedRecordIsReportedAndLeftOut) {
    Simulator instrument(link, {"--corrupt-record", "2"});
    const CliResult run = KorCli("download --port " + link.string() + " -o " + output.string() + " --json");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["corrupted"], 1);
    EXPECT_EQ(result["received"].get<int>() + 1, result["expected"].get<int>());
    EXPECT_EQ(result["complete"], false);
}

TEST_F(DownloadCli, NoInstrumentIsExitCodeThree) {
    const CliResult run = KorCli("download --port " + (folder / "nothing").string() + " -o " + output.string());
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(DownloadCli, WrongArgumentsAreAUsageError) {
    EXPECT_EQ(KorCli("download --port /dev/null").exitCode, 1);
    EXPECT_EQ(KorCli("download --port /dev/null -o x.QTL --baud 12345").exitCode, 1);
    EXPECT_EQ(KorCli("download --port /dev/null -o x.QTL --model QT999").exitCode, 1);
}

// The older instruments: the model chosen on the command line decides the dialect.
struct OlderCase {
    const char* scenario;
    const char* model;
    const char* firstNode;  // a line the written project holds
};

class DownloadOlderCli : public DownloadCli, public ::testing::WithParamInterface<OlderCase> {};

TEST_P(DownloadOlderCli, DownloadsIntoAProjectFile) {
    const OlderCase& c = GetParam();
    Simulator instrument(link, {"--scenario", (fs::path(KOR_SOURCE_DIR) / "data/sim" / c.scenario).string()});
    const CliResult run = KorCli("download --port " + link.string() + " --baud 9600 --model " + c.model + " -o " +
                                 output.string() + " --json");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["status"], "done");
    EXPECT_EQ(result["model"], c.model);
    EXPECT_EQ(result["complete"], true);
    EXPECT_EQ(result["received"], result["expected"]);
    const auto bytes = kor::text::readFileBytes(output);
    ASSERT_TRUE(bytes);
    EXPECT_NE(bytes->find(c.firstNode), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Models, DownloadOlderCli,
                         ::testing::Values(OlderCase{"qt231_installation.json", "QT231B", "FP_String: F;101;"},
                                           OlderCase{"qt214_machine.json", "QT214", "FP_String: F;204;"},
                                           OlderCase{"qt233_machine.json", "QT233", "FP_String: F;303;"}));

TEST_F(DownloadCli, OlderInstrumentThatFallsSilentKeepsWhatArrived) {
    Simulator instrument(link, {"--scenario", (fs::path(KOR_SOURCE_DIR) / "data/sim/qt231_installation.json").string(),
                                "--disconnect-after", "4"});
    const CliResult run = KorCli("download --port " + link.string() + " --baud 9600 --model QT231B -o " +
                                 output.string() + " --json");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["received"], 4);
    EXPECT_EQ(result["complete"], false);
}

}  // namespace
