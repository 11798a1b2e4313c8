// kor-xls-reader WORKBOOK: writes the cells of the workbook's first worksheet to standard
// output as text, one line a row (the format of pv/workbook_cells.h), or the reason it cannot be
// read. The program starts it for every workbook it reads, so that no parser of outside workbook
// data runs in the program's own process.
//
// .xls (a compound file holding BIFF8 or BIFF5 records) is read by pv/biff_workbook.h; .xlsx and
// .ods (ZIP packages of XML) by liborcus. The format is told by the file's content, not its name.
#include <orcus/format_detection.hpp>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "pv/biff_workbook.h"
#include "pv/compound_file.h"
#include "pv/sheet_cells.h"
#include "pv/workbook_cells.h"
#include "xlsread/orcus_sheet.h"

namespace {

// Far above any module list; a larger file is no catalogue.
constexpr std::uintmax_t kLargestWorkbook = 256u << 20;
// liborcus inflates package parts in memory: a crafted package could claim gigabytes. The
// address space is bounded, so such a file ends the reader, not the machine's memory. (The
// sanitizers reserve terabytes of address space, so builds with them go without.)
constexpr rlim_t kAddressSpace = rlim_t{2} << 30;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

int refuse(const std::string& why, const std::string& value = {}) {
    const std::string line = kor::pv::EncodeCellRow({why, value}) + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return kor::pv::kReaderRefused;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kor-xls-reader WORKBOOK\n", stderr);
        return kor::pv::kReaderUsage;
    }
    if (!kSanitized) {
        const rlimit limit{kAddressSpace, kAddressSpace};
        setrlimit(RLIMIT_AS, &limit);
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    if (!in || static_cast<std::uintmax_t>(in.tellg()) > kLargestWorkbook) return refuse("msgPvDbNoWorkbook_50");
    in.seekg(0);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    kor::pv::SheetCells cells;
    std::string why;
    std::string value;
    if (kor::pv::IsCompoundFile(file)) {
        const kor::pv::BiffRead read = kor::pv::ReadBiffWorkbook(file, cells);
        why = read.why;
        value = read.value;
    } else {
        switch (orcus::detect(reinterpret_cast<const unsigned char*>(file.data()), file.size())) {
            case orcus::format_t::xlsx:
                why = kor::xlsread::ReadPackageWorkbook(file, kor::xlsread::PackageFormat::Xlsx, cells, value);
                break;
            case orcus::format_t::ods:
                why = kor::xlsread::ReadPackageWorkbook(file, kor::xlsread::PackageFormat::Ods, cells, value);
                break;
            default: why = "msgPvDbNoWorkbook_50";
        }
    }
    if (why.empty() && cells.beyondRows()) {
        why = "msgPvDbTooManyRows_50";
        value = std::to_string(kor::pv::kSheetRows);
    }
    if (!why.empty()) return refuse(why, value);
    const std::string lines = cells.lines();
    if (std::fwrite(lines.data(), 1, lines.size(), stdout) != lines.size()) return kor::pv::kReaderWriteFailed;
    return std::fflush(stdout) == 0 ? kor::pv::kReaderOk : kor::pv::kReaderWriteFailed;
}
