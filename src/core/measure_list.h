#pragma once
// The measurement list of the settings panel: entry n is bit n of an item's MeasureSet.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/item.h"
#include "core/item_kind.h"

namespace kor::core {

struct MeasureEntry {
    int entry;                  // bit in MeasureSet
    std::string_view labelKey;  // catalogue key of the caption
    int32_t kind;               // the kind whose items offer this measurement
};

// clang-format off
inline constexpr std::array<MeasureEntry, kMeasureCount> kMeasureList{{
    {0,  "Measure0_70",  kind::Fuse},           // PE conductor continuity (RPE)
    {1,  "Measure1_70",  kind::Fuse},           // supplementary bonding (RAPE)
    {2,  "Measure2_70",  kind::Fuse},           // insulation between live conductors (ISOL)
    {3,  "Measure3_70",  kind::Fuse},           // insulation between live and PE (ISOPE)
    {4,  "Measure4_70",  kind::Fuse},           // insulation of separated parts (ISOIT)
    {5,  "Measure5_70",  kind::Fuse},           // fault loop impedance (ZLPE)
    {6,  "Measure6_70",  kind::Fuse},           // line impedance (ZLN)
    {7,  "Measure7_70",  kind::Fuse},           // RCD contact voltage (UC)
    {8,  "Measure8_70",  kind::Rcd},            // RCD trip-out time (RCDTIME)
    {9,  "Measure9_70",  kind::Rcd},            // RCD trip-out current (RCDCURRENT)
    {10, "Measure10_70", kind::Electrode},      // connection resistance above ground (EARTHABOVE)
    {11, "Measure11_70", kind::Electrode},      // connection resistance under ground (EARTHUNDER)
    {12, "Measure12_70", kind::Electrode},      // earth resistance at open connection (EARTH)
    {13, "Measure13_70", kind::ConnectionEl},   // continuity of external connections (RCONNECTION)
    {14, "Measure14_70", kind::ConnectionMpe},  // PE conductor continuity (RCONNECTION)
    {15, "Measure15_70", kind::ConnectionMpe},  // insulation of separated parts (ISOIT)
    {16, "Measure16_70", kind::Earthing},       // earth resistance (EARTH)
}};
// clang-format on

// The entries offered for items of a kind (empty for kinds without measurements).
std::vector<int> measuresOfKind(int32_t kind);
// A new item's MeasureSet: every entry of its kind selected, all other bits clear.
MeasureSet defaultMeasureSet(int32_t kind);
// Catalogue key of entry n's caption; empty outside 0..16.
std::string_view measureLabelKey(int entry);

}  // namespace kor::core
