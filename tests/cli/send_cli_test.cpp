// kor-cli send, instrument-data, set-clock, user-text and pv-modules against kor-sim on a
// pseudo-terminal: a structure sent comes back through a download, written data is read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_sim.h"
#include "core/item_kind.h"
#include "core/project_reader.h"
#include "core/project_writer.h"

namespace {

namespace fs = std::filesystem;
namespace kind = kor::core::kind;
using kor::testing::CliRun;
using kor::testing::korCli;
using kor::testing::Simulator;

// Builds a record with only a name and a kind and hangs it under `parent`. It returns the new node
// so calls can be chained into a tree.
kor::core::StructNode* Add(kor::core::StructNode& parent, std::string name, int type) {
    kor::core::TStructItemData data;
    data.Name = std::move(name);
    data.Type = type;
    return parent.addChild(std::move(data));
}

// The items other than measurements as "level name kind", in tree order.
std::vector<std::string> Outline(const kor::core::Project& project) {
    // Measurements are skipped because the simulator adds its own to each item it receives. Only
    // the structure can therefore be compared before and after.
    std::vector<std::string> out;
    for (const kor::core::StructNode* node : project.tree.itemsInTreeOrder()) {
        if (kind::isMeasurement(node->data().Type)) continue;
        out.push_back(std::to_string(node->level()) + " " + node->data().Name + " " + std::to_string(node->data().Type));
    }
    return out;
}

// Each test writes one small project under a per-process folder. The simulator and kor-cli meet at
// `link`, and TearDown removes the whole folder.
class SendCli : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder);
        // The tree is one object holding a board and an electrode; the board holds an RCD with two
        // fuses. That makes six items on levels 1 to 4.
        kor::core::StructNode* object = Add(project.tree.top(), "Bürogebäude Sonnleiten", kind::Object);
        kor::core::StructNode* board = Add(*object, "UV 1. OG", kind::Block);
        kor::core::StructNode* rcd = Add(*board, "FI 40A", kind::Rcd);
        Add(*rcd, "F1 Licht Flur Süd", kind::Fuse);
        Add(*rcd, "F2 Steckdosen", kind::Fuse);
        Add(*object, "Fundamenterder", kind::Electrode);
        // An ASSERT inside SetUp stops the test before its body runs if the project cannot be
        // written.
        ASSERT_TRUE(kor::core::writeProject(project, structure));
    }
    void TearDown() override { fs::remove_all(folder); }
    // Leading blank, so the result can be appended straight to a command string.
    std::string port() const { return " --port " + link.string(); }

    // The process id keeps parallel test processes from sharing a folder or a link.
    const fs::path folder = fs::temp_directory_path() / ("kor-cli-send-test-" + std::to_string(::getpid()));
    const fs::path link = folder / "instrument";
    const fs::path structure = folder / "Buero.QTL";
    const fs::path output = folder / "Zurueck.QTL";
    kor::core::Project project;
};

TEST_F(SendCli, SentStructureComesBackThroughADownload) {
    // The instrument stays on for both conversations; each item it gets is "measured on site".
    Simulator instrument(link, {"--measure-sent"}, "qt213_house.json", false);
    // Both flags are needed: without `--delete` this instrument is not cleared, and while it holds
    // measurements `--delete` alone is refused.
    ASSERT_EQ(korCli("send " + structure.string() + port() + " --delete --discard-measurements").exitCode, 0);
    ASSERT_EQ(korCli("download" + port() + " -o " + output.string()).exitCode, 0);
    kor::core::Project back;
    ASSERT_TRUE(kor::core::readProject(output, back).ok);
    // Levels, names and kinds must survive the round trip unchanged.
    EXPECT_EQ(Outline(back), Outline(project));
}

