// Function records parsed per second over a mix like a typical installation test: many loop,
// line, RCD and insulation records, fewer continuity, voltage and earthing records, a few
// harmonics, PV and checklist records.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "results/function_record_parser.h"

namespace {

// The records are built on the first call only, from a lambda in a function-local static, and each
// later call returns that same vector. The list holds 45 strings: 4+6+8+4+3+8+2+5 copies of the
// first eight records, plus one copy of each of the last five.
const std::vector<std::string>& mix() {
    static const std::vector<std::string> records = [] {
        const std::pair<const char*, int> weighted[] = {
            {"F;51;0;0;1;0;230;229;-;50.0;!A1F3;", 4},
            {"F;52;10;0;B;16;0.4s;230;0.52;442;1.2k;450;3.0;!0B1C;", 6},
            {"F;53;1;0;B;16;0.4;230;1.85;124;1.80;0.21;!9F00;", 8},
            {"F;54;1;0;30m;#S316#S300;x1;50;25.3m;1.2;1.3;!77AB;", 4},
            {"F;54;3;0;30m;#S319;50;12m;14m;30m;31m;8m;9m;150m;160m;22m;23m;1.1;!5E21;", 3},
            {"F;55;2;0;500;1.0M;>999M;512;!C0DE;", 8},
            {"F;55;9;0;250;-;12.5G;260;1.1;2.3;0.50M;!C0DF;", 2},
            {"F;56;1;0;1.00;0.12;0.12;0.13;!1234;", 5},
            {"F;57;0;0;;200;12.3;1.2k;850;!4321;", 1},
            {"F;65;3;0;2.1;15.3;5;230;2.1;0.5m;1.1;0.4;5.0;1.2;0.3;0.2;0.1;", 1},
            {"F;66;1;0;36.5;8.20;299;35.1;7.90;277;300;280;1.0;-6.7;15.4;14.4;950;45.2;SM-300;2;1;1;1;300;36.5;"
             "8.20;44.8;8.75;500;20;1;45;0.45m;-0.32;-0.40;0.30;",
             1},
            {"F;22;0;0;11111111111111111111111111111111102;1;", 1},
            {"F;105;9;0;1;30;1660;50;230;1.85;124;130;128;1;", 1},
        };
        std::vector<std::string> out;
        // Copies of a record lie next to each other rather than interleaved, so equal records are
        // parsed back to back.
        for (const auto& [record, weight] : weighted) {
            for (int i = 0; i < weight; ++i) out.emplace_back(record);
        }
        return out;
    }();
    return records;
}

// A single data buffer takes every record in turn. Each benchmark iteration parses the whole mix
// once.
void BM_ParseMix(benchmark::State& state) {
    kor::results::TResultsData data;
    const auto& records = mix();
    for (auto _ : state) {
        for (const std::string& r : records) {
            // The third and fourth arguments set protocol version 1 and the variant string, the
            // two inputs the fuzz target varies.
            kor::results::ParseFunctionRecord(data, r, 1, "OMBRIX");
            // Reading the parsed function code keeps the compiler from discarding the parse as
            // unused.
            benchmark::DoNotOptimize(data.FunctionCode.data());
        }
    }
    // One item is one record, so the reported rate is records per second. For example, 1000
    // iterations give 1000 × 45 = 45 000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_ParseMix);

// This benchmark parses the same function-53 record over and over, with the parser's default
// trailing arguments, as a baseline for the mix.
void BM_ParseLoopRecord(benchmark::State& state) {
    kor::results::TResultsData data;
    const std::string record = "F;53;1;0;B;16;0.4;230;1.85;124;1.80;0.21;!9F00;";
    for (auto _ : state) {
        kor::results::ParseFunctionRecord(data, record);
        // The loop's Z value is what this record fills, so it is the field observed.
        benchmark::DoNotOptimize(data.ZLOOP.Z.Value.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseLoopRecord);

}  // namespace

BENCHMARK_MAIN();
