// Reading a text block (a machine tester's graph) that has arrived whole before the link takes
// it: the port holds every byte at once and the link takes them one at a time up to the end
// marker. The time per KiB must stay flat as the block grows; a buffer shifted for every byte
// taken made it grow with the block (quadratic in its size).
#include <benchmark/benchmark.h>

#include <string>

#include "core/prompter.h"
#include "instrument/clock.h"
#include "instrument/link.h"
#include "instrument/port.h"
#include "instrument/progress.h"

namespace {

using namespace kor;

// Everything the instrument sent is waiting at once.
class ArrivedPort final : public instrument::Port {
public:
    explicit ArrivedPort(std::string bytes) : bytes_(std::move(bytes)) {}
    bool open(const std::string&, int) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(std::string_view) override { return open_; }
    std::size_t bytesWaiting() override { return bytes_.size() - at_; }
    std::string read(std::size_t count) override {
        std::string out = bytes_.substr(at_, count);
        at_ += out.size();
        return out;
    }
    void purge(bool, bool) override {}

private:
    std::string bytes_;
    std::size_t at_ = 0;
    bool open_ = false;
};

class NoPrompter final : public core::Prompter {
public:
    void info(const std::string&) override {}
    core::Answer question(const std::string&, const std::string&, core::Buttons) override { return core::Answer::No; }
};

// A graph block of about `kib` KiB: "point;value" lines, then the end marker.
std::string GraphBlock(int kib) {
    std::string block;
    for (int i = 0; block.size() < static_cast<std::size_t>(kib) * 1024; ++i) {
        block += std::to_string(i) + ";1.20G;\n\r";
    }
    return block + "\n\r#EOF;";
}

void BM_TextBlockArrivedWhole(benchmark::State& state) {
    const std::string block = GraphBlock(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ArrivedPort port(block);
        instrument::VirtualClock clock;
        instrument::SilentProgress progress;
        NoPrompter prompter;
        instrument::Link link(port, clock, progress, prompter);
        link.instrument().ModelName = "QT 214";
        if (!ok(link.EnsurePortOpen())) state.SkipWithError("port did not open");
        std::string text;
        if (link.ReadUntilEof(text) != instrument::LinkResult::Ok) state.SkipWithError("block not read");
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(block.size()));
}
BENCHMARK(BM_TextBlockArrivedWhole)->Arg(16)->Arg(64)->Arg(250)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
