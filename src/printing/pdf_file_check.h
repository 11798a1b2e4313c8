#pragma once
// Whether a PDF file the printer wrote is whole. Qt's PDF engine does not report failed writes
// (a full disk, a file size limit): it counts the bytes it meant to write and records object
// positions from that count. A lost write therefore shows as a cross-reference table whose
// positions do not meet their objects, or as a file without its trailer. Checking every
// position finds any byte that did not reach the file.

#include <filesystem>
#include <string>

namespace kor::print {

// True when the file ends with the trailer, "startxref" names the start of the cross-reference
// table and every entry of that table names the start of its object. Otherwise false with
// what is wrong in reason.
bool isCompletePdf(const std::filesystem::path& file, std::string* reason);

}  // namespace kor::print
