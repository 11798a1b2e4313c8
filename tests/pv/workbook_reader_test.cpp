// Workbooks are read by kor-xls-reader in a process of its own: cell texts survive the trip,
// and a reader that crashes, hangs, floods its output or is missing costs the program nothing
// but a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/temp_dir.h"
#include "pv/private_db.h"
#include "pv/workbook_cells.h"

namespace kor::pv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(WorkbookCells, CellTextsSurviveTheLineFormat) {
    const std::vector<CellRow> rows = {
        {"Mono 250", "Sunmaker", "", "250"},
        {"tab\there", "line\nbreak", "cr\rlf", "back\\slash", "\\t not a tab"},
        {""},
        {"Mono 300 \xc3\xa4", "", ""},
    };
    for (const CellRow& row : rows) {
        const std::string line = EncodeCellRow(row);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(DecodeCellRow(line), row) << line;
    }
    // A formula cell without a stored value travels apart from any text, "\=" included.
    const CellRow cells = {"\\=", "", "=1/0"};
    const std::string line = EncodeCellRow(cells, {1});
    std::vector<size_t> withoutValue;
    EXPECT_EQ(DecodeCellRow(line, &withoutValue), cells) << line;
    EXPECT_EQ(withoutValue, std::vector<size_t>{1}) << line;
    EXPECT_EQ(CellName(2, 7), "H3");
    EXPECT_EQ(CellName(65535, 27), "AB65536");
}

// A crafted workbook found by fuzzing (FreeXL, the library that read .xls before, freed a wild
// pointer on it): it is refused with its reason, and the reader still reads a sound workbook.
TEST(WorkbookCells, CraftedWorkbookIsOnlyUnreadable) {
    const fs::path workbook = fs::path(KOR_TEST_DATA_DIR) / "pv" / "crashes_freexl.xls";
    const WorkbookCells cells = ReadWorkbookCells(WorkbookReaderPath(), workbook);
    EXPECT_FALSE(cells.ok);
    EXPECT_EQ(cells.detail, "msgPvDbDamagedRecords_50");
    const CatalogueRead read = ReadPrivateDb(workbook);
    EXPECT_EQ(read.status, CatalogueStatus::Unreadable);
    EXPECT_EQ(CatalogueMessages(read), std::vector<std::string>{"msgPvDbUnreadable_50"});
    EXPECT_TRUE(ReadWorkbookCells(WorkbookReaderPath(), fs::path(KOR_TEST_DATA_DIR) / "pv" / "privat_db.xls").ok);
}

TEST(WorkbookCells, ReaderThatHangsFloodsFailsOrIsMissing) {
    testing::TempDir dir;
    auto script = [&dir](const char* name, const char* body) {
        const fs::path path = dir.write(name, std::string("#!/bin/sh\n") + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    };
    struct Case {
        fs::path reader;
        std::string detail;  // catalogue key
        std::string detailValue;
        std::chrono::milliseconds timeout = 30s;  // only the hanging readers meet their limit
    };
    const Case cases[] = {
        {script("hangs", "exec sleep 30"), "msgPvReaderNoAnswer_50", "", 300ms},
        {script("hangs-silent", "exec sleep 30 >&-"), "msgPvReaderNoAnswer_50", "", 300ms},
        {script("floods", "exec yes"), "msgPvReaderTooLarge_50", ""},
        {script("refuses", "exit 2"), "msgPvReaderRefused_50", ""},
        {script("fails", "exit 7"), "msgPvReaderStatus_50", "7"},
        {script("dies", "kill -SEGV $$"), "msgPvReaderSignal_50", "11"},
        {dir / "missing", "msgPvReaderStart_50", (dir / "missing").string() + ": No such file or directory"},
    };
    const fs::path workbook = fs::path(KOR_TEST_DATA_DIR) / "pv" / "privat_db.xls";
    for (const Case& c : cases) {
        const WorkbookCells cells = ReadWorkbookCells(c.reader, workbook, c.timeout, 4096);
        EXPECT_FALSE(cells.ok) << c.reader;
        EXPECT_EQ(cells.detail, c.detail) << c.reader;
        EXPECT_EQ(cells.detailValue, c.detailValue) << c.reader;
        EXPECT_TRUE(cells.rows.empty()) << c.reader;
    }
}

}  // namespace
}  // namespace kor::pv
