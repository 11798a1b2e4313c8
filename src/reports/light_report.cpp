/*
 * Gathers a project's header, instrument data, comments and one numbered row per table measurement
 * into report content. LightReportBands then turns that content, with the measured font metrics,
 * into band heights for PaginateBands. The comments become the summary, one line each below a
 * heading, and each row's height follows from its count of shown lines.
 */
#include "reports/light_report.h"

#include <algorithm>

namespace kor::reports {

LightReportContent CollectLightReport(const core::Project& project, results::Detail detail, std::string date) {
    LightReportContent c;
    c.header = project.header;
    c.instrumentType = project.instrument.InstrumentName;
    c.instrumentCode = project.instrument.ModelName;
    c.serialNumber = project.instrument.SerialNumber;
    c.producer = project.instrument.FirmwareData;
    c.date = std::move(date);
    c.comments = project.comments;
    c.detail = detail;
    const auto measurements = results::TableMeasurements(&project.tree.top(), true);
    c.rows.reserve(measurements.size());
    int number = 0;
    for (const core::StructNode* m : measurements) {
        // Rows are numbered from 1 in table order, and the count of shown lines depends on the
        // chosen detail.
        c.rows.push_back({m, ++number, results::CountShownLines(*m, detail)});
    }
    return c;
}

BandHeights LightReportBands(const LightReportContent& content, const LightReportMetrics& m) {
    BandHeights h;
    h.page = m.page;
    h.title = m.title;
    h.pageHeader = m.pageHeader;
    h.columnHeader = m.columnHeader;
    h.pageFooter = m.pageFooter;
    // Without comments the summary band is switched off. A heading of 40 with three comments of 30
    // gives 130, and summaryLine lets a summary taller than a page break between comments.
    h.summary = content.comments.empty()
                    ? 0
                    : m.summaryHeading + static_cast<int>(content.comments.size()) * m.commentLine;
    h.summaryHeading = m.summaryHeading;
    h.summaryLine = m.commentLine;
    h.details.reserve(content.rows.size());
    for (const LightReportRow& row : content.rows) h.details.push_back(results::RowHeight(row.shownLines, m.lineHeight));
    return h;
}

int NumberColumnWidth(const results::TextMeasure& measure, const results::FontSpec& headingFont,
                      const results::FontSpec& rowFont, std::string_view headingText, int rowCount) {
    // The width of "H" pads each side. The column takes the wider of the padded heading and the
    // padded row count, which is measured as "0" when the count is negative.
    const int h = measure.width("H", rowFont);
    const int heading = measure.width(headingText, headingFont) + 2 * h;
    const int count = 2 * h + measure.width(std::to_string(std::max(rowCount, 0)), rowFont);
    return std::max(heading, count);
}

}  // namespace kor::reports
