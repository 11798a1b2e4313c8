/*
 * Builds the template item record a project window keeps for one kind, and stamps new item records
 * from it. prepare rebuilds the record from nothing: type, name, the settings of the enabled panel
 * boxes and the kind's default measure set. newRecord then copies that record with the new item's
 * own ID and name. prepare must run for the kind before newRecord. The StructureNames overload
 * only looks up the default name and delegates.
 */
#include "core/item_template.h"

#include <algorithm>
#include <utility>

#include "core/measure_list.h"
#include "core/structure_names.h"

namespace kor::core {

namespace {
// A disabled box leaves the field untouched, which in prepare is the value of a default
// ItemSettings.
void take(const PanelBox& box, std::string& field) {
    if (box.enabled) field = box.text;
}
}  // namespace

void ItemTemplate::prepare(int32_t kind, const std::optional<std::string>& currentDefaultName,
                           const PanelState& panel) {
    TStructItemData fresh;
    fresh.Type = kind;
    // When the kind has no current default name, the previous template's name is moved over.
    // record_ is replaced as a whole at the end, so moving out of it here loses nothing.
    fresh.Name = currentDefaultName ? *currentDefaultName : std::move(record_.Name);
    fresh.ShowIndex.DE = 0;

    ItemSettings s;
    // The spinner is clamped before conversion, so 0 gives "1" and 5000 gives "1000". A disabled
    // spinner leaves ItemSettings' default Number.
    if (panel.numberEnabled) s.Number = std::to_string(std::clamp(panel.number, 1, 1000));
    if (kind != kind::Object) {
        take(panel.phase, s.Phase);
        take(panel.crossSection, s.CrossSection);
        take(panel.wiring, s.Wiring);
        take(panel.insulation, s.Insulation);
        take(panel.circuitBreaker, s.CircuitBreaker);
        take(panel.tripTime, s.TripTime);
        take(panel.rcdType, s.RcdType);
        take(panel.nominalCurrent, s.NominalCurrent);
        take(panel.diffCurrent, s.DiffCurrent);
    }
    take(panel.comment, s.Comment);
    // An item with no panel input gets no Settings object at all, instead of an empty one.
    if (!(s == ItemSettings{})) fresh.Settings = std::make_unique<ItemSettings>(std::move(s));

    fresh.Measures = defaultMeasureSet(kind);
    // Replacing the whole record drops everything the previous template held.
    record_ = std::move(fresh);
}

void ItemTemplate::prepare(int32_t kind, const StructureNames& names, const PanelState& panel) {
    prepare(kind, names.currentDefaultName(kind), panel);
}

TStructItemData ItemTemplate::newRecord(int32_t id, std::string name) const {
    TStructItemData r = record_;
    r.ID = id;
    r.Name = std::move(name);
    r.ShowIndex.DE = 0;
    // The copy of the template is reset per item, so no created flags carry over.
    r.Created = CreatedFlags{};
    return r;
}

}  // namespace kor::core
