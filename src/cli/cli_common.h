#pragma once
// What every kor-cli command shares: exit codes, help and usage output, the text catalogue,
// reading a project file with a one-line message on failure.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/project.h"
#include "core/project_reader.h"

namespace kor::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;      // wrong arguments; the usage goes to stderr
inline constexpr int kExitFileError = 2;  // a file that cannot be read (or written)
// kor-cli download only:
inline constexpr int kExitInstrument = 3;  // no instrument, the wrong one, or a failed transfer: nothing written
inline constexpr int kExitIncomplete = 4;  // incomplete or partly corrupted: the project of what arrived is written
inline constexpr int kExitNoData = 5;      // the instrument holds no measurements: nothing written
// kor-cli verify only:
inline constexpr int kExitSealChanged = 6;   // a completed object changed after completion
inline constexpr int kExitNotCompleted = 7;  // no object (of those asked for) is completed

// A message on one line: the catalogue's line breaks become blanks.
std::string oneLine(std::string text);

// The catalogue text of key with "%1" replaced by arg.
std::string textWith(std::string_view key, std::string_view arg);
// The catalogue text of key with "%1", "%2", ... replaced by the arguments in order.
std::string textWith(std::string_view key, std::initializer_list<std::string_view> args);

// True when the arguments ask for the command's help.
bool wantsHelp(const std::vector<std::string>& args);
// Prints the usage line (and the help text, when given) to stdout and returns kExitOk.
int printHelp(std::string_view usageKey, std::string_view helpKey = {});
// Prints the wrong-arguments message and the usage line to stderr and returns kExitUsage.
int usageError(std::string_view usageKey);

// The arguments of a command that takes one file and an optional "--json". False for a
// missing file, a second file or any other option.
bool parseFileAndJsonFlag(const std::vector<std::string>& args, std::string& file, bool& json);

// Prints why a project file could not be read, or each warning of a file that was read, one
// line each to stderr; true when it was read.
bool reportRead(const core::ReadResult& result);

// Reads a project file; on failure prints the reason as one line to stderr, and the warnings of
// a file read with warnings (which leaves the exit code alone).
bool loadProject(const std::filesystem::path& file, core::Project& project, core::ReadResult& result);

// The name of a kind for output: its default name from the catalogue, or its code.
std::string kindText(int32_t type);

// The data folder (KOR_DATA_DIR, else <exe dir>/../share/kor-software) and the catalogue of the
// language named by KOR_LANGUAGE ("DEUTSCH" by default, "ENGLISH").
std::filesystem::path dataFolder();
void loadCatalogue();

}  // namespace kor::cli
