#pragma once
// Pagination of a banded report, as plain data: which band stands where on which page. The
// band heights come from whoever measures the fonts (the printer side); from them the pages
// are pure arithmetic, so a preview, a print, a PDF written by kor-cli and the tests get the
// same pages.
//
// Top to bottom on a page: the title (first page only), the page header (every page), the
// column header (every page), the detail bands, after the last detail the summary, and at the
// foot of every page the page footer (its child band included in its height). A detail band
// is never split: one that does not fit on the rest of the page starts the next page. A
// detail of height 0 (a row hidden by the view) takes no space, yet it is placed, so the rows
// after it keep their numbers. A detail taller than a whole page gets a page of its own and is
// cut at the page footer. The summary is kept together when it fits on a page; a summary of a
// heading and lines taller than that goes on over the next pages, broken between its lines.
//
// Units are whatever the caller measured in (printer dots); the layout never converts.

#include <cstdint>
#include <vector>

namespace kor::reports {

enum class BandKind : uint8_t { Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter };

struct BandHeights {
    int page = 0;  // the printable height: the page less its top and bottom margins
    int title = 0;
    int pageHeader = 0;
    int columnHeader = 0;
    int summary = 0;  // 0: no summary band (switched off)
    // The summary's heading and the height of each of its lines; a summary without lines
    // (summaryLine 0) is never broken.
    int summaryHeading = 0;
    int summaryLine = 0;
    int pageFooter = 0;
    std::vector<int> details;
};

struct PlacedBand {
    BandKind kind = BandKind::Detail;
    int index = -1;  // the detail's index in BandHeights::details; for the summary its first
                     // line (0: the piece with the heading); -1 for the other bands
    int top = 0;     // from the top of the printable area
    int height = 0;
};

struct PageLayout {
    std::vector<PlacedBand> bands;  // top to bottom
    int firstDetail = 0;            // index of the first detail placed on this page
    int detailCount = 0;            // details placed on this page, hidden ones included
};

// The pages of the report; always at least one (a report without details still prints its
// title, headers, summary and footer).
std::vector<PageLayout> PaginateBands(const BandHeights& heights);

}  // namespace kor::reports
