/*
 * Paginator walks the details once. It keeps y_, the running top on the last page, and whether
 * that page holds a visible detail yet. startPage places the repeated headers and carries
 * firstDetail on from the previous page; finishPage adds the footer at footerTop_. After the
 * details, the summary is placed whole or, when taller than a fresh page, in pieces of whole
 * lines.
 */
#include "reports/band_layout.h"

#include <algorithm>

namespace kor::reports {

namespace {

class Paginator {
public:
    // footerTop_ is where the footer begins: for a page of 1000 with a footer of 50 it is 950. It
    // is clamped to 0 when the footer is taller than the page.
    explicit Paginator(const BandHeights& h) : h_(h), footerTop_(std::max(0, h.page - h.pageFooter)) {}

    std::vector<PageLayout> run() {
        startPage(true);
        for (int i = 0; i < static_cast<int>(h_.details.size()); ++i) {
            const int height = std::max(0, h_.details[static_cast<size_t>(i)]);
            // A page that holds nothing but its headers takes the band whatever its height.
            if (y_ + height > footerTop_ && hasVisibleDetail_) {
                finishPage();
                startPage(false);
            }
            if (pages_.back().detailCount == 0) pages_.back().firstDetail = i;
            // The placed height is cut at the footer: with y_ at 100 and footerTop_ at 950, a
            // detail of 1200 is placed with height 850.
            place(BandKind::Detail, i, std::min(height, std::max(0, footerTop_ - y_)));
            ++pages_.back().detailCount;
            if (height > 0) hasVisibleDetail_ = true;
        }
        if (h_.summary > 0) placeSummary();
        finishPage();
        return std::move(pages_);
    }

private:
    void startPage(bool first) {
        pages_.emplace_back();
        y_ = 0;
        hasVisibleDetail_ = false;
        if (first && h_.title > 0) place(BandKind::Title, -1, h_.title);
        if (h_.pageHeader > 0) place(BandKind::PageHeader, -1, h_.pageHeader);
        if (h_.columnHeader > 0) place(BandKind::ColumnHeader, -1, h_.columnHeader);
        // A page opened only for the summary has no details, yet its firstDetail still points just
        // past the previous page's details.
        if (pages_.size() > 1) pages_.back().firstDetail = pages_[pages_.size() - 2].firstDetail + pages_[pages_.size() - 2].detailCount;
    }

    void placeSummary() {
        // With a summary of 340, a heading of 40 and lines of 30, this gives 10 lines.
        const int lines = h_.summaryLine > 0 ? (h_.summary - h_.summaryHeading) / h_.summaryLine : 0;
        // freshRoom is the room on a page after the first, which has no title; a summary taller
        // than that can never fit whole.
        const int freshRoom = footerTop_ - h_.pageHeader - h_.columnHeader;
        // The summary moves to a new page only when it does not fit and the current page already
        // holds a visible detail.
        if (lines <= 1 || h_.summary <= freshRoom) {
            if (y_ + h_.summary > footerTop_ && hasVisibleDetail_) {
                finishPage();
                startPage(false);
            }
            place(BandKind::Summary, 0, h_.summary);
            return;
        }
        // Taller than a page: the heading with as many lines as fit, the rest on the next pages.
        for (int first = 0; first < lines;) {
            const int heading = first == 0 ? h_.summaryHeading : 0;
            int fit = std::min(lines - first, std::max(0, footerTop_ - y_ - heading) / h_.summaryLine);
            if (fit == 0) {
                // A page that already holds more than its headers, or the first page, gives way to
                // a new page. A later page that is still empty goes on to take one line, so the
                // loop always ends.
                if (y_ > h_.pageHeader + h_.columnHeader || pages_.size() == 1) {
                    finishPage();
                    startPage(false);
                    continue;
                }
                fit = 1;  // a page too small for one line still takes one, so the report ends
            }
            place(BandKind::Summary, first, heading + fit * h_.summaryLine);
            first += fit;
            if (first < lines) {
                finishPage();
                startPage(false);
            }
        }
    }

    void finishPage() {
        if (h_.pageFooter > 0) pages_.back().bands.push_back({BandKind::PageFooter, -1, footerTop_, h_.pageFooter});
    }

    void place(BandKind kind, int index, int height) {
        pages_.back().bands.push_back({kind, index, y_, height});
        y_ += height;
    }

    const BandHeights& h_;
    const int footerTop_;
    std::vector<PageLayout> pages_;
    int y_ = 0;
    bool hasVisibleDetail_ = false;
};

}  // namespace

std::vector<PageLayout> PaginateBands(const BandHeights& heights) { return Paginator(heights).run(); }

}  // namespace kor::reports
