#include "reports/band_layout.h"

#include <algorithm>

namespace kor::reports {

namespace {

class Paginator {
public:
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
            place(BandKind::Detail, i, std::min(height, std::max(0, footerTop_ - y_)));
            ++pages_.back().detailCount;
            if (height > 0) hasVisibleDetail_ = true;
        }
        if (h_.summary > 0) {
            if (y_ + h_.summary > footerTop_ && hasVisibleDetail_) {
                finishPage();
                startPage(false);
            }
            place(BandKind::Summary, -1, h_.summary);
        }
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
        if (pages_.size() > 1) pages_.back().firstDetail = pages_[pages_.size() - 2].firstDetail + pages_[pages_.size() - 2].detailCount;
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
