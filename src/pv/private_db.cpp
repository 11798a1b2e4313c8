#include "pv/private_db.h"

#include "pv/compound_file.h"
#include "pv/workbook_cells.h"

namespace kor::pv {

namespace fs = std::filesystem;

CatalogueRead ReadPrivateDb(const fs::path& workbook) {
    CatalogueRead read;
    std::error_code error;
    if (!fs::is_regular_file(workbook, error)) {
        read.status = CatalogueStatus::Missing;
        return read;
    }
    // A damaged directory is refused here with its reason (the reader would only die on it).
    if (!CompoundDirectoryIsSound(workbook, &read.detail)) return read;
    // The workbook is read in a process of its own (see pv/workbook_cells.h).
    const WorkbookCells sheet = ReadWorkbookCells(WorkbookReaderPath(), workbook);
    if (!sheet.ok) {
        read.detail = sheet.detail;
        read.detailValue = sheet.detailValue;
        return read;
    }
    read.status = CatalogueStatus::Read;
    for (size_t row = 1; row < sheet.rows.size(); ++row) {
        ModuleRow cells;
        bool any = false;
        for (size_t column = 0; column < kModuleValues && column < sheet.rows[row].size(); ++column) {
            cells[column] = sheet.rows[row][column];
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
