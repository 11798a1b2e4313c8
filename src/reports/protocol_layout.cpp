/*
 * Parses the protocol sheet layout text into SheetLayout elements and decides what a certificate
 * type makes of them. Each data line holds eight '|'-separated fields: kind, name, x, y, width,
 * height, space-separated attributes and text. parseSheetLayout rejects the whole sheet at the
 * first bad line. loadProtocolLayout runs it for the four sheet files in turn. isHidden and
 * displayText are asked per element afterwards, and only the ÖVE type hides or rewords anything.
 */
#include "reports/protocol_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "reports/protocol_fill.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace kor::reports {

namespace {

struct KindName {
    std::string_view name;
    ElementKind kind;
};
// Maps the first field of a layout line to its kind; a kind not listed here makes parseSheetLayout
// fail with "unknown element", and the "page" line is handled before this lookup.
constexpr KindName kKinds[] = {
    {"text", ElementKind::Text},        {"box", ElementKind::Box},       {"pageno", ElementKind::PageNumber},
    {"check", ElementKind::Check},      {"frame", ElementKind::Frame},   {"line", ElementKind::Line},
    {"grid", ElementKind::Grid},        {"collabel", ElementKind::ColumnLabel}, {"logo", ElementKind::Logo},
    {"echeck", ElementKind::ECheck},    {"drawing", ElementKind::Drawing},
};

// The ÖVE wording: what is hidden and what reads differently. ZVEH and SiNa use the sheets'
// own texts.
struct CertText {
    std::string_view element;
    std::string_view oveText;  // "@" + key for catalogue texts
};
// Sheet 1 check boxes 9 and 10 ("VDE 0105-100", "E-CHECK") go with their texts.
constexpr int kOveHiddenChecks[] = {9, 10};
// Matched against element names for every kind except Check, which is matched only against the
// control names built from kOveHiddenChecks.
constexpr std::string_view kOveHidden[] = {"reVDE0105", "reECheck", "reBanner"};
// Looked up by element name in displayText; a text starting with '@' is a catalogue key, and two
// elements may share one key.
constexpr CertText kOveTexts[] = {
    {"reVDE0100", "ÖVE E 8001-1/ÖVE E 8001-6-61"},
    {"reBGVA3", "ÖVE E 8001-1/ÖVE E 8001-6-62"},
    {"reBlatt1_117", "@reBlatt1_117_OVE"},
    {"reBlatt2_11", "@reBlatt2_11_OVE"},
    {"reBlatt3_50", "@reBlatt3_50_OVE"},
    {"reBlatt4_Gem", "@reBlatt1_117_OVE"},
};

// Always returns at least one part: an empty input gives one empty part, and "a||b" gives "a", "",
// "b".
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = s.find(sep, start);
        parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Millimetres and points within what a sheet of paper can hold.
bool number(std::string_view s, double& out) {
    // from_chars must consume the whole text, so " 12" or "12mm" is rejected; callers may narrow
    // the ±1000 range further.
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out) && out >= -1000 && out <= 1000;
}

bool integer(std::string_view s, int& out) {
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

bool readAttributes(std::string_view attrs, LayoutElement& e) {
    for (std::string_view a : split(attrs, ' ')) {
        // Empty parts come from repeated spaces.
        if (a.empty()) continue;
        const size_t eq = a.find('=');
        const std::string_view key = a.substr(0, eq);
        // A key without '=' gets an empty value, so a bare "size" fails the number check while
        // "bold" needs no value.
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : a.substr(eq + 1);
        bool ok = true;
        // Flag keys ignore any value; an unknown key rejects the whole line.
        if (key == "bold") e.bold = true;
        else if (key == "italic") e.italic = true;
        else if (key == "center") e.align = HAlign::Center;
        else if (key == "right") e.align = HAlign::Right;
        else if (key == "vcenter") e.vcenter = true;
        else if (key == "wrap") e.wrap = true;
        else if (key == "frame") e.framed = true;
        else if (key == "fill") e.fill = value;
        else if (key == "size") ok = number(value, e.fontSize) && e.fontSize > 0 && e.fontSize <= 200;
        else if (key == "tag") ok = integer(value, e.tag);
        else if (key == "columns") ok = integer(value, e.columns) && e.columns > 0 && e.columns <= 100;
        else if (key == "rows") ok = integer(value, e.rows) && e.rows > 0 && e.rows <= 100;
        else if (key == "widths") {
            // Each ';'-separated width must be a positive number; parseSheetLayout later requires
            // one width per column.
            for (std::string_view w : split(value, ';')) {
                double d = 0;
                ok = ok && number(w, d) && d > 0;
                e.columnWidths.push_back(d);
            }
        } else ok = false;
        if (!ok) return false;
    }
    return true;
}

}  // namespace

