#pragma once
// The cells of a workbook's first worksheet as texts, read by the separate program
// "kor-xls-reader" (.xls, .xlsx and .ods). Reading a workbook means parsing compressed and
// nested outside data with libraries (liborcus, zlib, an XML parser) that were not written to
// withstand a crafted file, so no workbook is parsed inside the program: the reader runs in a
// process of its own, bounded in time and output, and whatever a workbook does to it, the
// program gets the rows or a reason.
//
// Between the two, one line a worksheet row, its cells separated by tabs; a backslash, tab,
// line feed or carriage return inside a cell is written as \\, \t, \n or \r, and a formula
// cell whose workbook stores no value for it as \= (no cell text encodes so). A reader that
// refuses a workbook writes one line instead: the catalogue key of its reason and, after a tab,
// what stands for the key's "%1".

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kor::pv {

using CellRow = std::vector<std::string>;

// `withoutValue`: the columns of the formula cells without a stored value.
std::string EncodeCellRow(const CellRow& cells, const std::vector<size_t>& withoutValue = {});
// Such cells decode as empty texts; their columns are added to `withoutValue` when given.
CellRow DecodeCellRow(std::string_view line, std::vector<size_t>* withoutValue = nullptr);

// A cell as the user finds it in the spreadsheet: "H3" for row 2, column 7 (counted from 0).
std::string CellName(size_t row, size_t column);

struct CellAddress {
    size_t row = 0;
    size_t column = 0;
    bool operator==(const CellAddress&) const = default;
};

struct WorkbookCells {
    bool ok = false;
    std::vector<CellRow> rows;  // from the worksheet's first row on
    std::vector<CellAddress> withoutValue;  // formula cells whose workbook stores no value
    std::string detail;         // catalogue key: why the workbook could not be read
    std::string detailValue;    // what stands for its "%1"
};

// The reader program: $KOR_XLS_READER when set, else "kor-xls-reader" beside the running program,
// else the installed one in ../libexec/kor-software.
std::filesystem::path WorkbookReaderPath();

// Runs `reader WORKBOOK` and collects its rows. The reader is stopped and nothing is returned
// after `timeout`, or when it writes more than `maxBytes`; a reader that fails or dies gives
// the reason in `detail` (a catalogue key) and `detailValue`.
WorkbookCells ReadWorkbookCells(const std::filesystem::path& reader, const std::filesystem::path& workbook,
                                std::chrono::milliseconds timeout = std::chrono::seconds(30),
                                std::size_t maxBytes = std::size_t{64} << 20);

// Exit statuses of the reader.
inline constexpr int kReaderOk = 0;
inline constexpr int kReaderUsage = 1;
inline constexpr int kReaderRefused = 2;  // the workbook cannot be read; its reason on stdout
inline constexpr int kReaderWriteFailed = 3;

// The reasons a reader may give for a refused workbook (catalogue keys); any other answer
// counts as a reader failure.
inline constexpr const char* kReaderReasons[] = {
    "msgPvDbNoWorkbook_50",     "msgPvDbDamagedHeader_50",  "msgPvDbDamagedTable_50",  "msgPvDbDamagedDirectory_50",
    "msgPvDbDamagedEntry_50",   "msgPvDbDamagedStream_50",  "msgPvDbNoWorksheet_50",   "msgPvDbOldExcel_50",
    "msgPvDbEncrypted_50",      "msgPvDbDamagedRecords_50", "msgPvDbDamagedCell_50",   "msgPvDbDamagedPackage_50",
    "msgPvDbTooManyRows_50",
};

}  // namespace kor::pv
