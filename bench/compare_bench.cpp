// Comparing two inspections of 50 000 measurements each (the same installation, another seed for
// the values): the circuits' worst values, the changes and the trends.
#include <benchmark/benchmark.h>

#include "results/inspection_compare.h"
#include "support/project_generator.h"

namespace {

void BM_CompareInspections(benchmark::State& state) {
    kor::bench::GeneratorOptions options;
    options.measurements = static_cast<int>(state.range(0));
    const kor::core::Project before = kor::bench::generateProject(options);
    options.seed = 2;
    const kor::core::Project after = kor::bench::generateProject(options);
    size_t circuits = 0;
    for (auto _ : state) {
        const auto comparison =
            kor::results::CompareInspections(before.tree.top(), after.tree.top(), kor::results::CompareRules{});
        circuits = comparison.circuits.size();
        benchmark::DoNotOptimize(comparison.worse);
    }
    state.counters["circuits"] = static_cast<double>(circuits);
    state.counters["measurements"] = static_cast<double>(options.measurements);
}
BENCHMARK(BM_CompareInspections)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
