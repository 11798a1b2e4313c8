#pragma once
// What the result commands of kor-cli share: reading a project with its presentation lines
// regenerated (as the program reads it), and the separator switches of the text exports.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/project.h"
#include "results/table_export.h"
#include "results/table_rows.h"

namespace kor::cli {

// Reads the file and builds the result lines of every measurement; on failure prints the
// reason as one line to stderr. With datesOnly each measurement keeps of its rebuilt lines only
// the data lines (its date line among them), which is all the flat results table reads.
bool loadProjectWithResults(const std::filesystem::path& file, core::Project& project, bool datesOnly = false);

std::optional<results::Detail> parseDetail(std::string_view text);       // "full", "medium", "low"
std::optional<int32_t> parseId(std::string_view text);                   // an item ID
std::optional<results::Delimiter> parseDelimiter(std::string_view text);  // "tab", "semicolon"
std::optional<results::EndOfLine> parseEndOfLine(std::string_view text);  // "crlf", "cr", "lf"

// Prints the write-error message with the system's reason and returns kExitFileError.
int writeFailed(const std::string& reason);

}  // namespace kor::cli
