/*
 * Turns result-table rows into delimited plain text. CellTexts keeps the lines of one row whose
 * role belongs in the requested column and renders their markup to plain text. ClipboardGrid
 * stacks each column's texts below the grid rows already written. CopyText feeds the grid one
 * table row at a time, appends it to the output and clears it, so the grid only ever holds one
 * table row. The shared `first` flag makes every grid row after the first start with a line break.
 */
#include "results/clipboard_text.h"

#include <algorithm>

#include "results/delimited_cell.h"

namespace kor::results {

namespace {

bool writesIn(LineRole role, int column) {
    switch (role) {
        case LineRole::Number:
            return column == kNumberColumn;
        case LineRole::Heading:
        case LineRole::Plain:
        case LineRole::Date:
        case LineRole::Result:
            return column == kResultColumn;
        case LineRole::Hidden:
        case LineRole::Graphic:
            return false;
    }
    return false;
}

const std::string kEmptyCell;

}  // namespace

std::vector<std::string> CellTexts(const std::vector<std::string>& rowLines, int column, Detail detail) {
    std::vector<std::string> texts;
    // The same MarkupLine is passed to interpretLine for every kept line of the row, so whatever
    // it carries over from one line reaches the next.
    MarkupLine markup;
    for (const std::string& line : rowLines) {
        if (!writesIn(RoleOf(ScanLine(line), detail), column)) continue;
        interpretLine(line, markup);
        texts.push_back(plainText(markup));
    }
    return texts;
}

// Columns are clamped to the table: (1, 0) becomes 1..1 and (-3, 5) becomes 0..1, so columnCount()
// is always 1 or 2.
ClipboardGrid::ClipboardGrid(int firstColumn, int lastColumn, Detail detail)
    : firstColumn_(std::clamp(firstColumn, kNumberColumn, kResultColumn)),
      lastColumn_(std::clamp(lastColumn, firstColumn_, kResultColumn)),
      detail_(detail) {}

void ClipboardGrid::addTableRow(const std::vector<std::string>& rowLines) {
    const size_t top = rows_.size();
    for (int column = firstColumn_; column <= lastColumn_; ++column) {
        std::vector<std::string> texts = CellTexts(rowLines, column, detail_);
        // Rows grow to the longest column. A number column with 1 text beside a result column with
        // 3 texts gives three grid rows, and rows 2 and 3 keep an empty number cell.
        if (rows_.size() < top + texts.size()) {
            rows_.resize(top + texts.size(), std::vector<std::string>(static_cast<size_t>(columnCount())));
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            rows_[top + i][static_cast<size_t>(column - firstColumn_)] = std::move(texts[i]);
        }
    }
}

const std::string& ClipboardGrid::cell(size_t row, int column) const {
    // Out of range, this returns a reference to a static empty string, so the caller still gets a
    // reference that stays valid.
    if (row >= rows_.size() || column < firstColumn_ || column > lastColumn_) return kEmptyCell;
    return rows_[row][static_cast<size_t>(column - firstColumn_)];
}

void ClipboardGrid::appendText(std::string& out, std::string_view delimiter, std::string_view endOfLine,
                               bool& first) const {
    for (const auto& row : rows_) {
        if (!first) out += endOfLine;
        first = false;
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += delimiter;
            AppendCell(out, row[c], delimiter);
        }
    }
}

std::string CopyText(const std::vector<const core::StructNode*>& measurements, const CellRange& selection,
                     Detail detail) {
    const int count = static_cast<int>(measurements.size());
    // The selection is clipped to rows 1..count, so an empty list or a reversed range yields "".
    const int firstRow = std::max(selection.firstRow, 1);
    const int lastRow = std::min(selection.lastRow, count);
    ClipboardGrid grid(selection.firstColumn, selection.lastColumn, detail);
    std::string text;
    bool first = true;
    for (int row = firstRow; row <= lastRow; ++row) {
        grid.addTableRow(BuildRowLines(*measurements[static_cast<size_t>(row - 1)], row));
        grid.appendText(text, "\t", "\r\n", first);
        // Clearing after each append keeps the grid to one table row, so no row is written twice.
        grid.clear();
    }
    return text;
}

}  // namespace kor::results
