// Sending a structure of 500 items at 115 200 baud over a pseudo-terminal, as the program runs it
// (QSerialPort adapter, system clock, polling link), to the simulated instrument. Reports the wall
// time next to the time the bytes exchanged need on the wire (10 bits per byte, both directions)
// plus the fixed pauses of the conversation: what the send adds on top of the line itself.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>

#include "core/item_kind.h"
#include "core/settings.h"
#include "instrument/clock.h"
#include "instrument/link.h"
#include "instrument/progress.h"
#include "instrument/send_structure.h"
#include "platform/serial_port.h"
#include "pty_instrument.h"
#include "sim/scenario.h"

namespace {

namespace fs = std::filesystem;
using namespace kor;

constexpr int kBaud = 115200;
constexpr int kObjects = 5;
constexpr int kBlocks = 9;
constexpr int kFuses = 10;
// The pauses the conversation makes by design: 200 ms before and 1000 ms after the wake-up, 200 ms
// after each of the two frame lines, 300 ms after the last item and 300 ms before the result.
constexpr double kSpecifiedPauses = 0.2 + 1.0 + 0.2 + 0.2 + 0.3 + 0.3;

core::StructNode* Add(core::StructNode& parent, std::string name, int type) {
    core::TStructItemData data;
    data.Name = std::move(name);
    data.Type = type;
    return parent.addChild(std::move(data));
}

// 5 objects, each with 9 blocks of 10 fuses: 500 items on three levels.
core::Project FiveHundredItems() {
    core::Project project;
    for (int o = 1; o <= kObjects; ++o) {
        core::StructNode* object = Add(project.tree.top(), "Gebaeude " + std::to_string(o), core::kind::Object);
        for (int b = 1; b <= kBlocks; ++b) {
            core::StructNode* block = Add(*object, "UV " + std::to_string(o) + "." + std::to_string(b), core::kind::Block);
            for (int f = 1; f <= kFuses; ++f) Add(*block, "F" + std::to_string(f) + " Steckdosen", core::kind::Fuse);
        }
    }
    return project;
}

class YesPrompter final : public core::Prompter {
public:
    void info(const std::string&) override {}
    core::Answer question(const std::string&, const std::string&, core::Buttons) override { return core::Answer::Yes; }
};

void BM_SendOverPty(benchmark::State& state) {
    int argc = 1;
    char name[] = "send_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    sim::Scenario scenario = sim::loadScenario(fs::path(KOR_BENCH_SOURCE_DIR) / "data/sim/qt213_house.json");
    scenario.baud = kBaud;
    scenario.replyDelayMs = 0;
    const core::Project project = FiveHundredItems();
    for (auto _ : state) {
        testing::PtyInstrument instrument(scenario);
        platform::SerialPort port;
        instrument::SystemClock clock;
        instrument::SilentProgress progress;
        YesPrompter prompter;
        instrument::Link link(port, clock, progress, prompter);
        link.setPortSettings(instrument.path(), kBaud);
        core::MemorySettings settings;
        instrument::ModelSelection selection(settings);
        selection.SelectModel("QT213");

        const auto start = std::chrono::steady_clock::now();
        const instrument::SendOutcome outcome = instrument::SendStructureToInstrument(link, selection, project);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (outcome.status != instrument::SendStatus::Sent || outcome.accepted != kObjects * (1 + kBlocks * (1 + kFuses))) {
            state.SkipWithError("send incomplete");
            break;
        }
        const double exchanged = static_cast<double>(instrument.bytesToHost() + instrument.bytesFromHost());
        const double wire = exchanged * 10.0 / kBaud;
        state.SetIterationTime(wall);
        state.counters["items"] = outcome.accepted;
        state.counters["wall_s"] = wall;
        state.counters["wire_s"] = wire;
        state.counters["pauses_s"] = kSpecifiedPauses;
        state.counters["wall_per_budget"] = wall / (wire + kSpecifiedPauses);
        state.counters["bytes_to_host"] = static_cast<double>(instrument.bytesToHost());
        state.counters["bytes_from_host"] = static_cast<double>(instrument.bytesFromHost());
    }
}

BENCHMARK(BM_SendOverPty)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
