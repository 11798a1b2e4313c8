// The result table of a project of 50 000 measurements: laying the table out (which rows, how
// high), building every row's lines, and the text export (rows per second). The project is
// generated and its result lines built once, as reading the file would.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "results/clipboard_text.h"
#include "results/rebuild.h"
#include "results/table_export.h"
#include "results/table_rows.h"
#include "support/project_generator.h"

namespace {

constexpr int kMeasurements = 50000;

const kor::core::Project& project() {
    static const std::unique_ptr<kor::core::Project> p = [] {
        kor::bench::GeneratorOptions options;
        options.measurements = kMeasurements;
        auto generated = std::make_unique<kor::core::Project>(kor::bench::generateProject(options));
        const auto hook = kor::results::makeReadHook();
        bool unknown = false;
        generated->tree.top().forEach([&](kor::core::StructNode& node) { hook(node.data(), unknown); });
        return generated;
    }();
    return *p;
}

void rowsPerSecond(benchmark::State& state, size_t rows) {
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// What the table does when a project opens or the view changes: list the measurements of the
// top node with "SUB Items" and count the shown lines of every row.
void BM_LayOutTable(benchmark::State& state) {
    const auto detail = static_cast<kor::results::Detail>(state.range(0));
    project();  // generated outside the timing
    size_t rows = 0;
    for (auto _ : state) {
        const auto measurements = kor::results::TableMeasurements(&project().tree.top(), true);
        long total = 0;
        for (const auto* m : measurements) total += kor::results::CountShownLines(*m, detail);
        benchmark::DoNotOptimize(total);
        rows = measurements.size();
    }
    rowsPerSecond(state, rows);
}
BENCHMARK(BM_LayOutTable)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Every row's lines built, as scrolling through the whole table would.
void BM_BuildAllRows(benchmark::State& state) {
    const auto measurements = kor::results::TableMeasurements(&project().tree.top(), true);
    for (auto _ : state) {
        size_t lines = 0;
        for (size_t i = 0; i < measurements.size(); ++i) {
            lines += kor::results::BuildRowLines(*measurements[i], static_cast<int>(i + 1)).size();
        }
        benchmark::DoNotOptimize(lines);
    }
    rowsPerSecond(state, measurements.size());
}
BENCHMARK(BM_BuildAllRows)->Unit(benchmark::kMillisecond);

// The export text of the whole table (Full detail), in memory.
void BM_ExportText(benchmark::State& state) {
    const auto measurements = kor::results::TableMeasurements(&project().tree.top(), true);
    for (auto _ : state) {
        const std::string text = kor::results::TableText(measurements, kor::results::ExportOptions{});
        benchmark::DoNotOptimize(text.data());
    }
    rowsPerSecond(state, measurements.size());
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

// The export to a file, encoding and atomic replacement included.
void BM_ExportFile(benchmark::State& state) {
    const auto measurements = kor::results::TableMeasurements(&project().tree.top(), true);
    const auto file = std::filesystem::temp_directory_path() / "kor_result_table_bench.txt";
    for (auto _ : state) {
        const auto result = kor::results::ExportTable(file, measurements, kor::results::ExportOptions{});
        if (!result.ok) state.SkipWithError(result.error.c_str());
    }
    std::filesystem::remove(file);
    rowsPerSecond(state, measurements.size());
}
BENCHMARK(BM_ExportFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
