/*
 * Checks the structure tree: parent-before-children order, the depth queries, deep copies of item
 * data and the packed measure flags.
 */
#include <gtest/gtest.h>

#include "core/tree.h"

namespace kor::core {
namespace {

TStructItemData item(int32_t id, int32_t type) {
    TStructItemData d;
    d.ID = id;
    d.Type = type;
    return d;
}

// The top node itself is not listed; the chain object, block, fuse gives the block level 2 and the
// object a subtree two deep.
TEST(StructTree, TreeOrderIsParentBeforeChildrenInDisplayOrder) {
    StructTree tree;
    StructNode* object = tree.top().addChild(item(1, kind::Object));
    StructNode* block = object->addChild(item(2, kind::Block));
    block->addChild(item(3, kind::Fuse));
    object->addChild(item(4, kind::Mpe));
    std::vector<int32_t> ids;
    for (auto* n : tree.itemsInTreeOrder()) ids.push_back(n->data().ID);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(block->level(), 2);
    EXPECT_EQ(object->subtreeDepth(), 2);
    EXPECT_TRUE(object->isAncestorOf(block->child(0)));
}

// Changes made to b through its accessors must not reach a.
TEST(StructTree, CopiesAreDeep) {
    TStructItemData a = item(1, kind::Block);
    a.de().Page2Texts[0] = "UV 1";
    a.mutableSettings().Phase = "L1";
    TStructItemData b = a;
    b.de().Page2Texts[0] = "UV 2";
    b.mutableSettings().Phase = "L2";
    EXPECT_EQ(a.DE->Page2Texts[0], "UV 1");
    EXPECT_EQ(a.settings().Phase, "L1");
}

// Flags pack eight per byte, lowest bit first: 9 is byte 1 bit 1 (0x02), and 16 is byte 2 bit 0
// (0x01).
TEST(StructTree, MeasureSetBits) {
    TStructItemData d;
    d.setMeasure(9, true);
    d.setMeasure(16, true);
    EXPECT_TRUE(d.measure(9));
    EXPECT_FALSE(d.measure(8));
    EXPECT_EQ(d.Measures[1], 0x02);
    EXPECT_EQ(d.Measures[2], 0x01);
}

}  // namespace
}  // namespace kor::core
