#pragma once
// How a text goes into a box on paper: a text that does not fit wraps where the box has room
// for more lines, then shrinks down to a readable minimum size, and only then is cut with a
// visible "…". Nothing is clipped silently: what the window shows in a box, the paper shows.
//
//   const FittedText fitted = fitText(text, {QStringLiteral("Arial"), 8}, QSizeF(90, 13));
//   drawFitted(painter, QRectF(x, y, 90, 13), fitted, Qt::AlignLeft | Qt::AlignTop);
//
// Sizes are millimetres: the painter draws in millimetres (the protocol painter scales it).

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace kor::print {

// The smallest size a text shrinks to before it is cut.
inline constexpr double kMinimumPoints = 5.0;
// The mark of a cut text.
inline const QString kCutMark = QStringLiteral("\u2026");

struct TextStyle {
    QString family = QStringLiteral("Arial");
    double points = 8;
    bool bold = false;
    bool italic = false;
};

struct FittedText {
    TextStyle style;        // the nominal style with the size the text got
    QStringList lines;      // the lines as drawn
    double lineHeight = 0;  // millimetres
    bool cut = false;       // the text did not fit: its last line ends with kCutMark
};

// Lays the text out for a box of `box` millimetres. Line breaks in the text are kept where the
// box has room for more than one line; otherwise they read as blanks.
FittedText fitText(const QString& text, const TextStyle& style, const QSizeF& box);

// Draws fitted text into the box (millimetres), aligned by the Qt alignment flags given.
void drawFitted(QPainter& painter, const QRectF& box, const FittedText& text, int alignment);

// The width of a text in millimetres, for a caller that shortens texts its own way.
double textWidthMm(const QString& text, const TextStyle& style);

}  // namespace kor::print
