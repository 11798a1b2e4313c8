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
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "cli_sim.h"
#include "text/encoding.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using kor::testing::Simulator;

using kor::testing::CliRun;

// kor-cli with the English catalogue, so messages can be compared.
CliRun KorCli(const std::string& args) {
    return kor::testing::runCommand("KOR_LANGUAGE=ENGLISH " +
                                    kor::testing::shellQuoted((fs::path(KOR_BIN_DIR) / "kor-cli").string()) + " " + args);
}

// Runs kor-cli with the arguments, ends it by SIGTERM (as Ctrl-C) once the instrument's log shows
// the request `request`, checks that it ended by that signal and gives its JSON report (and, in
// `spawned`, its process ID).
nlohmann::json InterruptedAt(std::vector<std::string> args, const fs::path& log, const std::string& request,
                             const fs::path& report, pid_t* spawned = nullptr) {
    args.insert(args.begin(), (fs::path(KOR_BIN_DIR) / "kor-cli").string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 600 && FileText(log).find(request) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    if (spawned != nullptr) *spawned = pid;
    return nlohmann::json::parse(FileText(report), nullptr, false);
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
    const CliRun run = KorCli("download --port " + link.string() + " -o " + output.string() + " --json");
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

// A script sees a download that kept only part by its exit code; the project of what arrived
// is written all the same.
TEST_F(DownloadCli, CorruptedRecordIsReportedAndLeftOut) {
    Simulator instrument(link, {"--corrupt-record", "2"});
    const CliRun run = KorCli("download --port " + link.string() + " -o " + output.string() + " --json");
    ASSERT_EQ(run.exitCode, 4) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["status"], "incomplete");
    EXPECT_EQ(result["corrupted"], 1);
    EXPECT_EQ(result["received"].get<int>() + 1, result["expected"].get<int>());
    EXPECT_EQ(result["complete"], false);
    EXPECT_EQ(result["output"], output.string());
    EXPECT_TRUE(fs::exists(output));
    EXPECT_NE(run.lastErrorLine().find("Download incomplete"), std::string::npos) << run.err;
    EXPECT_NE(run.lastErrorLine().find("1 measurements dropped as corrupted"), std::string::npos) << run.err;
    EXPECT_EQ(Count(run.err, "\n"), 1U) << run.err;
}

// Hostile and broken instruments: each download ends in time, keeps what arrived with the names
// the instrument still gives, and says why on exactly one line of stderr.
TEST_F(DownloadCli, FaultyInstrumentsEndInTimeWithOneLine) {
    struct Case {
        const char* what;
        std::vector<std::string> simOptions;
        const char* scenario;
        const char* model;
        int exitCode;
        const char* line;      // in the line on stderr
        const char* project;   // in the written project
    };
    const Case cases[] = {
        {"identity line without end", {"--endless-reply", "MWH"}, "qt213_house.json", "QT213", 3, "answered", ""},
        {"graph record without end", {"--endless-reply", "MR1;1", "--baud", "921600"}, "qt208_pv.json", "QT208", 4,
         "0 of 1 ", "Name: Dach S"},
        {"absurd count", {"--announce-count", "2147483647"}, "qt213_house.json", "QT213", 4,
         "24 of 2147483647 ", "Name: Einfamilienhaus Huber"},
        {"records no longer answered", {"--records-stop-after", "10"}, "qt213_house.json", "QT213", 4, "10 of 24 ",
         "Name: Einfamilienhaus Huber"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(output);
        // Not --once: the download reopens the line after a reply that breaks off.
        Simulator instrument(link, c.simOptions, c.scenario, false);
        const auto start = std::chrono::steady_clock::now();
        const CliRun run = KorCli("download --port " + link.string() + " --model " + c.model + " -o " + output.string());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(Count(run.err, "\n"), 1U) << run.err;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
        if (*c.project) {
            EXPECT_NE(FileText(output).find(c.project), std::string::npos);
        }
    }
}

TEST_F(DownloadCli, LineLostMidTransferIsIncomplete) {
    Simulator instrument(link, {"--disconnect-after", "3"});
    const CliRun run = KorCli("download --port " + link.string() + " -o " + output.string() + " --json");
    ASSERT_EQ(run.exitCode, 4) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["status"], "incomplete");
    EXPECT_EQ(result["received"], 3);
    EXPECT_GT(result["expected"].get<int>(), 3);
    EXPECT_TRUE(fs::exists(output));
    EXPECT_NE(run.lastErrorLine().find("3 of "), std::string::npos) << run.err;
}

TEST_F(DownloadCli, EndWithoutAProjectSaysWhy) {
    // Nothing on the line: exit 3 and one line naming the port.
    const fs::path nothing = folder / "nothing";
    const CliRun none = KorCli("download --port " + nothing.string() + " -o " + output.string());
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_NE(none.lastErrorLine().find(nothing.string()), std::string::npos) << none.err;
}

// The output is checked before the instrument is asked: a wrong path costs no transfer.
TEST_F(DownloadCli, UnusableOutputIsRefusedBeforeTheTransfer) {
    const fs::path log = folder / "sim.log";
    Simulator instrument(link, {}, "qt213_house.json", true, log);
    for (const fs::path& bad : {folder / "missing" / "x.QTL", folder}) {
        const CliRun run = KorCli("download --port " + link.string() + " -o " + bad.string());
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.lastErrorLine().find(bad.string()), std::string::npos) << run.err;
    }
    EXPECT_EQ(FileText(log).find("MWH"), std::string::npos);
}

