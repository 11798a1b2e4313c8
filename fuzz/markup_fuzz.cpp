// Result lines come from project files and downloads: any text must interpret without
// fault, and the plain text of a line must be valid wherever its input was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "results/markup.h"
#include "text/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool catalogueReady = [] {
        auto catalogue = std::make_shared<kor::text::Catalogue>();
        catalogue->loadFromText(
            "[Language]\ntext0=#K000\ntext1=a#FB#K002\ntext2=#S258#K001\ntext23_B=BESTANDEN\nimOhm=Ohm\n");
        kor::text::setCurrentCatalogue(catalogue);
        return true;
    }();
    (void)catalogueReady;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const kor::results::MarkupLine runs = kor::results::interpretLine(line);
    const std::string plain = kor::results::plainText(runs);
    if (plain.size() > 64 * (size + 1) + 4096) __builtin_trap();
    return 0;
}