const LayoutElement* SheetLayout::find(std::string_view name) const {
    for (const auto& e : elements) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

const LayoutElement* SheetLayout::grid() const {
    for (const auto& e : elements) {
        if (e.kind == ElementKind::Grid) return &e;
    }
    return nullptr;
}

double SheetLayout::columnLeft(const LayoutElement& grid, int c) {
    // Equal columns when no widths are given: width 120, 4 columns, c 2 gives 60; max(1, …) keeps
    // a zero column count from dividing by zero.
    if (grid.columnWidths.empty()) return grid.width * c / std::max(1, grid.columns);
    double x = 0;
    // Sum of the widths before column c; c ≤ 0 gives 0 and a c beyond the list gives the total
    // width.
    for (int i = 0; i < c && i < static_cast<int>(grid.columnWidths.size()); ++i) x += grid.columnWidths[static_cast<size_t>(i)];
    return x;
}

double SheetLayout::columnWidth(const LayoutElement& grid, int c) {
    if (grid.columnWidths.empty()) return grid.width / std::max(1, grid.columns);
    return c >= 0 && c < static_cast<int>(grid.columnWidths.size()) ? grid.columnWidths[static_cast<size_t>(c)] : 0;
}

bool parseSheetLayout(std::string_view text, int sheet, SheetLayout& out, std::string* error) {
    // Reset first, so after a failure out holds only the elements read before the bad line.
    out = SheetLayout{};
    out.sheet = sheet;
    int lineNumber = 0;
    bool havePage = false;
    auto fail = [&](std::string_view why) {
        if (error) *error = "sheet " + std::to_string(sheet) + ", line " + std::to_string(lineNumber) + ": " + std::string(why);
        return false;
    };
    for (std::string_view line : split(text, '\n')) {
        // Counted before blank and comment lines are skipped, so the error names the line as it
        // stands in the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const auto f = split(line, '|');
        // Exactly eight fields, so the text field itself cannot contain '|'.
        if (f.size() != 8) return fail("expected 8 fields");
        LayoutElement e;
        if (!number(f[2], e.x) || !number(f[3], e.y) || !number(f[4], e.width) || !number(f[5], e.height)) {
            return fail("bad position");
        }
        // The page line gives the printable size and orientation; its x, y, name and attributes
        // are not used, and a later page line overrides an earlier one.
        if (f[0] == "page") {
            out.width = e.width;
            out.height = e.height;
            out.landscape = f[7] == "landscape";
            havePage = true;
            continue;
        }
        const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindName& k) { return k.name == f[0]; });
        if (kind == std::end(kKinds)) return fail("unknown element");
        e.kind = kind->kind;
        e.name = f[1];
        e.text = f[7];
        if (!readAttributes(f[6], e)) return fail("bad attribute");
        if (e.kind == ElementKind::Grid && (e.columns == 0 || e.rows == 0)) return fail("grid without columns and rows");
        if (e.kind == ElementKind::Grid && !e.columnWidths.empty() && static_cast<int>(e.columnWidths.size()) != e.columns) {
            return fail("grid widths do not match its columns");
        }
        out.elements.push_back(std::move(e));
    }
    if (!havePage) return fail("no page line");
    return true;
}

bool loadProtocolLayout(const std::filesystem::path& dataFolder, ProtocolLayout& out, std::string* error) {
    for (int n = 1; n <= 4; ++n) {
        // Sheets are read in order 1 to 4, and the first missing or bad file stops loading with
        // the earlier sheets already filled.
        const auto file = dataFolder / "protocol" / ("sheet" + std::to_string(n) + ".layout");
        const auto bytes = text::readFileBytes(file);
        if (!bytes) {
            if (error) *error = file.string();
            return false;
        }
        if (!parseSheetLayout(text::decodeDataFile(*bytes), n, out.sheets[static_cast<size_t>(n - 1)], error)) {
            // The parse error already names sheet and line; the file path goes in front of it.
            if (error) *error = file.string() + ": " + *error;
            return false;
        }
    }
    return true;
}

bool isHidden(const LayoutElement& element, CertType cert) {
    if (cert != CertType::OVE || element.name.empty()) return false;
    if (element.kind == ElementKind::Check) {
        // Check boxes are matched by their sheet-1 control name, e.g. checkControlName(1, 9), not
        // against kOveHidden.
        return std::any_of(std::begin(kOveHiddenChecks), std::end(kOveHiddenChecks),
                           [&](int tag) { return element.name == checkControlName(1, tag); });
    }
    return std::find(std::begin(kOveHidden), std::end(kOveHidden), element.name) != std::end(kOveHidden);
}

std::string displayText(const LayoutElement& element, CertType cert) {
    std::string_view source = element.text;
    if (cert == CertType::OVE && !element.name.empty()) {
        if (isHidden(element, cert)) return {};
        for (const auto& t : kOveTexts) {
            // A name found in kOveTexts replaces the element's own text; other named elements keep
            // theirs.
            if (t.element == element.name) source = t.oveText;
        }
    }
    // The '@' prefix works for both the layout text and the ÖVE text: the rest is a key into the
    // text catalogue.
    if (source.starts_with('@')) return text::Text(source.substr(1));
    return std::string(source);
}

}  // namespace kor::reports