TEST_F(DownloadCli, HelpListsTheExitCodes) {
    const CliRun run = KorCli("download --help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* code : {"  0  ", "  2  ", "  3  ", "  4  ", "  5  ", "SIGTERM"}) {
        EXPECT_NE(run.out.find(code), std::string::npos) << code;
    }
}

// SIGTERM (as Ctrl-C) in the middle of the records: the instrument hears the end of the
// conversation, what arrived is written, the work folder goes, and the caller sees the signal.
TEST_F(DownloadCli, InterruptKeepsWhatArrivedAndEndsTheConversation) {
    const fs::path log = folder / "sim.log";
    Simulator instrument(link, {"--reply-delay", "100"}, "qt213_house.json", true, log);
    // Interrupted once the third record has been asked for.
    pid_t pid = 0;
    const nlohmann::json result = InterruptedAt({"download", "--port", link.string(), "-o", output.string(), "--json"},
                                                log, "MR1;3", folder / "out.json", &pid);
    EXPECT_EQ(result["status"], "interrupted");
    EXPECT_GE(result["received"].get<int>(), 2);
    EXPECT_LT(result["received"].get<int>(), result["expected"].get<int>());
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(Count(FileText(output), "Type: 23\r\n"), result["received"].get<size_t>());
    EXPECT_NE(FileText(log).find("MEX"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / ("kor-cli-download-" + std::to_string(pid))));
}

// Downloading again into the project of an earlier download adds only what it lacks, and the
// same instrument downloaded once more leaves the file byte for byte as it was. The machine
// tester's records carry their own date, which its saved project keeps no date line for.
TEST_F(DownloadCli, DownloadIntoAProjectAddsOnlyWhatIsMissing) {
    struct Case {
        const char* what;
        const char* scenario;
        std::string linkOptions;  // --model and --baud
        std::vector<std::string> firstOptions;  // kor-sim's for the first download
    };
    const Case cases[] = {
        {"installation tester, first download cut short", "qt213_house.json", "", {"--records-stop-after", "10"}},
        {"machine tester", "qt214_machine.json", " --baud 9600 --model QT214", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(output);
        int first = 0;
        {
            // Not --once: a download that stops mid-way reopens the line to ask for the names.
            Simulator instrument(link, c.firstOptions, c.scenario, false);
            const CliRun run = KorCli("download --port " + link.string() + c.linkOptions + " -o " + output.string() + " --json");
            ASSERT_TRUE(fs::exists(output)) << run.err;
            first = nlohmann::json::parse(run.out)["received"].get<int>();
        }
        int all = 0;
        {
            Simulator instrument(link, {}, c.scenario);
            const CliRun run = KorCli("download --port " + link.string() + c.linkOptions + " --into " + output.string() + " --json");
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const nlohmann::json result = nlohmann::json::parse(run.out);
            all = result["received"].get<int>();
            EXPECT_EQ(result["alreadyThere"], first);
            EXPECT_EQ(result["added"], all - first);
            EXPECT_EQ(result["output"], first < all ? output.string() : std::string());
            EXPECT_EQ(Count(FileText(output), "\r\nType: 23\r\n") + Count(FileText(output), "\r\nType: 24\r\n"),
                      static_cast<size_t>(all));
        }
        const std::string before = FileText(output);
        {
            Simulator instrument(link, {}, c.scenario);
            const CliRun run = KorCli("download --port " + link.string() + c.linkOptions + " --into " + output.string());
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, "0 measurements added to " + output.string() + ", " + std::to_string(all) +
                                   " already there.\n");
        }
        EXPECT_EQ(FileText(output), before);
        // The mark the project carried while the download went on has gone with it.
        EXPECT_FALSE(fs::exists(folder / ".~lock.Haus.QTL#"));
    }
}

