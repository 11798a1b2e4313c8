// Records presented per second: parse a function record and build its result lines, over a
// mix of the common measuring functions as a download of an installation gives them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/item.h"
#include "core/item_kind.h"
#include "core/project_reader.h"
#include "results/function_record_parser.h"
#include "results/presentation.h"
#include "results/rebuild.h"
#include "support/project_generator.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace {

// Each of the twelve records is parsed and presented in turn. None of them carries the trailing
// "!" field that the parse mix's records end with.
const std::vector<std::string> kRecords{
    "F;51;0;0;1;0;230;229;-;50.0;",
    "F;52;10;0;B;16;0.4;80;0.35;657;;;;",
    "F;53;1;0;B;16;0.4;80;0.52;442;0.50;0.1;",
    "F;54;1;0;30m;#S316#S330;x1;50;24.5m;12.1;12.1;",
    "F;54;3;0;30m;#S316#S330;50;21m;23m;11m;12m;8m;9m;>300m;>300m;18m;19m;",
    "F;55;2;0;500;1.0M;>999M;512;",
    "F;55;10;0;500;1.0M;245M;519;",
    "F;56;1;0;2.00;0.12;0.11;0.13;",
    "F;57;0;0;;10.0;3.1;1.2k;2.3k;",
    "F;64;2;0;1.00;0.61;0.62;0.60;0.05;",
    "F;65;3;0;2.1;15.3;3;230.0;5.1;1.2;2.0;0.5;0.1;",
    "F;22;0;0;0123012301;1;",
};

// Every benchmark calls this first, which replaces the current catalogue with a fresh one. If the
// fragment cannot be read, the catalogue holds only the padding keys.
void useCatalogue() {
    auto catalogue = std::make_shared<kor::text::Catalogue>();
    // The path is built from this source file's location: two folders up, then into the data tree.
    // The run therefore finds the fragment regardless of the working directory.
    const auto fragment =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "data/catalogue/de/results_present.ini";
    // All entries, fragment and padding alike, are placed under a single Language section.
    std::string ini = "[Language]\n";
    if (const auto bytes = kor::text::readFileBytes(fragment)) ini += kor::text::decodeDataFile(*bytes);
    // a catalogue of the program's size, so that lookups cost what they cost there
    for (int i = 0; i < 2000; ++i) ini += "padKey" + std::to_string(i) + "_15=Text " + std::to_string(i) + "\n";
    catalogue->loadFromText(ini);
    kor::text::setCurrentCatalogue(catalogue);
}

// The index cycles through the records, so one iteration is one record parsed and presented. With
// twelve records, iteration 12 starts again at record 0.
void BM_ParseAndPresent(benchmark::State& state) {
    useCatalogue();
    kor::results::TResultsData buffer;
    // The text cache lives for the whole run and the context points at it. Whatever the cache
    // holds therefore carries over from one iteration to the next.
    kor::results::TextCache texts;
    kor::results::PresentationContext context;
    context.texts = &texts;
    std::vector<std::string> lines;
    size_t i = 0;
    for (auto _ : state) {
        // A new presentation state and cleared lines each iteration keep one record's output out
        // of the next.
        kor::results::PresentationState presentation;
        lines.clear();
        // An empty variant is passed here, unlike the "OMBRIX" mix in the parse benchmark.
        kor::results::ParseFunctionRecord(buffer, kRecords[i], 1, {});
        kor::results::BuildPresentation(buffer, context, presentation, lines);
        benchmark::DoNotOptimize(lines.data());
        if (++i == kRecords.size()) i = 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseAndPresent);

// Parsing happens once, before the timed loop. The gap to the parse-and-present benchmark is
// therefore the parse cost.
void BM_PresentOnly(benchmark::State& state) {
    useCatalogue();
    std::vector<kor::results::TResultsData> parsed(kRecords.size());
    for (size_t k = 0; k < kRecords.size(); ++k) kor::results::ParseFunctionRecord(parsed[k], kRecords[k], 1, {});
    kor::results::TextCache texts;
    kor::results::PresentationContext context;
    context.texts = &texts;
    std::vector<std::string> lines;
    size_t i = 0;
    for (auto _ : state) {
        kor::results::PresentationState presentation;
        lines.clear();
        kor::results::BuildPresentation(parsed[i], context, presentation, lines);
        benchmark::DoNotOptimize(lines.data());
        if (++i == kRecords.size()) i = 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PresentOnly);

// What reading a project costs per measurement item with one record: the reader's hook.
void BM_ReadHookItem(benchmark::State& state) {
    useCatalogue();
    // The hook is made once and then called for every item, the same way the project read below
    // installs it as prepareItem.
    const kor::results::ReadHook hook = kor::results::makeReadHook();
    std::vector<kor::core::TStructItemData> items(kRecords.size());
    for (size_t k = 0; k < kRecords.size(); ++k) {
        // Each item is a measurement with one date result line and one function record, the
        // minimal shape the hook gets during a read.
        items[k].Type = kor::core::kind::Measurement;
        items[k].ResText = {"X#PD12.05.09  14:35"};
        items[k].FP_String = {kRecords[k]};
    }
    size_t i = 0;
    // The flag is passed to the hook by reference and shared across calls; it is not read here.
    bool unknown = false;
    for (auto _ : state) {
        hook(items[i], unknown);
        benchmark::DoNotOptimize(items[i].ResText.data());
        if (++i == items.size()) i = 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ReadHookItem);

// Opening the 50 000-measurement project of the read/write benchmark as the program opens it:
// the file read and every measurement's presentation lines regenerated on the way.
void BM_OpenProjectWithRegeneration(benchmark::State& state) {
    useCatalogue();
    // The project file is written once, outside the timed loop, so only reading it is measured.
    const auto file = std::filesystem::temp_directory_path() / "kor-open-bench.QTL";
    if (!kor::bench::writeGeneratedProject(file, 50000)) {
        state.SkipWithError("cannot write the project");
        return;
    }
    for (auto _ : state) {
        // New options, a new hook and an empty project each iteration make every read start from
        // nothing.
        kor::core::ReadOptions options;
        options.prepareItem = kor::results::makeReadHook();
        kor::core::Project project;
        if (!kor::core::readProject(file, project, options).ok) state.SkipWithError("cannot read the project");
        benchmark::DoNotOptimize(project.idCounter);
    }
    // The size must be taken before the file is removed, because file_size throws for a missing
    // file. Bytes processed are iterations times that size.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(file)));
    std::filesystem::remove(file);
}
BENCHMARK(BM_OpenProjectWithRegeneration)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
