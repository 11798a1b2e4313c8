/*
 * Converts between unsigned 32-bit numbers and upper-case hexadecimal text. IntToHex builds the
 * digits from the lowest nibble upward, and HexToInt folds in each hex digit while ignoring every
 * other character.
 */
#include "instrument/hex_text.h"

namespace kor::instrument {

std::string IntToHex(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value & 0xFU]);
        value >>= 4;
    } while (value != 0);
    // Only values 0 through 15 produce a single digit, so 0xA becomes "A" and is padded to "0A".
    // Larger values are never padded.
    if (out.size() < 2) out.insert(out.begin(), '0');
    return out;
}

std::uint32_t HexToInt(std::string_view text) {
    std::uint32_t value = 0;
    for (char c : text) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else {
            continue;
        }
        value = (value << 4) | digit;
    }
    return value;
}

}  // namespace kor::instrument
