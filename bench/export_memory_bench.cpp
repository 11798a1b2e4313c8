// Heap memory of the two exports against reading alone, on a generated project of 15 000
// measurements (about 3 MiB). Every operator new of the process is counted, so the figures are
// the bytes the program itself holds, free of the allocator's page retention and of the code
// pages a command maps (which make kor-cli's resident size differ by a constant between commands).
//
//   read_peak     the highest heap while reading the file as `kor-cli info` does
//   export_peak   the highest heap while reading and writing the text export (`kor-cli export`)
//   table_peak    the same for the flat table (`kor-cli results-table`)
// Each is given in bytes and as a multiple of the file's size ("x_file").
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "core/project_reader.h"
#include "results/rebuild.h"
#include "results/results_table.h"
#include "results/table_export.h"
#include "results/table_rows.h"
#include "support/project_generator.h"

namespace {

std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void* counted(void* block) {
    if (block == nullptr) throw std::bad_alloc();
    const size_t now = liveBytes += malloc_usable_size(block);
    size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void released(void* block) noexcept {
    if (block == nullptr) return;
    liveBytes -= malloc_usable_size(block);
    std::free(block);
}

}  // namespace

void* operator new(size_t size) { return counted(std::malloc(std::max<size_t>(size, 1))); }
void* operator new[](size_t size) { return counted(std::malloc(std::max<size_t>(size, 1))); }
void* operator new(size_t size, std::align_val_t align) {
    const auto alignment = static_cast<size_t>(align);
    return counted(std::aligned_alloc(alignment, (std::max<size_t>(size, 1) + alignment - 1) / alignment * alignment));
}
void* operator new[](size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* block) noexcept { released(block); }
void operator delete[](void* block) noexcept { released(block); }
void operator delete(void* block, size_t) noexcept { released(block); }
void operator delete[](void* block, size_t) noexcept { released(block); }
void operator delete(void* block, std::align_val_t) noexcept { released(block); }
void operator delete[](void* block, std::align_val_t) noexcept { released(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { released(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { released(block); }

namespace {

namespace fs = std::filesystem;
constexpr int kMeasurements = 15000;

const fs::path& projectFile() {
    static const fs::path file = [] {
        fs::path path = fs::temp_directory_path() / "kor-export-memory-bench.QTL";
        if (!kor::bench::writeGeneratedProject(path, kMeasurements)) path.clear();
        return path;
    }();
    return file;
}

// Starts counting the peak from what the process holds now; returns that level.
size_t startPeak() {
    const size_t now = liveBytes.load();
    peakBytes = now;
    return now;
}

void report(benchmark::State& state, const char* name, size_t bytes) {
    state.counters[name] = static_cast<double>(bytes);
    state.counters[std::string(name) + "_x_file"] =
        static_cast<double>(bytes) / static_cast<double>(fs::file_size(projectFile()));
}

// Runs `work` (reading the project and writing what the command writes; the reason it failed,
// or null) in every iteration and reports the highest heap it reached above where it started.
template <typename Work>
void measurePeak(benchmark::State& state, const char* name, Work work) {
    if (projectFile().empty()) return state.SkipWithError("cannot write the project");
    size_t peak = 0;
    for (auto _ : state) {
        const size_t base = startPeak();
        if (const char* failed = work()) return state.SkipWithError(failed);
        peak = peakBytes - base;
    }
    report(state, name, peak);
}

void BM_ReadPeak(benchmark::State& state) {
    measurePeak(state, "read_peak", []() -> const char* {
        kor::core::Project project;
        return kor::core::readProject(projectFile(), project).ok ? nullptr : "cannot read";
    });
}

void BM_ExportPeak(benchmark::State& state) {
    const fs::path out = fs::temp_directory_path() / "kor-export-memory-bench.txt";
    measurePeak(state, "export_peak", [&out]() -> const char* {
        kor::core::Project project;
        if (!kor::core::readProject(projectFile(), project).ok) return "cannot read";
        const auto result = kor::results::ExportTable(out, kor::results::TableMeasurements(&project.tree.top(), true),
                                                      {}, kor::results::makeReadHook({}, &project.instrument.Variant));
        return result.ok ? nullptr : "cannot export";
    });
}

void BM_ResultsTablePeak(benchmark::State& state) {
    const fs::path out = fs::temp_directory_path() / "kor-export-memory-bench.csv";
    measurePeak(state, "table_peak", [&out]() -> const char* {
        // Read as kor-cli results-table does: the function records and date lines only.
        std::string variant;
        kor::core::ReadOptions options;
        options.instrumentRead = [&variant](kor::core::TInstrumentData& instrument) { variant = instrument.Variant; };
        options.prepareItem = [build = kor::results::makeReadHook({}, &variant)](kor::core::TStructItemData& item,
                                                                                  bool& newFunctionFound) {
            build(item, newFunctionFound);
            std::erase_if(item.ResText, [](const std::string& line) { return kor::results::IsPresentationLine(line); });
            item.ResText.shrink_to_fit();
        };
        kor::core::Project project;
        if (!kor::core::readProject(projectFile(), project, options).ok) return "cannot read";
        const auto result = kor::results::WriteResultsTable(out, project, kor::results::Delimiter::Tab,
                                                            kor::results::EndOfLine::CrLf);
        return result.ok ? nullptr : "cannot write the table";
    });
}

BENCHMARK(BM_ReadPeak)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPeak)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsTablePeak)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
