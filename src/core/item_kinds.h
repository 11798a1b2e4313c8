#pragma once
// The table of item kinds: code, settings/ini key, catalogue key of the default name, image, set.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/item_kind.h"

namespace kor::core {

// A set of kind codes 0..63 as a bit mask, so rule tables read like the lists they stand for:
// kinds({kind::Block, kind::Fuse}) | kindRange(30, 42).
using KindMask = uint64_t;

constexpr KindMask kindBit(int32_t code) {
    return (code >= 0 && code < 64) ? (KindMask{1} << static_cast<unsigned>(code)) : KindMask{0};
}
constexpr KindMask kinds(std::initializer_list<int32_t> codes) {
    KindMask mask = 0;
    for (int32_t c : codes) mask |= kindBit(c);
    return mask;
}
constexpr KindMask kindRange(int32_t first, int32_t last) {
    KindMask mask = 0;
    for (int32_t c = first; c <= last; ++c) mask |= kindBit(c);
    return mask;
}
constexpr bool inMask(KindMask mask, int32_t code) {
    return (mask & kindBit(code)) != 0;
}

// The groups a kind belongs to (a kind may be in several).
namespace kindset {
inline constexpr unsigned Installation = 1U << 0;
inline constexpr unsigned General = 1U << 1;
inline constexpr unsigned Pv = 1U << 2;
inline constexpr unsigned An = 1U << 3;
inline constexpr unsigned DownloadOnly = 1U << 4;
inline constexpr unsigned All = 0xFFU;
}  // namespace kindset

struct KindInfo {
    int32_t code;
    std::string_view key;       // section in "StructureNames.ini", value name in the settings; empty: none
    std::string_view labelKey;  // catalogue key of the kind's default name; empty: none
    int image;                  // index in the shared image list; -1: no image
    unsigned sets;
};

inline constexpr int kNoImage = -1;

// clang-format off
inline constexpr std::array<KindInfo, 34> kKindTable{{
    {kind::Top,                "",               "AllItems_15",         kNoImage, kindset::All},
    {kind::Object,             "OBJECT",         "labObject_15",        9,  kindset::Installation | kindset::General},
    {kind::Block,              "BLOCK",          "labBlock_15",         10, kindset::Installation},
    {kind::LightningRod,       "LIGHTNING_ROT",  "labLightRod_15",      11, kindset::Installation},
    {kind::Mpe,                "MPE",            "labMPE_15",           12, kindset::Installation},
    {kind::Fuse,               "FUSE",           "labFuse_15",          13, kindset::Installation},
    {kind::Rcd,                "RCD",            "labRCD_15",           14, kindset::Installation},
    {kind::Electrode,          "ELECTRODE",      "labElectrode_15",     15, kindset::Installation},
    {kind::ConnectionEl,       "CONNECTION_EL",  "labConnectionEl_15",  16, kindset::Installation},
    {kind::ConnectionMpe,      "CONNECTION_MPE", "labConnectionMPE_15", 17, kindset::Installation},
    {kind::Earthing,           "EARTHING",       "labEarthing_15",      18, kindset::Installation},
    {kind::Floor,              "FLOR",           "labFloor_15",         19, kindset::General},
    {kind::Room,               "ROOM",           "labRoom_15",          20, kindset::General},
    {kind::Table,              "TABLE",          "labTable_15",         21, kindset::General},
    {kind::Connection,         "CONNECTION",     "labConnection_15",    71, kindset::Installation | kindset::An},
    {kind::Inverter,           "INVERTER",       "labInverter_15",      72, kindset::Pv},
    {kind::Panel,              "PANEL",          "labPanel_15",         73, kindset::Pv},
    {kind::String,             "STRING",         "labString_15",        74, kindset::Pv},
    {kind::Location,           "",               "",                    22, kindset::DownloadOnly},
    {kind::Measurement,        "",               "",                    23, kindset::DownloadOnly},
    {kind::PvPanelMeasurement, "",               "",                    62, kindset::DownloadOnly},
    {kind::AnObject,           "",               "",                    9,  kindset::An},
    {kind::AnDistBoard,        "",               "labDistBoard_15",     10, kindset::An},
    {kind::AnSubDistBoard,     "",               "",                    55, kindset::An},
    {kind::AnCircuit,          "",               "labCicuit_15",        13, kindset::An},
    {kind::AnEarthCond,        "",               "labEarthCond_15",     42, kindset::An},
    {kind::AnMainBonding,      "",               "",                    43, kindset::An},
    {kind::AnWaterService,     "",               "labWaterServ_15",     44, kindset::An},
    {kind::AnOilService,       "",               "labOilServ_15",       45, kindset::An},
    {kind::AnLightningProt,    "",               "labLightProt_15",     46, kindset::An},
    {kind::AnGasService,       "",               "labGasServ_15",       47, kindset::An},
    {kind::AnStructSteel,      "",               "labStructSteel_15",   48, kindset::An},
    {kind::AnOtherServices,    "",               "labOtherServ_15",     49, kindset::An},
    {kind::AnEarthElectrode,   "",               "labEarthElectr_15",   50, kindset::An},
}};
// clang-format on

// The 17 kinds that have a key (a default-name list and a current default name), in table order.
inline constexpr std::array<int32_t, 17> kNamedKinds{
    kind::Object,    kind::Block,        kind::LightningRod,  kind::Mpe,      kind::Fuse,  kind::Rcd,
    kind::Electrode, kind::ConnectionEl, kind::ConnectionMpe, kind::Earthing, kind::Floor, kind::Room,
    kind::Table,     kind::Connection,   kind::Inverter,      kind::Panel,    kind::String};

// The table row of a kind code; null for a code the table lacks.
const KindInfo* kindInfo(int32_t code);
// Image index of a kind; -1 (no image) for the top node and for any code the table lacks.
int kindImage(int32_t code);
// Key of a kind ("FUSE"); empty when the kind has none.
std::string_view kindKey(int32_t code);
// Catalogue key of the kind's default name ("labFuse_15"); empty when the kind has none.
std::string_view kindLabelKey(int32_t code);
// The kind whose key this is (exact, upper-case as stored).
std::optional<int32_t> kindFromKey(std::string_view key);
// True for the codes of the table (0..17, 22..24, 30..42).
bool isKnownKind(int32_t code);

}  // namespace kor::core
