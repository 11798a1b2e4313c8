// Pagination of banded reports: details never split, hidden rows take no space but keep their
// place, title once, headers and footer on every page, summary after the last detail.
#include <gtest/gtest.h>

#include "reports/band_layout.h"

namespace kor::reports {
namespace {

BandHeights page(std::vector<int> details, int summary = 0) {
    BandHeights h;
    h.page = 1000;
    h.title = 100;
    h.pageHeader = 50;
    h.columnHeader = 20;
    h.pageFooter = 30;
    h.summary = summary;
    h.details = std::move(details);
    return h;
}

std::vector<BandKind> kinds(const PageLayout& p) {
    std::vector<BandKind> out;
    for (const auto& b : p.bands) out.push_back(b.kind);
    return out;
}

TEST(BandLayout, ReportWithoutDetailsPrintsOnePageWithEveryFixedBand) {
    const auto pages = PaginateBands(page({}, 40));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(kinds(pages[0]), (std::vector<BandKind>{BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader,
                                                       BandKind::Summary, BandKind::PageFooter}));
    EXPECT_EQ(pages[0].bands.back().top, 970);
}

TEST(BandLayout, DetailThatDoesNotFitStartsTheNextPageWhole) {
    // First page: 1000 - 30 footer - 170 headers = 800 for details; second: 1000 - 30 - 70 = 900.
    const auto pages = PaginateBands(page({400, 399, 2, 100}));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].firstDetail, 0);
    EXPECT_EQ(pages[0].detailCount, 2);
    EXPECT_EQ(pages[1].firstDetail, 2);
    EXPECT_EQ(pages[1].detailCount, 2);
    EXPECT_EQ(kinds(pages[1]), (std::vector<BandKind>{BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Detail,
                                                       BandKind::Detail, BandKind::PageFooter}));
    EXPECT_EQ(pages[1].bands[2].top, 70);
    for (const auto& p : pages) {
        for (const auto& b : p.bands) {
            if (b.kind == BandKind::Detail) {
                EXPECT_LE(b.top + b.height, 970);
            }
        }
    }
}

TEST(BandLayout, HiddenRowsTakeNoSpaceButKeepTheirIndex) {
    const auto pages = PaginateBands(page({100, 0, 0, 100}));
    ASSERT_EQ(pages.size(), 1u);
    std::vector<int> indexes;
    for (const auto& b : pages[0].bands) {
        if (b.kind == BandKind::Detail) indexes.push_back(b.index);
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(pages[0].bands[4].top, 270);
    EXPECT_EQ(pages[0].bands[4].height, 0);
    EXPECT_EQ(pages[0].bands[6].top, 270);
}

TEST(BandLayout, SummaryThatDoesNotFitGoesToAPageOfItsOwnAndEveryDetailIsPlacedOnce) {
    std::vector<int> details(250, 37);
    const auto pages = PaginateBands(page(details, 300));
    int placed = 0;
    for (const auto& p : pages) placed += p.detailCount;
    EXPECT_EQ(placed, 250);
    EXPECT_EQ(pages.back().bands[pages.back().bands.size() - 2].kind, BandKind::Summary);
    EXPECT_EQ(kinds(pages.front()).front(), BandKind::Title);
    for (size_t i = 1; i < pages.size(); ++i) EXPECT_NE(kinds(pages[i]).front(), BandKind::Title);
}

// A summary of a heading and lines taller than a page goes on over the next pages, broken
// between its lines; every line is placed once, the heading only with the first.
TEST(BandLayout, SummaryTallerThanAPageBreaksBetweenItsLines) {
    BandHeights h = page({400}, 40 + 100 * 25);
    h.summaryHeading = 40;
    h.summaryLine = 25;
    const auto pages = PaginateBands(h);
    int next = 0;
    for (const auto& p : pages) {
        for (const auto& b : p.bands) {
            if (b.kind != BandKind::Summary) continue;
            EXPECT_EQ(b.index, next);
            const int lines = (b.height - (b.index == 0 ? 40 : 0)) / 25;
            EXPECT_GT(lines, 0);
            EXPECT_LE(b.top + b.height, 970);
            next += lines;
        }
    }
    EXPECT_EQ(next, 100);
    // First page: 800 for details and summary: 400, the heading (40) and 14 lines; then 36 lines
    // a page (900 each), and the last 14.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].bands[4].height, 40 + 14 * 25);
    // A summary that fits on a page is kept together and moves to the next page whole.
    const auto together = PaginateBands(page({700}, 40 + 6 * 25));
    ASSERT_EQ(together.size(), 2u);
    EXPECT_EQ(kinds(together[1])[2], BandKind::Summary);
}

TEST(BandLayout, DetailTallerThanAPageGetsItsOwnPageCutAtTheFooter) {
    const auto pages = PaginateBands(page({50, 5000, 50}));
    ASSERT_EQ(pages.size(), 3u);
    const auto& tall = pages[1].bands[2];
    EXPECT_EQ(tall.index, 1);
    EXPECT_EQ(tall.top + tall.height, 970);
}

}  // namespace
}  // namespace kor::reports
