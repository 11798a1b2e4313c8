// Downloads from the older instruments (dialects E and C) against the in-process simulator.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/settings.h"
#include "instrument/download.h"
#include "instrument/instrument_text.h"
#include "text/text_with.h"
#include "instrument/download_older.h"
#include "instrument/identification.h"
#include "instrument/instrument_data.h"
#include "link_fixture.h"
#include "sim/binary_scenario.h"
#include "sim/binary_simulator.h"
#include "sim_port.h"

namespace kor::instrument::testing {
namespace {

namespace fs = std::filesystem;

// Loads a scenario file from data/sim under the root given by the KOR_SOURCE_DIR macro, so these
// tests read files from the source tree.
sim::BinaryScenario Shipped(const std::string& name) {
    return sim::loadBinaryScenario(fs::path(KOR_SOURCE_DIR) / "data/sim" / name);
}

// One flattened tree node: its Name, its Type as kind, and its depth, where children of the top
// node have depth 1.
struct Node {
    std::string name;
    int kind;
    int depth;
};

// Every node of the tree in order, with its depth below the top node.
std::vector<Node> Nodes(const core::Project& project) {
    std::vector<Node> out;
    // The std::function lets the lambda call itself. Each child is recorded before its own
    // children, so a parent always precedes its descendants in the result.
    std::function<void(const core::StructNode&, int)> walk = [&](const core::StructNode& node, int depth) {
        for (std::size_t i = 0; i < node.childCount(); ++i) {
            const core::StructNode& child = *node.child(i);
            out.push_back({child.data().Name, child.data().Type, depth});
            walk(child, depth + 1);
        }
    };
    walk(project.tree.top(), 1);
    return out;
}

// Collects every node whose Type is 23 or 24. The machine tester test below expects 24 exactly for
// records carrying a graph.
std::vector<const core::StructNode*> Measurements(const core::Project& project) {
    std::vector<const core::StructNode*> out;
    project.tree.top().forEach([&](const core::StructNode& node) {
        if (node.data().Type == 23 || node.data().Type == 24) out.push_back(&node);
    });
    return out;
}

// Wires a BinarySimulator to a Link through BinarySimPort on a virtual clock. start must run
// before download or requests, because simulator, port and link stay null until then.
class OlderDownloadTest : public ::testing::Test {
protected:
    // Rebuilding simulator, port and link lets one test run several scenarios in turn. Settings
    // and selection persist across calls; only the model key is selected again.
    void start(sim::BinaryScenario scenario, std::string_view key, sim::FaultOptions faults = {}) {
        simulator = std::make_unique<sim::BinarySimulator>(std::move(scenario), faults);
        port = std::make_unique<BinarySimPort>(*simulator, clock);
        link = std::make_unique<Link>(*port, clock, progress, prompter);
        link->setPortSettings("/dev/pts/sim", 9600);
        selection.SelectModel(key);
        context.resultsFolder = folder;
    }
    DownloadOutcome download() { return DownloadFromInstrument(*link, selection, context); }
    // Counts the commands the simulator heard that equal command exactly, for example 4 for "MRE"
    // when three records are stored.
    long requests(std::string_view command) const {
        const auto& c = simulator->commands();
        return std::count(c.begin(), c.end(), command);
    }

    // Removes the per-test results folder the download writes into.
    void TearDown() override { fs::remove_all(folder); }

