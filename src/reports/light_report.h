#pragma once
// The light report as data: what it prints (header lines, instrument lines, one detail per
// row of the project's result table, the comments, the footer) and its pages from measured
// band heights. The painter (printing/light_report_painter.h) measures and draws; the pages
// come from here.

#include <string>
#include <vector>

#include "core/project.h"
#include "reports/band_layout.h"
#include "results/table_rows.h"
#include "results/text_measure.h"

namespace kor::reports {

struct LightReportRow {
    const core::StructNode* measurement = nullptr;
    int number = 0;      // the row number, kept by rows the view hides
    int shownLines = 0;  // 0: hidden by the view, no space on the page
};

struct LightReportContent {
    core::ReportHeader header;
    // Type, Code, Ser.No., Producer (the instrument name, model, serial number and the
    // firmware data field, as the project file's instrument lines hold them).
    std::string instrumentType;
    std::string instrumentCode;
    std::string serialNumber;
    std::string producer;
    std::string date;  // the report date as the system writes a short date
    std::vector<std::string> comments;
    bool footerPrinted = true;  // false: the footer was too long and prints empty
    results::Detail detail = results::Detail::Full;
    std::vector<LightReportRow> rows;
};

// Every measurement of the project in table order (the top node's table with its sub-items),
// at a detail level. The header, footer and comments are the project's.
LightReportContent CollectLightReport(const core::Project& project, results::Detail detail, std::string date);

// Heights of the bands other than the details, and the line metrics of the result font, in
// the units of the device the report is drawn on.
struct LightReportMetrics {
    int page = 0;
    int title = 0;
    int pageHeader = 0;
    int columnHeader = 0;
    int summaryHeading = 0;  // the "Comments:" line
    int commentLine = 0;     // one comment line
    int pageFooter = 0;      // footer line and its child band with the page number
    int lineHeight = 0;      // of the result font: rows are their lines plus a third of one
};

// The band heights of the report; the summary is switched off when there are no comments.
BandHeights LightReportBands(const LightReportContent& content, const LightReportMetrics& metrics);

// The "No." column: the heading plus two widths of "H", widened to two widths of "H" plus the
// row count written in decimal when that is wider (so 1000 rows fit "1000").
int NumberColumnWidth(const results::TextMeasure& measure, const results::FontSpec& headingFont,
                      const results::FontSpec& rowFont, std::string_view headingText, int rowCount);

}  // namespace kor::reports