// A download that would add to a completed object leaves the project and its seal as they were
// and keeps what arrived in the file it names; --force adds it.
TEST_F(DownloadCli, DownloadIntoACompletedObjectNeedsForce) {
    {
        Simulator instrument(link, {"--records-stop-after", "10"}, "qt213_house.json", false);
        KorCli("download --port " + link.string() + " -o " + output.string());
    }
    const CliRun completed = KorCli("protocol " + output.string() + " --complete --tester Brandl --json -o " + output.string());
    ASSERT_EQ(completed.exitCode, 0) << completed.err;
    const std::string sealed = FileText(output);

    {
        Simulator instrument(link, {}, "qt213_house.json");
        const CliRun run = KorCli("download --port " + link.string() + " --into " + output.string() + " --json");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(nlohmann::json::parse(run.out)["status"], "completed");
        const std::string line = run.lastErrorLine();
        EXPECT_NE(line.find("\"Einfamilienhaus Huber\""), std::string::npos) << line;
        EXPECT_NE(line.find("--force"), std::string::npos) << line;
        const size_t kept = line.rfind(" in ");
        ASSERT_NE(kept, std::string::npos) << line;
        const fs::path arrived = line.substr(kept + 4, line.size() - kept - 5);
        EXPECT_EQ(Count(FileText(arrived), "\r\nType: 23\r\n") + Count(FileText(arrived), "\r\nType: 24\r\n"), 24U);
        fs::remove_all(arrived.parent_path());
    }
    EXPECT_EQ(FileText(output), sealed);
    {
        Simulator instrument(link, {}, "qt213_house.json");
        const CliRun run = KorCli("download --port " + link.string() + " --into " + output.string() + " --force --json");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out)["added"], 14);
    }
}

// Ctrl-C in the middle of a download into a project: what arrived goes in, the rest stays for
// the next download, exactly as a download into a new project keeps what arrived.
TEST_F(DownloadCli, InterruptedDownloadIntoAProjectAddsWhatArrived) {
    {
        Simulator instrument(link, {"--records-stop-after", "3"}, "qt213_house.json", false);
        KorCli("download --port " + link.string() + " -o " + output.string());
    }
    ASSERT_EQ(Count(FileText(output), "\r\nType: 23\r\n"), 3U);
    const fs::path log = folder / "sim.log";
    Simulator instrument(link, {"--reply-delay", "100"}, "qt213_house.json", true, log);
    // Interrupted once the sixth record has been asked for.
    const nlohmann::json result = InterruptedAt(
        {"download", "--port", link.string(), "--into", output.string(), "--json"}, log, "MR1;6", folder / "out.json");
    EXPECT_EQ(result["status"], "interrupted");
    const int received = result["received"].get<int>();
    EXPECT_GE(received, 5);
    EXPECT_LT(received, result["expected"].get<int>());
    const int added = result["added"].get<int>();
    EXPECT_GT(added, 0);
    EXPECT_EQ(added + result["alreadyThere"].get<int>(), received);
    EXPECT_EQ(Count(FileText(output), "\r\nType: 23\r\n"), static_cast<size_t>(3 + added));
    EXPECT_NE(FileText(log).find("MEX"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / ".~lock.Haus.QTL#"));
}

