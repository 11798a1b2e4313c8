#pragma once
// The rows of the result table: which measurements the table of a selected tree item lists,
// what each row holds (its markup lines) and how many text lines a row shows at a detail
// level. The screen table, the printer, the clipboard copy and the text export all read rows
// through here, so the detail level hides the same lines everywhere.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/tree.h"

namespace kor::results {

// The view choice Full / Medium / Low of the project window.
enum class Detail : uint8_t {
    Full = 0,    // levels 1, 2 and 3
    Medium = 1,  // levels 1 and 2
    Low = 2,     // level 1 only: the headings with their verdicts
};

// True when a result line of this level is shown at this detail.
constexpr bool LevelShown(int level, Detail detail) {
    return level >= 1 && level <= 3 - static_cast<int>(detail);
}

// The measurements the table lists for a selected tree item, in table order: the item itself
// when it is a measurement; else the measurements among its children and, with subItems, also
// those below its other children, recursively (tree order). Nothing for no item.
std::vector<const core::StructNode*> TableMeasurements(const core::StructNode* selected, bool subItems);

// The ancestors of a measurement as the table names them: "Object / Block / Fuse"; a level-5
// item names all four, deeper items put "..." in place of everything between the top-level
// ancestor and the grandparent; items at level 1 or 2 have an empty path.
std::string ItemPath(const core::StructNode& measurement);

// Catalogue key of an item verdict (item Status 0 "text23_B", 7 "text22_B", 1 "text20_B");
// empty when the item carries no verdict.
std::string_view VerdictKey(int status);

// The lines of one table row: "X#PS" + row number, "X#PV" + path + "#Cb#AR" + verdict, the
// item's comment lines ("X#PC" + text), then its result lines in order (the name line as shown).
std::vector<std::string> BuildRowLines(const core::StructNode& measurement, int rowNumber);
// The same with the result lines given (built for this row only, not kept in the item).
std::vector<std::string> BuildRowLines(const core::StructNode& measurement, int rowNumber,
                                       const std::vector<std::string>& resultLines);

// A name line as the table shows it: the download stores "X#PN" + flag + ";" + name + ";", the
// table shows "X#PN" + name. Every other line is returned as it stands.
std::string NameLineShown(std::string_view line);

// Kind letter and level of a result line as its markup leaves them at its end, found without
// building runs. Kind '\0' when the line sets none, level 0 when it sets none. Lines that do
// not start with "X" are no markup lines (kind '\0', level 0, markup false).
struct LineShape {
    char kind = '\0';
    int level = 0;
    bool markup = false;
};
LineShape ScanLine(std::string_view line);

// What a line of a row occupies in the result column.
enum class LineRole : uint8_t {
    Hidden,   // not drawn: its level is hidden, a graph-data line, an unknown kind or no markup
    Number,   // "S": drawn in the number column, on the first line
    Heading,  // "V": path and verdict, on the first line of the result column
    Plain,    // "C" and "N": comment and item name
    Date,     // "D": two line heights
    Result,   // "R" and "L" at a shown level
    Graphic,  // "G", "U", "I", "W", "Y", "Q", "M", "K": drawn over the lines above, no height
};
LineRole RoleOf(const LineShape& shape, Detail detail);

// Line heights a row takes at a detail level: the number and heading lines share the first,
// a date line takes two, comment, name and result lines of a shown level one each. A row
// with nothing to show takes 0.
int CountShownLines(const std::vector<std::string>& rowLines, Detail detail);
// Height of a row with that many shown lines: the lines plus a third of a line (0 lines: 0).
// The screen table and the printed report both lay rows out by it.
constexpr int RowHeight(int shownLines, int lineHeight) {
    return shownLines <= 0 ? 0 : lineHeight * shownLines + lineHeight / 3;
}
// The same straight from the measurement, without building the row (the number and heading
// lines always take the first line).
int CountShownLines(const core::StructNode& measurement, Detail detail);

}  // namespace kor::results