TEST_F(SendCli, IdentifierBasedInstrumentToo) {
    Simulator instrument(link, {}, "qt204_flat.json", false);
    // The same round trip with the model chosen on the command line instead of the default.
    ASSERT_EQ(korCli("send " + structure.string() + port() + " --model QT204 --delete --discard-measurements").exitCode, 0);
    ASSERT_EQ(korCli("download" + port() + " --model QT204 -o " + output.string()).exitCode, 0);
    kor::core::Project back;
    ASSERT_TRUE(kor::core::readProject(output, back).ok);
    // These instruments keep 16 characters of a longer name.
    const std::vector<std::string> expected = {"1 Bürogebäude Sonn 1", "2 UV 1. OG 2",       "3 FI 40A 6",
                                               "4 F1 Licht Flur Sü 5", "4 F2 Steckdosen 5", "2 Fundamenterder 7"};
    // Names are cut by characters, not bytes. For example, "F1 Licht Flur Süd" has 17 characters
    // and loses its final "d", although "ü" takes two bytes.
    EXPECT_EQ(Outline(back), expected);
}

TEST_F(SendCli, RefusalsAndFailuresAreExitCodeTwo) {
    // Without --delete a level-numbered instrument is not cleared, so nothing is sent.
    {
        // Each simulator lives only inside its braces, so the next block starts with a fresh
        // instrument on the same link.
        Simulator instrument(link, {});
        EXPECT_EQ(korCli("send " + structure.string() + port()).exitCode, 2);
    }
    {
        // The instrument reports a full memory after two items. The send must fail with exit code
        // 2 and exactly one line on stderr.
        Simulator instrument(link, {"--memory-full-after", "2"});
        const CliRun full = korCli("send " + structure.string() + port() + " --delete --discard-measurements");
        EXPECT_EQ(full.exitCode, 2);
        EXPECT_EQ(std::count(full.err.begin(), full.err.end(), '\n'), 1) << full.err;
    }
    // A structure file that does not exist is also exit code 2.
    EXPECT_EQ(korCli("send " + (folder / "missing.QTL").string() + port()).exitCode, 2);
    // A port path with nothing behind it gives exit code 3, distinct from a refused send.
    EXPECT_EQ(korCli("send " + structure.string() + " --port " + (folder / "nothing").string() + " --delete").exitCode, 3);
    // With no `--port` at all the exit code is 1.
    EXPECT_EQ(korCli("send " + structure.string()).exitCode, 1);
}

