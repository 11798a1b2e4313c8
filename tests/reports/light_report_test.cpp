// The light report's content and pages on generated projects: rows in table order with their
// numbers, hidden rows keeping their numbers, the "No." column growing with the row count.
#include <gtest/gtest.h>

#include "reports/light_report.h"
#include "results/table_test_support.h"

namespace kor::reports {
namespace {

using results::testing::addItem;
using results::testing::addMeasurement;

// n measurements under one fuse; each has a heading line, a level-2 and a level-3 line.
core::Project generated(int n) {
    core::Project p;
    auto* object = addItem(p.tree.top(), core::kind::Object, "House");
    auto* fuse = addItem(*addItem(*object, core::kind::Block, "Board"), core::kind::Fuse, "F1");
    for (int i = 0; i < n; ++i) {
        addMeasurement(*fuse, "M" + std::to_string(i),
                       {"X#PR#L1Voltage#Cb#AR#K023", "X#PR#L2Uln: 230V", "X#PR#L3System: TN"}, 0);
    }
    p.header.Operator1 = "A. Electrician";
    p.instrument.InstrumentName = "QT 213";
    p.comments = {"All circuits tested."};
    return p;
}

LightReportMetrics metrics() {
    LightReportMetrics m;
    m.page = 10000;
    m.title = 1000;
    m.pageHeader = 300;
    m.columnHeader = 130;
    m.summaryHeading = 150;
    m.commentLine = 100;
    m.pageFooter = 250;
    m.lineHeight = 90;
    return m;
}

int detailsPlaced(const std::vector<PageLayout>& pages) {
    int n = 0;
    for (const auto& p : pages) n += p.detailCount;
    return n;
}

TEST(LightReport, RowsAreNumberedInTableOrderAtEveryDetailLevel) {
    const core::Project p = generated(3);
    for (const auto detail : {results::Detail::Full, results::Detail::Low}) {
        const LightReportContent c = CollectLightReport(p, detail, "13.12.26");
        ASSERT_EQ(c.rows.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.rows[static_cast<size_t>(i)].number, i + 1);
            EXPECT_EQ(c.rows[static_cast<size_t>(i)].measurement->data().Name, "M" + std::to_string(i));
        }
        // The path-and-verdict line, then the result lines the level shows.
        EXPECT_EQ(c.rows[0].shownLines, detail == results::Detail::Full ? 4 : 2);
    }
}

TEST(LightReport, ProjectWithoutRowsStillHasOnePageWithComments) {
    const core::Project p = generated(0);
    const LightReportContent c = CollectLightReport(p, results::Detail::Full, "");
    const auto pages = PaginateBands(LightReportBands(c, metrics()));
    ASSERT_EQ(pages.size(), 1u);
    bool summary = false;
    for (const auto& b : pages[0].bands) summary |= b.kind == BandKind::Summary;
    EXPECT_TRUE(summary);
}

TEST(LightReport, EmptyCommentsSwitchTheSummaryOff) {
    core::Project p = generated(1);
    p.comments.clear();
    EXPECT_EQ(LightReportBands(CollectLightReport(p, results::Detail::Full, ""), metrics()).summary, 0);
    p.comments = {"a", "b"};
    EXPECT_EQ(LightReportBands(CollectLightReport(p, results::Detail::Full, ""), metrics()).summary, 350);
}

TEST(LightReport, ThousandRowsFillPagesAndEveryRowIsPlacedOnce) {
    const core::Project p = generated(1000);
    const LightReportContent c = CollectLightReport(p, results::Detail::Full, "");
    const BandHeights h = LightReportBands(c, metrics());
    EXPECT_EQ(h.details.front(), 4 * 90 + 30);
    const auto pages = PaginateBands(h);
    EXPECT_EQ(detailsPlaced(pages), 1000);
    // 8320 dots for rows on the first page (21 rows of 390), 9320 on the others (23 rows).
    EXPECT_EQ(pages[0].detailCount, 21);
    EXPECT_EQ(pages[1].detailCount, 23);
    EXPECT_EQ(pages.size(), 44u);
}

TEST(LightReport, LowViewTakesLessRoomButKeepsEveryNumber) {
    core::Project p = generated(10);
    // The Low view shows the heading line of each row only; the numbers stay 1..10.
    const LightReportContent low = CollectLightReport(p, results::Detail::Low, "");
    const auto pages = PaginateBands(LightReportBands(low, metrics()));
    EXPECT_EQ(detailsPlaced(pages), 10);
    EXPECT_EQ(low.rows[9].number, 10);
    EXPECT_EQ(LightReportBands(low, metrics()).details[0], 2 * 90 + 30);
}

TEST(LightReport, NumberColumnGrowsWithTheRowCount) {
    const results::FixedPitchMeasure measure(10);
    const results::FontSpec font;
    // "No." plus two "H" = 50 dots; 1000 rows need two "H" plus four digits = 60.
    EXPECT_EQ(NumberColumnWidth(measure, font, font, "No.", 1), 50);
    EXPECT_EQ(NumberColumnWidth(measure, font, font, "No.", 999), 50);
    EXPECT_EQ(NumberColumnWidth(measure, font, font, "No.", 1000), 60);
}

}  // namespace
}  // namespace kor::reports
