#pragma once
// The seal of a completed inspection in project files: three lines of the object's block,
//   Seal_Completed: 2026-12-14 18:30:05
//   Seal_Tester: Max Muster
//   Seal_SHA256: 64 lower-case hexadecimal digits
// written after the settings lines. Older readers know none of these keys and skip the lines
// as unknown; no reader of an earlier format matches "Seal_" by its first characters. An item
// without a seal has none of these lines, so such files are written exactly as before.

#include <string>
#include <string_view>

#include "core/file_text.h"
#include "core/item.h"

namespace kor::core {

// Reads one line of an item block into the item's seal; false when it is no seal line.
bool readSealLine(std::string_view line, FileEncoding encoding, TStructItemData& item);

// The seal lines of an item (UTF-8, each ended by CR LF); nothing when it has no seal.
void appendSealLines(std::string& out, const TStructItemData& item);
// The "Seal_Completed" and "Seal_Tester" lines of a seal, as appendSealLines writes them.
void appendSealStampLines(std::string& out, const ProtocolSeal& seal);

}  // namespace kor::core