// The existing project is looked at before the instrument is asked: a missing or unreadable
// file, or one open in the program, costs no transfer.
TEST_F(DownloadCli, ProjectThatCannotTakeTheDownloadIsRefusedFirst) {
    const fs::path log = folder / "sim.log";
    Simulator instrument(link, {}, "qt213_house.json", true, log);
    const CliRun missing = KorCli("download --port " + link.string() + " --into " + output.string());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.lastErrorLine().find(output.string()), std::string::npos) << missing.err;

    { std::ofstream(output, std::ios::binary) << "Version: 7\r\n"; }
    // The program of another computer has it open.
    { std::ofstream(folder / ".~lock.Haus.QTL#") << "user=anna\nhost=buero-pc\npid=4711\nsince=2024-03-12 08:00\n"; }
    const CliRun locked = KorCli("download --port " + link.string() + " --into " + output.string());
    EXPECT_EQ(locked.exitCode, 2);
    EXPECT_NE(locked.lastErrorLine().find("anna"), std::string::npos) << locked.err;
    EXPECT_NE(locked.lastErrorLine().find("buero-pc"), std::string::npos) << locked.err;
    EXPECT_EQ(FileText(output), "Version: 7\r\n");
    EXPECT_EQ(FileText(log).find("MWH"), std::string::npos);
}

TEST_F(DownloadCli, WrongArgumentsAreAUsageError) {
    EXPECT_EQ(KorCli("download --port /dev/null").exitCode, 1);
    EXPECT_EQ(KorCli("download --port /dev/null -o x.QTL --baud 12345").exitCode, 1);
    EXPECT_EQ(KorCli("download --port /dev/null -o x.QTL --model QT999").exitCode, 1);
    // A new project or an existing one, not both.
    EXPECT_EQ(KorCli("download --port /dev/null -o x.QTL --into y.QTL").exitCode, 1);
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
    const CliRun run = KorCli("download --port " + link.string() + " --baud 9600 --model " + c.model + " -o " +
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
                                           OlderCase{"qt233_machine.json", "QT233", "FP_String: F;303;"}),
                         [](const ::testing::TestParamInfo<OlderCase>& param) { return std::string(param.param.model); });

// An older instrument's record that cannot be decoded is kept as far as it was: the line says so,
// and its counts agree with each other.
TEST_F(DownloadCli, OlderCorruptedRecordIsKeptAndCountedOnce) {
    Simulator instrument(link, {"--scenario", (fs::path(KOR_SOURCE_DIR) / "data/sim/qt231_installation.json").string(),
                                "--corrupt-record", "2"});
    const CliRun run = KorCli("download --port " + link.string() + " --baud 9600 --model QT231B -o " + output.string());
    ASSERT_EQ(run.exitCode, 4) << run.err;
    EXPECT_EQ(Count(run.err, "\n"), 1U) << run.err;
    EXPECT_NE(run.err.find("11 of 11 measurements written"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1 of them could not be decoded completely"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("dropped"), std::string::npos) << run.err;
}

TEST_F(DownloadCli, OlderInstrumentThatFallsSilentKeepsWhatArrived) {
    Simulator instrument(link, {"--scenario", (fs::path(KOR_SOURCE_DIR) / "data/sim/qt231_installation.json").string(),
                                "--disconnect-after", "4"});
    const CliRun run = KorCli("download --port " + link.string() + " --baud 9600 --model QT231B -o " +
                                 output.string() + " --json");
    ASSERT_EQ(run.exitCode, 4) << run.out;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    EXPECT_EQ(result["status"], "incomplete");
    EXPECT_EQ(result["received"], 4);
    EXPECT_EQ(result["complete"], false);
    EXPECT_TRUE(fs::exists(output));
}

}  // namespace
