/*
 * Gathers a worksheet's cells into sparse rows, limited to the kept columns and rows, and writes
 * them out as encoded lines. setText and setWithoutValue both go through rowFor, which drops cells
 * in any column past the kept ones and flags a row past the limit. lines then fills the gaps with
 * empty lines, so line n of the text is always worksheet row n.
 */
#include "pv/sheet_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pv/workbook_cells.h"

namespace kor::pv {

std::string SheetNumberText(double value) {
    if (!std::isfinite(value)) return {};
    char buffer[64];
    // "%.15G" gives at most 15 significant digits in the shorter of fixed and exponent form, so
    // 0.30000000000000004 prints as "0.3". Infinities and NaN give an empty cell.
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return buffer;
}

SheetCells::Row* SheetCells::rowFor(uint32_t row, uint32_t column) {
    if (column >= kSheetColumns) return nullptr;
    if (row >= kSheetRows) {
        beyondRows_ = true;
        return nullptr;
    }
    Row& cells = rows_[row];
    // texts grows only up to the highest column set so far, so a row whose last cell is in column
    // 3 encodes as four cells.
    if (cells.texts.size() <= column) cells.texts.resize(column + 1);
    return &cells;
}

void SheetCells::setText(uint32_t row, uint32_t column, std::string text) {
    if (Row* cells = rowFor(row, column)) {
        cells->texts[column] = std::move(text);
        // A text stored for a cell replaces any no-value mark given to that cell before.
        std::erase(cells->withoutValue, column);
    }
}

void SheetCells::setWithoutValue(uint32_t row, uint32_t column) {
    if (Row* cells = rowFor(row, column)) {
        if (!cells->texts[column].empty()) return;
        if (std::find(cells->withoutValue.begin(), cells->withoutValue.end(), column) == cells->withoutValue.end()) {
            cells->withoutValue.push_back(column);
        }
    }
}

void SheetCells::fillDown(uint32_t row, uint32_t column, uint32_t count) {
    const auto source = rows_.find(row);
    if (source == rows_.end() || column >= source->second.texts.size() || source->second.texts[column].empty()) return;
    const std::string text = source->second.texts[column];
    // Past the last row kept one more is enough to know the sheet goes on.
    for (uint32_t below = 1; below <= count && row + below <= kSheetRows; ++below) setText(row + below, column, text);
}

std::string SheetCells::lines() const {
    std::string out;
    uint32_t next = 0;
    for (const auto& [row, cells] : rows_) {
        out.append(row - next, '\n');
        out += EncodeCellRow(cells.texts, cells.withoutValue);
        out += '\n';
        next = row + 1;
    }
    return out;
}

}  // namespace kor::pv