// The instrument deletes its measurements with its structure: --delete alone sends nothing while it
// holds any, and says how many on one line; they are still there for a download.
TEST_F(SendCli, StoredMeasurementsAreDeletedOnlyWhenTold) {
    Simulator instrument(link, {}, "qt213_house.json", false);
    // kor-cli is called directly so that the language variable can be set in front of it. This
    // makes the message checkable in English.
    const CliRun refused = kor::testing::runCommand("KOR_LANGUAGE=ENGLISH " +
                                                    kor::testing::shellQuoted((fs::path(KOR_BIN_DIR) / "kor-cli").string()) +
                                                    " send " + structure.string() + port() + " --delete");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    // The fixture's stored measurements are counted and named in the message, along with the
    // option that would allow deleting them.
    EXPECT_NE(refused.err.find("24 measurements"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--discard-measurements"), std::string::npos) << refused.err;
    // A download still succeeds, which shows that the refused send did not delete anything.
    ASSERT_EQ(korCli("download" + port() + " -o " + output.string()).exitCode, 0) << "nothing was deleted";

    EXPECT_EQ(korCli("send " + structure.string() + port() + " --delete --discard-measurements").exitCode, 0);
    // After a send with both flags the download exits with 5, which this test treats as proof that
    // the measurements were deleted along with the structure.
    EXPECT_EQ(korCli("download" + port() + " -o " + output.string()).exitCode, 5) << "deleted with the structure";
}

TEST_F(SendCli, InstrumentDataIsWrittenAndReadBack) {
    Simulator instrument(link, {}, "qt213_house.json", false);
    EXPECT_EQ(korCli("set-clock" + port() + " --time 2024-03-05T14:07:09").exitCode, 0);
    // A month of 13 is refused with exit code 1, the same code as a usage error.
    EXPECT_EQ(korCli("set-clock" + port() + " --time 2024-13-05T14:07:09").exitCode, 1);
    // The single quotes keep the backslash and "n" literal for the shell; kor-cli turns them into
    // a line break.
    EXPECT_EQ(korCli("user-text" + port() + " 'Elektro Müller\\nHauptstraße 1'").exitCode, 0);
    const CliRun read = korCli("instrument-data" + port() + " --json");
    ASSERT_EQ(read.exitCode, 0);
    const nlohmann::json identity = nlohmann::json::parse(read.out);
    EXPECT_EQ(identity["ModelName"], "QT 213");
    // The line break comes back as a carriage return in the instrument's user text.
    EXPECT_EQ(identity["UserData"], "Elektro Müller\rHauptstraße 1");
    EXPECT_EQ(identity["SerialNumber"], "21319047");
}

TEST_F(SendCli, PvModulesGoBothWays) {
    Simulator instrument(link, {}, "qt208_pv.json", false);
    const CliRun received = korCli("pv-modules receive" + port() + " --json");
    ASSERT_EQ(received.exitCode, 0);
    nlohmann::json modules = nlohmann::json::parse(received.out);
    ASSERT_EQ(modules["modules"].size(), 2U);
    EXPECT_EQ(modules["modules"][0]["name"], "SunLine 250");
    // Index 9 of the first module's values is checked against the fixture's content.
    EXPECT_EQ(modules["modules"][0]["values"][9], "210");

    // Send them back in reverse order with a changed name, and read them again.
    std::swap(modules["modules"][0], modules["modules"][1]);
    // Only `values[0]` is changed, yet the name read back changes. The reported name is thus taken
    // from the first value.
    modules["modules"][0]["values"][0] = "Alpen Mono 320 B";
    const fs::path file = folder / "modules.json";
    std::ofstream(file) << modules.dump();
    ASSERT_EQ(korCli("pv-modules send" + port() + " " + file.string()).exitCode, 0);
    const nlohmann::json again = nlohmann::json::parse(korCli("pv-modules receive" + port() + " --json").out);
    ASSERT_EQ(again["modules"].size(), 2U);
    EXPECT_EQ(again["modules"][0]["name"], "Alpen Mono 320 B");
    // The whole value list of the module now in front must match what was sent, in the new order.
    EXPECT_EQ(again["modules"][0]["values"], modules["modules"][0]["values"]);
    // The former first module is now second and keeps its other values.
    EXPECT_EQ(again["modules"][1]["values"][9], "210");
}

TEST_F(SendCli, PvModulesReceivedWithCorruptedOnesExitLikeAnIncompleteDownload) {
    {
        // The count followed by a checksum is read as the count.
        Simulator instrument(link, {"--count-checksums"}, "qt208_pv.json");
        // A reply with a checksum following the count is still read as two complete modules with
        // exit code 0.
        const CliRun received = korCli("pv-modules receive" + port() + " --json");
        ASSERT_EQ(received.exitCode, 0) << received.err;
        EXPECT_EQ(nlohmann::json::parse(received.out)["modules"].size(), 2U);
    }
    // At this corruption setting no module arrives intact.
    Simulator instrument(link, {"--corrupt-rate", "1"}, "qt208_pv.json");
    const CliRun received = korCli("pv-modules receive" + port() + " --json");
    // Exit code 4, as for a download that did not complete.
    EXPECT_EQ(received.exitCode, 4);
    // The JSON is still printed, with an empty module list, so callers can parse stdout in either
    // case.
    EXPECT_TRUE(nlohmann::json::parse(received.out)["modules"].empty());
    EXPECT_EQ(std::count(received.err.begin(), received.err.end(), '\n'), 1) << received.err;
    // The one error line mentions the number of modules involved; the check only looks for the
    // digit.
    EXPECT_NE(received.err.find("2"), std::string::npos) << received.err;
}

}  // namespace
