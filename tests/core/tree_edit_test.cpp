/*
 * Tests the undo bookkeeping of tree edits. A RecordSnapshot taken before an edit is compared with
 * the tree afterwards. The result is a RecordChanges holding the before and after records of nodes
 * that differ, which can put either state back or absorb a later step. The snapshot takes a list
 * of watched nodes and a flag that also records the kind and protocol number of every item.
 * sameRecord is the record comparison.
 */
#include <gtest/gtest.h>

#include "core/tree_edit.h"

namespace kor::core {
namespace {

// Builds a record with only ID, kind and name set; everything else keeps its default.
TStructItemData item(int32_t id, int32_t type, const std::string& name) {
    TStructItemData d;
    d.ID = id;
    d.Type = type;
    d.Name = name;
    return d;
}

// An object holding a block and a room. The block is marked created and has one sheet-2 row named
// F1 with number 3, and its fuse F1 also has number 3.
struct Site {
    StructTree tree;
    StructNode* object;
    StructNode* block;
    StructNode* fuse;
    StructNode* room;

    Site() {
        object = tree.top().addChild(item(1, kind::Object, "Objekt"));
        block = object->addChild(item(2, kind::Block, "UV"));
        block->data().Created.DE = true;
        DeBlockRow row;
        row.Values[0] = "F1";
        row.ShowIndex = 3;
        block->data().de().Page2Rows.push_back(row);
        fuse = block->addChild(item(3, kind::Fuse, "F1"));
        fuse->data().ShowIndex.DE = 3;
        room = object->addChild(item(4, kind::Location, "Raum"));
    }
};

TEST(RecordSnapshot, KeepsTheChangedRecordsOfCarriersAndWatchedNodesOnly) {
    Site site;
    // With the flag false, the watched fuse is checked, and so is the block, which carries a
    // sheet-2 row; the room is neither.
    const RecordSnapshot before(site.tree.top(), {site.fuse}, false);
    site.block->data().DE->Page2Rows[0].Values[0] = "F1 Küche";  // bookkeeping rewrites a row
    site.fuse->data().mutableSettings().Phase = "L2";            // the edit itself
    site.room->data().Name = "Keller";                           // neither watched nor carrier
    const RecordChanges changes = before.changes(site.tree.top());
    // Nodes come back in tree order, block before fuse.
    EXPECT_EQ(changes.nodes(), (std::vector<StructNode*>{site.block, site.fuse}));

    changes.restoreBefore();
    EXPECT_EQ(site.block->data().DE->Page2Rows[0].Values[0], "F1");
    // Whole records are restored, so the fuse is back to having no settings object at all.
    EXPECT_EQ(site.fuse->data().settings().Phase, "");
    EXPECT_EQ(site.fuse->data().Settings, nullptr);
    changes.restoreAfter();
    EXPECT_EQ(site.block->data().DE->Page2Rows[0].Values[0], "F1 Küche");
    EXPECT_EQ(site.fuse->data().settings().Phase, "L2");
}

// With the flag true and nothing watched, only kinds and numbers are compared; the fuse's name
// change is neither reported nor undone.
TEST(RecordSnapshot, KindsAndNumbersOfEveryItem) {
    Site site;
    const RecordSnapshot before(site.tree.top(), {}, true);
    site.room->data().Type = kind::Block;
    site.fuse->data().ShowIndex.DE = 7;
    site.fuse->data().Name = "not kept: only kinds and numbers are";
    const RecordChanges changes = before.changes(site.tree.top());
    // The fuse comes before the room in tree order.
    EXPECT_EQ(changes.nodes(), (std::vector<StructNode*>{site.fuse, site.room}));
    changes.restoreBefore();
    EXPECT_EQ(site.room->data().Type, kind::Location);
    EXPECT_EQ(site.fuse->data().ShowIndex.DE, 3);
    EXPECT_EQ(site.fuse->data().Name, "not kept: only kinds and numbers are");
    changes.restoreAfter();
    EXPECT_EQ(site.room->data().Type, kind::Block);
    EXPECT_EQ(site.fuse->data().ShowIndex.DE, 7);
}

// Detached and newly added nodes produce no changes, even when the detached one was watched and
// then edited.
TEST(RecordSnapshot, RemovedAndAddedNodesAreLeftToTheEditsOwnStep) {
    Site site;
    const RecordSnapshot before(site.tree.top(), {site.room}, true);
    std::unique_ptr<StructNode> gone = site.room->detach();
    gone->data().Name = "changed while out of the tree";
    site.object->addChild(item(5, kind::Block, "neu"));
    EXPECT_TRUE(before.changes(site.tree.top()).empty());
}

TEST(RecordChanges, AbsorbKeepsTheFirstBeforeAndTheLastAfter) {
    Site site;
    const RecordSnapshot first(site.tree.top(), {site.room}, false);
    site.room->data().Name = "K";
    RecordChanges typed = first.changes(site.tree.top());
    const RecordSnapshot second(site.tree.top(), {site.room}, false);
    site.room->data().Name = "Ke";
    // Absorbing keeps "Raum" from the first step and "Ke" from the second, so two typing steps
    // undo as one.
    typed.absorb(second.changes(site.tree.top()));
    typed.restoreBefore();
    EXPECT_EQ(site.room->data().Name, "Raum");
    typed.restoreAfter();
    EXPECT_EQ(site.room->data().Name, "Ke");
}

TEST(SameRecord, ComparesEveryPartAndTheUnsavedRowFlags) {
    Site site;
    // The copy owns its DE pages: changing Flag1 on it makes the records differ.
    TStructItemData copy = site.block->data();
    EXPECT_TRUE(sameRecord(copy, site.block->data()));
    copy.DE->Page2Rows[0].Flag1 = true;
    EXPECT_FALSE(sameRecord(copy, site.block->data()));
    copy = site.block->data();
    copy.GraphString = std::string("1;2");
    EXPECT_FALSE(sameRecord(copy, site.block->data()));
    copy = site.block->data();
    copy.setMeasure(3, true);
    EXPECT_FALSE(sameRecord(copy, site.block->data()));
}

}  // namespace
}  // namespace kor::core
