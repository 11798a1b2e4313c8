#pragma once
// Values of the protocol sheets as the customer reads them. The circuit rows keep the measured
// texts as the summaries give them ("23.1m" for 23.1 mA, "1.2k" for 1.2 GΩ in an insulation
// column, "0.56 / 410 / " with an empty voltage drop); a sheet shows and prints every value as
// a number in its column's unit (23,1 under "IΔ mA", 1200 under "R iso MΩ"), with the decimal
// separator of the program's language, and a combined cell without separators left behind by
// its empty parts.

#include <cstddef>
#include <string>
#include <string_view>

#include "reports/protocol_data.h"

namespace kor::reports {

// The decimal separator of the program's language (catalogue "DecimalSeparator_50").
char languageDecimalSeparator();

// One measured text (a number with its bound sign "<" or ">", an optional blank, a prefix
// letter "m" or "k" and whatever unit follows) written as a number of the unit 10^exponent of
// the text's base unit. A text without a number stands as it is; the "no value" text is empty.
std::string printedValue(std::string_view stored, int exponent, char decimalSeparator);

// The printed form of sheet-2 column `column` (0..19). Columns that hold no measured values
// (names, cable data, fuse types, RCD type, fault codes) stand as they are.
std::string printedCircuitColumn(std::string_view stored, int column, char decimalSeparator);

// What a value typed into the grid in the column's unit is stored as, so that it prints as
// typed: "23,1" under "IΔ mA" is stored as "23,1m". Texts that are no plain numbers, or carry
// their own prefix letter, are stored as typed.
std::string storedCircuitColumn(std::string_view typed, int column);

// What sheet-2 cell (row `index` of the board's rows, column) shows and prints: the circuit
// number in column 0, the printed value elsewhere.
std::string shownCircuitCell(const TFuseRCD_PrVal_DE& row, size_t index, int column, char decimalSeparator);
// Stores what was typed into a sheet-2 cell: a number equal to the one column 0 shows
// anyway stores nothing, values in the column's unit are stored as storedCircuitColumn says,
// and the failed mark the cell showed is no part of the value.
void storeTypedCircuitCell(TFuseRCD_PrVal_DE& row, size_t index, int column, std::string_view typed);

// The mark of a value whose measurement the instrument failed, after the value on the sheet
// and on paper; the sheet explains it ("ProtocolFailedNote_70").
inline constexpr std::string_view kFailedMark = " !";
std::string withFailedMark(std::string_view shown);

}  // namespace kor::reports
