// The download over a real pseudo-terminal: the QSerialPort adapter, the system clock and the
// simulated instrument on the other side, as kor-cli and the program run it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <unistd.h>

#include "core/settings.h"
#include "instrument/clock.h"
#include "instrument/download.h"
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

class QuietPrompter final : public core::Prompter {
public:
    void info(const std::string& text) override { infos.push_back(text); }
    core::Answer question(const std::string&, const std::string&, core::Buttons) override { return core::Answer::No; }
    std::vector<std::string> infos;
};

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "kor_platform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

TEST(SerialPort, SystemDevicesAreListedInNumberOrder) {
    EnsureApplication();
    const std::vector<std::string> devices = platform::ListSerialDevices();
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
    for (int i = 0; i < 2000 && answer.find('\r') == std::string::npos; ++i) {
        if (port.bytesWaiting() > 0) answer += port.read(64);
        usleep(1000);
    }
    EXPECT_TRUE(answer.starts_with("SER")) << answer;
    port.purge(true, true);
    EXPECT_EQ(port.bytesWaiting(), 0U);
    port.close();
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialDownload, WholeDownloadOverAPseudoTerminal) {
    EnsureApplication();
    const sim::Scenario scenario = sim::loadScenario(fs::path(KOR_SOURCE_DIR) / "data/sim/qt213_house.json");
    PtyInstrument instrument(scenario);
    platform::SerialPort port;
    instrument::SystemClock clock;
    instrument::SilentProgress progress;
    QuietPrompter prompter;
    instrument::Link link(port, clock, progress, prompter);
    link.setPortSettings(instrument.path(), 115200);
    core::MemorySettings settings;
    instrument::ModelSelection selection(settings);
    selection.SelectModel("QT213");
    instrument::DownloadContext context;
    context.resultsFolder = fs::temp_directory_path() / ("kor-pty-download-" + std::to_string(::getpid()));

    const instrument::DownloadOutcome outcome = instrument::DownloadFromInstrument(link, selection, context);
    fs::remove_all(context.resultsFolder);
    ASSERT_EQ(outcome.status, instrument::DownloadStatus::Done) << (prompter.infos.empty() ? "" : prompter.infos[0]);
    EXPECT_TRUE(outcome.complete);
    EXPECT_TRUE(prompter.infos.empty());
    EXPECT_EQ(outcome.received, outcome.expected);
    // Every stored measurement of the scenario arrived once.
    int stored = 0;
    const auto count = [&stored](const auto& self, const std::vector<sim::ScenarioNode>& nodes) -> void {
        for (const auto& node : nodes) {
            stored += static_cast<int>(node.measurements.size());
            self(self, node.children);
        }
    };
    count(count, scenario.structure);
    EXPECT_EQ(outcome.received, stored);
    int measurements = 0;
    outcome.project->tree.top().forEach([&](const core::StructNode& node) {
        measurements += core::kind::isMeasurement(node.data().Type) ? 1 : 0;
    });
    EXPECT_EQ(measurements, stored);
    ASSERT_TRUE(outcome.project);
    EXPECT_EQ(outcome.project->tree.top().child(0)->data().Name, "Einfamilienhaus Huber");
    EXPECT_FALSE(port.isOpen());
}

// The older instruments over the real serial code: every record of the scenario arrives and
// reads back without an unknown field.
void DownloadOlder(const std::string& scenarioFile, const std::string& key, int baud) {
    EnsureApplication();
    const sim::BinaryScenario scenario = sim::loadBinaryScenario(fs::path(KOR_SOURCE_DIR) / "data/sim" / scenarioFile);
    BinaryPtyInstrument instrument(scenario);
    platform::SerialPort port;
    instrument::SystemClock clock;
    instrument::SilentProgress progress;
    QuietPrompter prompter;
    instrument::Link link(port, clock, progress, prompter);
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
    const int stored = static_cast<int>(scenario.dialect == 'E' ? scenario.recordsE.size() : scenario.recordsC.size());
    EXPECT_EQ(outcome.received, stored);
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialDownload, DialectEInstallationTesterOverAPseudoTerminal) {
    DownloadOlder("qt231_installation.json", "QT231B", 9600);
}

TEST(SerialDownload, DialectEMachineTesterWithGraphOverAPseudoTerminal) {
    DownloadOlder("qt214_machine.json", "QT214", 9600);
}

TEST(SerialDownload, DialectCOverAPseudoTerminal) { DownloadOlder("qt233_machine.json", "QT233", 9600); }

}  // namespace
}  // namespace kor::testing
