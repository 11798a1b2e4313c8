/*
 * Builds one table row's lines per measurement and classifies markup lines for display.
 * TableMeasurements collects the measurement nodes under a selection. BuildRowLines puts a number
 * line, a heading line with the item path and verdict text, and the comment lines before the
 * measurement's result lines. ScanLine reads a line's "#P" kind and "#L" level, RoleOf maps them
 * to a role under the detail setting, and CountShownLines adds up the display lines of a row.
 */
#include "results/table_rows.h"

#include <array>

#include "core/item_kind.h"
#include "text/catalogue.h"

namespace kor::results {

using core::StructNode;

namespace {

// Depth-first in child order. A measurement child is added without looking below it, and other
// children are searched only when subItems is set.
void collectMeasurements(const StructNode& parent, bool subItems, std::vector<const StructNode*>& out) {
    for (const auto& child : parent.children()) {
        if (core::kind::isMeasurement(child->data().Type)) {
            out.push_back(child.get());
        } else if (subItems) {
            collectMeasurements(*child, subItems, out);
        }
    }
}

// A plain text as markup: a "#" is written "##".
std::string markupText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out += c;
        if (c == '#') out += '#';
    }
    return out;
}

// The comment of a measurement, one line per line of the text.
void appendCommentLines(const core::TStructItemData& item, std::vector<std::string>& lines) {
    // Each "\n"-separated line becomes one "X#PC" line with a trailing "\r" dropped, so "a\r\nb"
    // gives two lines. Empty lines inside the comment are kept, but a final newline adds none.
    if (!item.Settings) return;
    std::string_view comment = item.Settings->Comment;
    while (!comment.empty()) {
        const size_t end = comment.find('\n');
        std::string_view line = comment.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back("X#PC" + markupText(line));
        if (end == std::string_view::npos) break;
        comment.remove_prefix(end + 1);
    }
}

// Statuses not listed here have no verdict, so their heading line ends after "#AR".
struct Verdict {
    int status;
    std::string_view key;
};
constexpr std::array<Verdict, 3> kVerdicts{{
    {0, "text23_B"},
    {7, "text22_B"},
    {1, "text20_B"},
}};

// A date role takes two display lines. Number and heading lines count 0 here because
// CountShownLines adds one shared line for them.
int linesOf(LineRole role) {
    switch (role) {
        case LineRole::Date:
            return 2;
        case LineRole::Plain:
        case LineRole::Result:
            return 1;
        case LineRole::Hidden:
        case LineRole::Number:
        case LineRole::Heading:
        case LineRole::Graphic:
            return 0;
    }
    return 0;
}

}  // namespace

// A null selection gives no rows. A selected measurement is the only row. Otherwise the rows are
// the measurements below the selection.
std::vector<const StructNode*> TableMeasurements(const StructNode* selected, bool subItems) {
    std::vector<const StructNode*> out;
    if (selected == nullptr) return out;
    if (core::kind::isMeasurement(selected->data().Type)) {
        out.push_back(selected);
        return out;
    }
    collectMeasurements(*selected, subItems, out);
    return out;
}

// The loop leaves out the root node, so level is the count of ancestors below the root plus one.
// Level 3 gives "top / parent", level 4 adds the grandparent, level 5 names all four ancestors,
// and level 6 or more gives "top / ... / grandparent / parent".
std::string ItemPath(const StructNode& measurement) {
    // ancestors[0] is the parent, ancestors[1] the grandparent ... up to the top-level ancestor.
    std::vector<const StructNode*> ancestors;
    for (const StructNode* p = measurement.parent(); p != nullptr && p->parent() != nullptr; p = p->parent()) {
        ancestors.push_back(p);
    }
    const int level = static_cast<int>(ancestors.size()) + 1;
    if (level <= 2) return {};
    std::vector<std::string_view> parts;
    parts.push_back(ancestors.back()->data().Name);  // top-level ancestor
    if (level == 5) parts.push_back(ancestors[2]->data().Name);
    if (level >= 6) parts.push_back("...");
    if (level >= 4) parts.push_back(ancestors[1]->data().Name);
    parts.push_back(ancestors[0]->data().Name);
    std::string path;
    for (const std::string_view part : parts) {
        if (!path.empty()) path += " / ";
        path += part;
    }
    return path;
}

// Linear search of the three verdicts; an unlisted status gives an empty key.
std::string_view VerdictKey(int status) {
    for (const Verdict& v : kVerdicts) {
        if (v.status == status) return v.key;
    }
    return {};
}

