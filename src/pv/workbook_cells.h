#pragma once
// The cells of a workbook's first worksheet as texts, read by the separate program
// "kor-xls-reader". FreeXL, the library that reads .xls files, is not safe on a damaged or
// crafted workbook (it reads past its buffers and frees pointers it never allocated), so it
// never runs inside the program: the reader runs in a process of its own, and whatever a
// workbook does to it, the program gets the rows or a reason.
//
// Between the two, one line a worksheet row, its cells separated by tabs; a backslash, tab,
// line feed or carriage return inside a cell is written as \\, \t, \n or \r.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kor::pv {

using CellRow = std::vector<std::string>;

std::string EncodeCellRow(const CellRow& cells);
CellRow DecodeCellRow(std::string_view line);

struct WorkbookCells {
    bool ok = false;
    std::vector<CellRow> rows;  // from the worksheet's first row on
    std::string detail;         // catalogue key: why the workbook could not be read
    std::string detailValue;    // what stands for its "%1"
};

// The reader program: $KOR_XLS_READER when set, else "kor-xls-reader" beside the running program.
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
inline constexpr int kReaderRefused = 2;  // FreeXL could not read the workbook
inline constexpr int kReaderWriteFailed = 3;

}  // namespace kor::pv
