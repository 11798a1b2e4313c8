#pragma once
// Which kind may stand under which: adding, dropping, changing an item's kind, and the level limit.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/item_kinds.h"
#include "core/tree.h"

namespace kor::core {

inline constexpr std::string_view kMsgMaxLevel = "msgMaxLevel_35";

// ---- Add rule -------------------------------------------------------------------------------

// The add commands come as toolbar buttons and as menu entries; they differ in one place
// (a PANEL under a STRING is offered by the toolbar button only).
enum class AddVia { Toolbar, Menu };

struct AddRule {
    int32_t selected;      // kind of the selected item
    KindMask addable;      // kinds that may be added under it
    KindMask toolbarOnly;  // of those, the ones whose menu entry stays disabled
};

// clang-format off
inline constexpr std::array<AddRule, 11> kAddRules{{
    {kind::Top,          kinds({kind::Object}), 0},
    {kind::Object,       kinds({kind::Block, kind::LightningRod, kind::Mpe, kind::Floor, kind::Inverter}), 0},
    {kind::Block,        kinds({kind::Block, kind::Fuse, kind::Rcd, kind::Room, kind::Table}), 0},
    {kind::LightningRod, kinds({kind::Electrode, kind::ConnectionEl}), 0},
    {kind::Mpe,          kinds({kind::ConnectionMpe, kind::Earthing}), 0},
    {kind::Fuse,         kinds({kind::Block, kind::Fuse, kind::Rcd, kind::Connection}), 0},
    {kind::Rcd,          kinds({kind::Block, kind::Fuse, kind::Rcd}), 0},
    {kind::Floor,        kinds({kind::Room, kind::Table}), 0},
    {kind::Room,         kinds({kind::Table}), 0},
    {kind::Inverter,     kinds({kind::Panel, kind::String}), 0},
    {kind::String,       kinds({kind::Panel}), kinds({kind::Panel})},
}};
// clang-format on
// Every other selected kind (ELECTRODE, CONNECTION_EL, CONNECTION_MPE, EARTHING, CONNECTION,
// TABLE, PANEL, 22, 23, 24, the AN kinds) and no selection at all (kind::None) allow nothing.

// Kinds whose selection enables the delete buttons of the toolbars.
inline constexpr KindMask kDeletableKinds =
    kindRange(kind::Object, kind::String) | kinds({kind::Location, kind::Measurement});

// May an item of newKind be added while an item of selectedKind is selected (kind::None: nothing)?
bool canAdd(int32_t selectedKind, int32_t newKind, AddVia via);
// The kinds offered by the add commands, in code order.
std::vector<int32_t> addableKinds(int32_t selectedKind, AddVia via);
// Are the toolbar delete buttons enabled for the selected kind (kind::None: nothing selected)?
bool deleteEnabled(int32_t selectedKind);

// Where an added item goes and among whose children its running number is counted.
struct AddPlacement {
    StructNode* parent = nullptr;     // the new node becomes the last child of this node
    StructNode* nameScope = nullptr;  // null: no children are counted (the number is 1)
};
// An OBJECT always goes under the top node, its number counted among the children of the
// selected item; every other kind goes under the selected item (the top node when none is).
AddPlacement placeNewItem(int32_t newKind, StructTree& tree, StructNode* selected);

// ---- Drop rule ------------------------------------------------------------------------------

struct DropRule {
    KindMask dragged;
    KindMask targets;
};

// clang-format off
inline constexpr std::array<DropRule, 17> kDropRules{{
    {kinds({kind::Object}),                                              kinds({kind::Top})},
    {kinds({kind::Block}),                                               kinds({kind::Object, kind::Block, kind::Fuse, kind::Rcd})},
    {kinds({kind::LightningRod, kind::Mpe, kind::Floor, kind::Inverter}), kinds({kind::Object})},
    {kinds({kind::Fuse, kind::Rcd}),                                     kinds({kind::Block, kind::Fuse, kind::Rcd})},
    {kinds({kind::Electrode, kind::ConnectionEl}),                       kinds({kind::LightningRod})},
    {kinds({kind::ConnectionMpe, kind::Earthing}),                       kinds({kind::Mpe})},
    {kinds({kind::Room}),                                                kinds({kind::Floor})},
    {kinds({kind::Table}),                                               kinds({kind::Room})},
    {kinds({kind::Connection}),                                          kinds({kind::Fuse, kind::AnCircuit})},
    {kinds({kind::Panel}),                                               kinds({kind::Inverter, kind::String})},
    {kinds({kind::String}),                                              kinds({kind::Inverter})},
    {kinds({kind::Location}),                                            kindRange(1, 6) | kinds({11, 12, 15, 22}) | kindRange(30, 42)},
    {kinds({kind::Measurement, kind::PvPanelMeasurement}),               kindRange(1, 17) | kinds({22}) | kindRange(30, 42)},
    {kinds({kind::AnObject}),                                            kinds({kind::Top})},
    {kinds({kind::AnDistBoard}),                                         kinds({kind::AnObject})},
    {kinds({kind::AnSubDistBoard, kind::AnCircuit}),                     kindRange(31, 33)},
    {kindRange(34, 42),                                                  kinds({kind::AnDistBoard})},
}};
// clang-format on

// May an item of draggedKind be dropped on an item of targetKind (the kind rule only)?
bool canDrop(int32_t draggedKind, int32_t targetKind);

// ---- Kind change ----------------------------------------------------------------------------

struct KindChangeRule {
    KindMask newKinds;
    KindMask parents;   // the parent's kind must be one of these
    KindMask children;  // every child's kind must be one of these
};

// clang-format off
inline constexpr std::array<KindChangeRule, 18> kKindChangeRules{{
    {kinds({kind::Object}),       kinds({kind::Top}),                                   kinds({kind::Block, kind::LightningRod, kind::Mpe, kind::Floor, 22, 23})},
    {kinds({kind::Block}),        kinds({kind::Object, kind::Block, kind::Fuse, kind::Rcd}), kinds({kind::Block, kind::Fuse, kind::Rcd, kind::Room, kind::Table, 22, 23})},
    {kinds({kind::LightningRod}), kinds({kind::Object}),                                kinds({kind::Electrode, kind::ConnectionEl, 22, 23})},
    {kinds({kind::Mpe}),          kinds({kind::Object}),                                kinds({kind::ConnectionMpe, kind::Earthing, 22, 23})},
    {kinds({kind::Fuse}),         kinds({kind::Block, kind::Fuse, kind::Rcd}),          kinds({kind::Block, kind::Fuse, kind::Rcd, kind::Connection, 22, 23})},
    {kinds({kind::Rcd}),          kinds({kind::Block, kind::Fuse, kind::Rcd}),          kinds({kind::Block, kind::Fuse, kind::Rcd, 22, 23})},
    {kinds({kind::Electrode, kind::ConnectionEl}), kinds({kind::LightningRod}),         kinds({23})},
    {kinds({kind::ConnectionMpe, kind::Earthing}), kinds({kind::Mpe}),                  kinds({23})},
    {kinds({kind::Floor}),        kinds({kind::Object}),                                kinds({kind::Room, kind::Table, 22, 23})},
    {kinds({kind::Room}),         kinds({kind::Floor}),                                 kinds({kind::Table, 22, 23})},
    {kinds({kind::Table}),        kinds({kind::Room}),                                  kinds({23})},
    {kinds({kind::Connection}),   kinds({kind::Fuse, 33}),                              kinds({23})},
    {kinds({kind::Inverter}),     kinds({kind::Object, 30}),                            kinds({23, 24})},
    {kinds({kind::Panel, kind::String}), kinds({kind::Inverter}),                       kinds({23, 24})},
    {kinds({30}),                 kinds({kind::Top}),                                   kinds({22, 23, 31})},
    {kinds({31}),                 kinds({30}),                                          kinds({22, 23}) | kindRange(31, 42)},
    {kinds({32, 33}),             kinds({31, 32, 33}),                                  kinds({22, 23, 32, 33})},
    {kindRange(34, 42),           kinds({31}),                                          kinds({22, 23})},
}};
// clang-format on

// May the item of this node become newKind? Never for the top node, an item under a location
// node (22), a measurement (23, 24), or to its current kind.
bool canChangeKind(const StructNode& node, int32_t newKind);

// ---- Level limit ----------------------------------------------------------------------------

// Would a new child of parent lie deeper than level 10?
bool addExceedsMaxLevel(const StructNode& parent);
// Would the dragged subtree, placed as a child of target, reach below level 10?
bool dropExceedsMaxLevel(const StructNode& dragged, const StructNode& target);

}  // namespace kor::core
