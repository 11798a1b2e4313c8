#pragma once
// The flat results table: one header line and one line per function record of every
// measurement of the project, one column per measured quantity that occurs in the project.
// The PV analysis writes its tables with it.

#include <filesystem>
#include <string>
#include <vector>

#include "core/project.h"
#include "results/function_table.h"
#include "results/table_export.h"

namespace kor::results {

// One column of the table: a value member of a function record.
struct ResultsColumn {
    RecordId record;
    std::string member;  // member name in the record ("Uln", "Rlpe" ...)
    std::string unit;    // default unit as markup ("V", "#S258"); empty for none
};

// Every possible column, in the fixed order: records as they stand in the parse buffer, and
// within a record its value members in record order.
const std::vector<ResultsColumn>& AllResultsColumns();

// Header text of a column: function heading, two blanks, quantity, " [" unit "]" (a quantity
// without unit ends in a blank).
std::string ColumnLabel(const ResultsColumn& column);

// The table as text (UTF-8).
std::string ResultsTableText(const core::Project& project, Delimiter delimiter, EndOfLine endOfLine);

// Writes the table (Windows-1252, replaced atomically).
ExportResult WriteResultsTable(const std::filesystem::path& fileName, const core::Project& project, Delimiter delimiter,
                               EndOfLine endOfLine);

}  // namespace kor::results
