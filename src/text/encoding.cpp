#include "text/encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace kor::text {

namespace {
// Code points of bytes 0x80..0x9F in Windows-1252; the undefined ones map to themselves.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Letters of Latin Extended-A (U+0100..U+017F) without their marks, for text written in
// Windows-1252: "Č" becomes "C" rather than an unreadable "?". The letters that code page has
// (Œ, œ, Š, š, Ÿ, Ž, ž) are found in kHigh before this table is asked.
constexpr std::string_view kLatinExtendedBase =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiJjJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";
static_assert(kLatinExtendedBase.size() == 0x80);

struct StandIn {
    char32_t cp;
    std::string_view text;
};

// Readable forms of characters Windows-1252 lacks that result texts and names use: the Greek
// letters of the measured quantities by name, the ohm sign as the unit's name, signs of
// comparison as their ASCII pairs.
// clang-format off
constexpr StandIn kStandIns[] = {
    {0x0391, "Alpha"}, {0x0392, "Beta"}, {0x0393, "Gamma"}, {0x0394, "Delta"}, {0x0398, "Theta"},
    {0x039B, "Lambda"}, {0x03A0, "Pi"}, {0x03A3, "Sigma"}, {0x03A6, "Phi"}, {0x03A9, "Ohm"},
    {0x03B1, "alpha"}, {0x03B2, "beta"}, {0x03B3, "gamma"}, {0x03B4, "delta"}, {0x03B5, "epsilon"},
    {0x03B7, "eta"}, {0x03B8, "theta"}, {0x03BB, "lambda"}, {0x03BC, "\xB5"}, {0x03C0, "pi"},
    {0x03C1, "rho"}, {0x03C3, "sigma"}, {0x03C4, "tau"}, {0x03C6, "phi"}, {0x03C9, "omega"},
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2015, "-"}, {0x2032, "'"}, {0x2033, "\""},
    {0x2126, "Ohm"}, {0x2190, "<-"}, {0x2192, "->"}, {0x2212, "-"}, {0x221E, "inf"}, {0x2248, "~"},
    {0x2260, "<>"}, {0x2264, "<="}, {0x2265, ">="},
};
// clang-format on

// What a character Windows-1252 lacks is written as: a stand-in, the letter without its mark,
// nothing for a combining mark (its letter was written already), or its code point "[U+XXXX]"
// so that no character turns silently into another.
void appendStandIn(std::string& out, char32_t cp) {
    for (const StandIn& s : kStandIns) {
        if (s.cp == cp) {
            out += s.text;
            return;
        }
    }
    if (cp >= 0x0100 && cp <= 0x017F) {
        out += kLatinExtendedBase[cp - 0x0100];
        return;
    }
    if (cp >= 0x0300 && cp <= 0x036F) return;
    char code[16];
    std::snprintf(code, sizeof code, "[U+%04X]", static_cast<unsigned>(cp));
    out += code;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when it is malformed.
size_t decodeUtf8(std::string_view text, size_t i, char32_t& cp) {
    const auto b0 = static_cast<uint8_t>(text[i]);
    size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<uint8_t>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}
}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out += c;
        } else if (b < 0xA0) {
            appendUtf8(out, kHigh[b - 0x80]);
        } else {
            appendUtf8(out, b);
        }
    }
    return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b0 = static_cast<uint8_t>(utf8[i]);
        if (b0 < 0x80) {
            out += utf8[i++];
            continue;
        }
        char32_t cp = 0;
        const size_t len = decodeUtf8(utf8, i, cp);
        if (len == 0) {
            // Not UTF-8: a byte that came from a Windows-1252 text unconverted; kept as it is.
            out += utf8[i++];
            continue;
        }
        i += len;
        if (cp >= 0xA0 && cp <= 0xFF) {
            out += static_cast<char>(cp);
            continue;
        }
        bool mapped = false;
        for (size_t k = 0; k < kHigh.size() && !mapped; ++k) {
            if (kHigh[k] == cp) {
                out += static_cast<char>(0x80 + k);
                mapped = true;
            }
        }
        if (!mapped) appendStandIn(out, cp);
    }
    return out;
}

namespace {
// True when the text is UTF-8 and every character passes `accept`.
template <class Accept>
bool allCharacters(std::string_view utf8, Accept accept) {
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t len = decodeUtf8(utf8, i, cp);
        if (len == 0 || !accept(cp)) return false;
        i += len;
    }
    return true;
}
}  // namespace

bool isValidUtf8(std::string_view bytes) {
    return allCharacters(bytes, [](char32_t) { return true; });
}

namespace {
// The length a sequence announces by its first byte; 0 for a byte no sequence starts with.
size_t sequenceLength(char lead) {
    const auto b = static_cast<uint8_t>(lead);
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 0;
}
}  // namespace

void Utf8Check::add(std::string_view piece) {
    if (invalid_) return;
    if (!pending_.empty()) {
        const size_t length = sequenceLength(pending_[0]);
        const size_t take = std::min(length - pending_.size(), piece.size());
        pending_.append(piece.substr(0, take));
        piece.remove_prefix(take);
        if (pending_.size() < length) return;
        check(pending_);
        pending_.clear();
    }
    // A sequence that the piece's end cuts off waits for the next piece.
    size_t lead = piece.size();
    while (lead > 0 && piece.size() - lead < 4 && (static_cast<uint8_t>(piece[lead - 1]) & 0xC0) == 0x80) --lead;
    size_t cut = piece.size();
    if (lead > 0) {
        const size_t length = sequenceLength(piece[lead - 1]);
        if (length > 1 && piece.size() - (lead - 1) < length) cut = lead - 1;
    }
    check(piece.substr(0, cut));
    pending_.assign(piece.substr(cut));
}

void Utf8Check::check(std::string_view complete) {
    for (size_t i = 0; i < complete.size() && !invalid_;) {
        char32_t cp = 0;
        const size_t len = decodeUtf8(complete, i, cp);
        invalid_ = len == 0;
        multiByte_ |= len > 1;
        i += len;
    }
}

std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    const auto unit = [&](size_t i) {
        const auto first = static_cast<uint8_t>(bytes[i]);
        const auto second = static_cast<uint8_t>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 4 > bytes.size()) return std::nullopt;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(out, cp);
    }
    return out;
}

bool fitsWindows1252(std::string_view utf8) {
    return allCharacters(utf8, [](char32_t cp) {
        return cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) || std::find(kHigh.begin(), kHigh.end(), cp) != kHigh.end();
    });
}

std::string decodeDataFile(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return isValidUtf8(bytes) ? std::string(bytes) : cp1252ToUtf8(bytes);
}

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace kor::text
