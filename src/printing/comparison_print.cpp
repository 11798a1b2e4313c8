/*
 * Turns an inspection comparison into rows of catalogue texts and prints them as an A4 landscape
 * table split over pages. comparisonRows makes seven cells and a worse flag for each circuit and
 * quantity. ComparisonPrint keeps those rows and the two project captions, and print lays them
 * out. pages_ is worked out inside print, so pageCount reports zero until print has run. Every
 * page repeats the title, both project lines, a page count, the column captions and a rule.
 */
#include "printing/comparison_print.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <array>

#include "reports/protocol_values.h"
#include "text/catalogue.h"

namespace kor::print {

namespace {

// A catalogue text as a QString.
QString T(const char* key) { return QString::fromStdString(text::Text(key)); }

// The measured text as a number of the column's unit ("23.1m" under mA: "23,1").
QString valueText(const std::string& text, int unitExponent, bool failed) {
    if (text.empty()) return QStringLiteral("-");
    const std::string shown = reports::printedValue(text, unitExponent, reports::languageDecimalSeparator());
    // A failed measurement keeps its mark on paper without colour.
    return QString::fromStdString(shown) + (failed ? QStringLiteral(" !") : QString());
}

// A new or gone circuit shows that status in place of the quantity's trend. Same falls through to
// the same-text after the switch.
QString trendText(const results::CircuitChange& circuit, const results::QuantityChange& q) {
    if (circuit.match == results::CircuitMatch::New) return T("cmpNew_95");
    if (circuit.match == results::CircuitMatch::Gone) return T("cmpGone_95");
    switch (q.trend) {
        case results::Trend::Worse:
            return T("cmpWorse_95");
        case results::Trend::Better:
            return T("cmpBetter_95");
        case results::Trend::Same:
            break;
    }
    return T("cmpSame_95");
}

// Shares of the printable width per column, as comparisonColumns() lists them.
constexpr std::array<double, 7> kColumnShares{0.34, 0.10, 0.07, 0.12, 0.12, 0.11, 0.14};
// Applied on all four sides of the page.
constexpr double kMarginMm = 12;

}  // namespace

// The order must match kColumnShares and the cell order in comparisonRows.
QStringList comparisonColumns() {
    return {T("cmpCircuit_95"), T("cmpQuantity_95"), T("cmpUnit_95"), T("cmpPrevious_95"),
            T("cmpNow_95"),     T("cmpChange_95"),   T("cmpTrend_95")};
}

// A row counts as worse only for a matched circuit whose trend is Worse. New and gone circuits
// therefore never count, and onlyWorse drops them.
std::vector<ComparisonRow> comparisonRows(const results::InspectionComparison& comparison, bool onlyWorse) {
    std::vector<ComparisonRow> rows;
    for (const auto& circuit : comparison.circuits) {
        for (const auto& q : circuit.quantities) {
            const bool worse = circuit.match == results::CircuitMatch::Matched && q.trend == results::Trend::Worse;
            if (onlyWorse && !worse) continue;
            QString change;
            // The change is a fraction shown as a percent with one decimal, and only a positive
            // value gets "+": 0.125 becomes "+12.5 %", with the language's separator. A missing
            // change leaves the cell empty.
            if (q.change)
                change = (*q.change > 0 ? QStringLiteral("+") : QString()) +
                         QString::number(*q.change * 100, 'f', 1)
                             .replace(QLatin1Char('.'), QLatin1Char(reports::languageDecimalSeparator())) +
                         QStringLiteral(" %");
            rows.push_back({{QString::fromStdString(circuit.path), QString::fromStdString(q.quantity),
                             QString::fromStdString(q.unit), valueText(q.oldText, q.unitExponent, q.oldFailed),
                             valueText(q.newText, q.unitExponent, q.newFailed), change, trendText(circuit, q)},
                            worse});
        }
    }
    return rows;
}

ComparisonPrint::ComparisonPrint(std::vector<ComparisonRow> rows, QString previous, QString current)
    : rows_(std::move(rows)), previous_(std::move(previous)), current_(std::move(current)) {}

PdfInfo ComparisonPrint::pdfInfo() const {
    return {T("cmpTitle_95"), QString(), previous_ + QStringLiteral(" / ") + current_};
}

bool ComparisonPrint::print(QPrinter& printer) {
    // Setting kReferenceDpi makes every coordinate below count in dots of that resolution.
    printer.setResolution(kReferenceDpi);
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    QPainter painter;
    // Returns false when painting cannot start or a new page cannot be made; otherwise it returns
    // the result of end().
    if (!painter.begin(&printer)) return false;
    const QSize area = printableSize(printer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    QFont bold = font;
    bold.setBold(true);
    QFont title = font;
    title.setPointSizeF(13);
    title.setBold(true);
    painter.setFont(font);
    // The row pitch is 1.3 font heights in integer arithmetic: a height of 20 gives 26.
    const int line = QFontMetrics(font, &printer).height() * 13 / 10;
    const QStringList columns = comparisonColumns();

    // Each column is its share of the printable width, and a third of a line is left free at its
    // right. The circuit column is cut at its start and the others at their end. Columns 3 to 5
    // (previous, now, change) are right-aligned.
    auto drawRow = [&](int y, const QStringList& cells, const QFont& f) {
        painter.setFont(f);
        int x = 0;
        for (int c = 0; c < cells.size() && c < static_cast<int>(kColumnShares.size()); ++c) {
            const int width = static_cast<int>(area.width() * kColumnShares[static_cast<size_t>(c)]);
            const QRect cell(x, y, width - line / 3, line);
            // A long circuit path gives way at its start: the circuit's own name stays readable.
            const QString shown = QFontMetrics(f, &printer).elidedText(cells[c], c == 0 ? Qt::ElideLeft : Qt::ElideRight,
                                                                      cell.width());
            painter.drawText(cell, Qt::AlignVCenter | (c >= 3 && c <= 5 ? Qt::AlignRight : Qt::AlignLeft), shown);
            x += width;
        }
    };
    // The header is five lines deep: a two-line title, the previous and current lines, the column
    // captions in the fifth line, and a rule below them.
    const int headerHeight = line * 5;
    const int rowsPerPage = std::max(1, (area.height() - headerHeight - line) / line);
    pages_ = std::max<int>(1, static_cast<int>((rows_.size() + static_cast<size_t>(rowsPerPage) - 1) /
                                               static_cast<size_t>(rowsPerPage)));
    for (int page = 0; page < pages_; ++page) {
        if (page > 0 && !printer.newPage()) return false;
        painter.setFont(title);
        painter.drawText(QRect(0, 0, area.width(), line * 2), Qt::AlignLeft | Qt::AlignVCenter, T("cmpTitle_95"));
        painter.setFont(font);
        painter.drawText(QRect(0, line * 2, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         T("cmpPrevious_95") + QStringLiteral(": ") + previous_);
        painter.drawText(QRect(0, line * 3, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         T("cmpNow_95") + QStringLiteral(": ") + current_);
        // The page counter shares the first line with the title, set at the right edge.
        painter.drawText(QRect(0, 0, area.width(), line), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 / %2").arg(page + 1).arg(pages_));
        drawRow(headerHeight - line, columns, bold);
        painter.drawLine(0, headerHeight, area.width(), headerHeight);
        int y = headerHeight;
        const size_t first = static_cast<size_t>(page) * static_cast<size_t>(rowsPerPage);
        for (size_t r = first; r < rows_.size() && r < first + static_cast<size_t>(rowsPerPage); ++r) {
            drawRow(y, rows_[r].cells, rows_[r].worse ? bold : font);
            y += line;
        }
        // With no rows, the single page shows the "nothing" text right under the rule.
        if (rows_.empty()) {
            painter.setFont(font);
            painter.drawText(QRect(0, y, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter, T("cmpNothing_95"));
        }
    }
    return painter.end();
}

}  // namespace kor::print
