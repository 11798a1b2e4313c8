/*
 * Tests sending a project's structure to the instrument, first through its pure functions and then
 * through the simulated link. The pure part numbers items by their position on each level and
 * refuses trees that are too deep for the configured depth, too wide, or hold kinds with no wire
 * type. It also formats level-numbered lines and identifier-based line groups. The link part sends
 * a project, checks the prompter's questions and messages, and downloads the result to compare
 * outlines. Simulator faults cover a full memory, repeated rejections, cancel and silence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <unistd.h>

#include "core/item_kind.h"
#include "instrument/crc16.h"
#include "instrument/download.h"
#include "instrument/instrument_text.h"
#include "text/text_with.h"
#include "instrument/send_numbers.h"
#include "instrument/send_structure.h"
#include "sim_link_fixture.h"

namespace kor::instrument::testing {
namespace {

namespace fs = std::filesystem;
namespace kind = core::kind;

// Appends a child of the given kind and returns it, so callers can build the next level below it.
core::StructNode* Add(core::StructNode& parent, std::string name, int type) {
    core::TStructItemData data;
    data.Name = std::move(name);
    data.Type = type;
    return parent.addChild(std::move(data));
}

// One object holding two blocks; the second holds a fuse and a measurement.
core::Project NumberingExample() {
    core::Project project;
    core::StructNode* object = Add(project.tree.top(), "Haus", kind::Object);
    Add(*object, "Keller", kind::Block);
    core::StructNode* second = Add(*object, "Erdgeschoss", kind::Block);
    Add(*second, "F1", kind::Fuse);
    Add(*second, "Messung", kind::Measurement);
    return project;
}

// A fuse on level 4: object, block, RCD, fuse.
core::Project FourLevels() {
    core::Project project;
    core::StructNode* object = Add(project.tree.top(), "Werkhalle", kind::Object);
    core::StructNode* block = Add(*object, "HV", kind::Block);
    core::StructNode* rcd = Add(*block, "RCD 1", kind::Rcd);
    Add(*rcd, "F3 Steckdosen", kind::Fuse);
    Add(*object, "Erder", kind::Electrode);
    return project;
}

// Numbers are positions per level: object 1, its blocks 1 and 2, and the fuse as first child of
// block 2 gives {1, 2, 1, 0}. The measurement gets no place in ItemsToSend.
TEST(SendNumbers, NumberingSkipsMeasurementsAndFollowsTheLevels) {
    const core::Project project = NumberingExample();
    SendNumberMap numbers;
    AssignSendNumbers(project.tree.top(), numbers);
    std::vector<SendNumbers> sent;
    // numbers.at throws for an item that has no number, so every item to send must have been
    // numbered.
    for (const core::StructNode* item : ItemsToSend(project.tree)) sent.push_back(numbers.at(item));
    const std::vector<SendNumbers> expected = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}, {1, 2, 1, 0}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(ItemsToSend(project.tree).size(), 4U) << "the measurement is not sent";
}

// An empty depth setting is checked as depth 3, so the fuse on level 4 is refused with the limit,
// its name and its level. "4" accepts it.
TEST(SendNumbers, DepthThreeRefusesWhatDepthFourTakes) {
    const core::Project project = FourLevels();
    SendNumberMap numbers;
    // The message names the item that stands too deep.
    EXPECT_EQ(CheckLevelNumberedSend(project.tree, "", numbers),
              text::TextWith("msgStructTooDeep_70", {"3", "F3 Steckdosen", "4"}));
    EXPECT_EQ(CheckLevelNumberedSend(project.tree, "4", numbers), std::nullopt);
    EXPECT_EQ(CheckLevelNumberedSend(project.tree, "7", numbers), std::nullopt) << "any other depth is not checked";

    core::Project deeper = FourLevels();
    // The path runs top, object, block, RCD, fuse. A connection below the fuse stands on level 5,
    // too deep even for depth 4.
    core::StructNode* fuse = deeper.tree.top().child(0)->child(0)->child(0)->child(0);
    Add(*fuse, "Dose", kind::Connection);
    EXPECT_EQ(CheckLevelNumberedSend(deeper.tree, "4", numbers), text::TextWith("msgStructTooDeep_70", {"4", "Dose", "5"}));
}

// 200 children exceed the 199 limit, and removing one makes the tree pass. Removing another before
// adding the sub-distribution board keeps the count at 199, so the last refusal comes from that
// kind alone, naming the item in quotes.
TEST(SendNumbers, MoreThan199ChildrenAndKindsWithoutWireTypeAreRefused) {
    core::Project project;
    core::StructNode* object = Add(project.tree.top(), "Hochhaus", kind::Object);
    for (int i = 1; i <= 200; ++i) Add(*object, "F" + std::to_string(i), kind::Fuse);
    SendNumberMap numbers;
    EXPECT_EQ(CheckLevelNumberedSend(project.tree, "4", numbers), "Maximum 199 Childs of any structure Item is allowed!");
    object->takeChild(199);
    EXPECT_EQ(CheckLevelNumberedSend(project.tree, "4", numbers), std::nullopt);
    object->takeChild(198);

    Add(*object, "Unterverteilung Keller", kind::AnSubDistBoard);
    const auto refusal = CheckLevelNumberedSend(project.tree, "4", numbers);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("\"Unterverteilung Keller\""), std::string::npos) << *refusal;
}

// Level-numbered lines carry the whole name. Identifier-based lines keep at most 16 characters,
// and the character beyond ASCII is sent as the single byte shown, so it counts as one.
TEST(SendNumbers, NamesAreCutOnlyForIdentifierBasedInstruments) {
    struct Case {
        std::string name;
        std::string identifierName;
    };
    const Case cases[] = {
        {"Verteilung Keller 12", "Verteilung Kelle"},  // 20 characters: 16 kept
        {"Unterverteilung", "Unterverteilung"},        // 15 characters: whole
        {"Küche Steckdose", "K\xFC" "che Steckdose"},   // 15 characters, one of them beyond ASCII
        {"Garage Licht 2", "Garage Licht 2"},          // 14 characters: whole
    };
    for (const Case& c : cases) {
        const std::string wire = WireName(c.name);
        const std::string line = LevelNumberedLine({1, 2, 0, 0}, 5, wire, false);
        EXPECT_EQ(line, "MAS;1;2;0;5;" + wire) << c.name;
        // Of the five lines, the first is fixed, the second is the parent value in hex, the fourth
        // is the cut name, and the fifth is the five given bytes in hex after a leading 05.
        const std::vector<std::string> lines = IdentifierBasedLines(0x1A, wire, kind::Fuse, {0x01, 0, 0, 0, 0x80});
        ASSERT_EQ(lines.size(), 5U);
        EXPECT_EQ(lines[3], c.identifierName) << c.name;
        EXPECT_EQ(lines[0], "FFF0");
        EXPECT_EQ(lines[1], "1A");
        EXPECT_EQ(lines[4], "050100000080");
    }
    EXPECT_EQ(IdentifierBasedLines(std::nullopt, "A", 1, {})[1], "FFFF") << "a child of the top node";
}

// With the fourth level on, the line gains a "00" field and, after ";!", four upper-case hex
// digits. They are the CRC-16/X.25 of everything before that marker.
TEST(SendNumbers, FourLevelLineEndsWithFieldMarkerAndChecksum) {
    const std::string line = LevelNumberedLine({1, 2, 1, 3}, 5, "F3 Steckdosen", true);
    EXPECT_TRUE(std::regex_match(line, std::regex("MAS;1;2;1;3;5;F3 Steckdosen;00;![0-9A-F]{4}"))) << line;
    const std::size_t mark = line.rfind(";!");
    char expected[8];
    std::snprintf(expected, sizeof expected, "%04X", Crc16X25(line.substr(0, mark)));
    EXPECT_EQ(line.substr(mark + 2), expected);
    // A name cannot add fields or end the line early.
    EXPECT_EQ(LevelNumberedLine({1, 0, 0, 0}, 1, WireName("A;B\rC"), false), "MAS;1;0;0;1;A,B C");
}

// Adds send and download helpers to SimLinkTest. download points results at a per-test folder that
// TearDown removes.
class SendTest : public SimLinkTest {
protected:
    SendOutcome send(const core::Project& project) { return SendStructureToInstrument(*link, selection, project); }
    DownloadOutcome download() {
        context.resultsFolder = folder;
        return DownloadFromInstrument(*link, selection, context);
    }
    // Filters the commands the simulator heard by prefix, such as "MAS;" for item lines or "MFM;"
    // for the frame around them.
    std::vector<std::string> commandsStartingWith(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : simulator->commands()) {
            if (c.starts_with(prefix)) out.push_back(c);
        }
        return out;
    }
    void TearDown() override { fs::remove_all(folder); }

    const fs::path folder = fs::temp_directory_path() / ("kor-send-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    DownloadContext context;
};

// The items other than measurements as "level name kind" lines, in tree order.
std::vector<std::string> Outline(const core::Project& project) {
    // Levels, names and kinds are compared, not send numbers.
    std::vector<std::string> out;
    for (const core::StructNode* node : ItemsToSend(project.tree)) {
        out.push_back(std::to_string(node->level()) + " " + node->data().Name + " " + std::to_string(node->data().Type));
    }
    return out;
}

// Level-numbered send: after MCM clears the instrument, five items go out as MAS lines between
// "MFM;1" and "MFM;0". The measurement added under the block is not among them. A download must
// then return the same outline.
TEST_F(SendTest, LevelNumberedSendComesBackThroughADownload) {
    sim::Scenario scenario = ShippedScenario("qt213_house.json");
    scenario.measureSentItems = true;
    start(scenario);
    prompter.answers = {core::Answer::Yes};
    core::Project project = FourLevels();
    Add(*project.tree.top().child(0)->child(0), "Messung", kind::Measurement);
    const std::vector<std::string> before = Outline(project);

    const SendOutcome outcome = send(project);
    ASSERT_EQ(outcome.status, SendStatus::Sent);
    EXPECT_EQ(outcome.accepted, 5);
    EXPECT_TRUE(outcome.deleted);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgSuccesExec_35")});
    EXPECT_EQ(prompter.questions, (std::vector<std::string>{Failure("msgSendStructure_35"),
                                                             text::TextWith("msgSendDeletesMeasurements_70", {"24"})}));
    EXPECT_EQ(outcome.storedMeasurements, 24);
    EXPECT_TRUE(received("MCM") > 0);
    const auto items = commandsStartingWith("MAS;");
    ASSERT_EQ(items.size(), 5U);
    // The fourth item is the fuse under the RCD: level numbers 1;1;1;1, kind 5, and the four-level
    // form with its field marker and checksum.
    EXPECT_TRUE(items[3].starts_with("MAS;1;1;1;1;5;F3 Steckdosen;00;!")) << items[3];
    const auto frame = commandsStartingWith("MFM;");
    EXPECT_EQ(frame, (std::vector<std::string>{"MFM;1", "MFM;0"}));
    EXPECT_EQ(simulator->commands().back(), "MEX");
    // A successful send clears the project's modified flag.
    EXPECT_FALSE(project.modified);
    EXPECT_FALSE(port->isOpen());

    prompter.infos.clear();
    const DownloadOutcome back = download();
    ASSERT_EQ(back.status, DownloadStatus::Done);
    ASSERT_TRUE(back.project);
    EXPECT_EQ(Outline(*back.project), before);
}

// The identifier-based model's first question is a deletion question, not the send question. No
// MFM frame is used, and five MAS commands carry the items.
TEST_F(SendTest, IdentifierBasedSendComesBackThroughADownload) {
    start(ShippedScenario("qt204_flat.json"), {}, "QT204");
    prompter.answers = {core::Answer::Yes};
    core::Project project = FourLevels();
    const std::vector<std::string> before = Outline(project);

    const SendOutcome outcome = send(project);
    ASSERT_EQ(outcome.status, SendStatus::Sent);
    EXPECT_EQ(prompter.questions, (std::vector<std::string>{Failure("msgDeleteStructure_70"),
                                                             text::TextWith("msgSendDeletesMeasurements_70", {"9"})}));
    EXPECT_TRUE(received("MCM") > 0);
    EXPECT_EQ(commandsStartingWith("MAS").size(), 5U);
    EXPECT_TRUE(commandsStartingWith("MFM").empty());

    const DownloadOutcome back = download();
    ASSERT_EQ(back.status, DownloadStatus::Done);
    ASSERT_TRUE(back.project);
    EXPECT_EQ(Outline(*back.project), before);
}

// The instrument deletes its measurements with its structure: before that it is asked how many it
// holds, the question names them, and Yes (download them first) sends nothing.
TEST_F(SendTest, StoredMeasurementsAreNamedAndCanBeDownloadedFirst) {
    struct Case {
        const char* scenario;
        const char* key;
        const char* stored;
    };
    // Each pass restarts the simulator for its model, so the stored counts 24 and 9 come from the
    // shipped scenarios.
    for (const Case& c : {Case{"qt213_house.json", "QT213", "24"}, Case{"qt204_flat.json", "QT204", "9"}}) {
        SCOPED_TRACE(c.key);
        prompter.questions.clear();
        start(ShippedScenario(c.scenario), {}, c.key);
        prompter.answers = {core::Answer::Yes, core::Answer::Yes};
        const SendOutcome kept = send(FourLevels());
        EXPECT_EQ(kept.status, SendStatus::NotSent);
        EXPECT_TRUE(kept.downloadFirst);
        EXPECT_EQ(std::to_string(kept.storedMeasurements), c.stored);
        ASSERT_EQ(prompter.questions.size(), 2U);
        EXPECT_EQ(prompter.questions[1], text::TextWith("msgSendDeletesMeasurements_70", {c.stored}));
        EXPECT_FALSE(received("MCM") > 0);
        EXPECT_TRUE(commandsStartingWith("MAS").empty());
        EXPECT_EQ(simulator->commands().back(), "MEX");

        // No: they are deleted with the structure; the next send finds none and asks only once.
        prompter.answers = {core::Answer::Yes, core::Answer::No};
        const SendOutcome deleted = send(FourLevels());
        EXPECT_EQ(deleted.status, SendStatus::Sent);
        EXPECT_TRUE(deleted.deleted);
        EXPECT_FALSE(deleted.downloadFirst);
        prompter.questions.clear();
        prompter.answers = {core::Answer::Yes};
        EXPECT_EQ(send(FourLevels()).storedMeasurements, 0);
        EXPECT_EQ(prompter.questions.size(), 1U);
    }
}

// No to deletion skips MCM and appends the items. The download shows the scenario's own first item
// still leading and the sent electrode last.
TEST_F(SendTest, NoToTheDeletionQuestionAddsToTheStoredStructure) {
    start(ShippedScenario("qt204_flat.json"), {}, "QT204");
    prompter.answers = {core::Answer::No};
    const SendOutcome outcome = send(FourLevels());
    EXPECT_EQ(outcome.status, SendStatus::Sent);
    EXPECT_FALSE(received("MCM") > 0);
    EXPECT_FALSE(outcome.deleted);

    const DownloadOutcome back = download();
    ASSERT_TRUE(back.project);
    const std::vector<std::string> outline = Outline(*back.project);
    EXPECT_EQ(outline.front(), "1 Wohnung Meier, 2. OG 1") << "the stored structure stays";
    EXPECT_EQ(outline.back(), "2 Erder 7");
}

// Cancel on the deletion question stops before any item and shows no message.
TEST_F(SendTest, CancelToTheDeletionQuestionSendsNothing) {
    start(ShippedScenario("qt204_flat.json"), {}, "QT204");
    prompter.answers = {core::Answer::Cancel};
    EXPECT_EQ(send(FourLevels()).status, SendStatus::NotSent);
    EXPECT_TRUE(commandsStartingWith("MAS").empty());
    EXPECT_TRUE(prompter.infos.empty());
}

// The three-level scenario fails the depth check before any question or MCM. It reports the
// too-deep fuse, then the not-sent message.
TEST_F(SendTest, TooDeepStructureIsRefusedBeforeTheInstrumentDeletesAnything) {
    start(ShippedScenario("kor_3level.json"));
    const SendOutcome outcome = send(FourLevels());
    EXPECT_EQ(outcome.status, SendStatus::NotSent);
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_FALSE(received("MCM") > 0);
    EXPECT_TRUE(commandsStartingWith("MAS").empty());
    ASSERT_EQ(prompter.infos.size(), 2U);
    EXPECT_EQ(prompter.infos[0], text::TextWith("msgStructTooDeep_70", {"3", "F3 Steckdosen", "4"}));
    EXPECT_EQ(prompter.infos[1], Failure("msgStrucNotSendSucces"));
}

// Memory is full after two accepted items. The third MAS is sent and refused, the simulator
// receives the abort "-", and the send ends Incomplete.
TEST_F(SendTest, MemoryFullOnTheThirdItemStopsTheSend) {
    sim::FaultOptions faults;
    faults.memoryFullAfter = 2;
    start(ShippedScenario("qt213_house.json"), faults);
    prompter.answers = {core::Answer::Yes};
    const SendOutcome outcome = send(FourLevels());
    EXPECT_EQ(outcome.status, SendStatus::Incomplete);
    EXPECT_TRUE(outcome.memoryFull);
    EXPECT_EQ(outcome.accepted, 2);
    EXPECT_EQ(commandsStartingWith("MAS;").size(), 3U);
    EXPECT_TRUE(received("-") > 0);
    EXPECT_EQ(prompter.infos, (std::vector<std::string>{Failure("msgMemoryFull_35"), Failure("msgStrucNotSendSucces")}));
    EXPECT_FALSE(progress.cancelled()) << "the conversation's end clears the flag";
}

TEST_F(SendTest, ItemsRefusedSixTimesAreNotSentAndTheRestGoesOn) {
    sim::FaultOptions faults;
    // Every item is rejected, so all four count as rejected, yet the send still tries each
    // following item.
    faults.uploadErrorRate = 1.0;
    start(ShippedScenario("qt213_house.json"), faults);
    prompter.answers = {core::Answer::Yes};
    const SendOutcome outcome = send(NumberingExample());
    EXPECT_EQ(outcome.status, SendStatus::Incomplete);
    EXPECT_EQ(outcome.rejected, 4);
    EXPECT_EQ(commandsStartingWith("MAS;").size(), 4U * 7U) << "each item once and six repetitions";
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgStrucNotSendSucces")});
}

// 180 fuses keep the send running long enough for the cancel at 1.8 s to fall among the items, so
// the accepted count is checked only within bounds.
TEST_F(SendTest, CancelSendsTheAbortAndOnlyTheNotSentMessage) {
    start(ShippedScenario("qt213_house.json"));
    prompter.answers = {core::Answer::Yes};
    core::Project project;
    core::StructNode* object = Add(project.tree.top(), "Halle", kind::Object);
    for (int i = 1; i <= 180; ++i) Add(*object, "F" + std::to_string(i), kind::Fuse);
    // Cancel is pressed a moment into the items (they start about 1.5 s after the connect began).
    progress.cancelAt = clock.now() + std::chrono::milliseconds(1800);
    const SendOutcome outcome = send(project);
    EXPECT_EQ(outcome.status, SendStatus::Incomplete);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_GT(outcome.accepted, 0);
    EXPECT_LT(outcome.accepted, 181);
    EXPECT_TRUE(received("-") > 0);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgStrucNotSendSucces")});
}

// Four refusals follow. A silent instrument and a different model answering both give
// NotConnected. A group 1 key fails before any command is sent. A model that takes no structure
// returns NotSent quietly, without contacting the instrument.
TEST_F(SendTest, SilentInstrumentAndOtherModelsAreNotConnected) {
    sim::FaultOptions faults;
    faults.silent = true;
    start(ShippedScenario("qt213_house.json"), faults);
    EXPECT_EQ(send(FourLevels()).status, SendStatus::NotConnected);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgConnectError_35")});

    prompter.infos.clear();
    start(ShippedScenario("qt204_flat.json"), {}, "QT213");
    EXPECT_EQ(send(FourLevels()).status, SendStatus::NotConnected);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgConnectError_35")});

    prompter.infos.clear();
    start(ShippedScenario("qt213_house.json"), {}, "QT214");
    EXPECT_EQ(send(FourLevels()).status, SendStatus::NotConnected);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgConnectError_35")}) << "group 1";
    EXPECT_TRUE(simulator->commands().empty());

    prompter.infos.clear();
    start(ShippedScenario("qt213_house.json"), {}, "QT216");
    EXPECT_EQ(send(FourLevels()).status, SendStatus::NotSent) << "takes no structure";
    EXPECT_TRUE(prompter.infos.empty());
    EXPECT_TRUE(simulator->commands().empty());
}

}  // namespace
}  // namespace kor::instrument::testing