    // The process id and test name in the folder name keep concurrent runs and different tests
    // apart.
    const fs::path folder =
        fs::temp_directory_path() / ("kor-older-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    VirtualClock clock;
    RecordingProgress progress{clock};
    RecordingPrompter prompter;
    core::MemorySettings settings;
    ModelSelection selection{settings};
    DownloadContext context;
    std::unique_ptr<sim::BinarySimulator> simulator;
    std::unique_ptr<BinarySimPort> port;
    std::unique_ptr<Link> link;
};

// Builds one dialect E insulation record at the three given level bytes; only the resistance text
// differs between records. A zero level byte leaves that level out: in the protocol 24 test, {1,
// 2, 0} gives three nodes.
sim::BinaryRecordE Insulation(std::array<int, 3> levels, const std::string& resistance) {
    sim::BinaryRecordE r;
    r.levels = levels;
    r.function = 15;
    r.entries = {{'P', 90, *sim::unitByteE("V"), "500"},
                 {'M', 1, *sim::unitByteE("MOhm"), "1.0"},
                 {'R', 1, *sim::unitByteE("MOhm"), resistance},
                 {'R', 0, 0, "Pass"}};
    return r;
}

// A dialect E scenario at 9600 baud with protocol 20 by default. The model name has to match the
// selected key, or the download is refused (see OtherModelNameIsRefused).
sim::BinaryScenario Installation(std::vector<sim::BinaryRecordE> records, int protocol = 20) {
    sim::BinaryScenario s;
    s.dialect = 'E';
    s.baud = 9600;
    s.protocolCode = protocol;
    s.instrumentName = "KASTREL";
    s.modelName = "QT 231";
    s.serialNumber = "23100417";
    s.recordsE = std::move(records);
    return s;
}

// Levels {1, 2, 3} make object 1, block 2 and fuse 3 at depths 1 to 3, each named by its label
// text plus the level byte. The measurement sits at depth 4. None existed before, so every parent
// is created.
TEST_F(OlderDownloadTest, LevelBytesCreateTheirNodeAndEveryMissingParent) {
    start(Installation({Insulation({1, 2, 3}, "512")}), "QT231B");
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    ASSERT_TRUE(outcome.project);
    const std::vector<Node> nodes = Nodes(*outcome.project);
    ASSERT_EQ(nodes.size(), 4U);
    EXPECT_EQ(nodes[0].name, text::Text("labObject_15") + "1");
    EXPECT_EQ(nodes[0].kind, 1);
    EXPECT_EQ(nodes[1].name, text::Text("labBlock_15") + "2");
    EXPECT_EQ(nodes[1].kind, 2);
    EXPECT_EQ(nodes[1].depth, 2);
    EXPECT_EQ(nodes[2].name, text::Text("labFuse_15") + "3");
    EXPECT_EQ(nodes[2].kind, 5);
    EXPECT_EQ(nodes[3].kind, 23);
    EXPECT_EQ(nodes[3].depth, 4);
    EXPECT_EQ(nodes[3].name, text::Text("Funct_R-ISO"));
    // The streamed front() is evaluated only when the expectation fails, that is, when infos is
    // not empty.
    EXPECT_TRUE(prompter.infos.empty()) << prompter.infos.front();
}

TEST_F(OlderDownloadTest, DistributionBoardsInTheFamilyOfProtocol24) {
    // Under protocol 24 the second level is named as a distribution board but keeps kind 2. The
    // zero third byte adds no fuse, so the nodes are object, board and measurement.
    start(Installation({Insulation({1, 2, 0}, "512")}, 24), "QT231B");
    const DownloadOutcome outcome = download();
    ASSERT_TRUE(outcome.project);
    const std::vector<Node> nodes = Nodes(*outcome.project);
    ASSERT_EQ(nodes.size(), 3U);
    EXPECT_EQ(nodes[1].name, text::Text("labDistBoard_15") + "2");
    EXPECT_EQ(nodes[1].kind, 2);
}

TEST_F(OlderDownloadTest, CountOfThreeMakesFourRequestsAndTheLastReplyIsNotKept) {
    start(Installation({Insulation({1, 0, 0}, "100"), Insulation({1, 0, 0}, "200"), Insulation({2, 0, 0}, "300")}),
          "QT231B");
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    // Three stored records take four MRE requests: the reply past the count is not kept. MEX then
    // ends the conversation and the port is closed.
    EXPECT_EQ(requests("MRE"), 4);
    EXPECT_EQ(outcome.expected, 3);
    EXPECT_EQ(outcome.received, 3);
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(simulator->commands().back(), "MEX");
    EXPECT_FALSE(port->isOpen());
    // The progress gauge must reach 100 at some point during the download.
    EXPECT_NE(std::find(progress.gauges.begin(), progress.gauges.end(), 100), progress.gauges.end());
    const auto measurements = Measurements(*outcome.project);
    ASSERT_EQ(measurements.size(), 3U);
    // Resistance text "100" with the MOhm unit appears as "100M" in the last field of the
    // measurement string. The fields before it come from the entries every Insulation record
    // shares.
    EXPECT_EQ(measurements[0]->data().FP_String[0], "F;102;0;0;500;1.0M;0;;0;100M;");
    EXPECT_EQ(measurements[2]->data().FP_String[0], "F;102;0;0;500;1.0M;0;;0;300M;");
    EXPECT_EQ(outcome.project->instrument.ModelName, "QT 231");
    EXPECT_EQ(outcome.project->instrument.SerialNumber, "23100417");
}

// The scenario's model name does not match the selected key, so connecting fails before any MNU
// request is sent.
TEST_F(OlderDownloadTest, OtherModelNameIsRefused) {
    start(Installation({Insulation({1, 0, 0}, "100")}), "QT205H");
    const DownloadOutcome outcome = download();
    EXPECT_EQ(outcome.status, DownloadStatus::NotConnected);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::Text("msgConnectError_35")});
    EXPECT_EQ(requests("MNU"), 0);
}

// An instrument with no records gives NoData, not Done with an empty project.
TEST_F(OlderDownloadTest, EmptyInstrumentHasNoData) {
    start(Installation({}), "QT231B");
    EXPECT_EQ(download().status, DownloadStatus::NoData);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::Text("msgNoDataToDownL_35")});
}

