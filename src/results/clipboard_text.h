#pragma once
// The result table as plain text: what the Copy command puts on the clipboard and what the
// text export writes. Every table cell is rendered into the clipboard grid, one grid row per
// shown line of the cell; a grid row is written as its cells joined by the delimiter, grid
// rows are separated by the end-of-line text with none after the last.

#include <string>
#include <string_view>
#include <vector>

#include "core/tree.h"
#include "results/markup.h"
#include "results/table_rows.h"

namespace kor::results {

inline constexpr int kNumberColumn = 0;
inline constexpr int kResultColumn = 1;
inline constexpr int kTableColumns = 2;

// What the copy writes for a cell: the number column holds the row number, the result column
// one text per shown line (heading with path and verdict, date, comments, result lines of the
// shown levels); graphs write nothing. Runs are joined by the plain-text rules of the markup.
std::vector<std::string> CellTexts(const std::vector<std::string>& rowLines, int column, Detail detail);

// The clipboard grid of a copy or an export: columns firstColumn..lastColumn of the table.
class ClipboardGrid {
public:
    ClipboardGrid(int firstColumn, int lastColumn, Detail detail);

    // Renders the cells of one table row below the grid rows written so far; the next table
    // row starts below the longest cell of this one.
    void addTableRow(const std::vector<std::string>& rowLines);

    size_t rowCount() const { return rows_.size(); }
    int columnCount() const { return lastColumn_ - firstColumn_ + 1; }
    // The text of grid row `row` in table column `column` (empty where the cell has no line).
    const std::string& cell(size_t row, int column) const;

    // Appends the grid rows to out, each as its cells joined by delimiter; endOfLine goes
    // before every grid row except the very first written through this `first` flag, so a
    // text built from several grids ends without a line break.
    void appendText(std::string& out, std::string_view delimiter, std::string_view endOfLine, bool& first) const;
    void clear() { rows_.clear(); }

private:
    int firstColumn_;
    int lastColumn_;
    Detail detail_;
    std::vector<std::vector<std::string>> rows_;
};

// A rectangle of table cells: rows are 1-based table rows (the heading row 0 is never copied),
// columns kNumberColumn..kResultColumn.
struct CellRange {
    int firstRow = 1;
    int lastRow = 1;
    int firstColumn = kNumberColumn;
    int lastColumn = kResultColumn;
};

// The text of the Copy command for the selected cells of the table listing `measurements`
// (table row r is measurements[r - 1]): TAB between cells, CR LF between lines, no line break
// after the last. The text is never cut, however long the selection.
std::string CopyText(const std::vector<const core::StructNode*>& measurements, const CellRange& selection,
                     Detail detail);

}  // namespace kor::results
