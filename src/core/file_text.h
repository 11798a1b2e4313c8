#pragma once
// Text at the project-file boundary: Windows-1252 on disk, UTF-8 in memory. Most lines are
// plain ASCII, which both encodings share, so those are copied without conversion. A project
// file that an editor saved as UTF-8 is read as UTF-8; every save writes Windows-1252.

#include <string>
#include <string_view>

#include "text/encoding.h"

namespace kor::core {

inline bool isAscii(std::string_view bytes) {
    unsigned char any = 0;
    for (const char c : bytes) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

inline std::string fromFileText(std::string_view cp1252) {
    return isAscii(cp1252) ? std::string(cp1252) : text::cp1252ToUtf8(cp1252);
}

enum class FileEncoding { Windows1252, Utf8 };

// A line of a file in the given encoding, as UTF-8 (a UTF-8 file was checked whole before).
inline std::string fromFileText(std::string_view bytes, FileEncoding encoding) {
    return encoding == FileEncoding::Utf8 ? std::string(bytes) : fromFileText(bytes);
}

inline void appendFileText(std::string& out, std::string_view utf8) {
    if (isAscii(utf8)) {
        out += utf8;
    } else {
        out += text::utf8ToCp1252(utf8);
    }
}

}  // namespace kor::core