TEST_F(OlderDownloadTest, SilentInstrumentIsNotConnected) {
    sim::FaultOptions faults;
    faults.silent = true;
    start(Installation({Insulation({1, 0, 0}, "100")}), "QT231B", faults);
    EXPECT_EQ(download().status, DownloadStatus::NotConnected);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::Text("msgConnectError_35")});
}

// The acknowledgement of record 2 is dropped. The download asks for it again and still ends
// complete, with both records and no message.
TEST_F(OlderDownloadTest, DroppedAcknowledgementIsAskedForAgain) {
    sim::FaultOptions faults;
    faults.dropAckRecords = {2};
    start(Installation({Insulation({1, 0, 0}, "100"), Insulation({1, 0, 0}, "200")}), "QT231B", faults);
    const DownloadOutcome outcome = download();
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.received, 2);
    EXPECT_TRUE(prompter.infos.empty()) << prompter.infos.front();
}

// Record 2 arrives corrupted but is kept as decoded. received stays 3, corrupted counts 1, and
// complete turns false.
TEST_F(OlderDownloadTest, CorruptedRecordIsKeptAsItDecodedAndCounted) {
    sim::FaultOptions faults;
    faults.corruptRecords = {2};
    start(Installation({Insulation({1, 0, 0}, "100"), Insulation({1, 0, 0}, "200"), Insulation({1, 0, 0}, "300")}),
          "QT231B", faults);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_EQ(outcome.received, 3);
    EXPECT_EQ(outcome.corrupted, 1);
    EXPECT_FALSE(outcome.complete);
    // Named by its number and location.
    EXPECT_EQ(prompter.infos.back(), text::TextWith("msgCorruptedData_50", {"1", RecordName(2, "1")}));
}

