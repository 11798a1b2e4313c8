// Function records come from instruments and project files: any record must parse and present
// without fault, every line it gives must be a result line, and presenting it twice must give
// the same lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "results/function_record_parser.h"
#include "results/markup.h"
#include "results/presentation.h"
#include "text/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool catalogueReady = [] {
        auto catalogue = std::make_shared<kor::text::Catalogue>();
        catalogue->loadFromText(
            "[Language]\ntext559=Grenzwert\nVisualFS_1=040Kopf\nVisualFS_2=000Ein Punkt mit etwas Text\n"
            "VisualFS_3=0\nVisual_G1=\n");
        kor::text::setCurrentCatalogue(catalogue);
        return true;
    }();
    (void)catalogueReady;
    // first byte: record protocol version and instrument variant; the rest: the record
    if (size == 0) return 0;
    static constexpr std::string_view kVariants[] = {"", "OMBRIX", "PELS", "EU"};
    const int protVer = 1 + (data[0] & 1);
    const std::string_view variant = kVariants[(data[0] >> 1) & 3];
    const std::string_view record(reinterpret_cast<const char*>(data) + 1, size - 1);

    static kor::results::TResultsData buffer;
    kor::results::PresentationContext context;
    context.variant = variant;
    context.wrapWidth = 8 * (4 + (data[0] >> 3));

    std::vector<std::string> first;
    std::vector<std::string> second;
    kor::results::PresentationState state;
    kor::results::ParseFunctionRecord(buffer, record, protVer, variant);
    kor::results::BuildPresentation(buffer, context, state, first);
    kor::results::PresentationState again;
    kor::results::ParseFunctionRecord(buffer, record, protVer, variant);
    kor::results::BuildPresentation(buffer, context, again, second);
    if (first != second) __builtin_trap();
    for (const std::string& line : first) {
        if (line.compare(0, 3, "X#P") != 0) __builtin_trap();
        (void)kor::results::plainText(std::string_view(line));
    }
    return 0;
}
