// The find filter over a project of 50 000 measurements: what one keystroke in the filter bar
// costs (core::findInTree), for a rare name, a name most items share, and the failed switch.
#include <benchmark/benchmark.h>

#include "core/tree_find.h"
#include "support/project_generator.h"

namespace {

constexpr int kMeasurements = 50000;

const kor::core::Project& project() {
    static const kor::core::Project generated = [] {
        kor::bench::GeneratorOptions options;
        options.measurements = kMeasurements;
        kor::core::Project p = kor::bench::generateProject(options);
        // One measurement in a hundred failed.
        int n = 0;
        p.tree.top().forEach([&n](kor::core::StructNode& node) {
            if (kor::core::kind::isMeasurement(node.data().Type) && ++n % 100 == 0) {
                node.data().Status = kor::core::kItemStatusFailed;
            }
        });
        return p;
    }();
    return generated;
}

void BM_Find(benchmark::State& state, kor::core::FindQuery query) {
    const kor::core::StructNode& top = project().tree.top();
    size_t hits = 0;
    for (auto _ : state) {
        const kor::core::FindResult result = kor::core::findInTree(top, query);
        hits = result.hits.size();
        benchmark::DoNotOptimize(result.shown.size());
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(project().tree.size()));
}

BENCHMARK_CAPTURE(BM_Find, rare_name, kor::core::FindQuery{"Messung 4711", false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, umlaut_no_match, kor::core::FindQuery{"Büro", false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, every_measurement, kor::core::FindQuery{"messung", false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find, failed_only, kor::core::FindQuery{"", true})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
