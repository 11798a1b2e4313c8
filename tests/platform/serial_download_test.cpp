// The download over a real pseudo-terminal: the QSerialPort adapter, the system clock and the
// simulated instrument on the other side, as kor-cli and the program run it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "core/settings.h"
#include "instrument/clock.h"
#include "instrument/download.h"
#include "instrument/instrument_text.h"
#include "text/text_with.h"
#include "instrument/link.h"
#include "instrument/port_settings.h"
#include "instrument/progress.h"
#include "platform/serial_port.h"
#include "pty_instrument.h"
#include "core/item_kind.h"
#include "core/tree.h"
#include "sim/binary_scenario.h"
#include "sim/scenario.h"

namespace kor::testing {
namespace {

namespace fs = std::filesystem;

// Records every info text and answers No to every question, so a download that would ask the user
// takes the No path without blocking, and the tests can check afterwards which messages were
// shown.
class QuietPrompter final : public core::Prompter {
public:
    void info(const std::string& text) override { infos.push_back(text); }
    core::Answer question(const std::string&, const std::string&, core::Buttons) override { return core::Answer::No; }
    std::vector<std::string> infos;
};

// The QCoreApplication is a function-local static, built on the first call and kept until the
// process ends; argc and argv are static too because Qt keeps references to them for the
// application's whole life.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "kor_platform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

TEST(SerialPort, SystemDevicesAreListedInNumberOrder) {
    EnsureApplication();
    const std::vector<std::string> devices = platform::ListSerialDevices();
    // Sorting the list must leave it unchanged, which holds only if ListSerialDevices already
    // returns the devices in SortSerialPorts order.
    EXPECT_EQ(devices, instrument::SortSerialPorts(devices));
}

TEST(SerialPort, MissingDeviceCannotBeOpened) {
    EnsureApplication();
    platform::SerialPort port;
    EXPECT_FALSE(port.open("/dev/kor-no-such-port", 9600));
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPort, BytesTravelBothWaysOverAPseudoTerminal) {
    EnsureApplication();
    PtyInstrument instrument(sim::loadScenario(fs::path(KOR_SOURCE_DIR) / "data/sim/qt213_house.json"));
    platform::SerialPort port;
    ASSERT_TRUE(port.open(instrument.path(), 115200)) << port.errorText();
    ASSERT_TRUE(port.write("MRD\r"));
    std::string answer;
    // Polls for up to 2000 rounds of 1 ms, about 2 s of wall time, and stops as soon as a carriage
    // return ends the reply.
    for (int i = 0; i < 2000 && answer.find('\r') == std::string::npos; ++i) {
        if (port.bytesWaiting() > 0) answer += port.read(64);
        usleep(1000);
    }
    EXPECT_TRUE(answer.starts_with("SER")) << answer;
    // Purging both directions must leave nothing waiting, even if the simulator's answer was not
    // fully read.
    port.purge(true, true);
    EXPECT_EQ(port.bytesWaiting(), 0U);
    port.close();
    EXPECT_FALSE(port.isOpen());
}

// An instrument that streams its identity line without end, as fast as the line goes: the real
// serial port keeps bytes waiting all the time, and the reply line still ends within its limit.
TEST(SerialPort, ReplyLineThatNeverEndsEndsWithinItsLimit) {
    EnsureApplication();
    sim::Scenario scenario = sim::loadScenario(fs::path(KOR_SOURCE_DIR) / "data/sim/qt213_house.json");
    // At this baud the simulator paces its bytes faster than the reads take them, so the port
    // always reports bytes waiting and the read never sees a quiet line.
    scenario.baud = 4'000'000;
    sim::FaultOptions faults;
    // The instrument answers MWH with its identity line over and over, never ending the stream on
    // its own.
    faults.endlessReplyTo = "MWH";
    PtyInstrument instrument(scenario, faults);
    platform::SerialPort port;
    instrument::SystemClock clock;
    instrument::SilentProgress progress;
    QuietPrompter prompter;
    instrument::Link link(port, clock, progress, prompter);
    link.setPortSettings(instrument.path(), 115200);
    ASSERT_TRUE(ok(link.EnsurePortOpen()));
    link.writeText("MWH\r");
    std::string line;
    const auto start = std::chrono::steady_clock::now();
    const instrument::LinkResult result = link.ReadReplyLine(line, 5);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_NE(result, instrument::LinkResult::Ok);
    // The wall-time bound grows with the 5 passed to ReadReplyLine, with 500 ms of slack for
    // thread and scheduler delays.
    EXPECT_LE(took, std::chrono::milliseconds(5 * 864 + 500));
    // The line may hold at most one byte beyond kMaxReplyLine, so the reader gives up at its
    // length limit rather than collecting the endless stream.
    EXPECT_LE(line.size(), instrument::kMaxReplyLine + 1);
    // The next command ends the stream; what is still on its way is taken before the line closes.
    link.writeText("MRD\r");
    // About 300 ms of reading drains the bytes still in flight before the port is closed, so that
    // closing does not happen while the stream is still pouring in.
    for (int i = 0; i < 300; ++i) {
        link.readAll();
        clock.sleepFor(std::chrono::milliseconds(1));
    }
    link.closePort();
}

// Downloads from the QT 213 behind instrument as the program does, over the real serial port.
instrument::DownloadOutcome DownloadOverPty(PtyInstrument& instrument, QuietPrompter& prompter) {
    // Builds the same stack the program uses (real SerialPort, SystemClock, Link), with the model
    // selection kept in MemorySettings so no stored user settings are read or changed.
    platform::SerialPort port;
    instrument::SystemClock clock;
    instrument::SilentProgress progress;
    instrument::Link link(port, clock, progress, prompter);
    link.setPortSettings(instrument.path(), 115200);
    core::MemorySettings settings;
    instrument::ModelSelection selection(settings);
    selection.SelectModel("QT213");
    instrument::DownloadContext context;
    // The process id in the folder name keeps parallel test processes apart; the folder is removed
    // whatever the outcome.
    context.resultsFolder = fs::temp_directory_path() / ("kor-pty-download-" + std::to_string(::getpid()));
    instrument::DownloadOutcome outcome = instrument::DownloadFromInstrument(link, selection, context);
    fs::remove_all(context.resultsFolder);
    // DownloadFromInstrument must leave the port closed when it returns.
    EXPECT_FALSE(port.isOpen());
    return outcome;
}

TEST(SerialDownload, WholeDownloadOverAPseudoTerminal) {
    EnsureApplication();
    const sim::Scenario scenario = sim::loadScenario(fs::path(KOR_SOURCE_DIR) / "data/sim/qt213_house.json");
    PtyInstrument instrument(scenario);
    QuietPrompter prompter;
    const instrument::DownloadOutcome outcome = DownloadOverPty(instrument, prompter);
    // On failure the first message shown to the user is printed as the reason.
    ASSERT_EQ(outcome.status, instrument::DownloadStatus::Done) << (prompter.infos.empty() ? "" : prompter.infos[0]);
    EXPECT_TRUE(outcome.complete);
    EXPECT_TRUE(prompter.infos.empty());
    EXPECT_EQ(outcome.received, outcome.expected);
    // Every stored measurement of the scenario arrived once.
    int stored = 0;
    // A recursive lambda that receives itself as self, so it can walk children at any depth; a
    // root with 2 measurements and one child with 3 gives stored = 5.
    const auto count = [&stored](const auto& self, const std::vector<sim::ScenarioNode>& nodes) -> void {
        for (const auto& node : nodes) {
            stored += static_cast<int>(node.measurements.size());
            self(self, node.children);
        }
    };
    count(count, scenario.structure);
    EXPECT_EQ(outcome.received, stored);
    int measurements = 0;
    // Counts every measurement node anywhere in the downloaded tree, so a duplicated or dropped
    // record shows as a mismatch with stored.
    outcome.project->tree.top().forEach([&](const core::StructNode& node) {
        measurements += core::kind::isMeasurement(node.data().Type) ? 1 : 0;
    });
    EXPECT_EQ(measurements, stored);
    ASSERT_TRUE(outcome.project);
    EXPECT_EQ(outcome.project->tree.top().child(0)->data().Name, "Einfamilienhaus Huber");
}

// A slow instrument (0.3 s between lines) whose record 2 comes with a broken location line six
// times: it is given up, and the records after it keep their own locations.
TEST(SerialDownload, SlowInstrumentWithABrokenLocationLineKeepsEveryOtherRecordInPlace) {
    EnsureApplication();
    sim::Scenario scenario = sim::loadScenario(fs::path(KOR_SOURCE_DIR) / "data/sim/qt213_house.json");
    // A board with fuses F1 to F3, one measurement each, whose function strings differ only in
    // their last value (0.11, 0.12, 0.13), so each record can be recognised where it lands.
    sim::ScenarioNode board;
    board.name = "Verteiler";
    board.wire = 3;
    for (int f = 1; f <= 3; ++f) {
        sim::ScenarioNode fuse;
        fuse.name = "F" + std::to_string(f);
        fuse.wire = 5;
        sim::ScenarioMeasurement measurement;
        measurement.date = "2024-03-12 08:10:00";
        measurement.functions = {"F;6;1;0;2.00;0.1" + std::to_string(f) + ";0"};
        fuse.measurements.push_back(measurement);
        board.children.push_back(fuse);
    }
    // The board replaces everything under the first node, and that node's own measurements are
    // cleared, so the download holds exactly three records, in the order F1, F2, F3.
    scenario.structure[0].children = {board};
    scenario.structure[0].measurements.clear();
    sim::FaultOptions faults;
    // Each line comes 300 ms after the last, and the first line of record 2 arrives corrupted six
    // times in a row, so every retry of it fails.
    faults.linePauseMs = 300;
    faults.corruptRecords = {2};
    faults.corruptLine = sim::FaultOptions::Line::First;
    faults.corruptTimes = 6;
    PtyInstrument instrument(scenario, faults);
    QuietPrompter prompter;
    const instrument::DownloadOutcome outcome = DownloadOverPty(instrument, prompter);
    ASSERT_EQ(outcome.status, instrument::DownloadStatus::Done);
    ASSERT_TRUE(outcome.project);
    // Only record 2 is given up; the other two arrive.
    EXPECT_EQ(outcome.corrupted, 1);
    EXPECT_EQ(outcome.received, 2);
    // Its location line never came intact: named by its number alone.
    EXPECT_EQ(prompter.infos, std::vector<std::string>{kor::text::TextWith(
                                  "msgCorruptedMeasurements_50", {"1", instrument::RecordName(2)})});
    std::vector<std::string> placed;
    outcome.project->tree.top().forEach([&](const core::StructNode& node) {
        if (!core::kind::isMeasurement(node.data().Type)) return;
        // Each measurement is named by its parent node and the first 20 characters of its first
        // function string, which shows both where it was placed and which record it is.
        placed.push_back(node.parent()->data().Name + " " + node.data().FP_String.at(0).substr(0, 20));
    });
    // F2 is missing, and F3 stays under F3 rather than moving into the place left by the lost
    // record.
    EXPECT_EQ(placed, (std::vector<std::string>{"F1 F;56;1;0;2.00;0.11;0", "F3 F;56;1;0;2.00;0.13;0"}));
}

// The older instruments over the real serial code: every record of the scenario arrives and
// reads back without an unknown field.
void DownloadOlder(const std::string& scenarioFile, const std::string& key, int baud) {
    EnsureApplication();
    // A binary scenario holds its records in recordsE or recordsC, depending on its dialect.
    const sim::BinaryScenario scenario = sim::loadBinaryScenario(fs::path(KOR_SOURCE_DIR) / "data/sim" / scenarioFile);
    BinaryPtyInstrument instrument(scenario);
    platform::SerialPort port;
    instrument::SystemClock clock;
    instrument::SilentProgress progress;
    QuietPrompter prompter;
    instrument::Link link(port, clock, progress, prompter);
    // The caller's baud is used both for the link and, through open, for the simulator's pacing.
    link.setPortSettings(instrument.path(), baud);
    core::MemorySettings settings;
    instrument::ModelSelection selection(settings);
    selection.SelectModel(key);
    instrument::DownloadContext context;
    context.resultsFolder = fs::temp_directory_path() / ("kor-pty-older-" + std::to_string(::getpid()));

    const instrument::DownloadOutcome outcome = instrument::DownloadFromInstrument(link, selection, context);
    fs::remove_all(context.resultsFolder);
    ASSERT_EQ(outcome.status, instrument::DownloadStatus::Done) << (prompter.infos.empty() ? "" : prompter.infos[0]);
    EXPECT_TRUE(outcome.complete);
    EXPECT_TRUE(prompter.infos.empty()) << prompter.infos[0];
    // Records of dialect E are counted from recordsE; any other dialect is counted from recordsC.
    const int stored = static_cast<int>(scenario.dialect == 'E' ? scenario.recordsE.size() : scenario.recordsC.size());
    EXPECT_EQ(outcome.received, stored);
    EXPECT_FALSE(port.isOpen());
}

// Each case pairs a scenario file with the model key that selects the matching dialect, all at
// 9600 baud.
TEST(SerialDownload, DialectEInstallationTesterOverAPseudoTerminal) {
    DownloadOlder("qt231_installation.json", "QT231B", 9600);
}

TEST(SerialDownload, DialectEMachineTesterWithGraphOverAPseudoTerminal) {
    DownloadOlder("qt214_machine.json", "QT214", 9600);
}

TEST(SerialDownload, DialectCOverAPseudoTerminal) { DownloadOlder("qt233_machine.json", "QT233", 9600); }

}  // namespace
}  // namespace kor::testing
