// The protocol's sheet layouts are data files of the program folder, where anybody may have put
// anything: the reader must cope with any bytes and what it accepts must be safe to use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reports/protocol_layout.h"
#include "text/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = kor::text::decodeDataFile(std::string_view(reinterpret_cast<const char*>(data), size));
    kor::reports::SheetLayout sheet;
    std::string error;
    if (!kor::reports::parseSheetLayout(text, 1 + static_cast<int>(size % 4), sheet, &error)) return 0;
    for (const auto& e : sheet.elements) {
        (void)kor::reports::displayText(e, kor::reports::CertType::OVE);
        if (e.kind == kor::reports::ElementKind::Grid) {
            for (int c = 0; c <= e.columns; ++c) (void)kor::reports::SheetLayout::columnLeft(e, c);
            if (static_cast<int>(e.columnWidths.size()) != e.columns && !e.columnWidths.empty()) __builtin_trap();
        }
    }
    return 0;
}
