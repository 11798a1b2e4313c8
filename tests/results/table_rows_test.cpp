/*
 * Checks how a measurement item becomes lines of the printed table. It covers the ancestor path by
 * level and the row lines of number, path with verdict, comments and result text. It also covers
 * the shortened name line, which measurements lie under a selected node, how many lines show at
 * each detail level, and the scan of a markup line for its kind and level. Trees are built with
 * the support helpers, and the test catalogue supplies the verdict words.
 */
#include "results/table_rows.h"

#include <gtest/gtest.h>

#include "results/table_test_support.h"

namespace kor::results {
namespace {

using core::kind::Block;
using core::kind::Fuse;
using core::kind::Object;
using testing::addItem;
using testing::addMeasurement;

// The catalogue member makes the verdict texts PASSED, FAILED and NOT EVALUATED readable while a
// test runs.
class TableRowsTest : public ::testing::Test {
protected:
    testing::TableCatalogue catalogue_;
    core::StructTree tree_;
};

TEST_F(TableRowsTest, PathNamesTheAncestorsByTheLevelOfTheMeasurement) {
    // A chain A (level 1) > B > C > D > E > F, with a measurement hung at every level.
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    // Levels 1 and 2 have no path. Up to level 5 every ancestor below the top is named, and deeper
    // items keep the first ancestor and the last two, with "..." between.
    const std::string expected[] = {
        "",                 // level 1
        "",                 // level 2
        "A / B",            // level 3
        "A / B / C",        // level 4
        "A / B / C / D",    // level 5
        "A / ... / D / E",  // level 6
        "A / ... / E / F",  // level 7
    };
    // Index i holds the measurement at level i + 1, starting with m1 on the top node at level 1.
    const core::StructNode* measurements[7] = {};
    measurements[0] = addMeasurement(tree_.top(), "m1", {});
    core::StructNode* parent = &tree_.top();
    for (int i = 0; i < 6; ++i) {
        parent = addItem(*parent, Block, names[i]);
        measurements[i + 1] = addMeasurement(*parent, "m", {});
    }
    // The level check first confirms that the chain puts each measurement at the level its path is
    // expected for.
    for (int level = 1; level <= 7; ++level) {
        ASSERT_EQ(measurements[level - 1]->level(), level);
        EXPECT_EQ(ItemPath(*measurements[level - 1]), expected[level - 1]) << "level " << level;
    }
}

TEST_F(TableRowsTest, RowLinesHoldNumberPathVerdictCommentAndResults) {
    auto* object = addItem(tree_.top(), Object, "House");
    auto* block = addItem(*object, Block, "Board #1");
    // Status 1 selects the FAILED verdict, and the name "Board #1" holds a "#" that the path line
    // must escape.
    auto* m = addMeasurement(*block, "Voltage", {"X#PD01.02.24  10:11", "X#PR#L1Voltage"}, 1);
    m->data().mutableSettings().Comment = "first\r\nsecond";
    // The 7 is the row number, which appears as the "X#PS7" line.
    const auto lines = BuildRowLines(*m, 7);
    // The "#" in the name is doubled to "##". The comment splits at CRLF into two "X#PC" lines,
    // and the result text follows unchanged.
    const std::vector<std::string> expected = {
        "X#PS7",         "X#PVHouse / Board ##1#Cb#ARFAILED", "X#PCfirst", "X#PCsecond", "X#PD01.02.24  10:11",
        "X#PR#L1Voltage"};
    EXPECT_EQ(lines, expected);
}

TEST_F(TableRowsTest, NameLineShowsTheNameOnly) {
    // A name line with a flag field and semicolons keeps only the text between the first and
    // second semicolons.
    EXPECT_EQ(NameLineShown("X#PNN;Messung 1;"), "X#PNMessung 1");
    EXPECT_EQ(NameLineShown("X#PNY;Loop;x;"), "X#PNLoop");
    // A name line without semicolons, and any other line kind, is returned as it stands.
    EXPECT_EQ(NameLineShown("X#PNplain"), "X#PNplain");
    EXPECT_EQ(NameLineShown("X#PR#L1a"), "X#PR#L1a");
}

TEST_F(TableRowsTest, VerdictOnlyForTheThreeItemVerdicts) {
    struct Case {
        uint8_t status;
        const char* heading;
    };
    // Statuses 0, 7 and 1 map to PASSED, NOT EVALUATED and FAILED. Status 5, the helper's default,
    // and status 2 leave the verdict empty.
    for (const Case c : {Case{0, "X#PV#Cb#ARPASSED"}, Case{7, "X#PV#Cb#ARNOT EVALUATED"}, Case{1, "X#PV#Cb#ARFAILED"},
                         Case{5, "X#PV#Cb#AR"}, Case{2, "X#PV#Cb#AR"}}) {
        core::StructTree tree;
        auto* m = addMeasurement(tree.top(), "m", {}, c.status);
        // at(1) is the verdict line, after the "X#PS" row-number line. An item on the top node has
        // no path before "#Cb#AR".
        EXPECT_EQ(BuildRowLines(*m, 1).at(1), c.heading) << int(c.status);
    }
}

TEST_F(TableRowsTest, MeasurementsListedBySelectionAndSubItems) {
    auto* object = addItem(tree_.top(), Object, "O");
    auto* m1 = addMeasurement(*object, "m1", {});
    auto* block = addItem(*object, Block, "B");
    auto* m2 = addMeasurement(*block, "m2", {});
    auto* fuse = addItem(*block, Fuse, "F");
    auto* m3 = addMeasurement(*fuse, "m3", {});
    auto* m4 = addMeasurement(*object, "m4", {});

    using List = std::vector<const core::StructNode*>;
    // With sub-items the list is depth first in tree order: m1, then m2 under B, m3 under F, and
    // finally m4.
    EXPECT_EQ(TableMeasurements(object, true), (List{m1, m2, m3, m4}));
    // Without sub-items only the object's own measurements are listed.
    EXPECT_EQ(TableMeasurements(object, false), (List{m1, m4}));
    EXPECT_EQ(TableMeasurements(&tree_.top(), true), (List{m1, m2, m3, m4}));
    // The top node holds no measurement directly, so without sub-items nothing is listed.
    EXPECT_EQ(TableMeasurements(&tree_.top(), false), List{});
    // A selected measurement lists itself.
    EXPECT_EQ(TableMeasurements(m3, false), List{m3});
    EXPECT_EQ(TableMeasurements(nullptr, true), List{});
}

TEST_F(TableRowsTest, ShownLinesFollowTheDetailLevel) {
    auto* object = addItem(tree_.top(), Object, "O");
    // The lines cover levels 1 to 3 plus a date, graph lines and a plain line, so each detail
    // level counts a different subset.
    auto* m = addMeasurement(*object, "m",
                             {
                                 "X#PD01.02.24  10:11",             // two line heights
                                 "X#PR#L1Voltage#Cb#AR#K023",       // level 1
                                 "X#PR#L2Uln: 230V",                // level 2
                                 "X#PR#L2f: 50Hz",                  // level 2
                                 "X#PL#L3#K559: 1M",                // level 3
                                 "X#PG5,4.2,23,4.2;9,3.4,9,16.2;",  // graph frame: no height
                                 "X#PU1.0;2.0;",                    // graph data: no height
                                 "A;1;2;",                          // no markup line
                             });
    struct Case {
        Detail detail;
        int lines;
    };
    // Low counts 1 + 2 + 1. Medium adds the two level-2 lines and Full adds the one level-3 line.
    // The graph lines and the plain "A;1;2;" line never add height.
    for (const Case c :
         {Case{Detail::Full, 1 + 2 + 1 + 2 + 1}, Case{Detail::Medium, 1 + 2 + 1 + 2}, Case{Detail::Low, 1 + 2 + 1}}) {
        EXPECT_EQ(CountShownLines(BuildRowLines(*m, 1), c.detail), c.lines) << int(c.detail);
        // Counting straight from the item must agree with counting the lines BuildRowLines returns
        // for it.
        EXPECT_EQ(CountShownLines(*m, c.detail), c.lines) << int(c.detail);
    }
}

TEST_F(TableRowsTest, ScanFindsKindAndLevelPastLiteralsAndCodes) {
    struct Case {
        const char* line;
        char kind;
        int level;
    };
    // "##" is a literal "#", so "X##PR" has no kind but its "#L2" level is still read. Codes such
    // as "#K301" and "#S258" are skipped before the "#P" kind. A line with no "#L" has level 0.
    for (const Case c : {Case{"X#PR#L2a", 'R', 2}, Case{"X##PR#L2", '\0', 2}, Case{"X#K301#PL#L3", 'L', 3},
                         Case{"X#S258#PD", 'D', 0}, Case{"Xplain", '\0', 0}, Case{"X#P", '\0', 0}}) {
        const LineShape s = ScanLine(c.line);
        EXPECT_EQ(s.kind, c.kind) << c.line;
        EXPECT_EQ(s.level, c.level) << c.line;
        EXPECT_TRUE(s.markup);
    }
    // Every "X" line here counts as markup, even without a kind. A record line such as "D;01;02;"
    // does not.
    EXPECT_FALSE(ScanLine("D;01;02;").markup);
}

}  // namespace
}  // namespace kor::results
