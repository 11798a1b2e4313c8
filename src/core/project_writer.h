#pragma once
// Writing a project as a ".QTL" file (format version 7).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/project.h"

namespace kor::core {

struct WriteOptions {
    // The function code of the item's first function record, which decides whether its date
    // line is written. The results library plugs in its parser (it knows ProtVer); by default
    // the number after "F;" is taken (defaultFirstFunctionCode).
    std::function<int(const TStructItemData& item)> firstFunctionCode;
};

// Saves the project to target: the items are renumbered in tree order (ID 1..n, also in
// memory), the attachments folder follows the new IDs, and the modified flag is cleared.
// The file is written beside the target and renamed over it only once it is complete, so a
// failed save leaves the previous file untouched. On failure, *error (if given) receives the
// system's reason; the caller shows "msgWriteError_35". The project's path is not changed.
bool writeProject(Project& project, const std::filesystem::path& target, std::string* error = nullptr);
bool writeProject(Project& project, const std::filesystem::path& target, const WriteOptions& options,
                  std::string* error = nullptr);

// The bytes a save would write (Windows-1252, CR LF), with the same renumbering in memory;
// attachments and the modified flag are left alone.
std::string projectFileBytes(Project& project, const WriteOptions& options = {});

// The number after "F" (and its ";") up to the next ";" of the item's first function record
// (its first FP_String line beginning with "F"); -1 when it has none or the text is no number.
int defaultFirstFunctionCode(const TStructItemData& item);

// A function record as a save keeps it: a line of the item's "FP_String" list beginning with "F".
bool isFunctionRecord(std::string_view line);
// Whether any of an item's "FP_String" lines is a function record.
bool hasFunctionRecord(const std::vector<std::string>& lines);

// Whether a save keeps a result line of an item without function records (besideRecords false):
// only markup lines ("X…"); or of an item with them: markup lines (the presentation lines among
// them are made again from the records when the file is read) and the date and status lines
// ("D…", "A…").
bool resultLineKept(std::string_view line, bool besideRecords);

// Appends the lines of an item that a save writes between its "BID" line and its protocol
// numbers: "Name", "Type", "ProtVer", the result lines, function records and graph text, and the
// DE protocol lines of an object or board; Windows-1252 with CR LF, byte for byte as in the file.
void appendItemDataLines(std::string& out, const TStructItemData& item, const WriteOptions& options = {});

// An item as the file places it: its ID (position in tree order, from 1), the IDs of its parent
// (-1 for the top node) and previous sibling (-1 for a first child), and its level (from 1).
struct ItemLinks {
    const StructNode* node = nullptr;
    int32_t id = 0;
    int32_t pid = -1;
    int32_t bid = -1;
    int level = 1;
};
std::vector<ItemLinks> fileOrder(const StructTree& tree);

}  // namespace kor::core
