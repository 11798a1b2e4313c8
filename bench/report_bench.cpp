// Reports to PDF: the light report of 5 000 measurements (layout with the real fonts, every row
// drawn by the result cell renderer, the PDF written) and the structure print of 2 000 items
// (counting pass and PDF). Counters: pages and pages per second. The project is generated and
// its result lines built outside the timing, as opening the file would.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>
#include <filesystem>
#include <map>
#include <memory>

#include "printing/light_report_print.h"
#include "printing/page_engine.h"
#include "printing/structure_print.h"
#include "reports/light_report.h"
#include "results/rebuild.h"
#include "support/project_generator.h"

namespace {

namespace fs = std::filesystem;

const kor::core::Project& project(int measurements, int blocks, int fuses) {
    static std::map<int, std::unique_ptr<kor::core::Project>> cache;
    auto& p = cache[measurements];
    if (!p) {
        kor::bench::GeneratorOptions options;
        options.measurements = measurements;
        options.objects = 2;
        options.blocksPerObject = blocks;
        options.fusesPerBlock = fuses;
        options.rcdsPerBlock = 2;
        p = std::make_unique<kor::core::Project>(kor::bench::generateProject(options));
        const auto hook = kor::results::makeReadHook();
        bool unknown = false;
        p->tree.top().forEach([&](kor::core::StructNode& node) { hook(node.data(), unknown); });
    }
    return *p;
}

QString outFile(const char* name) {
    return QString::fromStdString((fs::temp_directory_path() / name).string());
}

void BM_LightReportPdf(benchmark::State& state) {
    const auto& p = project(5000, 5, 12);
    int pages = 0;
    for (auto _ : state) {
        kor::print::LightReport report(kor::reports::CollectLightReport(p, kor::results::Detail::Full, "13.12.2026"));
        if (!kor::print::WritePdf(outFile("kor_bench_report.pdf"), report)) state.SkipWithError("PDF not written");
        pages = report.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LightReportPdf)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

// 2 objects x 10 blocks x (80 fuses + 2 RCDs) + 338 measurements = 2 000 items.
void BM_StructurePrintPdf(benchmark::State& state) {
    const auto& p = project(338, 10, 80);
    int pages = 0;
    for (auto _ : state) {
        kor::print::StructurePrint print(p.tree.top(), false, QStringLiteral("bench.QTL"));
        if (!kor::print::WritePdf(outFile("kor_bench_structure.pdf"), print)) state.SkipWithError("PDF not written");
        pages = print.pageCount();
    }
    state.counters["items"] = static_cast<double>(p.tree.size() - 1);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_StructurePrintPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_StructureCount(benchmark::State& state) {
    const auto& p = project(338, 10, 80);
    for (auto _ : state) benchmark::DoNotOptimize(kor::print::countStructurePages(p.tree.top(), false));
}
BENCHMARK(BM_StructureCount)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
