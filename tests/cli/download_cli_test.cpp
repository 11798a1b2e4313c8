// kor-cli download against kor-sim on a pseudo-terminal, both run as a user would run them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_sim.h"
#include "text/encoding.h"

namespace {

namespace fs = std::filesystem;
using kor::testing::CliResult;
using kor::testing::KorCli;
using kor::testing::Simulator;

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
