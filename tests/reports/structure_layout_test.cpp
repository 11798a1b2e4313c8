// The structure print's counting pass: rows in tree order, pages of a fixed number of rows,
// distribution subtrees kept together when they fit, continued pages repeat their ancestors.
#include <gtest/gtest.h>

#include "core/item_kind.h"
#include "reports/structure_layout.h"
#include "results/table_test_support.h"

namespace kor::reports {
namespace {

using results::testing::addItem;
namespace kind = core::kind;

// Page rows become their names. Rows that only repeat an ancestor on a continued page get a "^"
// prefix, so expectations can tell repeats from first printings.
std::vector<std::string> names(const StructurePage& page) {
    std::vector<std::string> out;
    for (const auto& r : page.rows) out.push_back((r.continuation ? "^" : "") + r.node->data().Name);
    return out;
}

// The top node itself never becomes a row, so a bare tree leaves one page with no rows and a first
// tree row of 0.
TEST(StructureLayout, TopNodeOnlyGivesOneEmptyPage) {
    core::StructTree tree;
    const auto layout = LayOutStructure(tree.top(), false, 40);
    ASSERT_EQ(layout.pages.size(), 1u);
    EXPECT_TRUE(layout.pages[0].rows.empty());
    EXPECT_EQ(layout.pages[0].firstTreeRow, 0);
}

// Each item hangs below the previous one, so tree order equals depth: the row at index i has level
// i+1 and tree row i+1, and tree rows count from 1.
TEST(StructureLayout, TenLevelsAreIndentedOneLevelEach) {
    core::StructTree tree;
    core::StructNode* node = &tree.top();
    for (int level = 1; level <= 10; ++level) node = addItem(*node, kind::Room, "L" + std::to_string(level));
    const auto layout = LayOutStructure(tree.top(), false, 40);
    ASSERT_EQ(layout.pages.size(), 1u);
    ASSERT_EQ(layout.pages[0].rows.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(layout.pages[0].rows[static_cast<size_t>(i)].level, i + 1);
        EXPECT_EQ(layout.pages[0].rows[static_cast<size_t>(i)].treeRow, i + 1);
    }
}

// With true, the node passed in is printed as the first row at level 1 and its ancestors are left
// out, so the object "House" does not appear.
TEST(StructureLayout, ItemPartStartsWithTheItemAtLevelOne) {
    core::StructTree tree;
    auto* object = addItem(tree.top(), kind::Object, "House");
    auto* block = addItem(*object, kind::Block, "Board");
    addItem(*block, kind::Fuse, "F1");
    const auto layout = LayOutStructure(*block, true, 40);
    EXPECT_EQ(names(layout.pages[0]), (std::vector<std::string>{"Board", "F1"}));
    EXPECT_EQ(layout.pages[0].rows[0].level, 1);
    EXPECT_EQ(layout.pages[0].rows[1].level, 2);
}

// Object > block B1 with 3 fuses, block B2 with 4 fuses; 8 rows per page.
TEST(StructureLayout, BlockThatDoesNotFitMovesToTheNextPageWithItsAncestor) {
    // Page 1 holds O, B1 and F11 to F13, which is 5 rows. B2 and its four fuses add 5 more, and 10
    // exceeds 8, so the block moves on. Page 2 repeats O as a continuation and then holds 5 rows,
    // 6 in all. B2 is tree row 6 because continuation rows do not count.
    core::StructTree tree;
    auto* object = addItem(tree.top(), kind::Object, "O");
    auto* b1 = addItem(*object, kind::Block, "B1");
    for (int i = 1; i <= 3; ++i) addItem(*b1, kind::Fuse, "F1" + std::to_string(i));
    auto* b2 = addItem(*object, kind::Block, "B2");
    for (int i = 1; i <= 4; ++i) addItem(*b2, kind::Fuse, "F2" + std::to_string(i));
    const auto layout = LayOutStructure(tree.top(), false, 8);
    ASSERT_EQ(layout.pages.size(), 2u);
    EXPECT_EQ(names(layout.pages[0]), (std::vector<std::string>{"O", "B1", "F11", "F12", "F13"}));
    EXPECT_EQ(names(layout.pages[1]), (std::vector<std::string>{"^O", "B2", "F21", "F22", "F23", "F24"}));
    EXPECT_EQ(layout.pages[1].firstTreeRow, 6);
}

// B and its 100 fuses make 101 rows, more than one page of 10, so the subtree is split. Every
// continued page repeats ^O and ^B, and the 102 items are still counted once each.
TEST(StructureLayout, SubtreeLargerThanAPageIsSplitAndEveryItemPrintedOnce) {
    core::StructTree tree;
    auto* object = addItem(tree.top(), kind::Object, "O");
    auto* block = addItem(*object, kind::Block, "B");
    for (int i = 0; i < 100; ++i) addItem(*block, kind::Fuse, "F" + std::to_string(i));
    const auto layout = LayOutStructure(tree.top(), false, 10);
    int printed = 0;
    int expectedFirst = 1;
    for (const auto& page : layout.pages) {
        EXPECT_LE(page.rows.size(), 10u);
        EXPECT_EQ(page.firstTreeRow, expectedFirst);
        for (const auto& r : page.rows) {
            if (!r.continuation) ++printed;
        }
        // The next page starts one past the rows printed so far, because continuation rows repeat
        // earlier tree rows and do not advance the count.
        expectedFirst = 1 + printed;
    }
    EXPECT_EQ(printed, 102);
    EXPECT_EQ(names(layout.pages[1]).front(), "^O");
    EXPECT_EQ(names(layout.pages[1])[1], "^B");
}

// With 2 rows per page, the repeated ancestors of a chain 10 deep could fill every page. The
// layout must still finish and print each of the 10 items once.
TEST(StructureLayout, DeepChainOnTinyPagesStillMovesOn) {
    core::StructTree tree;
    core::StructNode* node = &tree.top();
    for (int level = 1; level <= 10; ++level) node = addItem(*node, kind::Block, "L" + std::to_string(level));
    const auto layout = LayOutStructure(tree.top(), false, 2);
    int printed = 0;
    for (const auto& page : layout.pages) {
        for (const auto& r : page.rows) printed += r.continuation ? 0 : 1;
    }
    EXPECT_EQ(printed, 10);
}

// 1000/100 gives 10 rows and 1099/100 also gives 10 after rounding down, and one row is kept free,
// giving 9. A page shorter than one row, or a zero row height, still gives 1 row.
TEST(StructureLayout, RowsPerPageLeavesTheFirstRowFree) {
    EXPECT_EQ(StructureRowsPerPage(1000, 100), 9);
    EXPECT_EQ(StructureRowsPerPage(1099, 100), 9);
    EXPECT_EQ(StructureRowsPerPage(50, 100), 1);
    EXPECT_EQ(StructureRowsPerPage(1000, 0), 1);
}

}  // namespace
}  // namespace kor::reports
