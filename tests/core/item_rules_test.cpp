/*
 * Checks the rules the editor applies to structure items: kind codes mapped to images, keys and
 * label keys; default measure sets; which kinds may be added, dropped, deleted or changed into;
 * how new items get names and IDs; and the depth limit. Cases are table-driven and run on small
 * StructTrees built with `record`. The change-of-kind tests share one fixture tree whose children
 * decide what a node may become. The add table also bounds what an empty item may change into.
 */
#include "core/item_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "core/item_ids.h"
#include "core/item_kinds.h"
#include "core/item_names.h"
#include "core/measure_list.h"

namespace kor::core {
namespace {

using namespace kind;

// Only the kind and name are set; every other field keeps its default.
TStructItemData record(int32_t type, std::string name = {}) {
    TStructItemData d;
    d.Type = type;
    d.Name = std::move(name);
    return d;
}

// Known kinds give an image and, if named, a key. Location-like and "An" kinds have an image but
// no key, and unlisted or out-of-range codes give -1 and an empty key.
TEST(ItemKinds, ImagesAndKeys) {
    struct Case {
        int32_t code;
        int image;
        std::string_view key;
    };
    const Case cases[] = {
        {Top, -1, ""},
        {Object, 9, "OBJECT"},
        {LightningRod, 11, "LIGHTNING_ROT"},
        {Floor, 19, "FLOR"},
        {Connection, 71, "CONNECTION"},
        {String, 74, "STRING"},
        {Location, 22, ""},
        {Measurement, 23, ""},
        {PvPanelMeasurement, 62, ""},
        {AnObject, 9, ""},
        {AnSubDistBoard, 55, ""},
        {AnEarthElectrode, 50, ""},
        {18, -1, ""},
        {21, -1, ""},
        {25, -1, ""},
        {29, -1, ""},
        {43, -1, ""},
        {-1, -1, ""},
        {1000, -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kindImage(c.code), c.image) << c.code;
        EXPECT_EQ(kindKey(c.code), c.key) << c.code;
    }
    std::set<std::string_view> keys;
    // Each named kind round-trips from its key back to itself and has a label key.
    for (int32_t k : kNamedKinds) {
        ASSERT_FALSE(kindKey(k).empty());
        EXPECT_EQ(kindFromKey(kindKey(k)), k);
        EXPECT_FALSE(kindLabelKey(k).empty());
        keys.insert(kindKey(k));
    }
    // 17 distinct keys, so no two named kinds share one.
    EXPECT_EQ(keys.size(), 17U);
    // The lowercase "fuse" and the empty key are not recognised.
    EXPECT_FALSE(kindFromKey("fuse").has_value());
    EXPECT_FALSE(kindFromKey("").has_value());
}

// Kinds without measurements give the empty default set.
TEST(MeasureList, DefaultSetsPerKind) {
    struct Case {
        int32_t kind;
        MeasureSet set;
    };
    const Case cases[] = {
        {Fuse, {0xFF, 0, 0, 0, 0}},
        {Rcd, {0, 0x03, 0, 0, 0}},
        {Electrode, {0, 0x1C, 0, 0, 0}},
        {ConnectionEl, {0, 0x20, 0, 0, 0}},
        {ConnectionMpe, {0, 0xC0, 0, 0, 0}},
        {Earthing, {0, 0, 0x01, 0, 0}},
        {Object, {}},
        {Block, {}},
        {Connection, {}},
        {Measurement, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(defaultMeasureSet(c.kind), c.set) << c.kind;
    EXPECT_EQ(measuresOfKind(Electrode), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(measureLabelKey(16), "Measure16_70");
    // Measure 17 has no label key.
    EXPECT_TRUE(measureLabelKey(17).empty());
}

// The toolbar and the menu agree except under a String, where only the toolbar offers Panel.
TEST(AddRule, KindsOfferedPerSelection) {
    struct Case {
        int32_t selected;
        std::vector<int32_t> toolbar;
        std::vector<int32_t> menu;
    };
    const Case cases[] = {
        {None, {}, {}},
        {Top, {Object}, {Object}},
        {Object, {Block, LightningRod, Mpe, Floor, Inverter}, {Block, LightningRod, Mpe, Floor, Inverter}},
        {Block, {Block, Fuse, Rcd, Room, Table}, {Block, Fuse, Rcd, Room, Table}},
        {LightningRod, {Electrode, ConnectionEl}, {Electrode, ConnectionEl}},
        {Mpe, {ConnectionMpe, Earthing}, {ConnectionMpe, Earthing}},
        {Fuse, {Block, Fuse, Rcd, Connection}, {Block, Fuse, Rcd, Connection}},
        {Rcd, {Block, Fuse, Rcd}, {Block, Fuse, Rcd}},
        {Floor, {Room, Table}, {Room, Table}},
        {Room, {Table}, {Table}},
        {Inverter, {Panel, String}, {Panel, String}},
        {String, {Panel}, {}},
        {Electrode, {}, {}},
        {Connection, {}, {}},
        {Table, {}, {}},
        {Panel, {}, {}},
        {Location, {}, {}},
        {Measurement, {}, {}},
        {PvPanelMeasurement, {}, {}},
        {AnDistBoard, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addableKinds(c.selected, AddVia::Toolbar), c.toolbar) << c.selected;
        EXPECT_EQ(addableKinds(c.selected, AddVia::Menu), c.menu) << c.selected;
    }
}

TEST(AddRule, DeleteButtons) {
    // The whole range of codes from Object to String is deletable, plus Location and Measurement.
    for (int32_t k = Object; k <= String; ++k) EXPECT_TRUE(deleteEnabled(k)) << k;
    EXPECT_TRUE(deleteEnabled(Location));
    EXPECT_TRUE(deleteEnabled(Measurement));
    for (int32_t k : {None, Top, PvPanelMeasurement, AnObject, AnCircuit, AnEarthElectrode}) {
        EXPECT_FALSE(deleteEnabled(k)) << k;
    }
}

TEST(AddRule, PlacementOfNewItems) {
    StructTree tree;
    StructNode* object = tree.top().addChild(record(Object, "OBJEKT1"));
    StructNode* block = object->addChild(record(Block, "VERTEILER1"));
    StructNode* fuse = block->addChild(record(Fuse, "SICHERUNG1"));

    // An OBJECT goes under the top node whatever is selected.
    AddPlacement p = placeNewItem(Object, tree, fuse);
    EXPECT_EQ(p.parent, &tree.top());
    EXPECT_EQ(p.nameScope, fuse);
    p = placeNewItem(Object, tree, nullptr);
    EXPECT_EQ(p.parent, &tree.top());
    EXPECT_EQ(p.nameScope, nullptr);
    // With no selection there is no name scope, so the name is "OBJEKT1" even though an OBJEKT1
    // already exists.
    EXPECT_EQ(nextItemName("OBJEKT", p.nameScope), "OBJEKT1");

    p = placeNewItem(Fuse, tree, block);
    EXPECT_EQ(p.parent, block);
    // Numbering counts the block's existing SICHERUNG1.
    EXPECT_EQ(nextItemName("SICHERUNG", p.nameScope), "SICHERUNG2");
    // Without a selection even a Block goes under the top node.
    p = placeNewItem(Block, tree, nullptr);
    EXPECT_EQ(p.parent, &tree.top());
}

TEST(DropRule, TargetsPerDraggedKind) {
    struct Case {
        int32_t dragged;
        int32_t target;
        bool allowed;
    };
    const Case cases[] = {
        // Added under a BLOCK, but dropped only on a FLOR (ROOM) or a ROOM (TABLE).
        {Room, Block, false},
        {Room, Floor, true},
        {Table, Block, false},
        {Table, Floor, false},
        {Table, Room, true},
        {Object, Top, true},
        {Object, Object, false},
        {Block, Object, true},
        {Block, Fuse, true},
        {Block, Top, false},
        {Fuse, Object, false},
        {Fuse, Rcd, true},
        {Floor, Object, true},
        {Inverter, Block, false},
        {Electrode, LightningRod, true},
        {Earthing, Mpe, true},
        {Earthing, LightningRod, false},
        {Connection, Fuse, true},
        {Connection, AnCircuit, true},
        {Connection, Rcd, false},
        {Panel, String, true},
        {String, String, false},
        {String, Inverter, true},
        {Location, Object, true},
        {Location, Rcd, true},
        {Location, Electrode, false},
        {Location, Inverter, true},
        {Location, Location, true},
        {Location, AnEarthElectrode, true},
        {Measurement, Table, true},
        {Measurement, Measurement, false},
        {Measurement, Top, false},
        {PvPanelMeasurement, String, true},
        {Measurement, Location, true},
        {AnObject, Top, true},
        {AnDistBoard, AnObject, true},
        {AnCircuit, AnSubDistBoard, true},
        {AnWaterService, AnDistBoard, true},
        {AnWaterService, AnSubDistBoard, false},
        {18, Top, false},
        {Top, Top, false},
    };
    for (const auto& c : cases) EXPECT_EQ(canDrop(c.dragged, c.target), c.allowed) << c.dragged << " on " << c.target;

    // Each dragged kind has one row, so no row can shadow another.
    KindMask seen = 0;
    // Each row's dragged kinds form a bit mask; a bit already seen in an earlier row would let
    // that row shadow this one.
    for (const auto& r : kDropRules) {
        EXPECT_EQ(seen & r.dragged, 0U);
        seen |= r.dragged;
    }
}

// The tree is built in member order: object → block → {fuse, plainFuse}, object → floor → room,
// object → location → a fuse. SetUp then gives `fuse` a Connection and a Measurement, `plainFuse`
// only a Measurement, and `room` a Table.
class KindChange : public ::testing::Test {
protected:
    StructTree tree;
    StructNode* object = tree.top().addChild(record(Object));
    StructNode* block = object->addChild(record(Block));
    StructNode* fuse = block->addChild(record(Fuse));
    StructNode* plainFuse = block->addChild(record(Fuse));
    StructNode* floor = object->addChild(record(Floor));
    StructNode* room = floor->addChild(record(Room));
    StructNode* location = object->addChild(record(Location));
    StructNode* underLocation = location->addChild(record(Fuse));

    void SetUp() override {
        fuse->addChild(record(Connection));
        fuse->addChild(record(Measurement));
        plainFuse->addChild(record(Measurement));
        room->addChild(record(Table));
    }
};

TEST_F(KindChange, ParentAndChildrenDecide) {
    struct Case {
        StructNode* node;
        int32_t newKind;
        bool allowed;
    };
    // A fuse holding only a measurement may become an Rcd or a Block; the one holding a Connection
    // may not. Changing to the same kind, changing a measurement, and changing to an unknown code
    // are all refused.
    const Case cases[] = {
        {plainFuse, Rcd, true},
        {plainFuse, Block, true},
        {plainFuse, Connection, false},
        {fuse, Rcd, false},  // its CONNECTION may not stand under an RCD
        {fuse, Block, false},
        {block, Fuse, false},
        {block, Object, false},
        {block, Floor, false},
        {block, LightningRod, false},
        {floor, Block, true},
        {room, Floor, false},
        {room, Table, false},
        {object, Block, false},
        {object, Inverter, false},
        {floor, Mpe, false},
        {room, Block, false},
        {&tree.top(), Object, false},
        {underLocation, Rcd, false},
        {fuse, Fuse, false},
        {fuse->child(1), Fuse, false},
        {location, Object, false},
        {room->child(0), Room, false},
        {plainFuse, Measurement, false},
        {plainFuse, 99, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canChangeKind(*c.node, c.newKind), c.allowed) << c.node->data().Type << " to " << c.newKind;
    }
}

// An empty Floor may become any kind that Object's add row offers, but not a Room, which that row
// lacks.
TEST_F(KindChange, EmptyItemsFollowTheirParent) {
    StructNode* emptyFloor = object->addChild(record(Floor));
    EXPECT_TRUE(canChangeKind(*emptyFloor, Block));
    EXPECT_TRUE(canChangeKind(*emptyFloor, LightningRod));
    EXPECT_TRUE(canChangeKind(*emptyFloor, Mpe));
    EXPECT_TRUE(canChangeKind(*emptyFloor, Inverter));
    EXPECT_FALSE(canChangeKind(*emptyFloor, Room));
    StructNode* emptyRoom = floor->addChild(record(Room));
    EXPECT_FALSE(canChangeKind(*emptyRoom, Table));  // a TABLE needs a ROOM above it
    StructNode* table = room->child(0);
    EXPECT_FALSE(canChangeKind(*table, Room));
    // The Connection sits under a Fuse, so it may become a Fuse.
    EXPECT_TRUE(canChangeKind(*fuse->child(0), Fuse));  // CONNECTION under a FUSE
}

// The result is the highest number found plus one, not the first gap. A name counts only if the
// prefix matches exactly and the rest is digits only; leading zeros are read as part of the
// number.
TEST(ItemNames, NextName) {
    struct Case {
        std::vector<std::string> children;
        std::string base;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "FUSE", "FUSE1"},
        {{"FUSE1", "FUSE3", "FUSEX"}, "FUSE", "FUSE4"},
        {{"FUSE1", "FUSE3"}, "FUSE", "FUSE4"},   // FUSE2 was removed
        {{"fuse7", "BLOCK9"}, "FUSE", "FUSE1"},  // prefix compares case-sensitively
        {{"FUSE", "FUSE12a", "FUSE 5", "FUSE-3"}, "FUSE", "FUSE1"},
        {{"FUSE2", "FUSE99999999999"}, "FUSE", "FUSE3"},  // too large for a number text
        {{"FUSE2147483647"}, "FUSE", "FUSE2147483648"},
        {{"FUSE007"}, "FUSE", "FUSE8"},
        {{"SICHERUNG1", "SICHERUNG2"}, "SICHERUNG", "SICHERUNG3"},
        {{"GEBÄUDE4"}, "GEBÄUDE", "GEBÄUDE5"},
        {{"7", "X"}, "", "8"},
    };
    for (const auto& c : cases) {
        StructNode parent(record(Block));
        for (const auto& n : c.children) parent.addChild(record(Fuse, n));
        EXPECT_EQ(nextItemName(c.base, &parent), c.expected) << c.base;
    }
    EXPECT_EQ(nextItemName("FUSE", nullptr), "FUSE1");
}

// `chain[i]` sits at level i below the top. A new item under `chain[9]` lands on level 10 and is
// allowed; one under `chain[10]` would land on level 11.
TEST(LevelLimit, AddAndDrop) {
    StructTree tree;
    std::vector<StructNode*> chain{&tree.top()};
    for (int level = 1; level <= kMaxLevel; ++level) chain.push_back(chain.back()->addChild(record(Block)));
    EXPECT_FALSE(addExceedsMaxLevel(*chain[9]));
    EXPECT_TRUE(addExceedsMaxLevel(*chain[10]));

    StructNode leaf(record(Fuse));
    EXPECT_FALSE(dropExceedsMaxLevel(leaf, *chain[9]));
    EXPECT_TRUE(dropExceedsMaxLevel(leaf, *chain[10]));
    StructNode withChild(record(Fuse));
    withChild.addChild(record(Fuse));
    // A fuse with a child spans two levels: dropped on `chain[9]` its child would reach level 11,
    // on `chain[8]` only level 10.
    EXPECT_TRUE(dropExceedsMaxLevel(withChild, *chain[9]));
    EXPECT_FALSE(dropExceedsMaxLevel(withChild, *chain[8]));
    EXPECT_EQ(kMsgMaxLevel, "msgMaxLevel_35");
}

TEST(ItemIds, SubtreeTakesIdsFromTheTargetCounter) {
    Project target;
    target.idCounter = 5;
    StructNode root(record(Block));
    root.data().ID = 40;
    StructNode* a = root.addChild(record(Fuse));
    a->addChild(record(Measurement));
    root.addChild(record(Rcd));
    // All four nodes are renumbered in visit order from the target's counter: 5 + 1 = 6 for the
    // root, then 7, 8, 9. The counter ends at the last ID given, so the next new ID is 10.
    EXPECT_EQ(assignNewIds(root, target), 4);
    std::vector<int32_t> ids;
    root.forEach([&](StructNode& n) { ids.push_back(n.data().ID); });
    EXPECT_EQ(ids, (std::vector<int32_t>{6, 7, 8, 9}));
    EXPECT_EQ(target.idCounter, 9);
    EXPECT_EQ(target.newId(), 10);
}

}  // namespace
}  // namespace kor::core
