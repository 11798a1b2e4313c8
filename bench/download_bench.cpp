// Downloads over a pseudo-terminal, as the program runs them (QSerialPort adapter, system clock,
// polling link), against the simulated instrument: 2 000 measurements of a QT 213 at 115 200 baud
// and 1 000 binary records of a dialect E installation tester at 9 600 baud. Reports the wall time
// next to the time the bytes exchanged need on the wire (10 bits per byte) plus the pauses the
// conversation prescribes: what the link adds on top of the line itself.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "core/settings.h"
#include "instrument/clock.h"
#include "instrument/download.h"
#include "instrument/link.h"
#include "instrument/progress.h"
#include "platform/serial_port.h"
#include "pty_instrument.h"
#include "sim/binary_scenario.h"
#include "sim/scenario.h"

namespace {

namespace fs = std::filesystem;
using namespace kor;

constexpr int kBaud = 115200;
constexpr int kFuses = 20;
constexpr int kPerFuse = 100;

sim::Scenario TwoThousandMeasurements() {
    sim::Scenario scenario = sim::loadScenario(fs::path(KOR_BENCH_SOURCE_DIR) / "data/sim/qt213_house.json");
    scenario.baud = kBaud;
    scenario.replyDelayMs = 0;
    sim::ScenarioNode object{"Objekt", 1, 0, 0, {}, {}};
    sim::ScenarioNode board{"Verteiler", 3, 0, 0, {}, {}};
    for (int f = 1; f <= kFuses; ++f) {
        sim::ScenarioNode fuse{"F" + std::to_string(f), 5, 0, 0, {}, {}};
        for (int m = 0; m < kPerFuse; ++m) {
            sim::ScenarioMeasurement measurement;
            measurement.date = "2024-03-12 08:" + std::to_string(10 + m % 50) + ":00";
            measurement.functions = {"F;3;1;0;B;16;0.4;80.0;0.71;324;0.68;0." + std::to_string(m)};
            fuse.measurements.push_back(measurement);
        }
        board.children.push_back(fuse);
    }
    object.children = {board};
    scenario.structure = {object};
    return scenario;
}

class NoPrompter final : public core::Prompter {
public:
    void info(const std::string&) override {}
    core::Answer question(const std::string&, const std::string&, core::Buttons) override { return core::Answer::No; }
};

// One download over a pseudo-terminal, as the program runs it. pauses are the waits the
// conversation itself asks for; the ratio compares the wall time with the wire time plus them.
template <class Pty, class Scenario>
void DownloadOverPty(benchmark::State& state, const Scenario& scenario, const char* key, int baud, int expected,
                     double pauses) {
    int argc = 1;
    char name[] = "download_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    for (auto _ : state) {
        Pty instrument(scenario);
        platform::SerialPort port;
        instrument::SystemClock clock;
        instrument::SilentProgress progress;
        NoPrompter prompter;
        instrument::Link link(port, clock, progress, prompter);
        link.setPortSettings(instrument.path(), baud);
        core::MemorySettings settings;
        instrument::ModelSelection selection(settings);
        selection.SelectModel(key);
        instrument::DownloadContext context;
        context.resultsFolder = fs::temp_directory_path() / ("kor-download-bench-" + std::to_string(::getpid()));

        const auto start = std::chrono::steady_clock::now();
        const instrument::DownloadOutcome outcome = instrument::DownloadFromInstrument(link, selection, context);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fs::remove_all(context.resultsFolder);
        if (outcome.status != instrument::DownloadStatus::Done || outcome.received != expected) {
            state.SkipWithError("download incomplete");
            break;
        }
        // Both directions count: a request and its answer never overlap on the line.
        const double exchanged = static_cast<double>(instrument.bytesToHost() + instrument.bytesFromHost());
        const double wire = exchanged * 10.0 / baud;
        state.SetIterationTime(wall);
        state.counters["records"] = outcome.received;
        state.counters["wall_s"] = wall;
        state.counters["wire_s"] = wire;
        state.counters["pauses_s"] = pauses;
        state.counters["wall_per_wire"] = wall / (wire + pauses);
        state.counters["bytes_to_host"] = static_cast<double>(instrument.bytesToHost());
        state.counters["bytes_from_host"] = static_cast<double>(instrument.bytesFromHost());
    }
}

void BM_DownloadOverPty(benchmark::State& state) {
    DownloadOverPty<testing::PtyInstrument>(state, TwoThousandMeasurements(), "QT213", kBaud, kFuses * kPerFuse, 0.0);
}

BENCHMARK(BM_DownloadOverPty)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// 1 000 records of a dialect E installation tester at its 9 600 baud. Besides the bytes on the
// wire the download waits where the conversation asks for it: 200 ms before the wake-up, 1 s
// after it, 300 ms after the identification and 300 ms after the count.
constexpr int kBaudE = 9600;
constexpr int kRecordsE = 1000;
constexpr double kPausesE = 0.2 + 1.0 + 0.3 + 0.3;

sim::BinaryScenario ThousandRecordsE() {
    sim::BinaryScenario scenario =
        sim::loadBinaryScenario(fs::path(KOR_BENCH_SOURCE_DIR) / "data/sim/qt231_installation.json");
    scenario.baud = kBaudE;
    scenario.replyDelayMs = 0;
    const std::vector<sim::BinaryRecordE> shipped = scenario.recordsE;
    scenario.recordsE.clear();
    for (int i = 0; i < kRecordsE; ++i) {
        sim::BinaryRecordE record = shipped[static_cast<std::size_t>(i) % shipped.size()];
        record.levels = {1 + i / 200, 1 + (i / 20) % 10, 1 + i % 20};
        scenario.recordsE.push_back(record);
    }
    return scenario;
}

void BM_DialectEDownloadOverPty(benchmark::State& state) {
    DownloadOverPty<testing::BinaryPtyInstrument>(state, ThousandRecordsE(), "QT231B", kBaudE, kRecordsE, kPausesE);
}

BENCHMARK(BM_DialectEDownloadOverPty)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
