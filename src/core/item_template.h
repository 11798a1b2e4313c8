#pragma once
// The template record of a project window: prepared for a kind before an item is added, then
// copied into the new node.

#include <cstdint>
#include <optional>
#include <string>

#include "core/item.h"

namespace kor::core {

class StructureNames;

// The settings panel as the template needs it: which boxes are enabled and what they show.
struct PanelBox {
    bool enabled = false;
    std::string text;
};
struct PanelState {
    bool numberEnabled = false;
    int number = 1;  // the spinner, 1..1000
    PanelBox phase;
    PanelBox crossSection;
    PanelBox wiring;
    PanelBox insulation;
    PanelBox circuitBreaker;
    PanelBox tripTime;
    PanelBox rcdType;
    PanelBox nominalCurrent;
    PanelBox diffCurrent;
    PanelBox comment;
};

class ItemTemplate {
public:
    // Type := kind; Name := the kind's current default name (kept when the kind has none);
    // Number from the spinner when it is enabled, else "1"; for every kind but OBJECT the
    // enabled settings boxes give their texts; the comment box (when enabled) for every kind;
    // MeasureSet := the kind's default set. Everything else starts afresh, so nothing of an
    // earlier item (results, protocol data) is carried into a new one.
    void prepare(int32_t kind, const std::optional<std::string>& currentDefaultName, const PanelState& panel);
    void prepare(int32_t kind, const StructureNames& names, const PanelState& panel);

    const TStructItemData& record() const { return record_; }
    TStructItemData& record() { return record_; }

    // A new item's record: a deep copy of the template with its own ID and name, DE ShowIndex 0
    // and no protocol created.
    TStructItemData newRecord(int32_t id, std::string name) const;

private:
    TStructItemData record_;
};

}  // namespace kor::core
