/*
 * Implements deep copying and on-demand access for the item record. The optional parts (settings,
 * legacy protocol, DE pages) are cloned only when present. The write accessors allocate a part on
 * first use, while the read-only settings accessor falls back to a shared default. Measurement
 * flags are packed one bit per entry into five bytes.
 */
#include "core/item.h"

namespace kor::core {

namespace {
template <typename T>
std::unique_ptr<T> cloneOf(const std::unique_ptr<T>& p) {
    // A null part stays null, so copying an item that lacks a part allocates nothing for it.
    return p ? std::make_unique<T>(*p) : nullptr;
}
}  // namespace

TStructItemData::TStructItemData(const TStructItemData& o)
    : ID(o.ID),
      PID(o.PID),
      BID(o.BID),
      Type(o.Type),
      ProtVer(o.ProtVer),
      L1Count(o.L1Count),
      ShowIndex(o.ShowIndex),
      Status(o.Status),
      Measures(o.Measures),
      Created(o.Created),
      Name(o.Name),
      Settings(cloneOf(o.Settings)),
      ResText(o.ResText),
      FP_String(o.FP_String),
      General(cloneOf(o.General)),
      DE(cloneOf(o.DE)),
      GraphString(o.GraphString) {}

TStructItemData& TStructItemData::operator=(const TStructItemData& o) {
    if (this != &o) {
        // The full copy is built first, so a copy that throws leaves *this unchanged; the move
        // assignment then takes over the copy's pointers.
        TStructItemData copy(o);
        *this = std::move(copy);
    }
    return *this;
}

const ItemSettings& TStructItemData::settings() const {
    // One shared, constant instance, so reading an item that has no settings never allocates.
    static const ItemSettings defaults;
    return Settings ? *Settings : defaults;
}

ItemSettings& TStructItemData::mutableSettings() {
    if (!Settings) Settings = std::make_unique<ItemSettings>();
    return *Settings;
}

DeProtocolPages& TStructItemData::de() {
    if (!DE) DE = std::make_unique<DeProtocolPages>();
    return *DE;
}

GeneralProtocolData& TStructItemData::general() {
    if (!General) General = std::make_unique<GeneralProtocolData>();
    return *General;
}

bool TStructItemData::measure(int entry) const {
    if (entry < 0 || entry >= 40) return false;
    // Entry 13 reads byte 13 / 8 = 1, bit 13 % 8 = 5. Entries outside 0..39 read as false.
    return (Measures[static_cast<size_t>(entry / 8)] >> (entry % 8)) & 1U;
}

void TStructItemData::setMeasure(int entry, bool on) {
    if (entry < 0 || entry >= 40) return;
    auto& byte = Measures[static_cast<size_t>(entry / 8)];
    const auto bit = static_cast<uint8_t>(1U << (entry % 8));
    // Only the chosen bit changes; the other seven bits of the byte are kept.
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

}  // namespace kor::core
