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
// Every character of the UTF-8 text has a byte of its own in Windows-1252 (utf8ToCp1252 writes it
// back unchanged).
bool fitsWindows1252(std::string_view utf8);

// Checks a text handed over in pieces (a file read in chunks) for valid UTF-8; a sequence may be
// split between two pieces.
class Utf8Check {
public:
    void add(std::string_view piece);
    // Valid once every piece was added: nothing malformed and no sequence left open.
    bool valid() const { return !invalid_ && pending_.empty(); }
    // Some character took more than one byte (text that is not plain ASCII).
    bool multiByte() const { return multiByte_; }

private:
    void check(std::string_view complete);

    std::string pending_;  // the start of a sequence that the next piece completes
    bool invalid_ = false;
    bool multiByte_ = false;
};

// UTF-16 (little- or big-endian, without its byte-order mark) to UTF-8; nullopt for an odd
// number of bytes or a surrogate without its pair.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool bigEndian);
// Data files are UTF-8; a file that is not valid UTF-8 is taken as Windows-1252. A leading BOM is dropped.
std::string decodeDataFile(std::string_view bytes);
// Reads a whole file as bytes; nullopt when it cannot be opened.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

}  // namespace kor::text
