/*
 * Tests how the protocol is built from a structure tree of objects, boards, circuits and
 * measurements. buildPageList turns an object into its page list: sheet 1, sheets 2 and 3 for each
 * board, sheet 4 for the structure drawing. The same call also hands out protocol numbers and caps
 * the page count. createProtocol and fillObject then write each board's circuit rows and the
 * header boxes from the stored measurement records, instrument data, installation lists and
 * remembered settings. Further tests cover box edits spreading between sheets, paste planning,
 * print placement and page ranges, loading the sheet layout files, and converting values between
 * stored and printed units.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/project.h"
#include "core/project_reader.h"
#include "core/project_writer.h"
#include "reports/protocol_commands.h"
#include "reports/protocol_data.h"
#include "reports/protocol_edit.h"
#include "reports/protocol_fill.h"
#include "reports/protocol_layout.h"
#include "reports/protocol_pages.h"
#include "reports/protocol_print.h"
#include "reports/protocol_values.h"
#include "text/catalogue.h"

namespace kor::reports {
namespace {

namespace kind = core::kind;
using core::StructNode;

// Each call appends one child of the given type and name. The static counter gives every item made
// anywhere in the test binary a fresh ID, so IDs are unique across tests but depend on the order
// the tests run in.
StructNode* add(StructNode& parent, int32_t type, const std::string& name) {
    core::TStructItemData d;
    d.Type = type;
    d.Name = name;
    static int32_t id = 0;
    d.ID = ++id;
    return parent.addChild(std::move(d));
}

// Records are pushed onto FP_String in the order given. An empty list, as used for the numbering
// test, yields a measurement with no records at all.
StructNode* addMeasurement(StructNode& parent, std::initializer_list<const char*> records) {
    StructNode* m = add(parent, kind::Measurement, "M");
    for (const char* r : records) m->data().FP_String.push_back(r);
    return m;
}

// sheet numbers (1..4) of a page list, with the continuation index of sheets 2.
std::vector<std::pair<int, int>> sheets(const TFileProtData_DE& list) {
    std::vector<std::pair<int, int>> out;
    // The stored sheet index is zero-based, so adding 1 gives the printed sheet number;
    // continuation 0 marks the first page of that sheet.
    for (const auto& p : list.pages) out.emplace_back(p.sheet + 1, p.continuation);
    return out;
}

// Its argument is rows per drawing page: with ten, 26 drawing rows give 3 pages. A thousand keeps
// the drawing of these small trees on a single sheet-4 page.
const StructureLayoutCounter kOnePageDrawing{1000};

// Each board's own row counts with its circuits, and a sheet-2 page holds 22 rows. Example: 22
// circuits make 23 rows, so a continuation page appears; 44 circuits make 45 rows and need two
// continuations.
TEST(ProtocolPageList, SheetTwoPerTwentyTwoRowsWithTheBoardsOwnRow) {
    struct Case {
        int circuits;
        std::vector<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {0, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {21, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},          // 22 rows with the board's own
        {22, {{1, 0}, {2, 0}, {2, 1}, {3, 0}, {4, 0}}},  // 23 rows
        {43, {{1, 0}, {2, 0}, {2, 1}, {3, 0}, {4, 0}}},  // 44 rows
        {44, {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {4, 0}}},
    };
    for (const auto& c : cases) {
        core::Project project;
        StructNode* object = add(project.tree.top(), kind::Object, "House");
        StructNode* board = add(*object, kind::Block, "UV1");
        // Every third circuit is an RCD, so fuses and RCDs both count as rows.
        for (int i = 0; i < c.circuits; ++i) add(*board, i % 3 == 2 ? kind::Rcd : kind::Fuse, "F" + std::to_string(i));
        const auto list = buildPageList(project.tree, *object, PageListMode::Create, kOnePageDrawing);
        EXPECT_EQ(sheets(list), c.expected) << c.circuits << " circuits";
        // Positions are 1-based and run without gaps in list order.
        for (int i = 0; i < list.pageCount(); ++i) EXPECT_EQ(list.pages[static_cast<size_t>(i)].position, i + 1);
    }
}

// Circuits reach through non-board items such as rooms, but stop at a nested board, which gets its
// own circuits and sheets.
TEST(ProtocolPageList, SubBoardCircuitsBelongToTheSubBoard) {
    core::Project project;
    StructNode* object = add(project.tree.top(), kind::Object, "House");
    StructNode* main = add(*object, kind::Block, "HV");
    add(*main, kind::Fuse, "F1");
    StructNode* sub = add(*main, kind::Block, "UV");
    StructNode* room = add(*sub, kind::Room, "Kitchen");
    StructNode* deep = add(*room, kind::Connection, "Socket");
    add(*main, kind::Rcd, "RCD1");

    // The sub-board is not one of the main board's circuits, and neither is anything below it, so
    // HV has F1 and RCD1 only.
    EXPECT_EQ(boardCircuits(*main).size(), 2u);
    ASSERT_EQ(boardCircuits(*sub).size(), 1u);
    EXPECT_EQ(boardCircuits(*sub)[0], deep);

    const auto list = buildPageList(project.tree, *object, PageListMode::Create, kOnePageDrawing);
    // Sheet 1, sheets 2 and 3 of HV, then sheets 2 and 3 of UV, then the drawing: six pages, with
    // a parent board's sheets before its sub-board's.
    ASSERT_EQ(list.pageCount(), 6);
    EXPECT_EQ(list.pages[1].item, main);
    EXPECT_EQ(list.pages[3].item, sub);

    // A default context carries no instrument, lists or settings, yet the rows are still built
    // from the tree.
    const FillContext none;
    fillObject(*object, none);
    // Row 0 is the board's own row, and column 1 holds the item's name.
    ASSERT_EQ(main->data().DE->Page2Rows.size(), 3u);  // the board, F1, RCD1
    EXPECT_EQ(circuitColumn(main->data().DE->Page2Rows[1], 1), "F1");
    EXPECT_EQ(circuitColumn(main->data().DE->Page2Rows[2], 1), "RCD1");
    ASSERT_EQ(sub->data().DE->Page2Rows.size(), 2u);
    EXPECT_EQ(circuitColumn(sub->data().DE->Page2Rows[1], 1), "Socket");
    // Each circuit row carries the circuit's protocol number, so the sheet shows the same number
    // as the tree.
    EXPECT_EQ(sub->data().DE->Page2Rows[1].ShowIndex, deep->data().ShowIndex.DE);
    // Filling marks the circuit itself as created, not only the boards.
    EXPECT_TRUE(deep->data().Created.DE);
}

// Numbering runs past the largest number any other object already holds and covers every item of
// the object, even measurements, plus loose items outside any object.
TEST(ProtocolPageList, ProtocolNumbersFollowTheOtherObjectsAndEveryItemGetsOne) {
    core::Project project;
    StructNode* first = add(project.tree.top(), kind::Object, "A");
    first->data().ShowIndex.DE = 7;
    StructNode* object = add(project.tree.top(), kind::Object, "B");
    StructNode* board = add(*object, kind::Block, "UV");
    StructNode* fuse = add(*board, kind::Fuse, "F1");
    StructNode* m = addMeasurement(*fuse, {});
    StructNode* loose = add(project.tree.top(), kind::Inverter, "WR");

    const auto list = buildPageList(project.tree, *object, PageListMode::Create, kOnePageDrawing);
    EXPECT_EQ(object->data().ShowIndex.DE, 9);  // largest other number 7, plus 1, then the next
    // Board and fuse follow the object with consecutive numbers in tree order.
    EXPECT_EQ(board->data().ShowIndex.DE, 10);
    EXPECT_EQ(fuse->data().ShowIndex.DE, 11);
    EXPECT_GT(m->data().ShowIndex.DE, 11);
    EXPECT_GT(loose->data().ShowIndex.DE, 11);
    // Only distinctness is checked for the measurement and the loose inverter, not their order.
    EXPECT_NE(m->data().ShowIndex.DE, loose->data().ShowIndex.DE);
    // Sheet 1 carries the object's own number.
    EXPECT_EQ(list.pages[0].protocolNumber, 9);
    // Other objects keep their numbers; only the chosen object's items are renumbered.
    EXPECT_EQ(first->data().ShowIndex.DE, 7);
}

TEST(ProtocolPageList, DrawingPagesAndTheLimitOfFiveHundred) {
    core::Project project;
    StructNode* object = add(project.tree.top(), kind::Object, "House");
    for (int b = 0; b < 300; ++b) add(*object, kind::Block, "UV" + std::to_string(b));
    const StructureLayoutCounter tenRows(10);
    // 300 boards need 1 + 600 pages before the drawing, which is more than the cap, so the list is
    // cut at the cap.
    const auto list = buildPageList(project.tree, *object, PageListMode::Create, tenRows);
    EXPECT_EQ(list.pageCount(), kMaxPageEntries);
    // Sheet 1, 300 boards' sheets 2 and 3 and the drawing's pages: what does not fit is counted.
    const auto drawingPages = static_cast<int>(tenRows.pageFirstRows(*object).size());
    // leftOut counts every page that did not fit, including the drawing pages computed from the
    // same counter.
    EXPECT_EQ(list.leftOut, 1 + 300 * 2 + drawingPages - kMaxPageEntries);

    core::Project small;
    StructNode* house = add(small.tree.top(), kind::Object, "House");
    for (int b = 0; b < 25; ++b) add(*house, kind::Block, "UV" + std::to_string(b));  // 26 drawing rows
    const auto withDrawing = buildPageList(small.tree, *house, PageListMode::Create, tenRows);
    // With ten rows per page, 26 rows split into rows 0–9, 10–19 and 20–25, giving three drawing
    // pages.
    ASSERT_EQ(withDrawing.pageCount(), 1 + 25 * 2 + 3);
    EXPECT_EQ(withDrawing.leftOut, 0);
    // drawingPage counts from 1 while drawingFirstRow counts from 0, so the third page starts at
    // row 20.
    EXPECT_EQ(withDrawing.pages.back().drawingPage, 3);
    EXPECT_EQ(withDrawing.pages.back().drawingFirstRow, 20);
}

// A damaged or generated file may nest boards far deeper than the editor allows: numbering,
// the page list, each board's circuits and the structure drawing's count go through them
// without recursion and without walking the chain above or below each board again.
TEST(ProtocolPageList, HundredThousandNestedBoards) {
    // Each level adds a board under the previous board and one fuse under the new board, giving a
    // single chain with 2·kDepth items below the object.
    constexpr int kDepth = 100001;
    core::Project project;
    StructNode* object = add(project.tree.top(), kind::Object, "House");
    StructNode* board = object;
    StructNode* fuse = nullptr;
    for (int level = 0; level < kDepth; ++level) {
        board = add(*board, kind::Block, "UV");
        // Each fuse is added before the next board, so a board's children are its fuse, then the
        // deeper board.
        fuse = add(*board, kind::Fuse, "F");
    }
    const StructureLayoutCounter drawing(60);
    const auto list = buildPageList(project.tree, *object, PageListMode::Create, drawing);
    EXPECT_EQ(list.pageCount(), kMaxPageEntries);
    EXPECT_EQ(object->data().ShowIndex.DE, 1);
    // Numbering is pre-order with children in insertion order. The object is 1, board k gets 2 +
    // 2k and its fuse 3 + 2k, so the last board (k = kDepth − 1) gets 2·kDepth.
    EXPECT_EQ(board->data().ShowIndex.DE, 2 * kDepth);
    EXPECT_EQ(fuse->data().ShowIndex.DE, 2 * kDepth + 1);
    // The first board's circuits are only its own fuse; the deeper fuses belong to the deeper
    // boards.
    EXPECT_EQ(boardCircuits(*object->child(0)), std::vector<StructNode*>{object->child(0)->child(0)});
    EXPECT_EQ(boardCircuits(*board), std::vector<StructNode*>{fuse});

    const std::vector<int> firstRows = drawing.pageFirstRows(*object);
    // With 60 rows per page, the drawing needs at least as many pages as 2·kDepth rows divided by
    // 60.
    EXPECT_GT(firstRows.size(), static_cast<size_t>(2 * kDepth / 60));
    EXPECT_TRUE(std::is_sorted(firstRows.begin(), firstRows.end()));
}

TEST(ProtocolPageList, PreviewKeepsNumbersAndShowsEveryStoredRow) {
    core::Project project;
    StructNode* object = add(project.tree.top(), kind::Object, "House");
    StructNode* board = add(*object, kind::Block, "UV");
    board->data().ShowIndex.DE = 42;
    // Rows stored earlier decide the page count in preview: 30 rows need two sheet-2 pages at 22
    // rows each.
    board->data().de().Page2Rows.resize(30);  // rows kept from an earlier structure
    const auto list = buildPageList(project.tree, *object, PageListMode::Preview, kOnePageDrawing);
    // Preview leaves an existing protocol number untouched, unlike Create.
    EXPECT_EQ(board->data().ShowIndex.DE, 42);
    EXPECT_EQ(sheets(list), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {2, 1}, {3, 0}, {4, 0}}));
    EXPECT_NE(object->data().ShowIndex.DE, 0);  // never-created object: numbered for its sheets
    EXPECT_EQ(list.pages[0].protocolNumber, object->data().ShowIndex.DE);
}

TEST(ProtocolObject, SelectionRules) {
    core::StructTree tree;
    StructNode* object = add(tree.top(), kind::Object, "House");
    StructNode* board = add(*object, kind::Block, "UV");
    StructNode* fuse = add(*board, kind::Fuse, "F1");
    // A null selection yields no object; a descendant is led up to its object.
    EXPECT_EQ(protocolObject(tree, nullptr), nullptr);
    // The tree top stands for the first top-level item, if that item is an object.
    EXPECT_EQ(protocolObject(tree, &tree.top()), object);
    EXPECT_EQ(protocolObject(tree, object), object);
    EXPECT_EQ(protocolObject(tree, fuse), object);

    core::StructTree other;
    StructNode* lonely = add(other.top(), kind::Block, "loose board");
    add(other.top(), kind::Object, "House");
    EXPECT_EQ(protocolObject(other, &other.top()), nullptr);  // the second tree item is no object
    // A board with no object above it has no protocol.
    EXPECT_EQ(protocolObject(other, lonely), nullptr);
}

// A board and two circuits with realistic measurements.
struct MeasuredBoard {
    core::Project project;
    StructNode* object;
    StructNode* board;
    StructNode* fuse;
    StructNode* rcd;

    // A measurement placed on the board itself fills the board's own row (row 0). The fuse and RCD
    // measurements fill rows 1 and 2.
    MeasuredBoard() {
        object = add(project.tree.top(), kind::Object, "Haus Müller");
        board = add(*object, kind::Block, "UV Keller");
        addMeasurement(*board, {"F;52;1;0;B;16;0.4;230;0.52;442;1.0%;1.2%;0.55;"});
        fuse = add(*board, kind::Fuse, "Küche Steckdosen");
        addMeasurement(*fuse, {"F;56;1;0;1.00;0.12;0.12;0.13;"});
        addMeasurement(*fuse, {"F;56;1;0;1.00;0.31;0.30;0.29;"});
        addMeasurement(*fuse, {"F;55;2;0;500;1.0M;1.2G;512;"});
        addMeasurement(*fuse, {"F;55;2;0;500;1.0M;250M;509;"});
        addMeasurement(*fuse, {"F;53;1;0;B;16;0.4;80;0.81;0.28k;"});
        addMeasurement(*fuse, {"F;52;1;0;C;16;0.4;230;0.61;377;4.0%;4.2%;0.55;"});
        rcd = add(*board, kind::Rcd, "FI Bad");
        addMeasurement(*rcd, {"F;54;1;0;30m;#S316#S310;x1;50;24.5m;3.2;"});
        addMeasurement(*rcd, {"F;54;1;0;30m;#S316#S310;x5;50;12.1m;3.4;"});
        addMeasurement(*rcd, {"F;53;1;0;B;16;0.4;80;0.5;0.4;"});
        // Model and serial end up in sheet-1 boxes 11 and 12.
        project.instrument.ModelName = "QT 213";
        project.instrument.SerialNumber = "21130042";
    }
};

TEST(ProtocolFill, EveryCircuitColumnFromTheMeasurements) {
    MeasuredBoard m;
    // The two installation lists feed sheet-3 boxes; here boxes 9 and 31 are filled and box 30
    // stays empty.
    const core::InstallationLists lists{{"Steckdosen", "Schalter"}, {"Küche", "Bad"}};
    const FillContext context{&m.project.instrument, &lists, nullptr};
    // No prompter is passed; the object has no protocol yet, so nothing needs asking.
    const auto run = createProtocol(m.project, m.object, context, kOnePageDrawing, nullptr);
    ASSERT_EQ(run.outcome, ProtocolOutcome::Ready);
    // Creating the protocol marks the project as changed.
    EXPECT_TRUE(m.project.modified);

    const auto& de = *m.board->data().DE;
    EXPECT_EQ(boardName(de), "UV Keller");
    ASSERT_EQ(de.Page2Rows.size(), 3u);
    const auto column = [&](size_t row, int c) { return circuitColumn(de.Page2Rows[row], c); };
    EXPECT_EQ(column(0, 1), "UV Keller");
    EXPECT_EQ(column(0, 8), "B");  // line only
    EXPECT_EQ(column(0, 12), "0.52 / 442 / 1.2");

    EXPECT_EQ(column(1, 1), "Küche Steckdosen");
    EXPECT_EQ(column(1, 5), "0.31");  // largest continuity
    // Of the two readings, 1.2G is 1200 MΩ and 250M is 250 MΩ, so 250 is the smaller one.
    EXPECT_EQ(column(1, 7), "250");   // smallest insulation (MΩ)
    EXPECT_EQ(column(1, 8), text::Text("Conflict_10"));  // loop B, line C
    EXPECT_EQ(column(1, 9), "16");
    EXPECT_EQ(column(1, 10), "0.4");
    EXPECT_EQ(column(1, 11), "0.81 / 0.28k");
    EXPECT_EQ(column(1, 12), "0.61 / 377 / 4.2");
    EXPECT_EQ(column(1, 6), "500");   // the insulation test voltage
    // Columns no measurement feeds stay empty rather than holding a placeholder.
    for (int c : {0, 2, 3, 4, 13, 14, 15, 16, 17, 18, 19}) EXPECT_EQ(column(1, c), "") << "column " << c;

    EXPECT_EQ(column(2, 8), "B");
    EXPECT_EQ(column(2, 11), "0.5 / 0.4");
    EXPECT_EQ(column(2, 12), "");
    EXPECT_EQ(column(2, 13), "A");  // the RCD type of the measurements
    EXPECT_EQ(column(2, 14), "30 mA");
    EXPECT_EQ(column(2, 16), "24.5m");
    EXPECT_EQ(column(2, 17), "12.1m");
    EXPECT_EQ(column(2, 18), "3.4");
    // The RCD row carries the RCD's own protocol number.
    EXPECT_EQ(de.Page2Rows[2].ShowIndex, m.rcd->data().ShowIndex.DE);

    const auto& object = *m.object->data().DE;
    EXPECT_EQ(*boxText(object, 1, 11), "QT 213");
    EXPECT_EQ(*boxText(object, 1, 12), "21130042");
    EXPECT_EQ(*boxText(de, 3, 9), "Steckdosen");
    EXPECT_EQ(*boxText(de, 3, 31), "Küche");
    EXPECT_EQ(*boxText(de, 3, 30), "");
    // Both the object and its board are flagged as created after a successful run.
    EXPECT_TRUE(m.object->data().Created.DE);
    EXPECT_TRUE(m.board->data().Created.DE);
}

// Columns and boxes the stored measurements and settings fill besides the summaries, and the
// columns whose value came from a measurement the instrument failed.
TEST(ProtocolFill, TestVoltageRcdTypeEarthingAndFailedValues) {
    MeasuredBoard m;
    StructNode* failing = add(*m.board, kind::Fuse, "Bad Licht");
    // The failed reading still feeds the column; only the failed mark records where it came from.
    addMeasurement(*failing, {"F;55;2;2;500;1.0M;0.38M;509;"});   // failed by the instrument
    addMeasurement(*failing, {"F;55;2;0;250;0.5M;2.1M;255;"});
    StructNode* untested = add(*m.board, kind::Rcd, "FI Garage");
    untested->data().mutableSettings().RcdType = "F";
    StructNode* earthing = add(*m.object, kind::Earthing, "Fundamenterder");
    addMeasurement(*earthing, {"F;57;0;0;;10;7.90;"});
    addMeasurement(*earthing, {"F;57;0;0;;10;4.10;"});

    const FillContext context{&m.project.instrument, nullptr, nullptr};
    ASSERT_EQ(createProtocol(m.project, m.object, context, kOnePageDrawing, nullptr).outcome, ProtocolOutcome::Ready);
    const auto& rows = m.board->data().DE->Page2Rows;
    ASSERT_EQ(rows.size(), 5u);
    // Of 0.38M and 2.1M the smaller value is shown, even though it comes from the failed
    // measurement.
    EXPECT_EQ(circuitColumn(rows[3], 7), "0.38");
    EXPECT_EQ(circuitColumn(rows[3], 6), text::Text("Conflict_10"));  // 500 V and 250 V
    EXPECT_EQ(circuitColumn(rows[4], 13), "F");                        // from the settings
    // The earthing box shows 7.90 of the two earthing readings 7.90 and 4.10.
    EXPECT_EQ(*boxText(*m.object->data().DE, 1, kEarthingBox), "7.90");

    // The result is a bit mask with one bit per circuit column. Column 7 took its value from the
    // failed measurement, so bit 7 is set.
    EXPECT_EQ(failedCircuitColumns(*failing, rows[3], {}), 1u << 7);
    // A circuit whose measurements all passed sets no bits.
    EXPECT_EQ(failedCircuitColumns(*m.fuse, rows[1], {}), 0u);
    // A value typed over the measured one carries no mark.
    TFuseRCD_PrVal_DE typed = rows[3];
    circuitColumn(typed, 7) = "1.5";
    // The mark depends on the cell still holding the measured text; once it differs, the bit is
    // gone.
    EXPECT_EQ(failedCircuitColumns(*failing, typed, {}), 0u);
}

// The sheet stands inside all four margins: a wide left margin scales it down so that its
// right edge keeps the right margin.
TEST(ProtocolPrint, SheetKeepsEveryMargin) {
    // Arguments are the sheet's width and height in millimetres and whether it is landscape.
    // Default margins leave the sheet unscaled at 12 mm from the left.
    const SheetPlacement normal = placeSheet(186, 277, false, ProtocolMargins{});
    EXPECT_EQ(normal.scale, 1.0);
    EXPECT_EQ(normal.left, 12);
    ProtocolMargins wide;
    // Margins are kept in hundredths of a millimetre, so 2540 is 25.4 mm, printed as 25.
    wide.left = 2540;
    const SheetPlacement shifted = placeSheet(186, 277, false, wide);
    EXPECT_EQ(shifted.left, 25);
    // The 1e-9 slack absorbs floating-point rounding of the scaled edge.
    EXPECT_LE(shifted.left + 186 * shifted.scale, kA4ShortMm - 12 + 1e-9);
    EXPECT_LE(shifted.top + 277 * shifted.scale, kA4LongMm - 10 + 1e-9);
    const SheetPlacement landscape = placeSheet(273, 190, true, wide);
    EXPECT_LE(landscape.left + 273 * landscape.scale, kA4LongMm - 12 + 1e-9);
}

TEST(ProtocolFill, MergeRule) {
    const std::string conflict = text::Text("Conflict_10");
    // Equal texts stay; two different non-empty texts become the conflict text; an empty text
    // yields to the other.
    EXPECT_EQ(mergeProtocolTexts("B", "B"), "B");
    EXPECT_EQ(mergeProtocolTexts("B", "C"), conflict);
    EXPECT_EQ(mergeProtocolTexts("", "C"), "C");
    EXPECT_EQ(mergeProtocolTexts("B", ""), "B");
    // This stored placeholder behaves like an empty text: it gives way to any real text, and two
    // of them merge to empty.
    EXPECT_EQ(mergeProtocolTexts("#S272#S272#S272", "C"), "C");
    EXPECT_EQ(mergeProtocolTexts("#S272#S272#S272", "#S272#S272#S272"), "");
    EXPECT_EQ(mergeProtocolTexts("", ""), "");
}

TEST(ProtocolFill, RecreateAsksAndRemembersValues) {
    MeasuredBoard m;
    // The prompter answers every question the same way and counts how often it was asked.
    struct Answering final : core::Prompter {
        core::Answer answer;
        int asked = 0;
        explicit Answering(core::Answer a) : answer(a) {}
        void info(const std::string&) override {}
        core::Answer question(const std::string&, const std::string&, core::Buttons) override {
            ++asked;
            return answer;
        }
    };
    const FillContext plain{&m.project.instrument, nullptr, nullptr};
    // Starting from a fuse creates the protocol of the fuse's object, without a prompter since
    // nothing exists yet.
    ASSERT_EQ(createProtocol(m.project, m.fuse, plain, kOnePageDrawing, nullptr).outcome, ProtocolOutcome::Ready);
    *boxText(*m.object->data().DE, 1, 6) = "typed";

    Answering no(core::Answer::No);
    // A second creation over an existing protocol asks once; No leaves everything, typed text
    // included, as it was.
    EXPECT_EQ(createProtocol(m.project, m.object, plain, kOnePageDrawing, &no).outcome, ProtocolOutcome::Declined);
    EXPECT_EQ(no.asked, 1);
    EXPECT_EQ(*boxText(*m.object->data().DE, 1, 6), "typed");

    core::MemorySettings remembered;
    // Keys name the control of a sheet and box or check, so these fill sheet-1 box 5, sheet-1
    // check 12 and sheet-2 box 4.
    remembered.setValue("reEditBoxDE_P1_5", "Elektro Meier GmbH");
    remembered.setValue("cbChBoxDE_P1_12", "1");
    remembered.setValue("reEditBoxDE_P2_4", "Keller");
    const FillContext loading{&m.project.instrument, nullptr, &remembered};
    Answering yes(core::Answer::Yes);
    EXPECT_EQ(createProtocol(m.project, m.object, loading, kOnePageDrawing, &yes).outcome, ProtocolOutcome::Ready);
    const auto& object = *m.object->data().DE;
    // Recreating clears box 6, which is not among the remembered boxes, and fills the remembered
    // boxes from the settings.
    EXPECT_EQ(*boxText(object, 1, 6), "");
    EXPECT_EQ(*boxText(object, 1, 5), "Elektro Meier GmbH");
    EXPECT_TRUE(*boxMark(object, 1, 12));
    EXPECT_EQ(*boxText(*m.board->data().DE, 2, 4), "Keller");
    EXPECT_TRUE(isRememberedBox(1, 5));
    EXPECT_FALSE(isRememberedBox(1, 6));
    EXPECT_TRUE(isRememberedBox(3, 5));
}

TEST(ProtocolFill, SurvivesTheProjectFile) {
    MeasuredBoard m;
    const core::InstallationLists lists = {{"Steckdosen"}, {"Küche"}};
    // With an empty InstallationLists entry, only the first list value can feed the sheet-3 boxes.
    createProtocol(m.project, m.object, {&m.project.instrument, &lists, nullptr}, kOnePageDrawing, nullptr);
    // Edits by hand in a circuit row, the matrix and a two-line box must survive saving too.
    circuitColumn(m.board->data().DE->Page2Rows[1], 0) = "1.1";
    circuitColumn(m.board->data().DE->Page2Rows[1], 19) = "12";
    matrixCell(*m.board->data().DE, 24, 21) = "3 / 7";
    *boxText(*m.object->data().DE, 1, 17) = "230/400 V\n50 Hz";

    const std::string bytes = core::projectFileBytes(m.project);
    core::Project back;
    ASSERT_TRUE(core::readProjectBytes(bytes, back).ok);
    const auto items = back.tree.itemsInTreeOrder();
    ASSERT_EQ(items[0]->data().Type, kind::Object);
    // The whole protocol data of object and board must compare equal after the round trip.
    EXPECT_EQ(*items[0]->data().DE, *m.object->data().DE);
    EXPECT_EQ(*items[1]->data().DE, *m.board->data().DE);
    // The protocol number and the created flag are stored with the item as well.
    EXPECT_EQ(items[1]->data().ShowIndex.DE, m.board->data().ShowIndex.DE);
    EXPECT_TRUE(items[1]->data().Created.DE);
}

TEST(ProtocolEdit, HeaderNumbersReachEveryObjectAndBoard) {
    core::Project project;
    StructNode* a = add(project.tree.top(), kind::Object, "A");
    StructNode* boardA = add(*a, kind::Block, "UV A");
    StructNode* b = add(project.tree.top(), kind::Object, "B");
    StructNode* boardB = add(*add(*b, kind::Block, "HV"), kind::Block, "UV B");

    // Box 1 of sheet 2 spreads to sheets 1 and 4 of every object and to sheets 2 and 3 of every
    // board, including boards under other objects.
    ASSERT_TRUE(setBoxText(project.tree, *boardA, 2, 1, "K-4711"));  // "Kunden Nr.:" on sheet 2
    for (StructNode* o : {a, b}) {
        EXPECT_EQ(*boxText(*o->data().DE, 1, 1), "K-4711");
        EXPECT_EQ(*boxText(*o->data().DE, 4, 1), "K-4711");
    }
    for (StructNode* board : {boardA, boardB}) {
        EXPECT_EQ(*boxText(*board->data().DE, 2, 1), "K-4711");
        EXPECT_EQ(*boxText(*board->data().DE, 3, 1), "K-4711");
    }
    // Box 5 of sheet 1 reaches sheet 3 of every board, but not sheet 1 of another object.
    setBoxText(project.tree, *a, 1, 5, "Elektro Meier");
    EXPECT_EQ(*boxText(*boardB->data().DE, 3, 5), "Elektro Meier");
    EXPECT_EQ(*boxText(*b->data().DE, 1, 5), "");  // sheet 1 goes to sheet 3 only
    // Sheet-3 box 4 flows back to sheet 1 of the objects.
    setBoxText(project.tree, *boardB, 3, 4, "Familie Müller");
    EXPECT_EQ(*boxText(*a->data().DE, 1, 4), "Familie Müller");
    // Box 6 is not shared at all; it stays on object A.
    setBoxText(project.tree, *a, 1, 6, "Anlage A");
    EXPECT_EQ(*boxText(*b->data().DE, 1, 6), "");
    // Sheet 1 has boxes 1 to 29, since sheet 2 numbering starts at 30, so box 30 is refused.
    EXPECT_FALSE(setBoxText(project.tree, *a, 1, 30, "x"));
}

TEST(ProtocolEdit, LineBreakLimits) {
    // Box 17 of sheet 1 takes one line only; box 4 takes up to two.
    EXPECT_TRUE(acceptsLineBreak(1, 17, "230/400 V"));
    EXPECT_FALSE(acceptsLineBreak(1, 17, "230/400 V\n50 Hz"));
    EXPECT_TRUE(acceptsLineBreak(1, 4, "a\nb"));
    EXPECT_FALSE(acceptsLineBreak(1, 4, "a\nb\nc"));
    // With empty text, the result tells whether the box takes a line break at all.
    EXPECT_TRUE(acceptsLineBreak(3, 5, ""));
    EXPECT_FALSE(acceptsLineBreak(1, 6, ""));
    EXPECT_FALSE(acceptsLineBreak(2, 4, ""));
    EXPECT_FALSE(acceptsLineBreak(3, 17, ""));
}

TEST(ProtocolEdit, PasteRepeatsTheBlockWhereItFitsExactly) {
    const std::vector<std::vector<std::string>> block{{"a", "b"}, {"c", "d"}};
    // 4 x 5 selection: twice across, once down (5 is no multiple of 2).
    const auto cells = planPaste(block, {1, 2, 4, 6}, 20, 22);
    ASSERT_TRUE(cells);
    ASSERT_EQ(cells->size(), 8u);
    std::vector<std::string> written(20 * 22);
    for (const auto& c : *cells) written[static_cast<size_t>(c.row * 20 + c.column)] = c.text;
    // Row 2 gets "a" at columns 1 and 3 (repeated across). Row 3, column 4 gets "d", and row 4 is
    // left untouched.
    EXPECT_EQ(written[2 * 20 + 1], "a");
    EXPECT_EQ(written[2 * 20 + 3], "a");
    EXPECT_EQ(written[3 * 20 + 4], "d");
    EXPECT_EQ(written[4 * 20 + 1], "");

    // A 4 × 4 selection repeats the block twice each way: 16 cells.
    const auto fourFour = planPaste(block, {0, 0, 3, 3}, 20, 22);
    ASSERT_TRUE(fourFour);
    EXPECT_EQ(fourFour->size(), 16u);

    // A selection narrower than the block is rejected altogether.
    EXPECT_FALSE(planPaste(block, {0, 0, 0, 3}, 20, 22));  // narrower than the block
    // A single selected cell takes the whole block, clipped at the sheet's edge, so only "a"
    // remains.
    const auto single = planPaste(block, {19, 21, 19, 21}, 20, 22);  // a single cell at the corner
    ASSERT_TRUE(single);
    ASSERT_EQ(single->size(), 1u);
    EXPECT_EQ((*single)[0].text, "a");
    // With only three rows, rows 2–3 shrink to row 2, leaving columns 0 and 1.
    const auto limited = planPaste(block, {0, 2, 1, 3}, 20, 3);  // rows beyond the last circuit
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->size(), 2u);
}

TEST(ProtocolPrint, PageRangeWithSheetTwoInLandscape) {
    core::Project project;
    StructNode* object = add(project.tree.top(), kind::Object, "House");
    add(*object, kind::Block, "UV");
    const auto list = buildPageList(project.tree, *object, PageListMode::Create, kOnePageDrawing);
    // Range bounds are 1-based page positions. Page 2 is sheet 2, printed landscape; page 3 is
    // sheet 3, portrait.
    const auto jobs = planPrintedPages(list, 2, 3);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[0].landscape);
    EXPECT_EQ(jobs[0].page, 2);
    EXPECT_FALSE(jobs[1].landscape);
    EXPECT_EQ(planPrintedPages(list, 0, 0).size(), 4u);  // no range: every page
    // An end past the last page is cut to it: pages 3 and 4.
    EXPECT_EQ(planPrintedPages(list, 3, 99).size(), 2u);

    EXPECT_EQ(marginMillimetres(2540), 25);
    // Hundredths are rounded to whole millimetres: 25.4 gives 25, 25.5 gives 26.
    EXPECT_EQ(marginMillimetres(2550), 26);
    core::MemorySettings settings;
    settings.setInteger("MrgLeft", 2540);
    EXPECT_EQ(loadMargins(settings).left, 2540);
    // A key missing from the settings falls back to the default margin.
    EXPECT_EQ(loadMargins(settings).top, ProtocolMargins{}.top);
}

TEST(ProtocolLayout, TheSheetsHoldEveryBoxAndCheckBoxOnce) {
    ProtocolLayout layout;
    std::string error;
    // The layout files are read from the data directory set at build time; a failure reports its
    // reason in error.
    ASSERT_TRUE(loadProtocolLayout(KOR_BUILD_DATA_DIR, layout, &error)) << error;
    for (int sheet = 1; sheet <= 4; ++sheet) {
        const SheetLayout& s = layout.sheet(sheet);
        EXPECT_EQ(s.landscape, sheet == 2);
        // One slot more than the count lets 1-based tags index the vectors directly.
        std::vector<int> boxes(static_cast<size_t>(sheetBoxCount(sheet) + 1));
        std::vector<int> checks(static_cast<size_t>(sheetCheckCount(sheet) + 1));
        int pageNumbers = 0;
        for (const auto& e : s.elements) {
            // The 0.01 slack allows for rounding in the layout's coordinates.
            EXPECT_LE(e.x + e.width, s.width + 0.01) << e.name;
            EXPECT_LE(e.y + e.height, s.height + 0.01) << e.name;
            if (e.kind == ElementKind::Box || e.kind == ElementKind::ColumnLabel) {
                ASSERT_GE(e.tag, 1) << e.name;
                ASSERT_LT(e.tag, static_cast<int>(boxes.size())) << e.name;
                ++boxes[static_cast<size_t>(e.tag)];
            } else if (e.kind == ElementKind::PageNumber) {
                // The page number is drawn in the box that pageNumberBox names, so it is counted
                // apart from the typed boxes.
                EXPECT_EQ(e.name, boxControlName(sheet, pageNumberBox(sheet)));
                ++pageNumbers;
            } else if (e.kind == ElementKind::Check) {
                ASSERT_GE(e.tag, 1) << e.name;
                ASSERT_LT(e.tag, static_cast<int>(checks.size())) << e.name;
                EXPECT_EQ(e.name, checkControlName(sheet, e.tag));
                ++checks[static_cast<size_t>(e.tag)];
            }
        }
        EXPECT_EQ(pageNumbers, 1);
        // The page-number slot holds no typed text, except on sheet 2 where it is the board's name.
        const size_t last = boxes.size() - 1;
        // Every other box and column label appears exactly once.
        for (size_t n = 1; n < last; ++n) EXPECT_EQ(boxes[n], 1) << "sheet " << sheet << " box " << n;
        EXPECT_EQ(boxes[last], sheet == 2 ? 1 : 0) << "sheet " << sheet;
        for (size_t n = 1; n < checks.size(); ++n) EXPECT_EQ(checks[n], 1) << "sheet " << sheet << " check " << n;
    }
    // Sheet 2 has a grid sized to the circuit columns and rows per sheet.
    const LayoutElement* grid = layout.sheet(2).grid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columns, kCircuitColumns);
    EXPECT_EQ(grid->rows, kCircuitRowsPerSheet);
    // The left edge of the column after the last equals the grid's width, so the column widths
    // fill the grid exactly.
    EXPECT_NEAR(SheetLayout::columnLeft(*grid, kCircuitColumns), grid->width, 0.01);
}

// The caption right of a check box stands on the box's middle; the tester signs on a line as
// the client does.
TEST(ProtocolLayout, CaptionsOnTheirBoxesAndASignatureLineForTheTester) {
    ProtocolLayout layout;
    ASSERT_TRUE(loadProtocolLayout(KOR_BUILD_DATA_DIR, layout, nullptr));
    int captions = 0;
    for (int sheet = 1; sheet <= 3; ++sheet) {
        for (const auto& check : layout.sheet(sheet).elements) {
            if (check.kind != ElementKind::Check) continue;
            for (const auto& text : layout.sheet(sheet).elements) {
                // A text counts as a caption when it starts within 2 units right of the check box
                // and overlaps it vertically.
                const bool rightOfIt = text.kind == ElementKind::Text && text.x > check.x + check.width &&
                                       text.x < check.x + check.width + 2 && text.y < check.y + check.height &&
                                       text.y + text.height > check.y;
                if (!rightOfIt) continue;
                ++captions;
                // Texts not centred vertically are taken to have their middle 1.25 below their
                // top.
                const double middle = text.vcenter ? text.y + text.height / 2 : text.y + 1.25;
                EXPECT_NEAR(middle, check.y + check.height / 2, 0.3) << check.name << " " << text.text;
            }
        }
    }
    EXPECT_GT(captions, 30);
    int signatureLines = 0;
    // Only zero-height lines below 255 on sheet 3 count, and exactly two must be there.
    for (const auto& e : layout.sheet(3).elements) signatureLines += e.kind == ElementKind::Line && e.y > 255 && e.height == 0;
    EXPECT_EQ(signatureLines, 2);
}

TEST(ProtocolLayout, OveAndBackRestoresEveryText) {
    ProtocolLayout layout;
    ASSERT_TRUE(loadProtocolLayout(KOR_BUILD_DATA_DIR, layout, nullptr));
    const SheetLayout& one = layout.sheet(1);
    const auto* vde = one.find("reVDE0100");
    const auto* check9 = one.find("cbChBoxDE_P1_9");
    const auto* banner = layout.sheet(2).find("reBanner");
    ASSERT_TRUE(vde && check9 && banner);
    // Under OVE the text is replaced; other texts are hidden and show nothing.
    EXPECT_EQ(displayText(*vde, CertType::OVE), "ÖVE E 8001-1/ÖVE E 8001-6-61");
    EXPECT_TRUE(isHidden(*check9, CertType::OVE));
    EXPECT_TRUE(isHidden(*banner, CertType::OVE));
    EXPECT_EQ(displayText(*banner, CertType::OVE), "");
    EXPECT_EQ(displayText(*one.find("reBGVA3"), CertType::OVE), "ÖVE E 8001-1/ÖVE E 8001-6-62");
    for (const CertType back : {CertType::ZVEH, CertType::SiNa}) {
        for (int sheet = 1; sheet <= 4; ++sheet) {
            for (const auto& e : layout.sheet(sheet).elements) {
                EXPECT_FALSE(isHidden(e, back)) << e.name;
                // Texts beginning with '@' are excluded from the as-stored check, since their
                // displayed text is not checked to equal the stored one.
                if (e.kind == ElementKind::Text && !e.text.starts_with('@')) {
                    EXPECT_EQ(displayText(e, back), e.text);
                }
            }
        }
    }
    EXPECT_EQ(displayText(*vde, CertType::ZVEH), "VDE 0100-600");
}

TEST(ProtocolLayout, BadLinesAreNamed) {
    SheetLayout sheet;
    std::string error;
    // A box line with too few fields fails, and the error names the line where it was found.
    EXPECT_FALSE(parseSheetLayout("page||0|0|186|277||portrait\nbox|x|1|2|3\n", 1, sheet, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    // This grid line is rejected as a whole.
    EXPECT_FALSE(parseSheetLayout("page||0|0|186|277||portrait\ngrid|g|0|0|10|10|columns=2 rows=2 widths=5|\n", 2, sheet, &error));
    // An element line before any page line is rejected.
    EXPECT_FALSE(parseSheetLayout("text||0|0|10|10|size=7|x\n", 1, sheet, &error));
    // A non-numeric size attribute is rejected.
    EXPECT_FALSE(parseSheetLayout("page||0|0|186|277||portrait\ntext||0|0|10|10|size=abc|x\n", 1, sheet, &error));
    // Comment lines, CRLF endings and blank lines are accepted; the page line is not kept as an
    // element, so only the text remains.
    EXPECT_TRUE(parseSheetLayout("# comment\r\npage||0|0|186|277||portrait\r\n\r\ntext||0|0|10|10|size=7 bold|x\r\n", 1, sheet, &error));
    EXPECT_EQ(sheet.elements.size(), 1u);
}

TEST(ProtocolData, NumbersAndLabels) {
    // Boxes are numbered across sheets: sheet 1 starts at 1, sheet 2 at 30, sheet 3 at 35 and
    // sheet 4 at 95. A box outside its sheet's range yields 0.
    EXPECT_EQ(textNumber(1, 29), 29);
    EXPECT_EQ(textNumber(2, 5), 34);
    EXPECT_EQ(textNumber(3, 1), 35);
    EXPECT_EQ(textNumber(3, 59), 93);
    EXPECT_EQ(textNumber(4, 1), 95);
    // Check marks follow a numbering of their own.
    EXPECT_EQ(markNumber(2, 1), 78);
    EXPECT_EQ(markNumber(3, 8), 87);
    EXPECT_EQ(textNumber(4, 5), 0);
    // The label is a leading space plus the text, padded or cut to a fixed width; the long name
    // keeps its first 19 characters.
    EXPECT_EQ(columnLabelText("Küche"), " Küche              ");
    EXPECT_EQ(columnLabelText("Schlafzimmer und Ankleide"), " Schlafzimmer und An");
    // The board's own row stays unnumbered, its circuits count from 1; a typed number wins.
    TFuseRCD_PrVal_DE row;
    // The second argument is the row index: row 0 is the board's own row and stays blank.
    EXPECT_EQ(circuitNumberText(row, 0), "");
    EXPECT_EQ(circuitNumberText(row, 1), "1");
    EXPECT_EQ(circuitNumberText(row, 4), "4");
    circuitColumn(row, 0) = "3.2";
    EXPECT_EQ(circuitNumberText(row, 4), "3.2");
}

// Every value of a sheet-2 column is printed as a number of the column's unit.
TEST(ProtocolValues, PrintedInTheColumnsUnit) {
    struct Case {
        const char* stored;
        int column;
        char separator;
        const char* printed;
    };
    const Case cases[] = {
        {"23.1m", 15, ',', "23,1"},                 // IΔ mA
        {"25.4m", 16, ',', "25,4"},                 // t IΔn ms
        {"0.3", 17, '.', "300"},                    // seconds in a milliseconds column
        {"30 mA", 14, ',', "30"},                   // IΔn with its unit
        {"0.03 A", 14, ',', "30"},
        {"1.2k", 7, ',', "1200"},                   // 1.2 GΩ under MΩ
        {">999", 7, ',', ">999"},                   // the range mark stays
        {"<0.30", 5, ',', "<0,30"},
        {"0.56 / 410 / ", 12, ',', "0,56 / 410"},   // no separator behind an empty part
        {" / 410", 11, '.', "\u2013 / 410"},       // an empty first part keeps its place
        {"0.52 / 0.28k / 1.2", 12, ',', "0,52 / 280 / 1,2"},
        {"400m", 10, ',', "0,400"},                 // trip time in seconds
        {"1.0%", 12, '.', "1.0"},
        {"B", 8, ',', "B"},                         // no value column
        {"Küche 1.5", 1, ',', "Küche 1.5"},
        {"#S272#S272#S272", 9, ',', ""},
        {"n.a.", 15, ',', "n.a."},                  // no number: as stored
    };
    // The separator argument picks the decimal mark used when a number is rewritten.
    for (const Case& c : cases) EXPECT_EQ(printedCircuitColumn(c.stored, c.column, c.separator), c.printed) << c.stored;
    // Typed in the column's unit, stored so that it prints as typed.
    EXPECT_EQ(storedCircuitColumn("23,1", 15), "23,1m");
    EXPECT_EQ(printedCircuitColumn(storedCircuitColumn("23,1", 15), 15, ','), "23,1");
    // Text that already carries a unit, a pair of values, or a column holding no value is stored
    // as typed.
    EXPECT_EQ(storedCircuitColumn("30 mA", 14), "30 mA");
    EXPECT_EQ(storedCircuitColumn("0,5 / 410", 11), "0,5 / 410");
    EXPECT_EQ(storedCircuitColumn("NYM-J", 2), "NYM-J");
}

// Typing into a cell: what it showed stays stored as measured; a typed value in the column's
// unit is stored so that it prints as typed; the failed mark is no part of a value.
TEST(ProtocolValues, TypedCells) {
    TFuseRCD_PrVal_DE row;
    circuitColumn(row, 15) = "23.1m";
    // The shown text with the failed mark equals what the cell showed, so the measured value is
    // kept.
    storeTypedCircuitCell(row, 1, 15, "23.1 !");
    EXPECT_EQ(circuitColumn(row, 15), "23.1m");
    // A bare number typed in the column's unit gets its prefix, so 25 becomes 25m.
    storeTypedCircuitCell(row, 1, 15, "25");
    EXPECT_EQ(circuitColumn(row, 15), "25m");
    // Row 3's default number is "3", so typing it stores nothing, while "2.1" differs and is kept.
    storeTypedCircuitCell(row, 3, 0, "3");
    EXPECT_EQ(circuitColumn(row, 0), "");
    storeTypedCircuitCell(row, 3, 0, "2.1");
    EXPECT_EQ(circuitColumn(row, 0), "2.1");
}

}  // namespace
}  // namespace kor::reports
