#pragma once
// Hexadecimal numbers as the instrument writes them in record lines and structure commands.

#include <cstdint>
#include <string>
#include <string_view>

namespace kor::instrument {

// Upper-case hexadecimal with at least two digits: 5 -> "05", 0x1A2B -> "1A2B".
std::string IntToHex(std::uint32_t value);
// Reads the hexadecimal digits of text, skipping every other character ("1a-2B" -> 0x1A2B).
// Digits beyond 32 bits shift the oldest ones out.
std::uint32_t HexToInt(std::string_view text);

}  // namespace kor::instrument
