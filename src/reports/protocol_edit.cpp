/*
 * Holds the editing rules of the protocol sheets. setBoxText writes a box and, for the header
 * boxes, copies the value across the whole tree. The line-break limits decide whether Enter is
 * accepted in a box. planPaste works out which grid cells a clipboard block lands on, without
 * changing any data.
 */
#include "reports/protocol_edit.h"

#include <algorithm>

#include "core/item_kind.h"
#include "reports/protocol_data.h"

namespace kor::reports {

namespace kind = core::kind;

namespace {

void setOnEvery(core::StructTree& tree, int32_t itemKind, std::initializer_list<int> sheets, int box,
                const std::string& value) {
    // Walks the whole tree from its top and writes the box on each listed sheet of every item of
    // that kind. Boxes 1..3 exist on every sheet, and box 4 or 5 is only sent to sheets 1 and 3,
    // so boxText never returns null here.
    tree.top().forEach([&](core::StructNode& n) {
        if (n.data().Type != itemKind) return;
        for (const int s : sheets) *boxText(n.data().de(), s, box) = value;
    });
}

}  // namespace

bool setBoxText(core::StructTree& tree, core::StructNode& item, int sheet, int box, const std::string& value) {
    std::string* field = boxText(item.data().de(), sheet, box);
    if (!field) return false;
    *field = value;
    // The item's own box is written first, so it is set even when nothing spreads; setOnEvery may
    // then rewrite it along with the other items of its kind.
    if (!spreadsToOtherItems(sheet, box)) return true;
    if (box >= 1 && box <= 3) {
        setOnEvery(tree, kind::Object, {1, 4}, box, value);
        setOnEvery(tree, kind::Block, {2, 3}, box, value);
    } else if ((box == 4 || box == 5) && sheet == 1) {
        setOnEvery(tree, kind::Block, {3}, box, value);
    } else if ((box == 4 || box == 5) && sheet == 3) {
        setOnEvery(tree, kind::Object, {1}, box, value);
    }
    return true;
}

bool spreadsToOtherItems(int sheet, int box) {
    return (box >= 1 && box <= 3) || ((box == 4 || box == 5) && (sheet == 1 || sheet == 3));
}

int lineBreakLimit(int sheet, int box) {
    // Sheet 1 box 4 holds up to three lines, sheet 1 box 17 up to two, and any other box only one.
    if ((sheet == 1 || sheet == 3) && (box == 4 || box == 5)) return 2;
    if (sheet == 1 && (box == 17 || box == 18)) return 1;
    return 0;
}

bool acceptsLineBreak(int sheet, int box, std::string_view text) {
    // With a limit of 2, text holding one '\n' accepts another line break, and text holding two
    // does not.
    return std::count(text.begin(), text.end(), '\n') < lineBreakLimit(sheet, box);
}

std::optional<std::vector<PastedCell>> planPaste(const std::vector<std::vector<std::string>>& block,
                                                 const CellRange& target, int columns, int rows) {
    const int blockRows = static_cast<int>(block.size());
    const int blockColumns = blockRows > 0 ? static_cast<int>(block.front().size()) : 0;
    std::vector<PastedCell> cells;
    // An empty block yields an empty list, not std::nullopt, so the caller shows no mismatch
    // message.
    if (blockRows == 0 || blockColumns == 0) return cells;
    const bool single = target.width() == 1 && target.height() == 1;
    if (!single && (target.width() < blockColumns || target.height() < blockRows)) return std::nullopt;
    // Repeat count in each direction: a 4-wide target with a 2-wide block repeats twice across,
    // while a 5-wide target gets the block once, from its left edge.
    const int across = single || target.width() % blockColumns != 0 ? 1 : target.width() / blockColumns;
    const int down = single || target.height() % blockRows != 0 ? 1 : target.height() / blockRows;
    for (int d = 0; d < down; ++d) {
        for (int r = 0; r < blockRows; ++r) {
            const int row = target.top + d * blockRows + r;
            if (row < 0 || row >= rows) continue;
            const auto& source = block[static_cast<size_t>(r)];
            for (int a = 0; a < across; ++a) {
                // The loop is also bounded by the source row's own length, so a short row never
                // reads past its end.
                for (int c = 0; c < blockColumns && c < static_cast<int>(source.size()); ++c) {
                    const int column = target.left + a * blockColumns + c;
                    if (column < 0 || column >= columns) continue;
                    cells.push_back({column, row, source[static_cast<size_t>(c)]});
                }
            }
        }
    }
    return cells;
}

}  // namespace kor::reports
