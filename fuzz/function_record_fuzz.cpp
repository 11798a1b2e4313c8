// Function records come from project files and instrument downloads: any text must parse
// without fault, leave at most one record filled, and store nothing longer than its input.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "results/function_record_parser.h"
#include "results/record_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static kor::results::TResultsData buffer;  // reused like a project window's parse buffer
    const int protVer = size > 0 && (data[size - 1] & 1) != 0 ? 2 : 1;
    const std::string_view variant = size > 1 && (data[size - 2] & 1) != 0 ? "OMBRIX" : "";
    kor::results::ParseFunctionRecord(buffer, text, protVer, variant);
    if (std::popcount(buffer.FilledRecords) > 1) __builtin_trap();
    if (buffer.FunctionCode.size() > size) __builtin_trap();
    if (buffer.POWER.Harmonics.size() > size || buffer.POWER.Scope.size() > size ||
        buffer.SOLAR.Graph.Points.size() > size) {
        __builtin_trap();
    }
    for (const auto& member : kor::results::DescribeRecord(buffer, buffer.FunctionCode)) {
        if (member.value.size() > size) __builtin_trap();
    }
    return 0;
}
