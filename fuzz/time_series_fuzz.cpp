// The graph text of a measurement comes from project files: any text reads as a list of points
// without fault, never more points than fields allow, and every point formats for the window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "results/time_series.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto points = kor::results::ReadTimeSeries(text);
    if (points.size() > size / 2 + 1) std::abort();
    const auto scale = kor::results::ChooseResistanceScale(points);
    for (const auto& point : points) {
        if (point.missing) continue;
        if (kor::results::ThreeSignificant(point.ohms / scale.factor).empty()) std::abort();
        if (kor::results::ThreeSignificant(point.volts).empty()) std::abort();
    }
    return 0;
}
