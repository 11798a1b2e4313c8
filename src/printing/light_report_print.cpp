/*
 * Lays out and prints the light report: a title block with operator, test site, an optional logo
 * and the instrument's data, then a column header, one detail band per measurement row, comment
 * lines as summary bands, and a page footer. The constructor measures everything against a
 * measuring printer with the report's margins. It wraps the comments to the page width, fills
 * metrics_ and paginates the bands once into pages_. print only replays those pages on the real
 * printer through PaintBandedPages and the nested Bands, which sends each placed band to a paint
 * method by its kind. Painting measures text against the same measuring printer, so the drawn
 * sizes follow the layout.
 */
#include "printing/light_report_print.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "printing/cell_renderer.h"
#include "printing/print_device.h"
#include "printing/result_fonts.h"
#include "results/clipboard_text.h"
#include "results/table_rows.h"
#include "text/catalogue.h"

namespace kor::print {

namespace {

namespace rep = kor::reports;
namespace res = kor::results;

constexpr res::FontSpec kLabelFont{"Arial", 9, 0};
constexpr res::FontSpec kValueFont{"Arial", 10, 0};
constexpr res::FontSpec kOperatorFont{"Arial", 12, res::kBold};
constexpr res::FontSpec kTitleFont{"Arial", 14, res::kBold};
constexpr res::FontSpec kHeadingFont{"Arial", res::kResultFontSize, res::kBold};
constexpr res::FontSpec kCommentFont{"Arial", 10, 0};
constexpr res::FontSpec kFooterFont{"Arial", 9, 0};
constexpr res::FontSpec kRowFont{res::kResultFont, res::kResultFontSize, 0};

QString T(const char* key) { return QString::fromStdString(kor::text::Text(key)); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Both helpers build a fresh QFontMetrics for the given device on each call.
int lineHeight(const res::FontSpec& spec, const QPaintDevice* device) {
    return QFontMetrics(resultFont(spec), device).height();
}

int textWidth(const QString& text, const res::FontSpec& spec, const QPaintDevice* device) {
    return QFontMetrics(resultFont(spec), device).horizontalAdvance(text);
}

// Screen pixels (96 per inch) in dots of the device.
int px(double pixels, const QPaintDevice* device) { return static_cast<int>(std::lround(pixels * device->logicalDpiX() / 96.0)); }

// Rows of the title block, top to bottom, in lines of the label font.
struct TitleGeometry {
    int operatorLabel = 0;
    int line1 = 0;
    int line2 = 0;
    int rule = 0;
    int instrumentLabel = 0;
    int instrumentLine1 = 0;
    int instrumentLine2 = 0;
    int height = 0;
};

// Offsets in dots from the band's top. Example with label 20, operator font 27 and value font 22:
// line1 is 20, line2 47, rule 47 + 22 + 10 = 79, instrumentLabel 89, instrumentLine1 109,
// instrumentLine2 131 and height 173. The constructor reserves this height for the title band, so
// paintTitle must use the same offsets.
TitleGeometry titleGeometry(const QPaintDevice* d) {
    const int label = lineHeight(kLabelFont, d);
    TitleGeometry g;
    g.operatorLabel = 0;
    g.line1 = label;
    g.line2 = g.line1 + lineHeight(kOperatorFont, d);
    g.rule = g.line2 + lineHeight(kValueFont, d) + label / 2;
    g.instrumentLabel = g.rule + label / 2;
    g.instrumentLine1 = g.instrumentLabel + label;
    g.instrumentLine2 = g.instrumentLine1 + lineHeight(kValueFont, d);
    g.height = g.instrumentLine2 + lineHeight(kValueFont, d) + label;
    return g;
}

// A comment line wider than the page goes on in as many printed lines as it needs, broken after
// a blank where the line has one, so that no comment runs off the paper. Blanks at a break are
// left out; the line's own leading blanks stay.
std::vector<std::string> wrapComments(const std::vector<std::string>& lines, const QFontMetrics& metrics, int width) {
    std::vector<std::string> printed;
    for (const std::string& line : lines) {
        QString rest = QString::fromStdString(line);
        while (width > 0 && metrics.horizontalAdvance(rest) > width) {
            // The longest head that fits (at least one character, so that the loop ends).
            qsizetype fits = 1;
            // The search stops one character short of the whole, because the whole line is already
            // known to be too wide.
            for (qsizetype low = 1, high = rest.size() - 1; low <= high;) {
                const qsizetype middle = (low + high) / 2;
                if (metrics.horizontalAdvance(rest.left(middle)) <= width) {
                    fits = middle;
                    low = middle + 1;
                } else {
                    high = middle - 1;
                }
            }
            // Example: for "abc def" with room for "abc d", fits is 5. The character there is not
            // a blank, so the cut moves back to the blank at 3: "abc" is printed and "def" goes
            // on. No blank, or a blank at 0, keeps the hard cut. So does a head that holds only
            // the line's leading blanks.
            qsizetype cut = fits;
            if (rest.at(fits) != QLatin1Char(' ')) {
                const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), fits - 1);
                if (blank > 0 && !rest.left(blank).trimmed().isEmpty()) cut = blank;
            }
            // Trailing blanks are dropped from the printed part; a part made only of blanks is
            // printed as it stands.
            qsizetype end = cut;
            while (end > 0 && rest.at(end - 1) == QLatin1Char(' ')) --end;
            printed.push_back(rest.left(end > 0 ? end : cut).toStdString());
            // Blanks at the start of the remainder are skipped, so the continuation line does not
            // begin with them.
            qsizetype next = cut;
            while (next < rest.size() && rest.at(next) == QLatin1Char(' ')) ++next;
            rest = rest.mid(next);
        }
        printed.push_back(rest.toStdString());
    }
    return printed;
}

}  // namespace

