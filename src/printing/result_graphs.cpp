/*
 * Draws small graphs into a cell rectangle: harmonic bars, scope traces and PV I-U curves. Each
 * function saves and restores the painter state. Each returns early when the area is under 20
 * units either way or the data is too short, and scales the data to fit the plot. Bars and traces
 * are drawn in two calls over the same area and font: the first draws the frame and labels, the
 * second only overlays its own series, so both plots line up.
 */
#include "printing/result_graphs.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "text/catalogue.h"

namespace kor::print {

namespace {

// Measured in 96-dpi screen pixels and converted to the device's resolution before use.
constexpr double kCorruptTextWidth = 150;
const QColor kFirstSeries(0, 0, 0xC0);
const QColor kSecondSeries(0xE0, 0, 0);

// Returns 0 for an empty or all-zero vector; the callers then draw no bars or trace.
double largestMagnitude(const std::vector<double>& values) {
    double m = 0;
    for (const double v : values) m = std::max(m, std::fabs(v));
    return m;
}

// A cosmetic pen keeps its width in device pixels whatever scale the painter applies.
QPen cosmetic(const QColor& colour, double width = 1) {
    QPen pen(colour, width);
    pen.setCosmetic(true);
    return pen;
}

}  // namespace

void drawHarmonicBars(QPainter& painter, const QRectF& area, const std::vector<double>& values, bool second,
                      const QFont& labelFont) {
    if (values.empty() || area.width() < 20 || area.height() < 20) return;
    painter.save();
    painter.setFont(labelFont);
    const QFontMetricsF fm(labelFont, painter.device());
    // One text line is kept free at the top for the series label and one at the bottom for the
    // axis text.
    const QRectF plot = area.adjusted(0, fm.height(), 0, -fm.height());
    if (!second) {
        painter.setPen(cosmetic(Qt::gray));
        painter.drawRect(plot);
        painter.setPen(kFirstSeries);
        painter.drawText(QPointF(area.left(), area.top() + fm.ascent()), QStringLiteral("Uh"));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), plot.bottom(), area.width(), fm.height()), Qt::AlignCenter,
                         QStringLiteral("h0     . . .    h11"));
    } else {
        painter.setPen(kSecondSeries);
        // "Ih" starts where "Uh  " ends, so both labels sit side by side.
        painter.drawText(QPointF(area.left() + fm.horizontalAdvance(QStringLiteral("Uh  ")), area.top() + fm.ascent()),
                         QStringLiteral("Ih"));
    }
    const double top = largestMagnitude(values);
    // Example: a plot 120 wide with 12 values gives slots of 10. First-series bars start at
    // left+10k+1, second-series bars at left+10k+5, and each bar is 4 wide.
    const double slot = plot.width() / static_cast<double>(values.size());
    const QColor colour = second ? kSecondSeries : kFirstSeries;
    // The top > 0 test avoids a division by zero.
    for (size_t k = 0; k < values.size() && top > 0; ++k) {
        // Example: with a top of 5 and a plot 42 high, a value of -2.5 gives a bar 20 high. The 2
        // units kept back stop the tallest bar from touching the frame.
        const double h = (plot.height() - 2) * std::fabs(values[k]) / top;
        const double x = plot.left() + slot * static_cast<double>(k) + (second ? slot / 2 : slot * 0.1);
        painter.fillRect(QRectF(x, plot.bottom() - h, slot * 0.4, h), colour);
    }
    painter.restore();
}

void drawScopeTrace(QPainter& painter, const QRectF& area, const std::vector<double>& values, bool second,
                    const QFont& labelFont) {
    // At least two values are needed because x divides by size - 1.
    if (values.size() < 2 || area.width() < 20 || area.height() < 20) return;
    painter.save();
    painter.setFont(labelFont);
    const QFontMetricsF fm(labelFont, painter.device());
    const QRectF plot = area.adjusted(fm.horizontalAdvance(QStringLiteral("U/I ")), 0, 0, -fm.height());
    if (!second) {
        painter.setPen(cosmetic(Qt::gray));
        painter.drawRect(plot);
        painter.drawLine(QPointF(plot.left(), plot.center().y()), QPointF(plot.right(), plot.center().y()));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(area.left(), area.top() + fm.ascent()), QStringLiteral("U/I"));
        painter.drawText(
            QPointF(plot.right() - fm.horizontalAdvance(QStringLiteral("t")), area.bottom() - fm.descent()),
            QStringLiteral("t"));
    }
    const double top = largestMagnitude(values);
    if (top > 0) {
        QPainterPath path;
        for (size_t k = 0; k < values.size(); ++k) {
            // Example: 5 values on a plot 100 wide step x by 25. Positive values rise above the
            // centre line, and a value of ±top reaches one unit inside the frame.
            const QPointF p(
                plot.left() + plot.width() * static_cast<double>(k) / static_cast<double>(values.size() - 1),
                plot.center().y() - (plot.height() / 2 - 1) * values[k] / top);
            if (k == 0) {
                path.moveTo(p);
            } else {
                path.lineTo(p);
            }
        }
        // Antialiasing is turned on only after the frame has been drawn, so only the curve is
        // smoothed.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(cosmetic(second ? kSecondSeries : kFirstSeries, 1.2));
        painter.drawPath(path);
    }
    painter.restore();
}

void drawIuCurve(QPainter& painter, const QRectF& area, const kor::results::IuCurve& curve, const char* caption,
                 const QFont& labelFont, const QFont& tableFont) {
    if (curve.points.empty() || area.width() < 20 || area.height() < 20) return;
    painter.save();
    painter.setFont(labelFont);
    const QFontMetricsF fm(labelFont, painter.device());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromLatin1(caption));
    // The plot starts below the caption and is inset 2 units on each side.
    const QRectF plot = area.adjusted(2, fm.height() + 2, -2, -2);
    if (curve.corrupt) {
        QFont font = tableFont;
        font.setPointSize(tableFont.pointSize() + 2);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0xE0, 0, 0));
        // The width is given in screen pixels; on paper it scales with the device.
        const double width = kCorruptTextWidth * painter.device()->logicalDpiX() / 96.0;
        // The box runs four label lines below the plot so that longer wrapped text still fits.
        painter.drawText(QRectF(plot.left(), plot.top(), width, plot.height() + 4 * fm.height()),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(kor::text::Text("msgDataCorrupt_35")));
        painter.restore();
        return;
    }
    painter.setPen(cosmetic(Qt::gray));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    QPainterPath path;
    bool first = true;
    for (const auto& p : curve.points) {
        // Each point is scaled by the curve's own umax and imax, so a point at (umax, imax) lands
        // in the plot's top-right corner.
        const QPointF q(plot.left() + plot.width() * p.u / curve.umax,
                        plot.bottom() - plot.height() * p.i / curve.imax);
        if (first) {
            path.moveTo(q);
        } else {
            path.lineTo(q);
        }
        first = false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(cosmetic(kFirstSeries, 1.5));
    painter.drawPath(path);
    painter.restore();
}

}  // namespace kor::print
