#pragma once
// The inspection protocol's data as its sheets see it. Every object and distribution board
// keeps its protocol in the item record (core::DeProtocolPages, stored in the project file);
// this header numbers those fields the way the sheets do: texts 1..98 and marks 1..87 across
// the four sheets, and the 20 columns of a circuit row.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/item.h"
#include "core/tree.h"

namespace kor::reports {

using TProtocolData_DE = core::DeProtocolPages;
using TFuseRCD_PrVal_DE = core::DeBlockRow;

inline constexpr int kSheetCount = 4;
inline constexpr int kCircuitColumns = 20;
inline constexpr int kCircuitRowsPerSheet = 22;
inline constexpr int kMatrixColumns = 25;
inline constexpr int kMatrixRows = 22;
inline constexpr int kMaxPageEntries = 500;

// Number of edit boxes and check boxes of each sheet (1-based sheet), page-number box included.
int sheetBoxCount(int sheet);
int sheetCheckCount(int sheet);
// The page-number box of a sheet ("n/m"); it shows the position, never a stored text.
int pageNumberBox(int sheet);

// The protocol text number of edit box `box` on `sheet` (sheet 1: n, 2: n + 29, 3: n + 34,
// 4: n + 94); 0 when the sheet has no such box.
int textNumber(int sheet, int box);
// The mark number of check box `box` on `sheet` (sheet 1: n, 2: n + 77, 3: n + 79); 0 if none.
int markNumber(int sheet, int box);

// The field behind a box or check box; null for a box the sheet does not have.
std::string* boxText(TProtocolData_DE& data, int sheet, int box);
const std::string* boxText(const TProtocolData_DE& data, int sheet, int box);
bool* boxMark(TProtocolData_DE& data, int sheet, int box);
const bool* boxMark(const TProtocolData_DE& data, int sheet, int box);

// Text 34: the board's designation, taken from the item name when the protocol is created.
inline constexpr int kBoardNameBox = 5;
const std::string& boardName(const TProtocolData_DE& data);

// Column c (0..19) of a circuit row. Column 0, the circuit number, is kept in the row's
// trailing string; columns 1..19 are the row's 19 stored strings in order.
std::string& circuitColumn(TFuseRCD_PrVal_DE& row, int column);
const std::string& circuitColumn(const TFuseRCD_PrVal_DE& row, int column);
// What the grid shows in column 0: the typed circuit number; without one the board's own row
// (the first) stays unnumbered and the circuits count from 1, as the electrician numbers them.
std::string circuitNumberText(const TFuseRCD_PrVal_DE& row, size_t index);

// Cell (column, row) of the sheet-3 structure matrix.
std::string& matrixCell(TProtocolData_DE& data, int column, int row);
const std::string& matrixCell(const TProtocolData_DE& data, int column, int row);

// A sheet-3 column label as shown and printed: " " + text, cut or padded to 20 characters.
std::string columnLabelText(std::string_view text);

// Tree helpers of the protocol.
bool isCircuitKind(int32_t kind);
// The nearest BLOCK above node (node itself not counted); null when there is none.
core::StructNode* nearestBlock(const core::StructNode& node);

// Empties every text, mark, circuit row and matrix cell; the seal of a completed inspection stays.
void clearProtocol(TProtocolData_DE& data);

}  // namespace kor::reports