// Owns a measuring printer with the report's margins; width() measures against it through a
// QtTextMeasure made for each call.
ReportTextMeasure::ReportTextMeasure() : printer_(makeMeasuringPrinter(kLightReportMarginsMm)) {}
ReportTextMeasure::~ReportTextMeasure() = default;

int ReportTextMeasure::width(std::string_view text, const res::FontSpec& font) const {
    return QtTextMeasure(printer_.get()).width(text, font);
}

// Both widths are the printable width of a measuring printer made for this call.
rep::HeaderBands lightReportHeaderBands() {
    const auto printer = makeMeasuringPrinter(kLightReportMarginsMm);
    const int width = printableSize(*printer).width();
    return rep::HeaderBands{kFooterFont, kCommentFont, width, width};
}

LightReport::LightReport(rep::LightReportContent content, QString logoFile)
    : content_(std::move(content)),
      logoFile_(std::move(logoFile)),
      measuring_(makeMeasuringPrinter(kLightReportMarginsMm)),
      renderer_(std::make_unique<CellRenderer>(measuring_.get())) {
    const QPaintDevice* d = measuring_.get();
    const QSize page = printableSize(*measuring_);
    pageWidth_ = page.width();
    // Comments are wrapped before LightReportBands counts them, so pagination sees every printed
    // comment line.
    content_.comments = wrapComments(content_.comments, QFontMetrics(resultFont(kCommentFont), d), pageWidth_);
    const int tableLine = renderer_->lineHeight();
    metrics_.page = page.height();
    metrics_.title = titleGeometry(d).height;
    metrics_.pageHeader = lineHeight(kTitleFont, d) * 3 / 2;
    // 1.33 table lines, rounded: a 20-dot line gives a 27-dot header.
    metrics_.columnHeader = static_cast<int>(std::lround(1.33 * tableLine));
    metrics_.summaryHeading = lineHeight(kLabelFont, d) * 3 / 2;
    metrics_.commentLine = lineHeight(kCommentFont, d);
    // Two footer lines plus half a label line: the footer text sits a quarter label line below the
    // rule, with the page number one footer line below that.
    metrics_.pageFooter = lineHeight(kFooterFont, d) * 2 + lineHeight(kLabelFont, d) / 2;
    metrics_.lineHeight = tableLine;
    const QtTextMeasure measure(d);
    // Used both for the column header's "Results" caption and for splitting each detail band into
    // its two cells.
    numberWidth_ = rep::NumberColumnWidth(measure, kHeadingFont, kRowFont, kor::text::Text("No_3"),
                                          static_cast<int>(content_.rows.size()));
    pages_ = rep::PaginateBands(rep::LightReportBands(content_, metrics_));
}

