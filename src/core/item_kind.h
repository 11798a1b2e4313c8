#pragma once
// Kind codes of structure items, as stored in the item's Type field and in project files.

#include <cstdint>

namespace kor::core::kind {

inline constexpr int32_t None = -1;
inline constexpr int32_t Top = 0;  // the single top node "all items"
inline constexpr int32_t Object = 1;
inline constexpr int32_t Block = 2;
inline constexpr int32_t LightningRod = 3;
inline constexpr int32_t Mpe = 4;
inline constexpr int32_t Fuse = 5;
inline constexpr int32_t Rcd = 6;
inline constexpr int32_t Electrode = 7;
inline constexpr int32_t ConnectionEl = 8;
inline constexpr int32_t ConnectionMpe = 9;
inline constexpr int32_t Earthing = 10;
inline constexpr int32_t Floor = 11;
inline constexpr int32_t Room = 12;
inline constexpr int32_t Table = 13;
inline constexpr int32_t Connection = 14;
inline constexpr int32_t Inverter = 15;
inline constexpr int32_t Panel = 16;
inline constexpr int32_t String = 17;
inline constexpr int32_t Location = 22;            // made by a download for unmatched results
inline constexpr int32_t Measurement = 23;         // holds function records
inline constexpr int32_t PvPanelMeasurement = 24;  // function 66, sub-function 5
// The alternative ("AN") set.
inline constexpr int32_t AnObject = 30;
inline constexpr int32_t AnDistBoard = 31;
inline constexpr int32_t AnSubDistBoard = 32;
inline constexpr int32_t AnCircuit = 33;
inline constexpr int32_t AnEarthCond = 34;
inline constexpr int32_t AnMainBonding = 35;
inline constexpr int32_t AnWaterService = 36;
inline constexpr int32_t AnOilService = 37;
inline constexpr int32_t AnLightningProt = 38;
inline constexpr int32_t AnGasService = 39;
inline constexpr int32_t AnStructSteel = 40;
inline constexpr int32_t AnOtherServices = 41;
inline constexpr int32_t AnEarthElectrode = 42;

constexpr bool isMeasurement(int32_t type) { return type == Measurement || type == PvPanelMeasurement; }
constexpr bool isAn(int32_t type) { return type >= AnObject && type <= AnEarthElectrode; }

}  // namespace kor::core::kind
