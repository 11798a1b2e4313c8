/*
 * Constant tables for the settings panel and the kind menu. Each SettingsControl ties a tag to a
 * caption key, an ini section and a pointer to an ItemSettings member, so one loop can read or
 * write any field as settings.*field. settingsControl finds a control by tag. kKindMenu lists kind
 * numbers in menu order, not numeric order.
 */
#pragma once
// The controls of the settings panel: tag, caption key, the item field each one edits and the
// "StructureNames.ini" section that holds its value list.

#include <array>
#include <string>
#include <string_view>

#include "core/item.h"

namespace kor::app {

// kTagName has no entry in kSettingsControls, so settingsControl returns null for it.
inline constexpr int kTagName = 101;
inline constexpr int kTagPhase = 102;
inline constexpr int kTagNumber = 103;
inline constexpr int kTagCrossSection = 104;
inline constexpr int kTagWiring = 105;
inline constexpr int kTagInsulation = 106;
inline constexpr int kTagCircuitBreaker = 107;
inline constexpr int kTagTripTime = 108;
inline constexpr int kTagRcdType = 109;
inline constexpr int kTagNominalCurrent = 110;
inline constexpr int kTagDiffCurrent = 111;
inline constexpr int kTagComment = 112;

struct SettingsControl {
    int tag;
    std::string_view labelKey;
    std::string_view section;  // empty: no value list
    // Pointer to member: applied to an ItemSettings object as obj.*field to reach that control's
    // string.
    std::string kor::core::ItemSettings::*field;
};

// clang-format off
inline constexpr std::array<SettingsControl, 11> kSettingsControls{{
    {kTagPhase,          "lbPhase_15",      "PHASE",           &kor::core::ItemSettings::Phase},
    {kTagNumber,         "lbNumber_15",     "",                &kor::core::ItemSettings::Number},
    {kTagCrossSection,   "lbCrossSect_15",  "CROSS_SECTION",   &kor::core::ItemSettings::CrossSection},
    {kTagWiring,         "lbWiring_15",     "WIRING_TYPE",     &kor::core::ItemSettings::Wiring},
    {kTagInsulation,     "lbInsulation_15", "INSULATION_TYPE", &kor::core::ItemSettings::Insulation},
    {kTagCircuitBreaker, "lbCircBreak_15",  "CIRCUIT_BREAKER", &kor::core::ItemSettings::CircuitBreaker},
    {kTagTripTime,       "lbTime_15",       "TRIPING_TIME",    &kor::core::ItemSettings::TripTime},
    {kTagRcdType,        "lbType_15",       "RCD_TYPE",        &kor::core::ItemSettings::RcdType},
    {kTagNominalCurrent, "lbNomCurr_15",    "NOM_CURRENT",     &kor::core::ItemSettings::NominalCurrent},
    {kTagDiffCurrent,    "lbDiffCurr_15",   "DIFF_CURRENT",    &kor::core::ItemSettings::DiffCurrent},
    {kTagComment,        "lbComment_15",    "",                &kor::core::ItemSettings::Comment},
}};
// clang-format on

inline const SettingsControl* settingsControl(int tag) {
    // Linear search over the 11 entries; an unknown tag gives null.
    for (const auto& c : kSettingsControls) {
        if (c.tag == tag) return &c;
    }
    return nullptr;
}

// Entries of the kind button's menu (and the add commands), in menu order, with their captions.
struct KindMenuEntry {
    // The item kind number; in kKindMenu, kind 14 stands between 6 and 7 because the menu order
    // rules.
    int32_t kind;
    std::string_view captionKey;
    bool shown;  // PV and alternative-set entries exist but stay hidden
};

// clang-format off
inline constexpr std::array<KindMenuEntry, 29> kKindMenu{{
    {1,  "mmStrAddObject_15",       true},
    {2,  "mmStrAddBlock_15",        true},
    {3,  "mmStrAddLightRod_15",     true},
    {4,  "mmStrAddMPE_15",          true},
    {5,  "mmStrAddFuse_15",         true},
    {6,  "mmStrAddRCD_15",          true},
    {14, "mmStrAddConnect_15",      true},
    {7,  "mmStrAddElectr_15",       true},
    {8,  "mmStrAddConnectEl_15",    true},
    {9,  "mmStrAddConnectMPE_15",   true},
    {10, "mmStrAddEarthing_15",     true},
    {11, "mmStrAddFloor_15",        true},
    {12, "mmStrAddRoom_15",         true},
    {13, "mmStrAddTable_15",        true},
    {15, "mmStrAddInverter_15",     false},
    {16, "mmStrAddPanel_15",        false},
    {17, "mmStrAddString_15",       false},
    {31, "mmStrAddDistBoard_15",    false},
    {32, "mmStrAddSubDistBoard_15", false},
    {33, "mmStrAddCircuit_15",      false},
    {34, "mmStrAddEarthCond_15",    false},
    {35, "mmStrAddMainEqBond_15",   false},
    {36, "mmStrAddWaterServ_15",    false},
    {37, "mmStrAddOilServ_15",      false},
    {38, "mmStrAddLightProt_15",    false},
    {39, "mmStrAddGasServ_15",      false},
    {40, "mmStrAddStructSteel_15",  false},
    {41, "mmStrAddOtherServ_15",    false},
    {42, "mmStrAddEarthElectr_15",  false},
}};
// clang-format on

}  // namespace kor::app