LightReport::~LightReport() = default;

// Holds a reference to the report, so it is only used within print while the report exists. The
// fifth argument of paintBand goes unused.
class LightReport::Bands final : public BandPainter {
public:
    explicit Bands(const LightReport& doc) : doc_(doc) {}

    void paintBand(QPainter& p, const rep::PlacedBand& band, const QRect& rect, int pageNumber, int) override {
        switch (band.kind) {
            case rep::BandKind::Title: paintTitle(p, rect); break;
            case rep::BandKind::PageHeader:
                setFont(p, kTitleFont);
                p.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, T("qrlPageHeader_50"));
                break;
            case rep::BandKind::ColumnHeader: paintColumnHeader(p, rect); break;
            case rep::BandKind::Detail: paintDetail(p, band.index, rect); break;
            case rep::BandKind::Summary: paintSummary(p, band.index, rect); break;
            case rep::BandKind::PageFooter: paintFooter(p, rect, pageNumber); break;
        }
    }

private:
    const QPaintDevice* device() const { return doc_.measuring_.get(); }

    static void setFont(QPainter& p, const res::FontSpec& spec) {
        p.setFont(resultFont(spec));
        p.setPen(Qt::black);
    }

    // A text whose top stands at y.
    void text(QPainter& p, int x, int y, const QString& s, const res::FontSpec& spec) const {
        setFont(p, spec);
        p.drawText(QPoint(x, y + QFontMetrics(resultFont(spec), device()).ascent()), s);
    }

    // A value in a box of `width` dots from x: a text wider than the box is set smaller, down to
    // three quarters of its size, and then cut with a visible mark, so that it never writes over
    // its neighbour or runs off the paper. Its top stands at y, as the full-size text's would.
    void textIn(QPainter& p, int x, int y, int width, const QString& s, const res::FontSpec& spec) const {
        QFont font = resultFont(spec);
        const int ascent = QFontMetrics(font, device()).ascent();
        const double smallest = font.pointSizeF() * 3 / 4;
        QFontMetrics metrics(font, device());
        while (metrics.horizontalAdvance(s) > width && font.pointSizeF() - 0.5 >= smallest) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
            metrics = QFontMetrics(font, device());
        }
        const QString shown = metrics.horizontalAdvance(s) > width ? metrics.elidedText(s, Qt::ElideRight, width) : s;
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPoint(x, y + ascent), shown);
    }

    // The logo picture; null when there is none or the file is gone or unreadable.
    QImage logo() const {
        if (doc_.logoFile_.isEmpty() || !QFileInfo::exists(doc_.logoFile_)) return {};
        return QImageReader(doc_.logoFile_).read();
    }

    // With instrumentLeft 0, siteX is half the width. Example: w 2000 at 300 dpi gives siteX 1000,
    // siteValueX 953 and a 25-dot gap. The operator then gets 928 dots, and the site gets 1500 −
    // 25 − 953 = 522 with a logo, or 1047 without.
    void paintTitle(QPainter& p, const QRect& r) const {
        const rep::LightReportContent& c = doc_.content_;
        const TitleGeometry g = titleGeometry(device());
        const int w = r.width();
        const int top = r.top();
        // "Instrument's data:" stands at the left edge, so "Test site:" at half the width.
        const int instrumentLeft = 0;
        const int siteX = w / 2 + instrumentLeft / 2;
        const int siteValueX = std::max(0, siteX - px(15, device()));
        // Each value keeps to its column: the operator's ends before the test site's, which ends
        // before the logo when one is shown.
        const QImage picture = logo();
        const int gap = px(8, device());
        const int operatorWidth = siteValueX - gap;
        const int siteWidth = (picture.isNull() ? w : w * 3 / 4 - gap) - siteValueX;
        text(p, 0, top + g.operatorLabel, T("qrlOperator_30"), kLabelFont);
        textIn(p, 0, top + g.line1, operatorWidth, qs(c.header.Operator1), kOperatorFont);
        textIn(p, 0, top + g.line2, operatorWidth, qs(c.header.Operator2), kValueFont);
        text(p, siteX, top + g.operatorLabel, T("qrlTestSite_30"), kLabelFont);
        textIn(p, siteValueX, top + g.line1, siteWidth, qs(c.header.TestSite1), kOperatorFont);
        textIn(p, siteValueX, top + g.line2, siteWidth, qs(c.header.TestSite2), kValueFont);
        // The logo box is the right quarter of the width, ending 4 pixels above the rule.
        paintLogo(p, picture, QRect(w * 3 / 4, top, w / 4, g.rule - px(4, device())));

        p.setPen(QPen(Qt::black, px(1, device())));
        p.drawLine(instrumentLeft, top + g.rule, w - instrumentLeft, top + g.rule);

        const QString typeLabel = T("qrlType_8");
        const QString codeLabel = T("qrlModel_8");
        const QString serLabel = T("qrlSerNo_12");
        const QString producerLabel = T("qrlProducer_12");
        const int h = textWidth(QStringLiteral("H"), kLabelFont, device());
        // Example: Type 50, Model 80 and H 15 give leftValueX = max(90, 95) = 95. The serial
        // column starts at 0.45 of the width and the date column at 0.75.
        const int typeWidth = textWidth(typeLabel, kLabelFont, device());
        // The values stand 1.8 (2.5) widths of the Type label right of their labels; a longer
        // label in another language pushes them right rather than being written over.
        const int leftValueX = std::max(static_cast<int>(typeWidth * 1.8),
                                        std::max(typeWidth, textWidth(codeLabel, kLabelFont, device())) + h);
        const int serX = static_cast<int>(w * 0.45);
        const int serValueX =
            serX + std::max(static_cast<int>(typeWidth * 2.5),
                            std::max(textWidth(serLabel, kLabelFont, device()), textWidth(producerLabel, kLabelFont, device())) + h);
        const int dateX = static_cast<int>(w * 0.75);
        text(p, instrumentLeft, top + g.instrumentLabel, T("qrlInstrumentsData_30"), kLabelFont);
        text(p, dateX, top + g.instrumentLabel, T("qrlTestDate_30"), kLabelFont);
        textIn(p, dateX, top + g.instrumentLine1, w - dateX, qs(doc_.content_.date), kValueFont);
        text(p, instrumentLeft, top + g.instrumentLine1, typeLabel, kLabelFont);
        textIn(p, leftValueX, top + g.instrumentLine1, serX - gap - leftValueX, qs(c.instrumentType), kValueFont);
        text(p, instrumentLeft, top + g.instrumentLine2, codeLabel, kLabelFont);
        textIn(p, leftValueX, top + g.instrumentLine2, serX - gap - leftValueX, qs(c.instrumentCode), kValueFont);
        text(p, serX, top + g.instrumentLine1, serLabel, kLabelFont);
        textIn(p, serValueX, top + g.instrumentLine1, dateX - gap - serValueX, qs(c.serialNumber), kValueFont);
        text(p, serX, top + g.instrumentLine2, producerLabel, kLabelFont);
        // The producer, on the second line, may run to the right edge because the date column
        // holds text only on the first line.
        textIn(p, serValueX, top + g.instrumentLine2, w - serValueX, qs(c.producer), kValueFont);
    }

    // The logo keeps its proportions at the right of the title block; a file that is gone or
    // unreadable is left out.
    void paintLogo(QPainter& p, const QImage& image, const QRect& box) const {
        // The image is scaled to keep its proportions, then placed against the box's top-right
        // corner.
        if (image.isNull() || box.width() <= 0 || box.height() <= 0) return;
        const QSize size = image.size().scaled(box.size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(box.right() - size.width(), box.top(), size.width(), size.height()), image);
    }

    // The "Results" caption stands four "H" widths past the number column. The rule is drawn along
    // the band's bottom.
    void paintColumnHeader(QPainter& p, const QRect& r) const {
        const int h = doc_.metrics_.lineHeight;
        const int w = doc_.renderer_->charWidth();
        const int y = r.top() + h / 6;
        text(p, r.left(), y, T("No_3"), kHeadingFont);
        text(p, r.left() + doc_.numberWidth_ + 4 * w, y, T("Results_10"), kHeadingFont);
        p.setPen(QPen(Qt::black, px(1, device())));
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }

    void paintDetail(QPainter& p, int index, const QRect& r) const {
        const rep::LightReportRow& row = doc_.content_.rows[static_cast<size_t>(index)];
        // The row's lines are built afresh on each paint, and row.measurement must point to a
        // measurement. The result cell starts right after the number cell and takes the rest of
        // the band.
        const std::vector<std::string> lines = res::BuildRowLines(*row.measurement, row.number);
        const QRect numberCell(r.left(), r.top(), doc_.numberWidth_, r.height());
        const QRect resultCell(numberCell.right() + 1, r.top(), r.width() - doc_.numberWidth_, r.height());
        doc_.renderer_->renderCell(p, res::kNumberColumn, numberCell, lines, doc_.content_.detail);
        doc_.renderer_->renderCell(p, res::kResultColumn, resultCell, lines, doc_.content_.detail);
    }

    // The comments from line `first` on, as many as the band holds; the heading above the first.
    void paintSummary(QPainter& p, int first, const QRect& r) const {
        const int heading = first == 0 ? doc_.metrics_.summaryHeading : 0;
        if (first == 0) text(p, r.left(), r.top() + heading / 4, T("qrlComment_30"), kLabelFont);
        const std::vector<std::string>& comments = doc_.content_.comments;
        const int line = std::max(1, doc_.metrics_.commentLine);
        const size_t end = std::min(comments.size(), static_cast<size_t>(std::max(0, first)) +
                                                         static_cast<size_t>(std::max(0, r.height() - heading) / line));
        int y = r.top() + heading;
        for (size_t i = static_cast<size_t>(std::max(0, first)); i < end; ++i) {
            text(p, r.left(), y, qs(comments[i]), kCommentFont);
            y += line;
        }
    }

    // The rule runs along the band's top, and the footer text is drawn only when footerPrinted is
    // set. Example: labelWidth 60 with the middle at 1000 puts "Page:" at 940 and the number at
    // 1030.
    void paintFooter(QPainter& p, const QRect& r, int pageNumber) const {
        const int line = lineHeight(kFooterFont, device());
        p.setPen(QPen(Qt::black, px(1, device())));
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        const int y = r.top() + lineHeight(kLabelFont, device()) / 4;
        if (doc_.content_.footerPrinted) text(p, r.left(), y, qs(doc_.content_.header.Footer), kFooterFont);
        // Child band: "Page:" ends at the middle, the number 1.5 widths of "Page:" right of its start.
        const QString label = T("qrlPage_12");
        const int labelWidth = textWidth(label, kFooterFont, device());
        const int labelX = r.left() + r.width() / 2 - labelWidth;
        text(p, labelX, y + line, label, kFooterFont);
        text(p, labelX + labelWidth * 3 / 2, y + line, QString::number(pageNumber), kFooterFont);
    }

    const LightReport& doc_;
};

bool LightReport::print(QPrinter& printer) {
    // Sets up A4 with the same margins as the measuring printer, so the pages paginated in the
    // constructor fit. Returns false when painting cannot start.
    setUpA4(printer, kLightReportMarginsMm);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    Bands bands(*this);
    PaintBandedPages(painter, printer, pages_, pageWidth_, bands);
    return painter.end();
}

std::string formatReportDate(const QDate& date) {
    // The date format string comes from the catalogue, so each language sets its own date layout.
    return date.toString(QString::fromStdString(kor::text::Text("ReportDateFormat_50"))).toStdString();
}

// The first test-site line is used, or the second when the first is empty.
PdfInfo LightReport::pdfInfo() const {
    const auto& h = content_.header;
    return {QString::fromStdString(kor::text::Text("qrlPageHeader_50")), QString::fromStdString(h.Operator1),
            QString::fromStdString(h.TestSite1.empty() ? h.TestSite2 : h.TestSite1)};
}

}  // namespace kor::print
