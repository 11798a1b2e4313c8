#include "printing/text_fit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kor::print {

namespace {

// Texts are measured and drawn with fonts a hundred times the size of a millimetre, so that
// sizes of a few points keep their exact proportions (no hinting, no whole-pixel rounding).
constexpr double kUnitsPerMm = 100;
constexpr double kPointStep = 0.25;

QFont unitFont(const TextStyle& style) {
    QFont font(style.family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.points * 25.4 / 72.0 * kUnitsPerMm))));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

struct Wrapped {
    QStringList lines;
    bool fits = true;
};

// Greedy word wrap into lines of at most `width` units; `maxLines` 1 keeps one line. Blanks
// and soft hyphens are the places a line may break; a break at a soft hyphen shows a hyphen.
Wrapped wrap(const QString& text, const QFontMetricsF& fm, double width, int maxLines) {
    static const QChar softHyphen(0x00AD);
    Wrapped out;
    const QStringList paragraphs =
        maxLines > 1 ? text.split(QLatin1Char('\n')) : QStringList{QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))};
    for (const QString& paragraph : paragraphs) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList pieces = word.split(softHyphen, Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                const bool hyphenated = i > 0;
                const QString longer = line.isEmpty() ? pieces[i] : line + (hyphenated ? QString() : QStringLiteral(" ")) + pieces[i];
                if (maxLines > 1 && !line.isEmpty() && fm.horizontalAdvance(longer) > width) {
                    out.lines << (hyphenated ? line + QLatin1Char('-') : line);
                    line = pieces[i];
                } else {
                    line = longer;
                }
            }
        }
        out.lines << line;
    }
    out.fits = out.lines.size() <= maxLines;
    for (const QString& line : out.lines) out.fits = out.fits && fm.horizontalAdvance(line) <= width;
    return out;
}

// The line shortened until it and the cut mark fit: whole words first, characters when one
// word alone is too wide.
QString withCutMark(QString line, const QFontMetricsF& fm, double width) {
    line = line.trimmed();
    while (!line.isEmpty() && fm.horizontalAdvance(line + kCutMark) > width) {
        const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
        line = blank > 0 ? line.left(blank).trimmed() : line.left(line.size() - 1);
    }
    return line + kCutMark;
}

}  // namespace

double textWidthMm(const QString& text, const TextStyle& style) {
    return QFontMetricsF(unitFont(style)).horizontalAdvance(text) / kUnitsPerMm;
}

FittedText fitText(const QString& source, const TextStyle& style, const QSizeF& box) {
    const QString text = QString(source).remove(QLatin1Char('\r'));
    FittedText fitted;
    fitted.style = style;
    const double width = box.width() * kUnitsPerMm;
    const double minimum = std::min(kMinimumPoints, style.points);
    Wrapped wrapped;
    for (double points = style.points;; points = std::max(minimum, points - kPointStep)) {
        fitted.style.points = points;
        const QFontMetricsF fm(unitFont(fitted.style));
        fitted.lineHeight = fm.height() / kUnitsPerMm;
        const int maxLines = std::max(1, static_cast<int>(std::floor((box.height() + 0.01) / fitted.lineHeight)));
        wrapped = wrap(text, fm, width, maxLines);
        if (wrapped.fits) {
            fitted.lines = wrapped.lines;
            return fitted;
        }
        if (points <= minimum) {
            // Not even the smallest size holds it: the lines that fit, the last one marked.
            fitted.cut = true;
            for (int i = 0; i < std::min<int>(maxLines, static_cast<int>(wrapped.lines.size())); ++i) {
                const QString& line = wrapped.lines[i];
                const bool last = i == maxLines - 1 || i == wrapped.lines.size() - 1;
                fitted.lines << (last || fm.horizontalAdvance(line) > width ? withCutMark(line, fm, width) : line);
            }
            return fitted;
        }
    }
}

void drawFitted(QPainter& painter, const QRectF& box, const FittedText& text, int alignment) {
    if (text.lines.isEmpty()) return;
    const QFont font = unitFont(text.style);
    const QFontMetricsF fm(font);
    const double lineHeight = fm.height();
    const double width = box.width() * kUnitsPerMm;
    const double height = box.height() * kUnitsPerMm;
    const double block = lineHeight * static_cast<double>(text.lines.size());
    double y = 0;
    if (alignment & Qt::AlignVCenter) y = (height - block) / 2;
    if (alignment & Qt::AlignBottom) y = height - block;
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(1 / kUnitsPerMm, 1 / kUnitsPerMm);
    painter.setFont(font);
    for (const QString& line : text.lines) {
        const double w = fm.horizontalAdvance(line);
        double x = 0;
        if (alignment & Qt::AlignHCenter) x = (width - w) / 2;
        if (alignment & Qt::AlignRight) x = width - w;
        painter.drawText(QPointF(x, y + fm.ascent()), line);
        y += lineHeight;
    }
    painter.restore();
}

}  // namespace kor::print
