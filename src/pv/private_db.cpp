#include "pv/private_db.h"

#include <freexl.h>

#include <charconv>

#include "pv/compound_file.h"

namespace kor::pv {

namespace fs = std::filesystem;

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

CatalogueRead ReadPrivateDb(const fs::path& workbook) {
    CatalogueRead read;
    std::error_code error;
    if (!fs::is_regular_file(workbook, error)) {
        read.status = CatalogueStatus::Missing;
        return read;
    }
    // FreeXL reads past its buffers on a damaged directory; such a workbook is refused first.
    if (!CompoundDirectoryIsSound(workbook, &read.detail)) return read;
    Workbook book;
    int code = freexl_open(workbook.c_str(), &book.handle);
    if (code != FREEXL_OK) {
        book.handle = nullptr;
        read.detail = "FreeXL " + std::to_string(code);
        return read;
    }
    unsigned rows = 0;
    unsigned short columns = 0;
    if ((code = freexl_select_active_worksheet(book.handle, 0)) != FREEXL_OK ||
        (code = freexl_worksheet_dimensions(book.handle, &rows, &columns)) != FREEXL_OK) {
        read.detail = "FreeXL " + std::to_string(code);
        return read;
    }
    read.status = CatalogueStatus::Read;
    for (unsigned row = 1; row < rows; ++row) {
        ModuleRow cells;
        bool any = false;
        for (unsigned short column = 0; column < kModuleValues && column < columns; ++column) {
            cells[column] = cellText(book.handle, row, column);
            any |= !cells[column].empty();
        }
        if (!any) continue;
        if (std::optional<TPV_Modul> module = ModuleFromRow(cells)) {
            read.modules.push_back(std::move(*module));
        } else {
            ++read.rejected;
        }
    }
    return read;
}

std::vector<std::string> CatalogueMessages(const CatalogueRead& read) {
    switch (read.status) {
        case CatalogueStatus::Missing: return {"msgPvDbMissing_50"};
        case CatalogueStatus::Unreadable: return {"msgPvDbUnreadable_50"};
        case CatalogueStatus::Read: break;
    }
    if (read.rejected > 0) return {"msgPvDbOutOfRange_50"};
    return {};
}

}  // namespace kor::pv
