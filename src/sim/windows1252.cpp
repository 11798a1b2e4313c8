/*
 * Converts between UTF-8 and the Windows-1252 bytes of the instrument, one character at a time.
 * kHighControls serves both directions for bytes 0x80..0x9F, and every other byte stands for the
 * code point of the same value. A character the code page cannot hold, and malformed input,
 * becomes a single "?".
 */
#include "sim/windows1252.h"

#include <array>
#include <cstdint>

namespace kor::sim {
namespace {

// Code points of bytes 0x80..0x9F in Windows-1252 (0 where the code page leaves the byte unused).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Code points below 0x80 and from 0xA0 to 0xFF are written as the byte of the same value. Any
// other is searched in the table, and its index i gives byte 0x80 + i. Unused slots are skipped,
// so a code point of 0 can never match one.
char toByte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(static_cast<unsigned char>(cp));
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

std::string utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0U) == 0xC0U) {
            length = 2;
            cp = lead & 0x1FU;
        } else if ((lead & 0xF0U) == 0xE0U) {
            length = 3;
            cp = lead & 0x0FU;
        } else if ((lead & 0xF8U) == 0xF0U) {
            length = 4;
            cp = lead & 0x07U;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // A sequence cut off by the end of the input yields one "?" and ends the loop, so its
        // remaining bytes are not copied.
        if (i + static_cast<std::size_t>(length) > utf8.size()) {
            out += '?';
            break;
        }
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0U) != 0x80U) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3FU);
        }
        // Only the lead byte is consumed, so the byte that failed is looked at again as a possible
        // lead.
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += toByte(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        char32_t cp = byte;
        if (byte >= 0x80 && byte < 0xA0) cp = kHighControls[byte - 0x80U] != 0 ? kHighControls[byte - 0x80U] : U'?';
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0U | (cp >> 6));
            out += static_cast<char>(0x80U | (cp & 0x3FU));
        } else {
            out += static_cast<char>(0xE0U | (cp >> 12));
            out += static_cast<char>(0x80U | ((cp >> 6) & 0x3FU));
            out += static_cast<char>(0x80U | (cp & 0x3FU));
        }
    }
    return out;
}

}  // namespace kor::sim
