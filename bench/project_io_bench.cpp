// Reading and writing a project of 50 000 measurements.
//
//   project_io_bench                      Google Benchmark: MB/s of writing and reading
//   project_io_bench --generate FILE [N]  writes a synthetic project of N measurements (50 000)
//   project_io_bench --read FILE          reads FILE once (for peak-memory measurements)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/project_reader.h"
#include "core/project_writer.h"
#include "support/project_generator.h"

namespace {

namespace fs = std::filesystem;

// Size of every benchmarked project, and the count --generate falls back to when N is not given.
constexpr int kMeasurements = 50000;

// The write and read benchmarks share this one path, and each run overwrites the file.
fs::path benchFile() {
    return fs::temp_directory_path() / "kor-project-io-bench.QTL";
}

// The project is generated before the loop, so only writing is timed; the file's size after the
// loop times the iterations gives the bytes behind the MB/s figure.
void BM_WriteProject(benchmark::State& state) {
    kor::bench::GeneratorOptions options;
    options.measurements = kMeasurements;
    kor::core::Project project = kor::bench::generateProject(options);
    const fs::path file = benchFile();
    for (auto _ : state) {
        if (!kor::core::writeProject(project, file)) state.SkipWithError("cannot write");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
}

// Builds the file's bytes in memory only, so comparing it with BM_WriteProject separates building
// the text from writing it to disk; the size of the last string stands for every iteration.
void BM_SerializeProject(benchmark::State& state) {
    kor::bench::GeneratorOptions options;
    options.measurements = kMeasurements;
    kor::core::Project project = kor::bench::generateProject(options);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = kor::core::projectFileBytes(project);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_ReadProject(benchmark::State& state) {
    const fs::path file = benchFile();
    // Writes its own file first, so reading does not depend on BM_WriteProject having run before
    // it.
    if (!kor::bench::writeGeneratedProject(file, kMeasurements)) {
        state.SkipWithError("cannot write the project");
        return;
    }
    for (auto _ : state) {
        // A fresh project each iteration, so every read starts from an empty one.
        kor::core::Project project;
        if (!kor::core::readProject(file, project).ok) state.SkipWithError("cannot read");
        benchmark::DoNotOptimize(project.idCounter);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
}

BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProject)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Both modes are checked before benchmark::Initialize, so their arguments never reach Google
    // Benchmark's own parsing.
    if (argc >= 3 && std::string_view(argv[1]) == "--generate") {
        std::string error;
        if (!kor::bench::writeGeneratedProject(argv[2], argc >= 4 ? std::atoi(argv[3]) : kMeasurements, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // Reads exactly one file and prints its item count, so a memory tool can watch a single read
    // without the benchmark loop around it.
    if (argc == 3 && std::string_view(argv[1]) == "--read") {
        kor::core::Project project;
        const auto result = kor::core::readProject(argv[2], project);
        if (!result.ok) {
            std::fprintf(stderr, "%s\n", result.error.message().c_str());
            return 1;
        }
        std::printf("%zu items\n", project.tree.itemsInTreeOrder().size());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
