/*
 * Derives per-kind data from the fixed measurement table: the entries a kind offers, its default
 * bit set and an entry's caption key.
 */
#include "core/measure_list.h"

namespace kor::core {

std::vector<int> measuresOfKind(int32_t kind) {
    std::vector<int> out;
    for (const auto& m : kMeasureList) {
        if (m.kind == kind) out.push_back(m.entry);
    }
    return out;
}

MeasureSet defaultMeasureSet(int32_t kind) {
    MeasureSet set{};
    for (const auto& m : kMeasureList) {
        if (m.kind == kind) {
            // Entry n sets bit n%8 of byte n/8, e.g. entry 10 sets bit 2 of byte 1.
            set[static_cast<size_t>(m.entry / 8)] |= static_cast<uint8_t>(1U << (m.entry % 8));
        }
    }
    return set;
}

std::string_view measureLabelKey(int entry) {
    // An out-of-range entry gives an empty key instead of indexing past the table.
    if (entry < 0 || entry >= kMeasureCount) return {};
    return kMeasureList[static_cast<size_t>(entry)].labelKey;
}

}  // namespace kor::core
