#pragma once
// The light report on paper: A4 portrait with 10 mm margins; the title block (operator, test
// site, instrument data, report date) on the first page, the report title and the "No." /
// "Results" headings on every page, one detail per result-table row drawn by the result
// table's own cell renderer in printer mode, the comments after the last row, and the footer
// with the page number on every page. Pages come from reports/light_report.h.
//
//   kor::print::LightReport report(kor::reports::CollectLightReport(project, detail, date));
//   report.pageCount();                  // known before anything is drawn
//   kor::print::WritePdf("report.pdf", report);

#include <QDate>
#include <QMarginsF>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "printing/page_engine.h"
#include "reports/light_report.h"
#include "reports/report_header.h"
#include "results/text_measure.h"

class QPrinter;

namespace kor::print {

class CellRenderer;

inline const QMarginsF kLightReportMarginsMm{10.0, 10.0, 10.0, 10.0};

// Text widths on the reference printer of the reports (dots at 1200 per inch).
class ReportTextMeasure final : public kor::results::TextMeasure {
public:
    ReportTextMeasure();
    ~ReportTextMeasure() override;
    int width(std::string_view text, const kor::results::FontSpec& font) const override;

private:
    std::unique_ptr<QPrinter> printer_;
};

// The report date as the program's language writes a date ("ReportDateFormat_50":
// 14.12.2026 in German), whatever the system's locale.
std::string formatReportDate(const QDate& date);

// The fonts and bands of the light report that the header texts are measured against.
kor::reports::HeaderBands lightReportHeaderBands();

class LightReport final : public PrintDocument {
public:
    // The content must not change (nor its measurements go away) while this object lives.
    // logoFile: a picture drawn at the right of the title block; empty or missing: none.
    explicit LightReport(kor::reports::LightReportContent content, QString logoFile = {});
    ~LightReport() override;

    bool print(QPrinter& printer) override;
    int pageCount() const override { return static_cast<int>(pages_.size()); }
    // The report title, the operator (author) and the test site (subject).
    PdfInfo pdfInfo() const override;
    const std::vector<kor::reports::PageLayout>& pages() const { return pages_; }
    const kor::reports::LightReportContent& content() const { return content_; }
    // Width of the "No." column in dots.
    int numberColumnWidth() const { return numberWidth_; }

private:
    class Bands;
    kor::reports::LightReportContent content_;
    QString logoFile_;
    std::unique_ptr<QPrinter> measuring_;
    std::unique_ptr<CellRenderer> renderer_;
    kor::reports::LightReportMetrics metrics_;
    int pageWidth_ = 0;
    int numberWidth_ = 0;
    std::vector<kor::reports::PageLayout> pages_;
};

}  // namespace kor::print
