/*
 * Turns archive entry names into UTF-8 and compares names without regard to case. A name neither
 * flagged as UTF-8 nor valid UTF-8 is read in CP850 or CP1252. The comparison walks both names
 * code point by code point and folds ASCII and Latin-1 capitals.
 */
#include "core/packed_project_names.h"

#include <array>
#include <cstdint>

#include "text/encoding.h"

namespace kor::core::packed {

namespace {

// CP850 bytes 0x80..0xFF in UTF-8 (0xF0 is the soft hyphen, 0xFF the no-break space).
// clang-format off
constexpr std::array<std::string_view, 128> kCp850 = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "ø", "£", "Ø", "×", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "®", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "Á", "Â", "À", "©", "╣", "║", "╗", "╝", "¢", "¥", "┐",
    "└", "┴", "┬", "├", "─", "┼", "ã", "Ã", "╚", "╔", "╩", "╦", "╠", "═", "╬", "¤",
    "ð", "Ð", "Ê", "Ë", "È", "ı", "Í", "Î", "Ï", "┘", "┌", "█", "▄", "¦", "Ì", "▀",
    "Ó", "ß", "Ô", "Ò", "õ", "Õ", "µ", "þ", "Þ", "Ú", "Û", "Ù", "ý", "Ý", "¯", "´",
    "\u00AD", "±", "‗", "¾", "¶", "§", "÷", "¸", "°", "¨", "·", "¹", "³", "²", "■", "\u00A0",
};
// clang-format on

std::string cp850ToUtf8(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Each byte of 0x80 or above becomes the UTF-8 text at index byte - 0x80. Lower bytes
            // are copied as they are.
            out += kCp850[byte - 0x80];
        }
    }
    return out;
}

// The next code point of valid UTF-8 (the names compared here are UTF-8 already); an invalid
// byte stands for itself.
char32_t nextCodePoint(std::string_view text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    // The length comes from the lead byte alone: below 0x80 one byte, below 0xE0 two, below 0xF0
    // three, otherwise four.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off by the end gives the lead byte alone and moves on by one byte.
    if (length == 1 || pos + length > text.size()) {
        ++pos;
        return lead;
    }
    // The mask keeps 5, 4 or 3 payload bits. For C3 A9, (0x03 << 6) | 0x29 gives 0xE9.
    char32_t c = lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += length;
    return c;
}

char32_t folded(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    // Latin-1 capitals U+00C0..U+00DE move up by 0x20, skipping U+00D7, so 0xC4 becomes 0xE4.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    return c;
}

}  // namespace

// A name flagged as UTF-8 is taken as it is. An unflagged name that is already valid UTF-8 is also
// kept.
bool NeedsCodePage(std::string_view raw, bool flaggedUtf8) { return !flaggedUtf8 && !text::isValidUtf8(raw); }

std::string EntryNameUtf8(std::string_view raw, bool flaggedUtf8, LegacyCodePage page) {
    if (!NeedsCodePage(raw, flaggedUtf8)) return std::string(raw);
    return page == LegacyCodePage::Oem850 ? cp850ToUtf8(raw) : text::cp1252ToUtf8(raw);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (folded(nextCodePoint(a, i)) != folded(nextCodePoint(b, j))) return false;
    }
    // Both names must end together, so "haus" does not match "haus.qtl".
    return i == a.size() && j == b.size();
}

}  // namespace kor::core::packed
