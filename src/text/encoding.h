#pragma once
// Text in memory is UTF-8; files on disk are Windows-1252. Conversion happens at the file boundary.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kor::text {

// Windows-1252 bytes to UTF-8. The five bytes that code page leaves undefined are kept as U+0081 etc.
std::string cp1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252. Characters the code page lacks are written in a readable form, never
// as '?': Greek letters by name ("rho"), the ohm sign as "Ohm", accented letters of Latin
// Extended-A without their accent ("Č" as "C"), "≥" as ">="; any other as "[U+XXXX]". Bytes
// that are no UTF-8 are kept as they are.
std::string utf8ToCp1252(std::string_view utf8);
bool isValidUtf8(std::string_view bytes);
// Data files are UTF-8; a file that is not valid UTF-8 is taken as Windows-1252. A leading BOM is dropped.
std::string decodeDataFile(std::string_view bytes);
// Reads a whole file as bytes; nullopt when it cannot be opened.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

}  // namespace kor::text
