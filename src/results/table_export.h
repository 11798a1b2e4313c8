#pragma once
// The text export of the result table: every table row, all columns, rendered into the
// clipboard grid and written with the chosen delimiter and end-of-line text, exactly as a copy
// of the whole table would read with those separators. The file is Windows-1252 and replaced
// atomically: a failed export leaves an existing file as it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tree.h"
#include "results/table_rows.h"

namespace kor::results {

enum class Delimiter : uint8_t { Tab, Semicolon };
enum class EndOfLine : uint8_t { CrLf, Cr, Lf };

std::string_view DelimiterText(Delimiter delimiter);
std::string_view EndOfLineText(EndOfLine endOfLine);

struct ExportOptions {
    Delimiter delimiter = Delimiter::Tab;
    EndOfLine endOfLine = EndOfLine::CrLf;
    Detail detail = Detail::Full;
};

// Builds a measurement's result lines (the project reader's item hook).
using LineBuilder = std::function<void(core::TStructItemData& item, bool& newFunctionFound)>;

// The whole table as text (UTF-8): grid rows joined by the end-of-line text, none after the last.
std::string TableText(const std::vector<const core::StructNode*>& measurements, const ExportOptions& options);

struct ExportResult {
    bool ok = false;
    std::string error;  // the system's reason when !ok
};

// Writes the table listing `measurements` to fileName. With buildLines (a project read without
// its presentation lines) each measurement's lines are built for its row only, from a copy of
// its result lines and function records, so the lines of the whole project never stand in
// memory at once.
ExportResult ExportTable(const std::filesystem::path& fileName,
                         const std::vector<const core::StructNode*>& measurements, const ExportOptions& options,
                         const LineBuilder& buildLines = {});

}  // namespace kor::results
