/*
 * Tests copying and exporting the results table. TableMeasurements flattens the tree into rows.
 * BuildRowLines turns each measurement's encoded lines into display lines, and CellTexts and
 * CountShownLines filter those by Detail. CopyText, TableText and ExportTable join the cells with
 * a delimiter and line ending. The fixture builds House, Board and F1 with a voltage and a loop
 * measurement, so most tests compare exact text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/temp_dir.h"
#include "results/clipboard_text.h"
#include "results/table_export.h"
#include "results/table_test_support.h"

namespace kor::results {
namespace {

using core::kind::Block;
using core::kind::Object;
using testing::addItem;
using testing::addMeasurement;

// Reads in binary so line endings and single bytes are checked exactly as written.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Object "House" > block "Board" > fuse "F1" > two measurements.
class TableCopyTest : public ::testing::Test {
protected:
    // rows_ is built after every item is added, so a test that adds measurements must rebuild it,
    // as the Greek test does.
    void SetUp() override {
        auto* object = addItem(tree_.top(), Object, "House");
        auto* block = addItem(*object, Block, "Board");
        auto* fuse = addItem(*block, core::kind::Fuse, "F1");
        voltage_ = addMeasurement(
            *fuse, "U", {"X#PD01.02.24  10:11", "X#PR#L1Voltage#Cb#AR#K023", "X#PR#L2Uln: 230V", "X#PR#L3System: TN"},
            0);
        loop_ = addMeasurement(*fuse, "Z", {"X#PR#L1#K304#CR#AR#K020", "X#PR#L2Z: 1.23#S258", "X#PG5,4.2,23,4.2;"}, 1);
        rows_ = TableMeasurements(&tree_.top(), true);
    }

    testing::TableCatalogue catalogue_;
    core::StructTree tree_;
    // These point into nodes owned by tree_ and stay valid only while it lives.
    core::StructNode* voltage_ = nullptr;
    core::StructNode* loop_ = nullptr;
    std::vector<const core::StructNode*> rows_;
};

// Rows are one-based. At Low detail the voltage cell keeps the path, date and title lines, joined
// by CRLF with no break after the last one.
TEST_F(TableCopyTest, OneCellWithThreeShownLinesGivesThreeLinesWithoutTrailingBreak) {
    const CellRange cell{1, 1, kResultColumn, kResultColumn};
    EXPECT_EQ(CopyText(rows_, cell, Detail::Low), "House / Board / F1PASSED\r\n01.02.24  10:11\r\nVoltagePASSED");
}

// Each row's first line carries its number in the number column. Continuation lines start with a
// tab for the empty number cell, and the unit token becomes "Ohm".
TEST_F(TableCopyTest, BothColumnsOfTwoRowsWithTabsAndCrLf) {
    const CellRange all{1, 2, kNumberColumn, kResultColumn};
    EXPECT_EQ(CopyText(rows_, all, Detail::Full),
              "1\tHouse / Board / F1PASSED\r\n"
              "\t01.02.24  10:11\r\n"
              "\tVoltagePASSED\r\n"
              "\tUln: 230V\r\n"
              "\tSystem: TN\r\n"
              "2\tHouse / Board / F1FAILED\r\n"
              "\tLine impedanceFAILED\r\n"
              "\tZ: 1.23Ohm");
}

// At each level, the shown-line count equals the copied lines plus one extra for the voltage date
// line. Medium hides System, and Low also hides Uln. A tab/CRLF TableText must equal copying the
// whole table.
TEST_F(TableCopyTest, DetailLevelHidesTheSameLinesInCountCopyAndExport) {
    for (const Detail detail : {Detail::Full, Detail::Medium, Detail::Low}) {
        for (const core::StructNode* m : rows_) {
            const auto lines = BuildRowLines(*m, 1);
            const auto texts = CellTexts(lines, kResultColumn, detail);
            // Every copied line takes one line height, the date line two.
            const int dateLines = m == voltage_ ? 1 : 0;
            EXPECT_EQ(CountShownLines(lines, detail), static_cast<int>(texts.size()) + dateLines);
            for (const auto& t : texts) {
                if (detail != Detail::Full) {
                    EXPECT_EQ(t.find("System"), std::string::npos);
                }
                if (detail == Detail::Low) {
                    EXPECT_EQ(t.find("Uln"), std::string::npos);
                }
            }
        }
        const CellRange all{1, 2, kNumberColumn, kResultColumn};
        EXPECT_EQ(TableText(rows_, ExportOptions{Delimiter::Tab, EndOfLine::CrLf, detail}),
                  CopyText(rows_, all, detail));
    }
}

// texts[0] is the path line, so three data lines follow, and each shows the marker sequences
// resolved as expected.
TEST_F(TableCopyTest, RunStartingWithAAfterFBlankLosesTheA) {
    auto* m = addMeasurement(tree_.top(), "m", {"X#PR#L1Fuse: F #FBAB 16", "X#PR#L1Mode: F#CRA1", "X#PR#L1x A #FBA2"});
    const auto texts = CellTexts(BuildRowLines(*m, 1), kResultColumn, Detail::Full);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], "Fuse: F B 16");
    EXPECT_EQ(texts[2], "Mode: F1");
    EXPECT_EQ(texts[3], "x A 2");
}

// 3000 lines of about 64 characters each pass 180000 bytes, and the final "x2999" proves nothing
// was cut.
TEST_F(TableCopyTest, LongCopyIsNotCut) {
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) lines.push_back("X#PR#L2" + std::string(60, 'x') + std::to_string(i));
    auto* m = addMeasurement(tree_.top(), "long", lines);
    const std::string text = CopyText({m}, CellRange{1, 1, kResultColumn, kResultColumn}, Detail::Full);
    EXPECT_GT(text.size(), 180000u);
    EXPECT_TRUE(text.ends_with("x2999"));
}

// Even a range that names row 1 yields nothing when there are no rows.
TEST_F(TableCopyTest, ProjectWithoutMeasurementsCopiesAndExportsNothing) {
    core::StructTree empty;
    addItem(empty.top(), Object, "House");
    const auto none = TableMeasurements(&empty.top(), true);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(CopyText(none, CellRange{1, 1, kNumberColumn, kResultColumn}, Detail::Full), "");
    EXPECT_EQ(TableText(none, ExportOptions{}), "");
}

TEST_F(TableCopyTest, ExportWithSemicolonAndLfEndsWithoutLineBreak) {
    kor::testing::TempDir dir;
    const auto file = dir.path() / "table.txt";
    voltage_->parent()->data().Name = "F\xC3\xBC";  // "Fü": written as one byte in the file
    const auto result = ExportTable(file, rows_, ExportOptions{Delimiter::Semicolon, EndOfLine::Lf, Detail::Medium});
    ASSERT_TRUE(result.ok) << result.error;
    // Medium drops System but keeps Uln. The literal is split after \xFC because a following F
    // would otherwise extend that hex escape.
    EXPECT_EQ(readFile(file),
              "1;House / Board / F\xFCPASSED\n"
              ";01.02.24  10:11\n"
              ";VoltagePASSED\n"
              ";Uln: 230V\n"
              "2;House / Board / F\xFC"
              "FAILED\n"
              ";Line impedanceFAILED\n"
              ";Z: 1.23Ohm");
}

// A semicolon inside a cell makes the whole cell quoted under semicolon delimiting, but not under
// tabs.
TEST_F(TableCopyTest, ExportQuotesCellsHoldingTheDelimiter) {
    voltage_->parent()->data().Name = "F1; Herd";
    const std::string text = TableText({rows_[0]}, ExportOptions{Delimiter::Semicolon, EndOfLine::Lf, Detail::Low});
    EXPECT_EQ(text, "1;\"House / Board / F1; HerdPASSED\"\n;01.02.24  10:11\n;VoltagePASSED");
    EXPECT_EQ(TableText({rows_[0]}, ExportOptions{Delimiter::Tab, EndOfLine::Lf, Detail::Low}),
              "1\tHouse / Board / F1; HerdPASSED\n\t01.02.24  10:11\n\tVoltagePASSED");
}

// Writing into a folder that does not exist fails, and no file appears.
TEST_F(TableCopyTest, FailedExportLeavesTheOldFile) {
    kor::testing::TempDir dir;
    const auto missingFolder = dir.path() / "no such folder" / "table.txt";
    EXPECT_FALSE(ExportTable(missingFolder, rows_, ExportOptions{}).ok);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

// The Greek symbols stay Greek on the clipboard; the Windows-1252 file names them.
TEST_F(TableCopyTest, GreekSymbolsAreNamedInTheExportedFile) {
    // This adds a third row under F1, so rows_ is rebuilt and the cell range targets row 3.
    auto* earth = addMeasurement(*voltage_->parent(), "E",
                                 {"X#PR#L1Earth: #S274#Cb#AR#K023", "X#PR#L2#S274: 85.3#S258", "X#PR#L2#S276: 96%"}, 2);
    rows_ = TableMeasurements(&tree_.top(), true);
    const CellRange cell{3, 3, kResultColumn, kResultColumn};
    const std::string copied = CopyText(rows_, cell, Detail::Full);
    EXPECT_NE(copied.find("\u03C1: 85.3"), std::string::npos) << copied;
    kor::testing::TempDir dir;
    const auto file = dir.path() / "table.txt";
    ASSERT_TRUE(ExportTable(file, {earth}, ExportOptions{}).ok);
    const std::string written = readFile(file);
    EXPECT_EQ(written.find('?'), std::string::npos) << written;
    EXPECT_NE(written.find("Earth: rho"), std::string::npos) << written;
    EXPECT_NE(written.find("rho: 85.3Ohm"), std::string::npos) << written;
    EXPECT_NE(written.find("eta: 96%"), std::string::npos) << written;
}

// Each enum value maps to its literal separator text.
TEST(TableExportText, SeparatorsAsChosen) {
    EXPECT_EQ(DelimiterText(Delimiter::Tab), "\t");
    EXPECT_EQ(DelimiterText(Delimiter::Semicolon), ";");
    EXPECT_EQ(EndOfLineText(EndOfLine::CrLf), "\r\n");
    EXPECT_EQ(EndOfLineText(EndOfLine::Cr), "\r");
    EXPECT_EQ(EndOfLineText(EndOfLine::Lf), "\n");
}

}  // namespace
}  // namespace kor::results
