// kor-xls-reader WORKBOOK: writes the cells of the workbook's first worksheet to standard
// output as text, one line a row (the format of pv/workbook_cells.h). The program starts it for
// every workbook it reads, so that FreeXL, which is not safe on damaged workbooks, runs in this
// process and not in the program's.
#include <freexl.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "pv/workbook_cells.h"

namespace {

struct Workbook {
    const void* handle = nullptr;
    ~Workbook() {
        if (handle != nullptr) freexl_close(handle);
    }
};

// A cell as the spreadsheet shows its value: numbers in their shortest exact form.
std::string cellText(const void* handle, unsigned row, unsigned short column) {
    FreeXL_CellValue cell;
    if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK) return {};
    char buffer[64];
    switch (cell.type) {
        case FREEXL_CELL_INT: return std::to_string(cell.value.int_value);
        case FREEXL_CELL_DOUBLE: {
            const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, cell.value.double_value);
            return error == std::errc() ? std::string(buffer, end) : std::string();
        }
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: return cell.value.text_value != nullptr ? std::string(cell.value.text_value) : std::string();
        default: return {};
    }
}

}  // namespace

// In a build with the leak checker: FreeXL 1.0.6 keeps a table it never frees when a crafted
// workbook repeats it. The process ends right after, and a leak report would turn a readable
// workbook into a failed read.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfreexl\n"; }

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kor-xls-reader WORKBOOK.xls\n", stderr);
        return kor::pv::kReaderUsage;
    }
    Workbook book;
    if (freexl_open(argv[1], &book.handle) != FREEXL_OK) {
        book.handle = nullptr;
        return kor::pv::kReaderRefused;
    }
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(book.handle, &rows, &columns) != FREEXL_OK) {
        return kor::pv::kReaderRefused;
    }
    for (unsigned row = 0; row < rows; ++row) {
        kor::pv::CellRow cells;
        for (unsigned short column = 0; column < columns; ++column) cells.push_back(cellText(book.handle, row, column));
        const std::string line = kor::pv::EncodeCellRow(cells) + '\n';
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) return kor::pv::kReaderWriteFailed;
    }
    return std::fflush(stdout) == 0 ? kor::pv::kReaderOk : kor::pv::kReaderWriteFailed;
}
