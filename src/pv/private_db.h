#pragma once
// The private module database: a spreadsheet workbook (.xls, .xlsx or .ods) whose first
// worksheet lists one module per row under a row of headings. It is read in a process of its
// own (pv/workbook_cells.h), so no spreadsheet program needs to be installed and no damaged
// workbook can bring the program down.

#include <filesystem>
#include <string>
#include <vector>

#include "pv/pv_module.h"

namespace kor::pv {

enum class CatalogueStatus { Read, Missing, Unreadable };

struct CatalogueRead {
    CatalogueStatus status = CatalogueStatus::Unreadable;
    std::vector<TPV_Modul> modules;  // the accepted rows, in workbook order
    // Rows that failed a rejecting check, by their numbers as the spreadsheet shows them (from 1).
    std::vector<size_t> rejectedRows;
    // Formula cells ("H3") whose workbook stores no value for them; their rows are not read
    // (and not counted as rejected: their values are unknown, not out of range).
    std::vector<std::string> withoutValue;
    std::string detail;       // catalogue key: why the workbook could not be read
    std::string detailValue;  // what stands for its "%1"
};

// Reads every row from the second on. Rows without any cell text are passed over.
CatalogueRead ReadPrivateDb(const std::filesystem::path& workbook);

// A message of a reading: a catalogue key and what it concerns (the cells named, or empty).
struct CatalogueMessage {
    std::string key;
    std::string value;
    bool operator==(const CatalogueMessage&) const = default;
};

// The messages of a reading, in the order they are shown; none for a clean read. Why an
// unreadable workbook cannot be read is in `detail` and `detailValue`.
std::vector<CatalogueMessage> CatalogueNotes(const CatalogueRead& read);
// Their keys alone.
std::vector<std::string> CatalogueMessages(const CatalogueRead& read);
// What a message of the reading concerns, in the user's words: the cells it names, or for an
// unreadable workbook the reason (the catalogue text of `detail`); empty when it has neither.
std::string CatalogueNoteSubject(const CatalogueRead& read, const CatalogueMessage& note);

}  // namespace kor::pv
