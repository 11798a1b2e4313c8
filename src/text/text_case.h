#pragma once
// Upper case for the letters names are written with: ASCII and the letters of Windows-1252
// (ä -> Ä, é -> É, ÿ -> Ÿ, š -> Š, œ -> Œ, ž -> Ž). ß and every other character stay as they are.

#include <string>
#include <string_view>

namespace kor::text {

std::string toUpper(std::string_view utf8);
// Equal after toUpper.
bool equalsIgnoreCaseText(std::string_view a, std::string_view b);

}  // namespace kor::text
