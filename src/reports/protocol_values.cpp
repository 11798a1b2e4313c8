#include "reports/protocol_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "reports/protocol_fill.h"
#include "text/catalogue.h"

namespace kor::reports {

namespace {

// The unit of each measured part of a sheet-2 column, as the power of ten of the unit the
// summaries store it in: columns 14 to 17 print milliamperes and milliseconds of values
// stored in amperes and seconds; the others print the stored unit (Ω, V, MΩ, A, s, %).
struct ColumnUnits {
    int column;
    std::vector<int> parts;
};
const std::array<ColumnUnits, 12> kColumnUnits{{
    {5, {0}},          // R PE Ω
    {6, {0}},          // U Prüf V
    {7, {0}},          // R iso MΩ
    {9, {0}},          // In A
    {10, {0}},         // Auslösezeit s
    {11, {0, 0}},      // Zs Ω / Ik A
    {12, {0, 0, 0}},   // Zi Ω / Ik A / ΔU %
    {14, {-3}},        // IΔn mA
    {15, {-3}},        // IΔ mA
    {16, {-3}},        // t IΔn ms
    {17, {-3}},        // t 5·IΔn ms
    {18, {0}},         // Uc V
}};

const std::vector<int>* unitsOf(int column) {
    for (const auto& u : kColumnUnits) {
        if (u.column == column) return &u.parts;
    }
    return nullptr;
}

constexpr std::string_view kPartSeparator = " / ";
// An empty part before a filled one keeps its place.
constexpr std::string_view kEmptyPart = "\u2013";

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> parts(std::string_view s) {
    std::vector<std::string_view> out;
    for (;;) {
        const size_t slash = s.find('/');
        out.push_back(trimmed(s.substr(0, slash)));
        if (slash == std::string_view::npos) return out;
        s.remove_prefix(slash + 1);
    }
}

// A measured text taken apart.
struct Reading {
    bool number = false;
    char sign = 0;           // '<', '>' or 0
    std::string digits;      // as written, separators turned into '.'
    int decimals = 0;        // digits after the separator
    int prefix = 0;          // power of ten of the prefix letter
    bool hasPrefix = false;
};

Reading read(std::string_view text) {
    Reading r;
    size_t i = 0;
    for (; i < text.size() && (text[i] == '<' || text[i] == '>' || text[i] == ' '); ++i) {
        if (text[i] != ' ') r.sign = text[i];
    }
    bool separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            r.digits += c;
            r.number = true;
            if (separator) ++r.decimals;
        } else if ((c == ',' || c == '.') && !separator) {
            r.digits += '.';
            separator = true;
        } else {
            break;
        }
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == 'm' || text[i] == 'k')) {
        r.prefix = text[i] == 'm' ? -3 : 3;
        r.hasPrefix = true;
    }
    return r;
}

std::string written(const Reading& r, int exponent, char decimalSeparator) {
    double value = 0;
    std::string parsable = r.digits;
    if (!parsable.empty() && parsable.front() == '.') parsable.insert(parsable.begin(), '0');
    std::from_chars(parsable.data(), parsable.data() + parsable.size(), value);
    const int shift = r.prefix - exponent;
    value *= std::pow(10.0, shift);
    const int decimals = std::max(0, r.decimals - shift);
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string out = r.sign ? std::string(1, r.sign) : std::string();
    out.append(buffer, ec == std::errc() ? end : buffer);
    std::replace(out.begin(), out.end(), '.', decimalSeparator);
    return out;
}

std::string joinedParts(const std::vector<std::string>& printed) {
    size_t used = printed.size();
    while (used > 0 && printed[used - 1].empty()) --used;
    std::string out;
    for (size_t i = 0; i < used; ++i) {
        if (i > 0) out += kPartSeparator;
        out += printed[i].empty() ? std::string(kEmptyPart) : printed[i];
    }
    return out;
}

}  // namespace

char languageDecimalSeparator() {
    const std::string s = text::Text("DecimalSeparator_50");
    return s == "," ? ',' : '.';
}

std::string printedValue(std::string_view stored, int exponent, char decimalSeparator) {
    const std::string_view text = trimmed(stored);
    if (text.starts_with(kNoValueText)) return {};
    const Reading r = read(text);
    return r.number ? written(r, exponent, decimalSeparator) : std::string(text);
}

std::string printedCircuitColumn(std::string_view stored, int column, char decimalSeparator) {
    const std::vector<int>* units = unitsOf(column);
    if (!units) return std::string(stored);
    if (units->size() == 1) return printedValue(stored, units->front(), decimalSeparator);
    std::vector<std::string> printed;
    const auto storedParts = parts(stored);
    for (size_t i = 0; i < storedParts.size(); ++i) {
        printed.push_back(printedValue(storedParts[i], (*units)[std::min(i, units->size() - 1)], decimalSeparator));
    }
    return joinedParts(printed);
}

std::string storedCircuitColumn(std::string_view typed, int column) {
    const std::vector<int>* units = unitsOf(column);
    if (!units) return std::string(typed);
    std::string out;
    const auto typedParts = parts(typed);
    for (size_t i = 0; i < typedParts.size(); ++i) {
        const std::string_view part = typedParts[i];
        const int exponent = (*units)[std::min(i, units->size() - 1)];
        if (i > 0) out += kPartSeparator;
        if (part == kEmptyPart) continue;
        out += part;
        const Reading r = read(part);
        if (r.number && !r.hasPrefix && exponent != 0) out += exponent < 0 ? 'm' : 'k';
    }
    return typedParts.size() == 1 ? std::string(trimmed(out)) : out;
}

std::string shownCircuitCell(const TFuseRCD_PrVal_DE& row, size_t index, int column, char decimalSeparator) {
    if (column == 0) return circuitNumberText(row, index);
    return printedCircuitColumn(circuitColumn(row, column), column, decimalSeparator);
}

void storeTypedCircuitCell(TFuseRCD_PrVal_DE& row, size_t index, int column, std::string_view typed) {
    if (typed.ends_with(kFailedMark)) typed.remove_suffix(kFailedMark.size());
    // A cell left as it was shown keeps the measured text (and with it its failed mark).
    if (typed == shownCircuitCell(row, index, column, languageDecimalSeparator())) return;
    if (column == 0) {
        circuitColumn(row, 0) = typed == circuitNumberText(TFuseRCD_PrVal_DE{}, index) ? std::string() : std::string(typed);
        return;
    }
    circuitColumn(row, column) = storedCircuitColumn(typed, column);
}

std::string withFailedMark(std::string_view shown) { return std::string(shown) + std::string(kFailedMark); }

}  // namespace kor::reports
