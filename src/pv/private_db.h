#pragma once
// The private module database: a spreadsheet workbook (.xls) whose first worksheet lists one
// module per row under a row of headings. It is read with FreeXL, in a process of its own
// (pv/workbook_cells.h), so no spreadsheet program needs to be installed and no damaged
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
    int rejected = 0;                // rows that failed a rejecting check
    std::string detail;              // catalogue key: why the workbook could not be read
    std::string detailValue;         // what stands for its "%1"
};

// Reads every row from the second on. Rows without any cell text are passed over.
CatalogueRead ReadPrivateDb(const std::filesystem::path& workbook);

// The messages of a reading, in the order they are shown (catalogue keys); none for a clean read.
std::vector<std::string> CatalogueMessages(const CatalogueRead& read);

}  // namespace kor::pv
