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

// One column of the table: a measured quantity of a function record.
struct ResultsColumn {
    RecordId record;
    std::string quantity;  // "Uln", "U21", "R L1N" ...: the member name unless the table renames it
    std::string unit;      // default unit as markup ("V", "#S258"); empty for none
};

// Every possible column, in the fixed order: records as they stand in the parse buffer; within
// the voltage and insulation records the order and labels the table has always had (voltages,
// then frequency; R, Um, Uiso, the conductor resistances, PI, DAR, R60, and no limit column),
// within every other record its value members in record order.
const std::vector<ResultsColumn>& AllResultsColumns();

// Header text of a column: function heading, two blanks, quantity, " [" unit "]" (a quantity
// without unit ends in a blank).
std::string ColumnLabel(const ResultsColumn& column);

// The table as text (UTF-8). Writing it streams the same text a piece at a time.
std::string ResultsTableText(const core::Project& project, Delimiter delimiter, EndOfLine endOfLine);

// Writes the table (Windows-1252, replaced atomically).
ExportResult WriteResultsTable(const std::filesystem::path& fileName, const core::Project& project, Delimiter delimiter,
                               EndOfLine endOfLine);

}  // namespace kor::results
