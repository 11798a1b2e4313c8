#pragma once

#include <string>
#include <string_view>

namespace kor::sim {

// The instrument talks in Windows-1252; scenario files are UTF-8. Characters that the code page
// cannot show, and malformed UTF-8, become "?".
std::string utf8ToWindows1252(std::string_view utf8);
// What the host sends, back to UTF-8 (bytes the code page leaves unused become "?").
std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace kor::sim