// The line dies after two records. The project keeps those two, the message reports 2 of 3
// arrived, and MEX is still the last command.
TEST_F(OlderDownloadTest, LineThatDiesKeepsEveryRecordThatArrived) {
    sim::FaultOptions faults;
    faults.disconnectAfterRecords = 2;
    start(Installation({Insulation({1, 0, 0}, "100"), Insulation({1, 0, 0}, "200"), Insulation({1, 0, 0}, "300")}),
          "QT231B", faults);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_EQ(outcome.received, 2);
    EXPECT_FALSE(outcome.complete);
    EXPECT_NE(std::find(prompter.infos.begin(), prompter.infos.end(),
                        text::Text("msgDLoadNotCompl_50") + " " + ArrivedOf(2, 3)),
              prompter.infos.end());
    EXPECT_EQ(simulator->commands().back(), "MEX");
}

// 200 records last long enough on the virtual clock for the cancel at 3 s to land mid-download.
// The exact count depends on timing, so only its bounds are checked.
TEST_F(OlderDownloadTest, CancelSendsMexAndKeepsWhatArrived) {
    std::vector<sim::BinaryRecordE> records;
    for (int i = 0; i < 200; ++i) records.push_back(Insulation({1, 0, 0}, std::to_string(100 + i)));
    start(Installation(records), "QT231B");
    progress.cancelAt = clock.now() + std::chrono::seconds(3);
    const DownloadOutcome outcome = download();
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_GT(outcome.received, 0);
    EXPECT_LT(outcome.received, 200);
    EXPECT_EQ(simulator->commands().back(), "MEX");
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::Text("msgDLoadNotCompl_50") + " " +
                                                       ArrivedOf(outcome.received, 200)});
}

// This model has no record request: no MRE is sent and no project is made, and the message reports
// 0 of 1 arrived.
TEST_F(OlderDownloadTest, TestersWithoutRecordRequestDownloadNothing) {
    sim::BinaryScenario scenario = Installation({Insulation({1, 0, 0}, "100")});
    scenario.modelName = "QT 222";
    start(scenario, "QT222");
    const DownloadOutcome outcome = download();
    EXPECT_FALSE(outcome.project);
    EXPECT_EQ(requests("MRE"), 0);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::Text("msgDLoadNotCompl_50") + " " + ArrivedOf(0, 1)});
}

// In the shipped machine-tester scenario every record lands under the single object 1. Records
// with a graph become kind 24 and keep the graph string; every graph in this file yields the same
// string.
TEST_F(OlderDownloadTest, MachineTesterRecordsLandUnderObjectOneWithTheirGraph) {
    const sim::BinaryScenario scenario = Shipped("qt214_machine.json");
    start(scenario, "QT214");
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_TRUE(outcome.complete);
    EXPECT_TRUE(prompter.infos.empty()) << prompter.infos.front();
    const std::vector<Node> nodes = Nodes(*outcome.project);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].name, text::Text("labObject_15") + "1");
    EXPECT_EQ(outcome.project->tree.top().childCount(), 1U);
    const auto measurements = Measurements(*outcome.project);
    ASSERT_EQ(measurements.size(), scenario.recordsE.size());
    int graphs = 0;
    for (std::size_t i = 0; i < measurements.size(); ++i) {
        const core::TStructItemData& item = measurements[i]->data();
        EXPECT_EQ(item.Type, scenario.recordsE[i].graph.empty() ? 23 : 24);
        if (!scenario.recordsE[i].graph.empty()) {
            ++graphs;
            EXPECT_EQ(std::string(item.GraphString), "0;1.20G;15;1.35G;30;1.41G;60;1.52G;");
        }
    }
    EXPECT_GT(graphs, 0);
}

