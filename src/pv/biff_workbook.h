#pragma once
// The cells of a .xls workbook's first worksheet, read from its record stream (BIFF8, written
// by Excel 97 and later, LibreOffice and Gnumeric; BIFF5, Excel 5.0 and 95). Formula cells give
// the value the workbook stores with them; text may be spread over continuation records of any
// length; embedded charts and other nested parts are passed over. Every record and every string
// is checked against the bytes that are there before it is read.

#include <string>
#include <string_view>

#include "pv/sheet_cells.h"

namespace kor::pv {

struct BiffRead {
    std::string why;    // empty when read; else the catalogue key of the reason
    std::string value;  // what stands for its "%1"
};

// `file`: the whole .xls file (a compound file).
BiffRead ReadBiffWorkbook(std::string_view file, SheetCells& cells);

}  // namespace kor::pv
