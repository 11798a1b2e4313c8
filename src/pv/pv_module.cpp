/*
 * Turns a workbook row into a TPV_Modul by running kChecks over ten numeric values in order. Each
 * value is normalized, replaced by a default, or makes the row rejected. The transfer text is
 * built from the row's non-empty cells. ModuleFromInstrumentRecord reads the module records an
 * instrument sends, and InstrumentModuleLine writes a module in that same field order.
 */
#include "pv/pv_module.h"

#include <charconv>
#include <cstdio>

namespace kor::pv {

namespace {

// The checked values of the workbook: column (1-based), range, and what replaces a value
// that is empty, unreadable or out of range.
enum class Default { Reject, Text, HalfOfValue8, OfValue7 };

// `value` is the 1-based column, so the value is Values[value - 1]; low and high are inclusive
// bounds.
struct ValueCheck {
    size_t value;
    double low;
    double high;
    bool twoDecimals;
    Default replacement;
    std::string_view text;  // for Default::Text
};

// clang-format off
constexpr ValueCheck kChecks[] = {
    {4,  1,     2000,   true,  Default::Reject,       {}},
    {5,  1,     999,    true,  Default::Reject,       {}},
    {6,  0.01,  15,     true,  Default::Reject,       {}},
    {7,  1,     999,    true,  Default::Reject,       {}},
    {8,  0.01,  15,     true,  Default::Reject,       {}},
    {9,  1,     99,     false, Default::Text,         "42.0"},
    {10, -5,    300,    false, Default::HalfOfValue8, {}},
    {11, -5,    -0.001, false, Default::OfValue7,     {}},
    {12, -5,    0.999,  false, Default::Text,         "-0.440"},
    {13, 0.01,  9.99,   false, Default::Text,         "0.50"},
};
// clang-format on

constexpr double kValue10PerValue8 = 0.5;
// Defaults derived from other values: value 10 is 0.5 × value 8, and value 11 is -0.0035 × value
// 7. A value 7 of "40.00" gives "-0.14" for value 11.
constexpr double kValue11PerValue7 = -0.0035;

// Only spaces and tabs are trimmed.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string withPoints(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == ',') c = '.';
    }
    return out;
}

// Splits on ';' with no quoting. "M;a;" gives "M", "a" and an empty last field; an empty record
// gives one empty field.
std::vector<std::string_view> fields(std::string_view record) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t semi = record.find(';', start);
        if (semi == std::string_view::npos) {
            out.push_back(record.substr(start));
            return out;
        }
        out.push_back(record.substr(start, semi - start));
        start = semi + 1;
    }
}

}  // namespace

std::optional<double> ModuleNumber(std::string_view text) {
    // Commas become points and a leading '+' is skipped, because from_chars does not take it. The
    // whole text must parse: " 3,5 " gives 3.5, but "3.5V" gives nullopt.
    const std::string number = withPoints(trimmed(text));
    if (number.empty()) return std::nullopt;
    const char* first = number.data();
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

// Fixed notation with two decimals: 8.4 gives "8.40".
std::string TwoDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// At most seven significant digits in the shorter of fixed or exponent form: 0.5 × 8.40 gives
// "4.2".
std::string GeneralSeven(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", value);
    return buffer;
}

std::optional<TPV_Modul> ModuleFromRow(const ModuleRow& row) {
    TPV_Modul module;
    module.Values = row;
    for (const ValueCheck& check : kChecks) {
        std::string& value = module.Values[check.value - 1];
        std::optional<double> number = ModuleNumber(value);
        // The rounded text is read back, so the range check sees what is stored: 0.004 becomes
        // "0.00" and fails a low bound of 0.01.
        if (number && check.twoDecimals) {
            value = TwoDecimals(*number);
            number = ModuleNumber(value);
        } else if (number) {
            // Other readable values keep their digits but lose surrounding blanks and get points
            // for commas.
            value = withPoints(trimmed(value));
        }
        if (number && *number >= check.low && *number <= check.high) continue;
        switch (check.replacement) {
            case Default::Reject: return std::nullopt;
            case Default::Text: value = std::string(check.text); break;
            // Values 7 and 8 were checked before and hold their two-decimal texts.
            case Default::HalfOfValue8: value = GeneralSeven(kValue10PerValue8 * *ModuleNumber(module.value(8))); break;
            case Default::OfValue7: value = GeneralSeven(kValue11PerValue7 * *ModuleNumber(module.value(7))); break;
        }
    }
    // The transfer text comes from the row as given, not the checked values; each non-empty cell
    // is followed by ';'.
    for (const std::string& cell : row) {
        if (cell.empty()) continue;
        module.Transfer += cell;
        module.Transfer += ';';
    }
    return module;
}

std::optional<TPV_Modul> ModuleFromInstrumentRecord(std::string_view record) {
    // Everything from ";!" on is dropped before the fields are split.
    const size_t end = record.find(";!");
    if (end != std::string_view::npos) record = record.substr(0, end);
    const std::vector<std::string_view> parts = fields(record);
    if (parts.empty() || parts[0] != "M") return std::nullopt;
    // Where each field of the record goes (0: skipped); value 10 comes with one extra character.
    constexpr size_t kTargets[] = {1, 4, 0, 9, 5, 6, 8, 7, 10, 11, 12, 13};
    TPV_Modul module;
    // Field i of the mapping is parts[i + 1], since parts[0] is "M". Fields missing at the end
    // leave their values empty.
    for (size_t i = 0; i < std::size(kTargets) && i + 1 < parts.size(); ++i) {
        if (kTargets[i] == 0) continue;
        std::string_view text = parts[i + 1];
        // The last character of value 10 is dropped.
        if (kTargets[i] == 10 && !text.empty()) text.remove_suffix(1);
        module.Values[kTargets[i] - 1] = std::string(text);
    }
    // A record without a first field still gives a named module.
    if (module.Values[0].empty()) module.Values[0] = "UNKNOWN";
    // The transfer text is the record up to ";!", kept as received.
    module.Transfer = std::string(record);
    return module;
}

namespace {

// The field the instrument expects in the third place of a module line.
constexpr std::string_view kModuleLineConstant = "12";

// A ';' inside a value would split the line into more fields, so it becomes ','; control
// characters become spaces.
std::string LineValue(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        if (c == ';') c = ',';
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return out;
}

}  // namespace

// Value 10 is divided by 1000 and written with six decimals: "8500" gives "8.500000" and "8,5"
// gives "0.008500". Text that does not parse as a whole is returned with its commas turned to
// points.
std::string ModuleCurrentText(std::string_view value10) {
    std::string text(value10);
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return text;
    char buffer[64];
    const auto [last, written] = std::to_chars(buffer, buffer + sizeof buffer, value / 1000.0, std::chars_format::fixed, 6);
    if (written != std::errc()) return text;
    return std::string(buffer, last);
}

// The values go out in the order ModuleFromInstrumentRecord reads them: 1, 4, the constant, 9, 5,
// 6, 8, 7, 10, 11, 12, 13. Value 10 is rescaled by ModuleCurrentText, and every field, the last
// included, ends with ';'.
std::string InstrumentModuleLine(const TPV_Modul& module) {
    std::string line = "M;";
    const auto add = [&](std::string_view value) {
        line += LineValue(value);
        line += ';';
    };
    add(module.value(1));
    add(module.value(4));
    add(kModuleLineConstant);
    for (const size_t n : {9, 5, 6, 8, 7}) add(module.value(n));
    add(ModuleCurrentText(module.value(10)));
    for (const size_t n : {11, 12, 13}) add(module.value(n));
    return line;
}

}  // namespace kor::pv
