#pragma once
// .xlsx and .ods workbooks, read with liborcus into the cells of their first worksheet. liborcus
// hands every cell, shared string and formula result to an import factory; this one keeps only
// what a module list needs (pv/sheet_cells.h) and builds no document model.

#include <string>
#include <string_view>

#include "pv/sheet_cells.h"

namespace kor::xlsread {

enum class PackageFormat { Xlsx, Ods };

// Empty when read; else the catalogue key of the reason, with `value` for its "%1".
std::string ReadPackageWorkbook(std::string_view file, PackageFormat format, pv::SheetCells& cells, std::string& value);

}  // namespace kor::xlsread
