// The private module database comes from outside: any workbook bytes must be read or refused
// cleanly, and any cell texts must pass the module checks without harm. Inputs starting with
// "ROWS\n" are rows as the reader writes them. Compound files (.xls) go through the .xls reader
// here, in the harness's own process, where the sanitizers and the coverage see it; every other
// input is a workbook for kor-xls-reader (liborcus for .xlsx and .ods), whose failures the
// program must survive.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "pv/biff_workbook.h"
#include "pv/compound_file.h"
#include "pv/private_db.h"
#include "pv/pv_module.h"
#include "pv/sheet_cells.h"
#include "pv/workbook_cells.h"

namespace {

void checkRows(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view whole = text.substr(0, end);
        std::vector<size_t> withoutValue;
        const kor::pv::CellRow cells = kor::pv::DecodeCellRow(whole, &withoutValue);
        // What is decoded is written back the same.
        std::vector<size_t> again;
        if (kor::pv::DecodeCellRow(kor::pv::EncodeCellRow(cells, withoutValue), &again) != cells || again != withoutValue) {
            __builtin_trap();
        }
        kor::pv::ModuleRow row;
        for (size_t column = 0; column < row.size() && column < cells.size(); ++column) row[column] = cells[column];
        if (const auto module = kor::pv::ModuleFromRow(row)) {
            // Accepted modules always carry their checked values.
            if (module->Transfer.empty() || !kor::pv::ModuleNumber(module->value(4))) __builtin_trap();
        }
        kor::pv::ModuleFromInstrumentRecord(whole);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

void readXls(std::string_view bytes) {
    kor::pv::SheetCells cells;
    if (!kor::pv::ReadBiffWorkbook(bytes, cells).why.empty()) return;
    const std::string lines = cells.lines();
    // The rows kept are bounded whatever the workbook claims: at most one line a row.
    if (lines.size() > (std::size_t{2} << 20) + bytes.size() * 8) __builtin_trap();
    checkRows(lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.starts_with("ROWS\n")) {
        checkRows(bytes.substr(5));
        return 0;
    }
    if (kor::pv::IsCompoundFile(bytes)) {
        readXls(bytes);
        return 0;
    }
    // The reader reads files only.
    std::string path = (std::filesystem::temp_directory_path() / "kor_xls_fuzz_XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return 0;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (written) kor::pv::ReadPrivateDb(path);
    ::unlink(path.c_str());
    return 0;
}
