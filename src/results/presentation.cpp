/*
 * Turns a parsed function record into result lines. BuildPresentation reads the function code as a
 * number and hands the record to one family by code range, writing through a LineWriter that
 * appends finished lines and looks texts up through a TextCache, the context's shared one or one
 * local to the call. Each LineWriter method appends one line or none, skipping dashes, empty marks
 * and absent fuses. PadColumn and DataLineValues pad and split the cells of table lines.
 */
#include "results/presentation.h"

#include <array>
#include <charconv>

#include "results/presentation_writer.h"
#include "text/catalogue.h"

namespace kor::results {

namespace {

struct MarkerRow {
    int status;
    std::string_view marker;
};

// Verdict printed right-aligned on the heading line: black for passed and neutral, red for failed.
constexpr std::array kMarkers{
    MarkerRow{0, "#Cb#AR#K023"}, MarkerRow{1, "#CR#AR#K020"}, MarkerRow{2, "#CR#AR#K024"}, MarkerRow{5, "#Cb#AR#K000"},
    MarkerRow{6, "#Cb#AR"},      MarkerRow{9, "#Cb#ARHIGH"},  MarkerRow{10, "#Cb#ARLOW"},
};

// Indexed by the system number; entry 0 is unused, as system() skips 0 and numbers past the end.
constexpr std::array<std::string_view, 6> kSystemKeys{
    "", "Unit_SYS-TN/TT", "Unit_SYS-IT", "Unit_SYS-RV55", "Unit_SYS-RV63", "Unit_SYS-PP230",
};

constexpr std::string_view kBlankCell = "#S272";

// Any text that is not wholly a decimal number gives 0, which BuildPresentation ignores: "5a" and
// "" give 0, while "051" gives 51.
int codeNumber(std::string_view code) {
    int value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    return ec == std::errc() && end == code.data() + code.size() ? value : 0;
}

// Tested before the code ranges, so these codes go to the checklist rather than the older family.
bool isChecklistCode(int code) {
    return code == 16 || (code >= 22 && code <= 24) || (code >= 30 && code <= 32) || (code >= 36 && code <= 39);
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "ΔU" is three bytes and two
// characters.
size_t characterCount(std::string_view text) {
    size_t n = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Reserves the joined size once before appending.
void appendAll(std::string& line, std::initializer_list<std::string_view> parts) {
    size_t size = line.size();
    for (const auto part : parts) size += part.size();
    line.reserve(size);
    for (const auto part : parts) line += part;
}

}  // namespace

// A status without a row gives an empty marker.
std::string_view StatusMarker(int status) {
    for (const MarkerRow& row : kMarkers) {
        if (row.status == status) return row.marker;
    }
    return {};
}

// Loads a catalogue text on its first request and serves later requests for the key from the
// cache.
const std::string& TextCache::text(std::string_view key) {
    auto it = texts_.find(key);
    if (it == texts_.end()) it = texts_.emplace(std::string(key), kor::text::Text(key)).first;
    return it->second;
}

std::string LineWriter::label(std::string_view key) {
    return cat(key) + ": ";
}

// No fuse when the type is empty, an empty mark or "*F"; fuse() then writes nothing.
bool hasFuse(std::string_view fuseType) {
    return !fuseType.empty() && !isEmptyMark(fuseType) && fuseType != "*F";
}

void LineWriter::heading(std::initializer_list<std::string_view> parts, int status) {
    std::string line(kHeadingPrefix);
    appendAll(line, parts);
    if (status != kNoMarker) line += StatusMarker(status);
    out_.push_back(std::move(line));
}

void LineWriter::raw(std::initializer_list<std::string_view> parts) {
    std::string line;
    appendAll(line, parts);
    out_.push_back(std::move(line));
}

// Dash values write no line; optionalValue also skips empty ones.
void LineWriter::value(std::string_view prefix, std::string_view label, const TResultValue& v) {
    if (isDash(v)) return;
    std::string line;
    appendAll(line, {prefix, label, v.Value, v.Unit});
    out_.push_back(std::move(line));
}

void LineWriter::optionalValue(std::string_view prefix, std::string_view label, const TResultValue& v) {
    if (v.Value.empty()) return;
    value(prefix, label, v);
}

void LineWriter::text(std::string_view prefix, std::string_view label, std::string_view content) {
    std::string line;
    appendAll(line, {prefix, label, content});
    out_.push_back(std::move(line));
}

void LineWriter::limit(const TResultValue& v) {
    if (isDash(v) || isEmptyMark(v.Value)) return;
    std::string line;
    appendAll(line, {kLimitPrefix, cat("text559"), ": ", v.Value, v.Unit});
    out_.push_back(std::move(line));
}

void LineWriter::system(uint8_t system) {
    if (system == 0 || system >= kSystemKeys.size()) return;
    std::string line;
    appendAll(line, {kSecondaryPrefix, cat("System_7"), " ", cat(kSystemKeys[system])});
    out_.push_back(std::move(line));
}

// Writes type, current and time as limit lines, or nothing without a fuse; current and time are
// still skipped one by one when they are dashes.
void LineWriter::fuse(std::string_view fuseType, const TResultValue& current, const TResultValue& time) {
    if (!hasFuse(fuseType)) return;
    text(kLimitPrefix, label("text582"), fuseType);
    value(kLimitPrefix, label("text536"), current);
    value(kLimitPrefix, label("text537"), time);
}

// Replaces up to four leading "#S272" cells with '_' each and pads with blanks to width
// characters, never cutting: "#S272#S27212" at width 6 gives "__12  ".
std::string PadColumn(std::string_view text, int width) {
    std::string out;
    out.reserve(static_cast<size_t>(width) + text.size());
    int blanks = 0;
    while (blanks < 4 && text.substr(0, kBlankCell.size()) == kBlankCell) {
        out += '_';
        text.remove_prefix(kBlankCell.size());
        ++blanks;
    }
    out += text;
    // A negative width adds no padding.
    size_t target = static_cast<size_t>(width < 0 ? 0 : width);
    // A cell holding "#S370" or "#S371" gets a target four characters wider.
    if (out.find("#S370") != std::string::npos || out.find("#S371") != std::string::npos) target += 4;
    const size_t have = characterCount(out);
    if (have < target) out.append(target - have, ' ');
    return out;
}

// Skips "X#P" and the kind letter, then splits at ';': "X#PA1;2;3" gives "1" and "2", since text
// after the last ';' is dropped.
std::vector<std::string_view> DataLineValues(std::string_view line) {
    std::vector<std::string_view> values;
    // "X#P" and the kind letter
    if (line.size() < 4) return values;
    line.remove_prefix(4);
    while (!line.empty()) {
        const size_t end = line.find(';');
        if (end == std::string_view::npos) break;
        values.push_back(line.substr(0, end));
        line.remove_prefix(end + 1);
    }
    return values;
}

void BuildPresentation(const TResultsData& data, const PresentationContext& context, PresentationState& state,
                       std::vector<std::string>& lines) {
    // Codes in no range below (100, 128 to 200, 208 to 300, above 305) write nothing.
    const int code = codeNumber(data.FunctionCode);
    if (code <= 0) return;
    TextCache local;
    LineWriter w(lines, context.texts != nullptr ? *context.texts : local);
    if (isChecklistCode(code)) {
        presentChecklist(code, data, context, state, w);
    } else if (code >= 65 && code <= 67) {
        // Tested before the 40 to 99 range, so codes 65 to 67 go to the tables.
        presentTables(code, data, w);
    } else if (code >= 40 && code <= 99) {
        presentCurrentFamily(code, data, context, w);
    } else if ((code >= 1 && code <= 39) || (code >= 101 && code <= 127)) {
        presentOlderFamily(code, data, context, w);
    } else if ((code >= 201 && code <= 207) || (code >= 301 && code <= 305)) {
        presentTesters(code, data, w);
    }
}

}  // namespace kor::results
