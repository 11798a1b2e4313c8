// Module lists as spreadsheet programs save them: .xls from LibreOffice and Gnumeric, .xlsx and
// .ods, with formula cells, charts, empty and long texts (tests/data/pv/workbooks, made by
// make_workbooks.sh there); and the workbooks that are refused, each with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "pv/private_db.h"
#include "pv/pv_module.h"
#include "pv/workbook_cells.h"
#include "text/encoding.h"

namespace kor::pv {
namespace {

namespace fs = std::filesystem;

const fs::path kWorkbooks = fs::path(KOR_TEST_DATA_DIR) / "pv" / "workbooks";

std::vector<std::string> names(const CatalogueRead& read) {
    std::vector<std::string> out;
    for (const TPV_Modul& module : read.modules) out.push_back(module.name());
    return out;
}

// H3 is =ROUND(D3/G3;2), C4 a text formula ("M300"), M4 =0.1+0.2; M2 holds 0.30000000000000004,
// which the spreadsheet shows (and the instrument gets) as 0.3.
TEST(WorkbookFormats, FormulaCellsGiveTheirStoredValuesInEveryFormat) {
    struct Case {
        const char* file;
        const char* textResult;  // C4 as read; nullptr: C4 is named as a formula without a value
    };
    const Case cases[] = {
        {"formulas.xls", "0"},  // LibreOffice stores a text formula's result in .xls as the number 0
        {"formulas_gnumeric.xls", "M300"},
        {"formulas_excel95.xls", "M300"},
        {"formulas.xlsx", "M300"},
        {"formulas.ods", nullptr},  // liborcus passes on no text results of .ods formulas
    };
    for (const Case& c : cases) {
        const CatalogueRead read = ReadPrivateDb(kWorkbooks / c.file);
        ASSERT_EQ(read.status, CatalogueStatus::Read) << c.file << ": " << read.detail << " " << read.detailValue;
        EXPECT_EQ(read.rejectedRows.size(), 0U) << c.file;
        ASSERT_EQ(read.modules.size(), c.textResult != nullptr ? 3U : 2U) << c.file;
        EXPECT_EQ(read.modules[1].name(), "Formula Impp") << c.file;
        EXPECT_EQ(read.modules[1].value(8), "8.28") << c.file;
        EXPECT_EQ(read.modules[0].value(13), "0.3") << c.file;
        EXPECT_EQ(InstrumentModuleLine(read.modules[0]), "M;Mono 250;250.00;12;45;37.50;8.90;8.28;30.20;0.004500;-0.12;-0.43;0.3;")
            << c.file;
        if (c.textResult != nullptr) {
            EXPECT_EQ(read.modules[2].value(3), c.textResult) << c.file;
            EXPECT_EQ(read.modules[2].value(13), "0.3") << c.file;
            EXPECT_TRUE(CatalogueNotes(read).empty()) << c.file;
        } else {
            EXPECT_EQ(read.withoutValue, std::vector<std::string>{"C4"}) << c.file;
        }
    }
}

TEST(WorkbookFormats, OrdinaryLibreOfficeWorkbooksAreRead) {
    const std::string longText = "Datenblatt " + std::string(20000, 'x');
    struct Case {
        const char* file;
        size_t value;
        std::string text;
    };
    const Case cases[] = {
        {"chart_on_sheet2.xls", 3, "M250"},
        {"empty_string.xls", 3, ""},
        {"long_text.xls", 18, longText},
    };
    for (const Case& c : cases) {
        const CatalogueRead read = ReadPrivateDb(kWorkbooks / c.file);
        ASSERT_EQ(read.status, CatalogueStatus::Read) << c.file << ": " << read.detail << " " << read.detailValue;
        ASSERT_EQ(names(read), std::vector<std::string>{"Mono 250"}) << c.file;
        EXPECT_EQ(read.modules[0].value(c.value), c.text) << c.file;
        EXPECT_EQ(read.modules[0].value(8), "8.28") << c.file;
    }
}

TEST(WorkbookFormats, AFormulaWithoutStoredValueIsNamedNotCalledOutOfRange) {
    const CatalogueRead read = ReadPrivateDb(kWorkbooks / "formula_without_value.xlsx");
    ASSERT_EQ(read.status, CatalogueStatus::Read) << read.detail;
    EXPECT_EQ(names(read), (std::vector<std::string>{"Mono 250", "Mono 300"}));
    EXPECT_EQ(read.rejectedRows.size(), 0U);
    EXPECT_EQ(read.withoutValue, std::vector<std::string>{"H3"});
    EXPECT_EQ(CatalogueNotes(read), (std::vector<CatalogueMessage>{{"msgPvDbNoStoredValue_50", "H3"}}));
}

// A cell written far out (IV65536) made the reader write every empty cell up to it: 16 MB of
// tabs for a 5 KB workbook. Only a module row's 18 columns are written, and a row costs at most
// a line feed, so the output is bounded by the module rows and not by the sheet's extent.
TEST(WorkbookFormats, ACellFarOutsideTheModuleColumnsCostsNothing) {
    const WorkbookCells cells = ReadWorkbookCells(WorkbookReaderPath(), kWorkbooks / "far_cell.xls",
                                                  std::chrono::seconds(30), std::size_t{1} << 20);
    ASSERT_TRUE(cells.ok) << cells.detail;
    // The far cell lies beyond a module row's columns: the rows end with the last module.
    ASSERT_EQ(cells.rows.size(), 2U);
    EXPECT_EQ(cells.rows[1][0], "Mono 250");
    EXPECT_EQ(names(ReadPrivateDb(kWorkbooks / "far_cell.xls")), std::vector<std::string>{"Mono 250"});
}

TEST(WorkbookFormats, RefusedWorkbooksSayWhy) {
    testing::TempDir dir;
    const std::string formulas = text::readFileBytes(kWorkbooks / "formulas.xls").value();
    struct Case {
        fs::path file;
        std::string detail;
        std::string detailValue;
    };
    const Case cases[] = {
        {dir.write("text.xls", "Name;Pmax\nMono;250\n"), "msgPvDbNoWorkbook_50", ""},
        {dir.write("cut.xls", formulas.substr(0, 3000)), "msgPvDbDamagedDirectory_50", ""},
        {kWorkbooks / "far_row.ods", "msgPvDbTooManyRows_50", "65536"},
        {fs::path(KOR_TEST_DATA_DIR) / "pv" / "damaged_directory.xls", "msgPvDbDamagedEntry_50", ""},
    };
    for (const Case& c : cases) {
        const CatalogueRead read = ReadPrivateDb(c.file);
        EXPECT_EQ(read.status, CatalogueStatus::Unreadable) << c.file;
        EXPECT_EQ(read.detail, c.detail) << c.file;
        EXPECT_EQ(read.detailValue, c.detailValue) << c.file;
        EXPECT_EQ(CatalogueMessages(read), std::vector<std::string>{"msgPvDbUnreadable_50"}) << c.file;
    }
}

}  // namespace
}  // namespace kor::pv
