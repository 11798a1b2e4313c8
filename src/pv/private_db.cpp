/*
 * Turns the first worksheet of the private workbook into modules. The cells come from
 * ReadWorkbookCells; each row from the second on is passed to ModuleFromRow. Rows holding formula
 * cells without a stored value are listed by cell and skipped, and rows ModuleFromRow refuses are
 * listed by number. CatalogueNotes turns a reading into its messages; CatalogueMessages and
 * CatalogueNoteSubject are derived from those messages.
 */
#include "pv/private_db.h"

#include "pv/workbook_cells.h"
#include "text/text_with.h"

namespace kor::pv {

namespace fs = std::filesystem;

CatalogueRead ReadPrivateDb(const fs::path& workbook) {
    CatalogueRead read;
    std::error_code error;
    // The error_code overload reports a file-system error as "not a regular file", so such a path
    // counts as Missing instead of throwing.
    if (!fs::is_regular_file(workbook, error)) {
        read.status = CatalogueStatus::Missing;
        return read;
    }
    // The workbook is read in a process of its own (see pv/workbook_cells.h).
    const WorkbookCells sheet = ReadWorkbookCells(WorkbookReaderPath(), workbook);
    // The status stays Unreadable, its default, with the reader's reason copied over.
    if (!sheet.ok) {
        read.detail = sheet.detail;
        read.detailValue = sheet.detailValue;
        return read;
    }
    read.status = CatalogueStatus::Read;
    // Row 0 holds the headings and is never read as a module.
    for (size_t row = 1; row < sheet.rows.size(); ++row) {
        ModuleRow cells;
        bool any = false;
        // Cells past kModuleValues are ignored, and a short row leaves its remaining values empty.
        for (size_t column = 0; column < kModuleValues && column < sheet.rows[row].size(); ++column) {
            cells[column] = sheet.rows[row][column];
            any |= !cells[column].empty();
        }
        bool unknown = false;
        // Only cells within the module columns of this row count. A valueless formula cell further
        // right neither names the row nor stops it.
        for (const CellAddress& cell : sheet.withoutValue) {
            if (cell.row != row || cell.column >= kModuleValues) continue;
            read.withoutValue.push_back(CellName(cell.row, cell.column));
            unknown = true;
        }
        // A row with an unknown value is left out without being counted as rejected; an all-empty
        // row is left out silently.
        if (unknown || !any) continue;
        if (std::optional<TPV_Modul> module = ModuleFromRow(cells)) {
            read.modules.push_back(std::move(*module));
        } else {
            // Row indices start at 0, so the third row, index 2, is reported as 3, as the
            // spreadsheet numbers it.
            read.rejectedRows.push_back(row + 1);
        }
    }
    return read;
}

std::vector<CatalogueMessage> CatalogueNotes(const CatalogueRead& read) {
    switch (read.status) {
        case CatalogueStatus::Missing: return {{"msgPvDbMissing_50", {}}};
        case CatalogueStatus::Unreadable: return {{"msgPvDbUnreadable_50", {}}};
        case CatalogueStatus::Read: break;
    }
    std::vector<CatalogueMessage> notes;
    if (!read.withoutValue.empty()) {
        std::string cells;
        // The cells are joined with ", ", for example "H3, J5".
        for (const std::string& cell : read.withoutValue) cells += (cells.empty() ? "" : ", ") + cell;
        notes.push_back({"msgPvDbNoStoredValue_50", cells});
    }
    if (!read.rejectedRows.empty()) {
        // Named by row, so the user finds them in the workbook.
        std::string rows;
        for (const size_t row : read.rejectedRows) rows += (rows.empty() ? "" : ", ") + std::to_string(row);
        notes.push_back({"msgPvDbOutOfRange_50", text::TextWith("msgPvDbRows_35", {rows})});
    }
    return notes;
}

std::vector<std::string> CatalogueMessages(const CatalogueRead& read) {
    std::vector<std::string> keys;
    for (const CatalogueMessage& note : CatalogueNotes(read)) keys.push_back(note.key);
    return keys;
}

std::string CatalogueNoteSubject(const CatalogueRead& read, const CatalogueMessage& note) {
    // The note's own value comes first. Missing and Unreadable notes carry none, so for them the
    // subject is `detail` filled in with `detailValue`.
    if (!note.value.empty()) return note.value;
    if (read.detail.empty()) return {};
    return text::TextWith(read.detail, {read.detailValue});
}

}  // namespace kor::pv
