#pragma once
// The cells of a worksheet as a workbook reader gathers them, whatever the workbook's format,
// and their text for the program (the line format of pv/workbook_cells.h).
//
// Only the columns a module row has are kept: a catalogue needs no more, and a workbook that
// claims (or fills) thousands of columns or rows then costs no more than the cells it holds in
// those columns. Rows are kept sparse for the same reason.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kor::pv {

// Columns kept: a module row's values 1 to 18.
inline constexpr uint32_t kSheetColumns = 18;
// Rows read: as many as a .xls worksheet holds, far more than any module list. A workbook with a
// cell further down is refused (beyondRows) rather than read in part: a crafted file may repeat
// one row a million times, and none of its modules would be read that far down anyway.
inline constexpr uint32_t kSheetRows = 65536;

// A number as a spreadsheet shows it in a general cell: at most 15 significant digits, so that
// 0.1 + 0.2 reads "0.3" and not "0.30000000000000004".
std::string SheetNumberText(double value);

class SheetCells {
public:
    void setText(uint32_t row, uint32_t column, std::string text);
    void setNumber(uint32_t row, uint32_t column, double value) { setText(row, column, SheetNumberText(value)); }
    // A formula cell whose workbook holds no value for it: the program names the cell. A text the
    // cell was given already is the value the workbook stores for the formula, and stays.
    void setWithoutValue(uint32_t row, uint32_t column);

    // Repeats a cell's text in the `count` rows below it.
    void fillDown(uint32_t row, uint32_t column, uint32_t count);

    bool beyondRows() const { return beyondRows_; }

    // One line a row from the first row to the last with a kept cell, empty rows as empty lines.
    std::string lines() const;

private:
    struct Row {
        std::vector<std::string> texts;
        std::vector<size_t> withoutValue;
    };
    Row* rowFor(uint32_t row, uint32_t column);
    std::map<uint32_t, Row> rows_;
    bool beyondRows_ = false;
};

}  // namespace kor::pv
