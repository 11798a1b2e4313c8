// Create protocol plus PDF of an object with 10 boards and 500 circuits carrying measurements;
// create protocol and structure print layout of boards nested thousands deep.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>

#include "core/installation_lists.h"
#include "core/item_kind.h"
#include "core/project.h"
#include "printing/protocol_painter.h"
#include "printing/structure_print.h"
#include "reports/protocol_commands.h"

namespace {

namespace kind = kor::core::kind;

// Adds a child of the given type under parent and, under that child, one Measurement per record,
// each holding its record as its only FP_String entry; an empty list adds the child alone.
void addWith(kor::core::StructNode& parent, int32_t type, const std::string& name, std::initializer_list<const char*> records) {
    kor::core::TStructItemData d;
    d.Type = type;
    d.Name = name;
    kor::core::StructNode* n = parent.addChild(std::move(d));
    for (const char* r : records) {
        kor::core::TStructItemData m;
        m.Type = kind::Measurement;
        m.Name = "M";
        m.FP_String.push_back(r);
        n->addChild(std::move(m));
    }
}

// Ten boards of 50 circuits each: c % 5 == 4 makes circuits 5, 10, ..., 50 RCDs, so every board
// has 10 RCDs and 40 fuses. With five records per circuit the object carries 500 circuits and 2
// 500 measurements.
void buildProject(kor::core::Project& project) {
    kor::core::TStructItemData object;
    object.Type = kind::Object;
    object.Name = "Bürogebäude";
    kor::core::StructNode* house = project.tree.top().addChild(std::move(object));
    for (int b = 0; b < 10; ++b) {
        kor::core::TStructItemData board;
        board.Type = kind::Block;
        board.Name = "UV " + std::to_string(b + 1);
        kor::core::StructNode* node = house->addChild(std::move(board));
        for (int c = 0; c < 50; ++c) {
            addWith(*node, c % 5 == 4 ? kind::Rcd : kind::Fuse, "Stromkreis " + std::to_string(c + 1),
                    {"F;56;1;0;1.00;0.12;0.12;0.13;", "F;55;2;0;500;1.0M;250M;509;", "F;53;1;0;B;16;0.4;80;0.81;0.28k;",
                     "F;52;0;0;B;16;0.4;230;0.61;377;4.0%;", "F;54;1;0;30m;#S316#S310;x1;50;24.5m;3.2;"});
        }
    }
}

// The layout, painter, installation lists and drawing counter are built once, outside the loop,
// because none of them is made from the project.
void BM_CreateProtocolAndPdf(benchmark::State& state) {
    kor::reports::ProtocolLayout layout;
    kor::reports::loadProtocolLayout(KOR_BENCH_DATA_DIR, layout, nullptr);
    kor::print::ProtocolPaintOptions options;
    const kor::print::ProtocolPainter painter(layout, options);
    const auto lists = kor::core::originalInstallationLists();
    const kor::reports::StructureLayoutCounter drawing = kor::print::protocolDrawingCounter();
    const auto pdf = std::filesystem::temp_directory_path() / "kor_protocol_bench.pdf";
    int pages = 0;
    int drawingPages = 0;
    for (auto _ : state) {
        // Building the project is left out of the timing, which covers only creating the protocol
        // and writing its PDF.
        state.PauseTiming();
        kor::core::Project project;
        buildProject(project);
        state.ResumeTiming();
        const auto run = kor::reports::createProtocol(project, &project.tree.top(),
                                                      {&project.instrument, &lists, nullptr}, drawing, nullptr);
        pages = run.pages.pageCount();
        drawingPages = 0;
        // Pages whose sheet is 3 are counted and reported as sheet4_pages; like pages, the value
        // kept is the last iteration's.
        for (const auto& page : run.pages.pages) drawingPages += page.sheet == 3;
        if (!kor::print::writeProtocolPdf(pdf, painter, run.pages, {}, nullptr)) state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.counters["sheet4_pages"] = drawingPages;
    // The size comes from the PDF the last iteration wrote, which is then deleted.
    state.counters["pdf_kB"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1024.0;
    std::filesystem::remove(pdf);
}
BENCHMARK(BM_CreateProtocolAndPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// Boards nested inside each other, each with one fuse: the protocol's page list, fill and
// sheet-4 count and the structure print's layout must grow linearly with the depth.
void BM_NestedBoards(benchmark::State& state) {
    // The depth is passed to SetComplexityN below, so Complexity() fits the timings for 2 500 to
    // 20 000 levels against it.
    const auto depth = static_cast<int>(state.range(0));
    const auto lists = kor::core::originalInstallationLists();
    const kor::reports::StructureLayoutCounter drawing = kor::print::protocolDrawingCounter();
    for (auto _ : state) {
        state.PauseTiming();
        kor::core::Project project;
        kor::core::TStructItemData object;
        object.Type = kind::Object;
        object.Name = "Tief";
        kor::core::StructNode* board = project.tree.top().addChild(std::move(object));
        // house keeps the object node as the protocol's start while board walks down. Each level
        // adds a block under the previous one and a fuse without measurements inside it, giving
        // object, UV, then F and UV, then F and UV, and so on.
        kor::core::StructNode* house = board;
        for (int level = 0; level < depth; ++level) {
            kor::core::TStructItemData b;
            b.Type = kind::Block;
            b.Name = "UV";
            board = board->addChild(std::move(b));
            addWith(*board, kind::Fuse, "F", {});
        }
        state.ResumeTiming();
        const auto run =
            kor::reports::createProtocol(project, house, {&project.instrument, &lists, nullptr}, drawing, nullptr);
        benchmark::DoNotOptimize(run.pages.pageCount());
        // The structure print's page count, taken from the tree's top, is timed together with the
        // protocol.
        benchmark::DoNotOptimize(kor::print::countStructurePages(project.tree.top(), false).pages);
    }
    state.SetComplexityN(depth);
}
BENCHMARK(BM_NestedBoards)->Unit(benchmark::kMillisecond)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Complexity();

}  // namespace

int main(int argc, char** argv) {
    // qputenv replaces any platform already set, so the application can start without a display;
    // it lives for the whole run of the benchmarks.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