// Dialect C reads by memory location. The first node is named after the first record's location,
// and the commands R0 and R255 are each sent exactly once.
TEST_F(OlderDownloadTest, QT233RecordsByMemoryLocation) {
    const sim::BinaryScenario scenario = Shipped("qt233_machine.json");
    start(scenario, "QT233");
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_TRUE(outcome.complete);
    EXPECT_TRUE(prompter.infos.empty()) << prompter.infos.front();
    EXPECT_EQ(outcome.received, static_cast<int>(scenario.recordsC.size()));
    EXPECT_EQ(outcome.project->instrument.InstrumentName, scenario.instrumentName);
    EXPECT_EQ(outcome.project->instrument.SerialNumber, scenario.serialNumber);
    const std::vector<Node> nodes = Nodes(*outcome.project);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].name, text::Text("labMachine_15") + std::to_string(scenario.recordsC[0].location));
    EXPECT_EQ(requests("R0"), 1);
    EXPECT_EQ(requests("R255"), 1);
}

// Corrupting record 1 gives one corrupted count. The message names it by number 1 and by the first
// record's memory location.
TEST_F(OlderDownloadTest, QT233CorruptedValueIsCounted) {
    sim::FaultOptions faults;
    faults.corruptRecords = {1};
    const sim::BinaryScenario scenario = Shipped("qt233_machine.json");
    start(scenario, "QT233", faults);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_EQ(outcome.corrupted, 1);
    EXPECT_EQ(prompter.infos.back(),
              text::TextWith("msgCorruptedData_50", {"1", RecordName(1, std::to_string(scenario.recordsC[0].location))}));
}

// A QT 233 keeps silent to every dialect but its own. After the configured dialect A model's
// attempt met silence, the search for what answers leaves dialect A out and still finds it.
TEST_F(OlderDownloadTest, AQT233SilentToDialectAIsFoundByItsOwnWakeUp) {
    sim::FaultOptions faults;
    faults.ignoreOtherDialects = true;
    start(Shipped("qt233_machine.json"), "QT213", faults);
    // When another dialect's wake-up is fed straight to the simulator, nothing comes back.
    simulator->receive("MRD\r", 0);
    EXPECT_EQ(simulator->available(1e6), 0U);

    // Configured as a dialect A model, the download meets only silence and reports NotConnected
    // after repeated wake-ups.
    EXPECT_EQ(download().status, DownloadStatus::NotConnected);
    // The dialect A wake-up reaches the instrument as "R" and "D": heard, never answered.
    const long wakeUps = requests("R68");
    EXPECT_GT(wakeUps, 5);
    // With dialect A left out of the search, its wake-up is not repeated, and the instrument is
    // found through its own dialect.
    const AnsweringInstrument answering = IdentifyAnsweringInstrument(*link, Dialect::A);
    EXPECT_TRUE(answering.answered);
    EXPECT_EQ(answering.key, "QT233");
    // One more "R" "D": the dialect E wake-up "MRD"; the dialect A one was not sent again.
    EXPECT_EQ(requests("R68"), wakeUps + 1);
    EXPECT_EQ(requests("P"), 1);
}

// The instrument data dialog's Receive: the older instruments tell who they are as a download does.
TEST_F(OlderDownloadTest, InstrumentDataArriveFromDialectsEAndC) {
    const struct {
        const char* scenario;
        const char* key;
    } cases[] = {{"qt231_installation.json", "QT231B"}, {"qt233_machine.json", "QT233"}};
    // Each case rebuilds the link with start, so name and serial number are checked separately for
    // dialects E and C. After the loop, a silent simulator gives NotConnected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const sim::BinaryScenario scenario = Shipped(c.scenario);
        start(scenario, c.key);
        ASSERT_EQ(ReceiveInstrumentData(*link, selection), DataStatus::Done);
        EXPECT_TRUE(prompter.infos.empty()) << prompter.infos.front();
        EXPECT_EQ(link->instrument().InstrumentName, scenario.instrumentName);
        EXPECT_EQ(link->instrument().SerialNumber, scenario.serialNumber);
    }
    sim::FaultOptions silent;
    silent.silent = true;
    start(Shipped("qt231_installation.json"), "QT231B", silent);
    EXPECT_EQ(ReceiveInstrumentData(*link, selection), DataStatus::NotConnected);
}

}  // namespace
}  // namespace kor::instrument::testing
