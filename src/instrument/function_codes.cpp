/*
 * Reads the semicolon-separated lines the instruments send and moves their function lines onto one
 * shared set of function codes. RemapFunctionLine chooses rules by the family's protocol code. The
 * rules rewrite field 1 of an "F;" line, either by exact code swaps through ApplyChange or by
 * prefixing 5 and then splitting codes by their sub-function digit, always at fixed character
 * positions counted from 1. MeasurementName then names a function by code and sub-code from a
 * table in which the first matching row wins.
 */
#include "instrument/function_codes.h"

#include <charconv>

#include "text/catalogue.h"

namespace kor::instrument {

namespace {

// Character n of the line, counted from 1 as the instruments' documentation counts them.
char CharAt(const std::string& line, std::size_t n) { return n >= 1 && n <= line.size() ? line[n - 1] : '\0'; }

// Compares text at 1-based position from, and is false when the line is too short.
bool CharsAre(const std::string& line, std::size_t from, std::string_view text) {
    return line.size() >= from - 1 + text.size() && std::string_view(line).substr(from - 1, text.size()) == text;
}

// '\0' is excluded, so CharAt's marker for a position past the end never matches.
bool IsOneOf(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

// Field 1 is the function code: "F;56;3" gives "56".
std::string_view CodeOf(const std::string& line) { return LineField(line, 1); }

// Replaces everything from index 2 up to the next ';' or the end, which is the code of a line
// starting "F;": "F;13;4" with "71" becomes "F;71;4".
void ReplaceCode(std::string& line, std::string_view code) {
    const std::size_t end = line.find(';', 2);
    line.replace(2, (end == std::string::npos ? line.size() : end) - 2, code);
}

// Turns "F;6;2" into "F;56;2".
void PrefixFive(std::string& line) { line.insert(2, "5"); }

// Renumbering shared by the 51-54 instruments and (for their other codes) the 70-73 instruments:
// continuity "56" splits into 61 and 62 by its sub-function, 59 becomes 63 and the socket test 510 becomes 64.
void RulesOf51(std::string& line) {
    // The 5 comes first, so the tests see codes 56, 59 and 510, and character 6 is the
    // sub-function. "F;6;3" becomes "F;56;3" and then "F;61;3"; "F;10;1" becomes "F;510;1" and
    // then "F;64;1".
    PrefixFive(line);
    if (CharsAre(line, 3, "56") && IsOneOf(CharAt(line, 6), "2347")) {
        line.replace(2, 2, "61");
    } else if (CharsAre(line, 3, "59")) {
        line.replace(2, 2, "63");
    } else if (CharsAre(line, 3, "56") && IsOneOf(CharAt(line, 6), "56")) {
        line.replace(2, 2, "62");
    }
    if (CharsAre(line, 3, "510")) line.replace(2, 3, "64");
}

struct CodeChange {
    std::string_view from;
    std::string_view to;
};

// Matches the whole code exactly, and the first matching pair wins. It returns whether a swap was
// made, so callers can fall back to other rules.
bool ApplyChange(std::string& line, std::initializer_list<CodeChange> changes) {
    const std::string_view code = CodeOf(line);
    for (const CodeChange& change : changes) {
        if (code == change.from) {
            ReplaceCode(line, change.to);
            return true;
        }
    }
    return false;
}

}  // namespace

// The index counts from 0, the last field runs to the end, and a field past the last ';' is empty:
// in "F;56;3" field 1 is "56" and field 5 is empty.
std::string_view LineField(std::string_view line, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t semicolon = line.find(';', start);
        if (semicolon == std::string_view::npos) return {};
        start = semicolon + 1;
    }
    const std::size_t end = line.find(';', start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Gives -1 for an empty field, for trailing characters or for a value too large for int. A field
// reading "-1" also gives -1, and other negatives come through unchanged, which callers clamp to
// 0.
int FieldNumber(std::string_view field) {
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || field.empty()) return -1;
    return value;
}

// Lines not starting "F;", and protocol codes that are not numbers, leave the line unchanged.
std::string RemapFunctionLine(std::string line, std::string_view protocolCode) {
    if (!line.starts_with("F;")) return line;
    const int code = FieldNumber(protocolCode);
    if (code >= 51 && code <= 54) {
        RulesOf51(line);
    } else if (code == 55) {
        // Codes 13 and 12 are swapped; any other code starting with 7 gets a 3 after that digit,
        // so "F;7;1" becomes "F;73;1".
        if (!ApplyChange(line, {{"13", "71"}, {"12", "72"}}) && CharAt(line, 3) == '7') line.insert(3, "3");
    } else if (code == 70 || code == 72 || code == 73) {
        // Codes 11 to 14 are swapped first, and only codes left unswapped go through RulesOf51.
        if (!ApplyChange(line, {{"11", "65"}, {"12", "66"}, {"13", "68"}, {"14", "69"}})) RulesOf51(line);
    } else if (code == 75) {
        // Code 13 becomes 67; any other code starting with a digit from 1 to 8 gets a 5 in front,
        // so "F;4;2" becomes "F;54;2".
        if (!ApplyChange(line, {{"13", "67"}}) && IsOneOf(CharAt(line, 3), "12345678")) PrefixFive(line);
    } else if (code >= 80 && code <= 83) {
        // A one-character code, where character 4 is ';', gets a 5 in front, and longer codes are
        // swapped. The 56 split and the 59 rule follow, and 10 becomes 64 here by an exact swap
        // rather than through 510.
        if (CharAt(line, 4) == ';') {
            PrefixFive(line);
        } else {
            ApplyChange(line, {{"11", "65"}, {"13", "68"}, {"14", "69"}, {"16", "113"}});
        }
        if (CharsAre(line, 3, "56") && IsOneOf(CharAt(line, 6), "2347")) {
            line.replace(2, 2, "61");
        } else if (CharsAre(line, 3, "56") && IsOneOf(CharAt(line, 6), "56")) {
            line.replace(2, 2, "62");
        } else if (CharsAre(line, 3, "59")) {
            line.replace(2, 2, "63");
        }
        ApplyChange(line, {{"10", "64"}});
    } else if (code == 62) {
        ApplyChange(line, {{"1", "81"}, {"2", "80"}});
    }
    return line;
}

namespace {

// Marks a row that matches every sub-code; its subTo is then unused.
constexpr int kAnySub = -2;

struct NameRow {
    int code;
    int subFrom;  // kAnySub: every sub-code
    int subTo;
    const char* key;
    bool literal;           // key is shown as it is
    const char* middle;     // literal text after the key's text
    const char* secondKey;  // catalogue text after that
};

// clang-format off
constexpr NameRow kNames[] = {
    {40, 1, 1, "Rpe", true, "", nullptr},
    {40, 2, 2, "Rpe (rcd)", true, "", nullptr},
    {41, kAnySub, 0, "text528", false, "", nullptr},
    {51, kAnySub, 0, "Funct_VOLT", false, "", nullptr},
    {81, kAnySub, 0, "Funct_VOLT", false, "", nullptr},
    {52, 0, 0, "text304", false, "", nullptr},
    {52, 10, 15, "text304", false, "", nullptr},
    {52, 1, 1, "text304", false, " dU", nullptr},
    {52, 16, 21, "text304", false, " dU", nullptr},
    {53, 1, 1, "text305", false, "", nullptr},
    {53, 10, 12, "text305", false, "", nullptr},
    {53, 2, 2, "Funct_ZsRCD", false, "", nullptr},
    {53, 13, 15, "Funct_ZsRCD", false, "", nullptr},
    {54, 1, 1, "Funct_RCD-t", false, "", nullptr},
    {54, 13, 15, "Funct_RCD-t", false, "", nullptr},
    {54, 2, 2, "Funct_RCD-I", false, "", nullptr},
    {54, 16, 18, "Funct_RCD-I", false, "", nullptr},
    {54, 3, 3, "Funct_RCD-Auto", false, "", nullptr},
    {54, 19, 21, "Funct_RCD-Auto", false, "", nullptr},
    {54, 4, 4, "Funct_RCD-Uc", false, "", nullptr},
    {54, 10, 12, "Funct_RCD-Uc", false, "", nullptr},
    {55, 5, 5, "Funct_ISO_PV", false, "", nullptr},
    {55, kAnySub, 0, "Funct_R-ISO", false, "", nullptr},
    {56, 0, 0, "Funct_CONT", false, "", nullptr},
    {56, 1, 1, "Funct_R-LowOhm", false, "", nullptr},
    {57, kAnySub, 0, "text308", false, "", nullptr},
    {58, kAnySub, 0, "text309", false, "", nullptr},
    {61, kAnySub, 0, "Funct_CONT", false, "", nullptr},
    {62, kAnySub, 0, "Funct_CONT", false, "", nullptr},
    {63, kAnySub, 0, "text525", false, "", nullptr},
    {64, kAnySub, 0, "Funct_SOCKET", false, "", nullptr},
    {65, 1, 1, "Funct_POWER", false, "", nullptr},
    {65, 2, 2, "Funct_ENERGY", false, "", nullptr},
    {65, 3, 3, "Funct_HARMONICS", false, "", nullptr},
    {65, 6, 6, "Funct_SCOPE", false, "", nullptr},
    {66, 1, 1, "Funct_PANEL", false, "", nullptr},
    {66, 2, 2, "Funct_UoIsc", false, "", nullptr},
    {66, 3, 3, "Funct_INVERT", false, "", nullptr},
    {66, 4, 4, "Funct_ENV", false, "", nullptr},
    {66, 5, 5, "Funct_UI", false, "", nullptr},
    {67, 1, 1, "Funct_UIf", false, "  2 ", "Phase_15"},
    {67, 2, 2, "Funct_UIf", false, "  3 ", "Phase_15"},
    {68, kAnySub, 0, "Funct_ISFL", false, "", nullptr},
    {69, kAnySub, 0, "Funct_IMD-CHECK", false, "", nullptr},
    {71, kAnySub, 0, "Funct_CONTVOLT", false, "", nullptr},
    {72, kAnySub, 0, "Funct_STEPVOLT", false, "", nullptr},
    {73, 3, 4, "Funct_EARTH", false, "", nullptr},
    {80, kAnySub, 0, "Funct_RESIST", false, "", nullptr},
    {113, kAnySub, 0, "text313", false, "", nullptr},
    {116, kAnySub, 0, "Funct_DIAGN-TEST", false, "", nullptr},
};
// clang-format on

}  // namespace

// Rows are tried in table order, so a specific row ahead of an any-sub row wins: code 55 sub 5
// gives the Funct_ISO_PV text and every other sub-code of 55 gives the Funct_R-ISO text. Code 67
// sub 2 gives the Funct_UIf text, then "  3 ", then the Phase_15 text. With no matching row, as
// for code 56 sub 2, the name is empty.
std::string MeasurementName(int code, int subCode) {
    for (const NameRow& row : kNames) {
        if (row.code != code) continue;
        if (row.subFrom != kAnySub && (subCode < row.subFrom || subCode > row.subTo)) continue;
        std::string name = row.literal ? std::string(row.key) : text::Text(row.key);
        name += row.middle;
        if (row.secondKey != nullptr) name += text::Text(row.secondKey);
        return name;
    }
    return {};
}

}  // namespace kor::instrument