std::vector<std::string> BuildRowLines(const StructNode& measurement, int rowNumber) {
    return BuildRowLines(measurement, rowNumber, measurement.data().ResText);
}

// The path and verdict text are escaped with markupText, so a "#" in a name is not read as markup.
// Each result line passes through NameLineShown before it is added.
std::vector<std::string> BuildRowLines(const StructNode& measurement, int rowNumber,
                                       const std::vector<std::string>& resultLines) {
    const core::TStructItemData& item = measurement.data();
    std::vector<std::string> lines;
    lines.reserve(resultLines.size() + 2);
    lines.push_back("X#PS" + std::to_string(rowNumber));
    std::string heading = "X#PV" + markupText(ItemPath(measurement)) + "#Cb#AR";
    const std::string_view verdict = VerdictKey(item.Status);
    if (!verdict.empty()) heading += markupText(kor::text::Text(verdict));
    lines.push_back(std::move(heading));
    appendCommentLines(item, lines);
    for (const std::string& line : resultLines) lines.push_back(NameLineShown(line));
    return lines;
}

// Drops the flag field of a name line and everything after the name: "X#PN1;Kitchen;x" gives
// "X#PNKitchen". Without a closing ";" the rest of the text is kept. A line of another shape is
// returned unchanged.
std::string NameLineShown(std::string_view line) {
    if (!line.starts_with("X#PN")) return std::string(line);
    std::string_view rest = line.substr(4);
    // flag, ";", name, ";"
    if (rest.size() < 2 || rest[1] != ';') return std::string(line);
    rest.remove_prefix(2);
    return "X#PN" + std::string(rest.substr(0, rest.find(';')));
}

// Only lines starting with "X" are markup. "##" is an escaped "#", "#K" and "#S" skip three
// characters, and any other code takes one parameter character. The last "#P" decides the kind,
// and only "#L1" to "#L3" set a level. For example, "X#PR#L2a" gives kind 'R' with level 2.
LineShape ScanLine(std::string_view line) {
    LineShape shape;
    if (line.empty() || line.front() != 'X') return shape;
    shape.markup = true;
    size_t i = 1;
    while (i < line.size()) {
        if (line[i] != '#') {
            ++i;
            continue;
        }
        if (i + 1 >= line.size()) break;
        const char code = line[i + 1];
        i += 2;
        if (code == '#') continue;
        if (code == 'K' || code == 'S') {
            i += 3;
            continue;
        }
        if (i >= line.size()) break;
        const char parameter = line[i++];
        if (code == 'P') shape.kind = parameter;
        if (code == 'L' && parameter >= '1' && parameter <= '3') shape.level = parameter - '0';
    }
    return shape;
}

LineRole RoleOf(const LineShape& shape, Detail detail) {
    if (!shape.markup) return LineRole::Hidden;
    switch (shape.kind) {
        case 'S':
            return LineRole::Number;
        case 'V':
            return LineRole::Heading;
        case 'C':
        case 'N':
            return LineRole::Plain;
        case 'D':
            return LineRole::Date;
        case 'R':
        case 'L':
            // A result line that names no level is a heading line (the markup starts at level 1).
            return LevelShown(shape.level == 0 ? 1 : shape.level, detail) ? LineRole::Result : LineRole::Hidden;
        case 'G':
        case 'U':
        case 'I':
        case 'W':
        case 'Y':
        case 'Q':
        case 'M':
        case 'K':
            return LineRole::Graphic;
        default:
            return LineRole::Hidden;
    }
}

// Number and heading lines add one line together, however many of them the row has. Lines of any
// other kind add what linesOf gives for their role.
int CountShownLines(const std::vector<std::string>& rowLines, Detail detail) {
    int count = 0;
    bool firstLine = false;
    for (const std::string& line : rowLines) {
        const LineRole role = RoleOf(ScanLine(line), detail);
        if (role == LineRole::Number || role == LineRole::Heading) firstLine = true;
        count += linesOf(role);
    }
    return count + (firstLine ? 1 : 0);
}

// Counts from the stored item without building the row: one line for the number and heading, one
// per comment line, and the roles of the stored result lines.
int CountShownLines(const StructNode& measurement, Detail detail) {
    const core::TStructItemData& item = measurement.data();
    int count = 1;  // number and heading line
    if (item.Settings) {
        std::vector<std::string> comments;
        appendCommentLines(item, comments);
        count += static_cast<int>(comments.size());
    }
    for (const std::string& line : item.ResText) count += linesOf(RoleOf(ScanLine(line), detail));
    return count;
}

}  // namespace kor::results
