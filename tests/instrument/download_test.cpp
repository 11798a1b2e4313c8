/*
 * Runs DownloadFromInstrument end to end against a simulated instrument behind a simulated serial
 * port on a virtual clock. Each test builds a scenario, either a shipped JSON file or a generated
 * flat installation, optionally with fault options. It calls start and then download, and checks
 * the outcome's counts and status, the messages the prompter received, the commands the simulator
 * logged and the rebuilt project tree. Calling start again replaces the simulator, port and link
 * but keeps the clock, progress, prompter, settings and context, so a second download in one test
 * continues the window and file numbering. Placements and FunctionRecords reduce a project to
 * comparable strings, so a faulty run can be checked against a clean run of the same scenario.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unistd.h>

#include "core/settings.h"
#include "instrument/download.h"
#include "instrument/function_codes.h"
#include "instrument/instrument_text.h"
#include "text/catalogue.h"
#include "text/text_with.h"
#include "link_fixture.h"
#include "results/rebuild.h"
#include "sim/scenario.h"
#include "sim/simulator.h"
#include "sim_port.h"

namespace kor::instrument::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Loads a scenario from data/sim below the source directory.
sim::Scenario Shipped(const std::string& name) { return sim::loadScenario(fs::path(KOR_SOURCE_DIR) / "data/sim" / name); }

int CountMeasurements(const std::vector<sim::ScenarioNode>& nodes) {
    int count = 0;
    for (const sim::ScenarioNode& node : nodes) {
        // Recursive: a node's own measurements plus those of all nodes below it, which is how many
        // records the instrument holds.
        count += static_cast<int>(node.measurements.size()) + CountMeasurements(node.children);
    }
    return count;
}

// A flat QT 213 installation: one object, `fuses` fuses with `perFuse` measurements each.
sim::Scenario Generated(int fuses, int perFuse) {
    // The shipped scenario supplies the instrument identity. Its structure is replaced below, and
    // the reply delay is kept short.
    sim::Scenario scenario = Shipped("qt213_house.json");
    scenario.replyDelayMs = 2;
    sim::ScenarioNode object;
    object.name = "Objekt";
    // Wire types 1, 3 and 5 make object, board and fuse.
    object.wire = 1;
    sim::ScenarioNode board;
    board.name = "Verteiler";
    board.wire = 3;
    for (int f = 1; f <= fuses; ++f) {
        sim::ScenarioNode fuse;
        fuse.name = "F" + std::to_string(f);
        fuse.wire = 5;
        for (int m = 0; m < perFuse; ++m) {
            sim::ScenarioMeasurement measurement;
            // Minutes run 10 + m % 50, e.g. m = 0 gives "08:10:00". From m = 50 on, the times
            // repeat.
            measurement.date = "2024-03-12 08:" + std::to_string(10 + m % 50) + ":00";
            // The value "0." + (10 + f) marks the fuse (0.11 for F1, 0.14 for F4) and the last
            // field holds m. The project shows these as "F;56" records with more text after a "!".
            measurement.functions = {"F;6;1;0;2.00;0." + std::to_string(10 + f) + ";" + std::to_string(m)};
            fuse.measurements.push_back(measurement);
        }
        board.children.push_back(fuse);
    }
    object.children = {board};
    scenario.structure = {object};
    return scenario;
}

// The message about measurements given up as corrupted, naming them.
std::string Corrupted(int count, const std::string& which) {
    return text::TextWith("msgCorruptedMeasurements_50", {std::to_string(count), which});
}

// The function records of the measurement items in tree order.
std::vector<std::string> FunctionRecords(const core::Project& project) {
    std::vector<std::string> out;
    project.tree.top().forEach([&](const core::StructNode& node) {
        // Kinds 23 and 24 are the measurement items. All other items are locations.
        if (node.data().Type == 23 || node.data().Type == 24) {
            for (const std::string& f : node.data().FP_String) out.push_back(f);
        }
    });
    return out;
}

// Every measurement item as "path of its node | name | result lines | function records", in tree
// order: where each measurement landed and what it holds.
std::vector<std::string> Placements(const core::Project& project) {
    std::vector<std::string> out;
    // Builds the path from location names joined by "/", with the top's own name left out, e.g.
    // "/Objekt/Verteiler/F1".
    std::function<void(const core::StructNode&, const std::string&)> walk = [&](const core::StructNode& node,
                                                                                 const std::string& path) {
        for (const auto& child : node.children()) {
            const core::TStructItemData& data = child->data();
            if (data.Type == 23 || data.Type == 24) {
                std::string entry = path + " | " + data.Name;
                for (const std::string& line : data.ResText) entry += " | " + line;
                for (const std::string& line : data.FP_String) entry += " | " + line;
                out.push_back(entry);
            } else {
                walk(*child, path + "/" + data.Name);
            }
        }
    };
    walk(project.tree.top(), "");
    return out;
}

class DownloadTest : public ::testing::Test {
protected:
    void start(sim::Scenario scenario, sim::FaultOptions faults = {}, std::string_view key = "QT213") {
        // The order matters: the port wraps the simulator and the link wraps the port. Each call
        // replaces all three.
        simulator = std::make_unique<sim::Simulator>(std::move(scenario), faults);
        port = std::make_unique<SimPort>(*simulator, clock);
        link = std::make_unique<Link>(*port, clock, progress, prompter);
        link->setPortSettings("/dev/pts/sim", 115200);
        // The key chooses the model the user selected. It need not match the simulated instrument.
        selection.SelectModel(key);
        context.resultsFolder = folder;
    }
    DownloadOutcome download() { return DownloadFromInstrument(*link, selection, context); }
    // The commands the instrument received that start with prefix.
    std::size_t received(std::string_view prefix) const {
        // Counts logged commands by prefix: "MR1;" covers every record request and "MNN" the name
        // requests.
        const auto& commands = simulator->commands();
        return static_cast<std::size_t>(
            std::count_if(commands.begin(), commands.end(), [&](const std::string& c) { return c.starts_with(prefix); }));
    }

    void TearDown() override { fs::remove_all(folder); }

    // The process ID and test name keep concurrent test runs in separate folders.
    const fs::path folder = fs::temp_directory_path() / ("kor-download-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    VirtualClock clock;
    RecordingProgress progress{clock};
    RecordingPrompter prompter;
    core::MemorySettings settings;
    ModelSelection selection{settings};
    DownloadContext context;
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<SimPort> port;
    std::unique_ptr<Link> link;
};

TEST_F(DownloadTest, CleanDownloadRebuildsTheNamedStructure) {
    const sim::Scenario scenario = Shipped("qt213_house.json");
    const int stored = CountMeasurements(scenario.structure);
    start(scenario);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    ASSERT_TRUE(outcome.project);
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.expected, stored);
    EXPECT_EQ(outcome.received, stored);
    EXPECT_EQ(outcome.corrupted, 0);
    EXPECT_TRUE(prompter.infos.empty()) << prompter.infos.front();
    // The first download gets window 1 and the file "#DownLoad1#" in the results folder.
    EXPECT_EQ(outcome.windowName, "DownLoad1");
    EXPECT_TRUE(fs::exists(folder / "#DownLoad1#"));
    // The session is closed with "MEX" last, and the port is closed afterwards.
    EXPECT_EQ(simulator->commands().back(), "MEX");
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(progress.shown);

    const core::Project& project = *outcome.project;
    EXPECT_EQ(project.instrument.ModelName, "QT 213");
    EXPECT_EQ(project.instrument.ProtocolCode, "80");
    // A downloaded project is not tied to a file yet.
    EXPECT_FALSE(project.hasFile);
    ASSERT_EQ(project.tree.top().childCount(), 1U);
    const core::StructNode& house = *project.tree.top().child(0);
    EXPECT_EQ(house.data().Name, "Einfamilienhaus Huber");
    EXPECT_EQ(house.data().Type, 1);
    ASSERT_GE(house.childCount(), 1U);
    EXPECT_EQ(house.child(0)->data().Name, "Hauptverteilung");
    EXPECT_EQ(house.child(0)->data().Type, 2);

    // Every measurement arrived once, with its record syntax version and its name.
    int measurements = 0;
    std::set<std::string> names;
    project.tree.top().forEach([&](const core::StructNode& node) {
        // Counts only kind 23, the measurements these scenarios hold.
        if (node.data().Type != 23) return;
        ++measurements;
        names.insert(node.data().Name);
        EXPECT_EQ(node.data().ProtVer, 2);
        EXPECT_FALSE(node.data().FP_String.empty());
    });
    EXPECT_EQ(measurements, stored);
    EXPECT_TRUE(names.count("AUTO TN (rcd)")) << "the auto sequence of three functions";
    EXPECT_TRUE(names.count(text::Text("Funct_CONT")));
}

TEST_F(DownloadTest, ThreeLevelInstrumentWithColumnLocations) {
    const sim::Scenario scenario = Shipped("kor_3level.json");
    start(scenario);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_EQ(outcome.received, CountMeasurements(scenario.structure));
    // The column-form locations still give one top node per scenario object.
    EXPECT_EQ(outcome.project->tree.top().childCount(), scenario.structure.size());
    EXPECT_EQ(outcome.project->tree.top().child(0)->data().Name, scenario.structure[0].name);
}

TEST_F(DownloadTest, RecordThatStaysCorruptedIsDroppedAndCounted) {
    sim::FaultOptions faults;
    // Record 3 breaks on every request. Generated(2, 3) holds six records, and record 3 is F1's
    // third measurement.
    faults.corruptRecords = {3};
    start(Generated(2, 3), faults);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_EQ(outcome.corrupted, 1);
    EXPECT_EQ(outcome.received, 5);
    EXPECT_FALSE(outcome.complete);
    // Named by its number and its location (its location line came intact).
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Corrupted(1, RecordName(3, "1.1.1"))});
    // Record 3 was asked for six times; the others keep their order.
    const auto& commands = simulator->commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "MR1;3"), 6);
    const std::vector<std::string> records = FunctionRecords(*outcome.project);
    ASSERT_EQ(records.size(), 5U);
    // The first two remaining records are F1's m 0 and m 1. The third comes from F2 (0.12), so
    // only record 3 is missing.
    EXPECT_TRUE(records[0].starts_with("F;56;1;0;2.00;0.11;0;!"));
    EXPECT_TRUE(records[1].starts_with("F;56;1;0;2.00;0.11;1;!"));
    EXPECT_TRUE(records[2].starts_with("F;56;1;0;2.00;0.12;0;!"));
}

// A record whose reply breaks at any of its lines, from an instrument that may pause between lines:
// asked again until it comes intact, or given up after six broken replies. Either way every other
// measurement lands under its own location, in order, and the nodes keep their names.
TEST_F(DownloadTest, BrokenLineAnywhereInARecordNeverMovesAMeasurement) {
    using Line = sim::FaultOptions::Line;
    using Corruption = sim::FaultOptions::Corruption;
    struct Case {
        // Case fields: the scenario, the record to break, which of its lines breaks, on how many
        // replies, the pause between lines, how the line is broken, and a text that marks the
        // broken record.
        const char* scenario;  // "" = four fuses with one measurement each
        int record;
        Line line;
        int times;
        double pauseMs;
        Corruption corruption;
        const char* marker;  // a text only the broken record's placement holds
    };
    const Case cases[] = {
        {"", 2, Line::First, 1, 0, Corruption::Checksum, ";0.12;"},
        {"", 2, Line::First, 1, 300, Corruption::Checksum, ";0.12;"},
        {"", 2, Line::First, 5, 300, Corruption::Garble, ";0.12;"},
        {"", 2, Line::Middle, 2, 300, Corruption::Checksum, ";0.12;"},
        {"", 2, Line::Last, 1, 300, Corruption::Garble, ";0.12;"},
        {"", 2, Line::First, 6, 0, Corruption::Checksum, ";0.12;"},
        {"", 2, Line::First, 6, 300, Corruption::Garble, ";0.12;"},
        {"", 2, Line::Middle, 6, 300, Corruption::Checksum, ";0.12;"},
        {"", 2, Line::Last, 6, 300, Corruption::Checksum, ";0.12;"},
        {"", 4, Line::First, 6, 300, Corruption::Checksum, ";0.14;"},
        // The middle line of an auto sequence is its "A" line, which announces its function lines.
        {"qt213_house.json", 9, Line::Middle, 1, 300, Corruption::Checksum, "AUTO TN (rcd)"},
        {"qt213_house.json", 9, Line::Middle, 6, 300, Corruption::Checksum, "AUTO TN (rcd)"},
        {"qt213_house.json", 9, Line::Middle, 6, 300, Corruption::Garble, "AUTO TN (rcd)"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.scenario) + " record " + std::to_string(c.record) + " line " +
                                 std::to_string(static_cast<int>(c.line)) + " x" + std::to_string(c.times) +
                                 " pause " + std::to_string(c.pauseMs);
        SCOPED_TRACE(what);
        // Generated(4, 1) gives one record per fuse, so record 2 is F2's, marked ";0.12;", and
        // record 4 is F4's.
        const sim::Scenario scenario = *c.scenario ? Shipped(c.scenario) : Generated(4, 1);
        start(scenario);
        // A clean run of the same scenario gives the placements to compare with. The next start
        // installs the faults.
        const std::vector<std::string> clean = Placements(*download().project);

        sim::FaultOptions faults;
        faults.corruptRecords = {c.record};
        faults.corruptLine = c.line;
        faults.corruptTimes = c.times;
        faults.corruption = c.corruption;
        faults.linePauseMs = c.pauseMs;
        // Drops messages from the clean run so that only the faulty run's messages are checked.
        prompter.infos.clear();
        start(scenario, faults);
        const DownloadOutcome outcome = download();
        ASSERT_EQ(outcome.status, DownloadStatus::Done);
        const std::string request = "MR1;" + std::to_string(c.record);
        const auto& commands = simulator->commands();
        std::vector<std::string> expected = clean;
        // Fewer than six broken replies: the record arrives on request times + 1, e.g. 5 broken
        // replies and a sixth intact one.
        if (c.times < 6) {
            EXPECT_EQ(outcome.corrupted, 0);
            EXPECT_TRUE(outcome.complete);
            EXPECT_TRUE(prompter.infos.empty()) << prompter.infos.front();
            EXPECT_EQ(std::count(commands.begin(), commands.end(), request), c.times + 1);
        } else {
            EXPECT_EQ(outcome.corrupted, 1);
            ASSERT_EQ(prompter.infos.size(), 1U);
            // Compares the message start only up to 20 characters, then checks separately that the
            // record's name appears in it.
            EXPECT_TRUE(prompter.infos[0].starts_with(Corrupted(1, RecordName(c.record)).substr(0, 20)));
            EXPECT_NE(prompter.infos[0].find(RecordName(c.record)), std::string::npos) << prompter.infos[0];
            EXPECT_EQ(std::count(commands.begin(), commands.end(), request), 6);
            // On giving up, exactly the broken record's placement is expected to be missing, and
            // nothing else moves.
            std::erase_if(expected, [&](const std::string& p) { return p.find(c.marker) != std::string::npos; });
            ASSERT_EQ(expected.size(), clean.size() - 1);
        }
        EXPECT_EQ(Placements(*outcome.project), expected);
        // The received count equals the measurements placed in the project.
        EXPECT_EQ(outcome.received, static_cast<int>(expected.size()));
    }
}

TEST_F(DownloadTest, FaultyLineKeepsEveryIntactRecordAndInventsNothing) {
    const sim::Scenario scenario = Generated(4, 10);
    start(scenario);
    const std::vector<std::string> clean = FunctionRecords(*download().project);
    ASSERT_EQ(clean.size(), 40U);

    sim::FaultOptions faults;
    // The fixed seed makes the random faults repeat from run to run.
    faults.seed = 7;
    faults.corruptChecksumRate = 0.08;
    faults.repeatRequestRate = 0.05;
    faults.busyRate = 0.1;
    faults.busyLines = 2;
    faults.dropLineRate = 0.01;
    prompter.infos.clear();
    start(scenario, faults);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    const std::vector<std::string> faulty = FunctionRecords(*outcome.project);
    EXPECT_EQ(static_cast<int>(faulty.size()), outcome.received);
    // Every record in the project is one the instrument holds, in the instrument's order.
    std::size_t next = 0;
    // Walks the clean list forward only, so each received record must appear after the previous
    // match. A record that was invented, repeated or reordered runs past the end.
    for (const std::string& record : faulty) {
        while (next < clean.size() && clean[next] != record) ++next;
        ASSERT_LT(next, clean.size()) << "not stored in the instrument, or out of order: " << record;
        ++next;
    }
    // Each of the 40 records is either received or counted as corrupted, and at least 30 must
    // arrive.
    EXPECT_EQ(outcome.received + outcome.corrupted, 40);
    EXPECT_GE(outcome.received, 30);
}

TEST_F(DownloadTest, LineThatDiesKeepsTheRecordsAlreadyReceived) {
    sim::FaultOptions faults;
    // The line dies after five records, out of the 12 that Generated(3, 4) holds.
    faults.disconnectAfterRecords = 5;
    start(Generated(3, 4), faults);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    ASSERT_TRUE(outcome.project);
    EXPECT_EQ(outcome.received, 5);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(FunctionRecords(*outcome.project).size(), 5U);
    // The message says how many of how many arrived.
    EXPECT_EQ(prompter.infos, (std::vector<std::string>{text::Text("msgCommunFail_35"),
                                                        ArrivedOf(5, 12) + " " + text::Text("msgCorectRecData_35")}));
    // Record 6 was asked for three times, with the port reopened in between.
    const auto& commands = simulator->commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "MR1;6"), 3);
    // Three opens: the first, and two reopens before the repeated requests for record 6.
    EXPECT_EQ(port->opens, 3);
}

// However the measurement list ends early, the instrument is still asked for the names of the
// structure while it answers: what arrived keeps the names the instrument holds.
TEST_F(DownloadTest, EarlyStopStillNamesWhatArrived) {
    struct Case {
        const char* what;
        sim::FaultOptions faults;
        // Unset means no Cancel. The value is measured on the virtual clock from the start of the
        // download.
        std::optional<Duration> cancelAfter;  // from the start of the download
        // -1: the count is not fixed, only bounded by the checks below.
        int received;
    };
    sim::FaultOptions hangs;
    hangs.recordsStopAfter = 10;
    sim::FaultOptions breaks;
    breaks.cutRecords = {11};
    sim::FaultOptions streams;
    streams.endlessReplyTo = "MR1;11";
    sim::FaultOptions slow;
    slow.linePauseMs = 50;  // about five seconds for the 24 records: Cancel lands in the middle
    const Case cases[] = {
        {"records no longer answered", hangs, std::nullopt, 10},
        {"a record that keeps breaking off", breaks, std::nullopt, 10},
        {"a record reply that never ends", streams, std::nullopt, 10},
        {"Cancel", slow, 3s, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.infos.clear();
        start(Shipped("qt213_house.json"), c.faults);
        // Clears a cancel time left over from the previous case.
        progress.cancelAt.reset();
        if (c.cancelAfter) progress.cancelAt = clock.now() + *c.cancelAfter;
        const DownloadOutcome outcome = download();
        ASSERT_EQ(outcome.status, DownloadStatus::Done);
        ASSERT_TRUE(outcome.project);
        EXPECT_FALSE(outcome.complete);
        if (c.received >= 0) {
            EXPECT_EQ(outcome.received, c.received);
        }
        EXPECT_GT(outcome.received, 0);
        // qt213_house.json holds 24 records, so every case stops short of all of them.
        EXPECT_LT(outcome.received, 24);
        // The names are requested exactly once, even after the list ended early.
        EXPECT_EQ(received("MNN"), 1U);
        const core::StructNode& house = *outcome.project->tree.top().child(0);
        EXPECT_EQ(house.data().Name, "Einfamilienhaus Huber");
        ASSERT_GE(house.childCount(), 1U);
        EXPECT_EQ(house.child(0)->data().Name, "Hauptverteilung");
        EXPECT_EQ(simulator->commands().back(), "MEX");
    }
}

TEST_F(DownloadTest, AbsurdCountEndsAfterARunOfRefusedRecords) {
    sim::FaultOptions faults;
    faults.announceCount = 300;  // four stored: every record from the fifth on is refused ("SER3")
    start(Generated(1, 4), faults);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_EQ(outcome.expected, 300);
    EXPECT_EQ(outcome.received, 4);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(FunctionRecords(*outcome.project).size(), 4U);
    // Ten records in a row, six tries each, then no more.
    EXPECT_EQ(received("MR1;"), 4U + 10U * 6U);
    std::vector<std::string> refused;
    for (int k = 5; k <= 14; ++k) refused.push_back(RecordName(k));
    // The message states 10 refused in a row, the last one tried (14) and the announced 300, and
    // the corrupted message lists records 5 to 14.
    EXPECT_EQ(prompter.infos, (std::vector<std::string>{text::TextWith("msgDLoadGaveUp_50", {"10", "14", "300"}),
                                                        Corrupted(10, RecordList(refused))}));
    EXPECT_EQ(received("MNN"), 1U) << "the instrument still answers: it is asked for the names";
}

TEST_F(DownloadTest, CountsFollowedByAChecksumAreRead) {
    sim::FaultOptions faults;
    // Each count reply carries a checksum that must be read past.
    faults.countChecksums = true;
    const sim::Scenario scenario = Shipped("qt213_house.json");
    start(scenario, faults);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.received, CountMeasurements(scenario.structure));
    EXPECT_EQ(outcome.project->tree.top().child(0)->data().Name, "Einfamilienhaus Huber");
}

TEST_F(DownloadTest, BusyInstrumentIsWaitedForHoweverManyBusyLinesItSends) {
    const sim::Scenario scenario = Generated(3, 1);
    start(scenario);
    const std::vector<std::string> clean = Placements(*download().project);
    sim::FaultOptions faults;
    faults.busyRate = 1.0;
    // Each reply is preceded by 150 busy lines at 10 ms, so there is about 1.5 s of waiting per
    // reply, and the result must still match the clean run.
    faults.busyLines = 150;
    faults.busyIntervalMs = 10;
    start(scenario, faults);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_TRUE(outcome.complete);
    EXPECT_TRUE(prompter.infos.empty()) << prompter.infos.front();
    EXPECT_EQ(Placements(*outcome.project), clean);
}

// A record without a location line, while no record is broken, stays in the project under a node
// of its own instead of vanishing.
TEST_F(DownloadTest, IntactRecordWithoutLocationIsKept) {
    sim::Scenario scenario = Generated(2, 1);
    sim::ScenarioMeasurement unplaced;
    // The lines contain no location line. Its "F;1" record shows up in the project as an "F;51"
    // record.
    unplaced.rawLines = {"V;2", "D;12;03;24;09;00;00", "F;1;0;231;50", "F;1;0;232;50"};
    scenario.structure[0].children[0].children[1].measurements.push_back(unplaced);
    start(scenario);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_EQ(outcome.expected, 3);
    EXPECT_EQ(outcome.received, 3);
    EXPECT_TRUE(outcome.complete);
    const std::vector<std::string> placed = Placements(*outcome.project);
    ASSERT_EQ(placed.size(), 3U);
    const auto unplacedAt = std::find_if(placed.begin(), placed.end(), [](const std::string& p) {
        return p.find("F;51;0;231;50;") != std::string::npos;
    });
    ASSERT_NE(unplacedAt, placed.end());
    // The unplaced record sits under the no-location node at the top, not under the fuse it was
    // stored with.
    EXPECT_TRUE(unplacedAt->starts_with("/" + text::Text("labNoLocation_15") + " | ")) << *unplacedAt;
    EXPECT_EQ(std::count_if(placed.begin(), placed.end(),
                            [](const std::string& p) { return p.starts_with("/Objekt/Verteiler/F"); }),
              2);
}

TEST_F(DownloadTest, CancelKeepsWhatArrivedAndSaysTheDownloadIsIncomplete) {
    start(Generated(4, 100));
    // Cancel at 3 s on the virtual clock, long before the 400 records are done.
    progress.cancelAt = 3s;
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_GT(outcome.received, 0);
    EXPECT_LT(outcome.received, 400);
    EXPECT_EQ(static_cast<int>(FunctionRecords(*outcome.project).size()), outcome.received);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::Text("msgDLoadNotCompl_50")});
    const auto& commands = simulator->commands();
    // The instrument receives "-" when the download is cancelled.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "-"), commands.end());
    // After the download the progress no longer reports a cancel.
    EXPECT_FALSE(progress.cancelled());
}

TEST_F(DownloadTest, EmptyInstrumentHasNoDataToDownload) {
    // One fuse with no measurements: nothing to download, yet the session still ends with "MEX".
    sim::Scenario scenario = Generated(1, 0);
    start(scenario);
    const DownloadOutcome outcome = download();
    EXPECT_EQ(outcome.status, DownloadStatus::NoData);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::Text("msgNoDataToDownL_35")});
    EXPECT_EQ(simulator->commands().back(), "MEX");
}

TEST_F(DownloadTest, OtherModelThanTheSelectedOneIsRefused) {
    // QT207 is selected while a QT213 answers, so the download is refused before any file or
    // number is used.
    start(Shipped("qt213_house.json"), {}, "QT207");
    const DownloadOutcome outcome = download();
    EXPECT_EQ(outcome.status, DownloadStatus::NotConnected);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::Text("msgConnectError_35")});
    EXPECT_FALSE(fs::exists(folder / "#DownLoad1#"));
    EXPECT_EQ(context.downloadCounter, 0);
}

TEST_F(DownloadTest, SilentInstrumentIsNotConnected) {
    sim::FaultOptions faults;
    // No replies at all give the same connect error as a wrong model.
    faults.silent = true;
    start(Shipped("qt213_house.json"), faults);
    EXPECT_EQ(download().status, DownloadStatus::NotConnected);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::Text("msgConnectError_35")});
}

TEST_F(DownloadTest, UnwritableResultsFolderIsAWriteError) {
    // The message names the file and the system's reason, in the user's language.
    auto catalogue = std::make_shared<text::Catalogue>();
    ASSERT_TRUE(catalogue->load(fs::path(KOR_BUILD_DATA_DIR) / "English.ini"));
    // Loads English texts so that the message can be compared with the catalogue. It is reset to
    // null after the download.
    text::setCurrentCatalogue(catalogue);
    start(Shipped("qt213_house.json"));
    // Makes the parent so that a plain file can take the results folder's name, and creating the
    // download file then fails with ENOTDIR.
    fs::create_directories(folder.parent_path());
    { std::ofstream blocker(folder); }  // a file where the folder should be
    const DownloadOutcome outcome = download();
    text::setCurrentCatalogue(nullptr);
    EXPECT_EQ(outcome.status, DownloadStatus::WriteFailed);
    ASSERT_EQ(prompter.infos.size(), 1U);
    const std::string& told = prompter.infos.front();
    EXPECT_TRUE(told.starts_with(catalogue->text("msgWriteError_35") + "\n")) << told;
    // The message holds the full file path and the system's text for ENOTDIR.
    EXPECT_NE(told.find((folder / "#DownLoad1#").string()), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(ENOTDIR)), std::string::npos) << told;
    EXPECT_EQ(simulator->commands().back(), "MEX");
}

TEST_F(DownloadTest, EachDownloadGetsTheNextFile) {
    start(Generated(1, 2));
    EXPECT_EQ(download().windowName, "DownLoad1");
    // The context is kept across start, so the counter moves on to 2 and the first file stays.
    start(Generated(1, 2));
    const DownloadOutcome second = download();
    EXPECT_EQ(second.windowName, "DownLoad2");
    EXPECT_EQ(second.file, folder / "#DownLoad2#");
    EXPECT_TRUE(fs::exists(folder / "#DownLoad1#"));
}

TEST_F(DownloadTest, InstrumentWithItsOwnStructureList) {
    const sim::Scenario scenario = Shipped("qt204_flat.json");
    // QT204 is selected to match the flat scenario, whose instrument sends its own structure list.
    start(scenario, {}, "QT204");
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done) << (prompter.infos.empty() ? "" : prompter.infos.front());
    EXPECT_TRUE(outcome.complete);
    EXPECT_TRUE(prompter.infos.empty()) << prompter.infos.front();
    int measurements = 0;
    outcome.project->tree.top().forEach([&](const core::StructNode& node) {
        if (node.data().Type == 23) ++measurements;
    });
    EXPECT_EQ(measurements, CountMeasurements(scenario.structure));
    EXPECT_EQ(outcome.project->tree.top().child(0)->data().Name, scenario.structure[0].name);
}

// The download file carries no identity, yet its lines are built with the variant of the
// connected instrument: an OMBRIX instrument's line impedance shows the limit impedance.
TEST_F(DownloadTest, LinesAreBuiltWithTheVariantOfTheConnectedInstrument) {
    sim::Scenario scenario = Generated(1, 1);
    // This hardware version is expected to make the variant "OMBRIX".
    scenario.identity.hardwareVersion = "HW1-Q";
    scenario.structure[0].children[0].children[0].measurements[0].functions = {"F;52;0;0;B;16;0.4;1.20;0.35;657;;;"};
    // "-" shows whether the hook ran, because it must be overwritten before the check.
    std::string variant = "-";
    context.readOptions.instrumentRead = [&variant](core::TInstrumentData& instrument) { variant = instrument.Variant; };
    // The hook gets the address of variant, so items prepared after the instrument is read are
    // built with that variant.
    context.readOptions.prepareItem = results::makeReadHook({}, &variant);
    start(scenario);
    const DownloadOutcome outcome = download();
    ASSERT_EQ(outcome.status, DownloadStatus::Done);
    EXPECT_EQ(variant, "OMBRIX");
    EXPECT_EQ(outcome.project->instrument.Variant, "OMBRIX");
    EXPECT_EQ(outcome.project->instrument.HardwareVersion, "HW1-Q");
    std::string lines;
    outcome.project->tree.top().forEach([&](const core::StructNode& node) {
        for (const std::string& line : node.data().ResText) lines += line + "\n";
    });
    // The "F;52" record's 1.20 shows up as the limit impedance line because of the variant.
    EXPECT_NE(lines.find("X#PR#L3Z_lim: 1.20"), std::string::npos) << lines;
}

}  // namespace
}  // namespace kor::instrument::testing
