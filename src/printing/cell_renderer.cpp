/*
 * Draws the cells of the result table onto any paint device, using font metrics that the
 * constructor takes once from that device. renderCell clips to the cell and sends the number
 * column to drawNumberCell and every other column to drawResultCell. Both classify each text line
 * with ScanLine and RoleOf, turn it into styled runs with interpretLine, and lay the runs out
 * through drawRuns, runWidth and drawRun. In the result column a Block carries one measurement's
 * state from its level-1 line through its later lines, so that the graphic lines drawn by
 * drawGraphic are placed against that measurement's top, text and shared graph area.
 */
#include "printing/cell_renderer.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

#include "printing/result_fonts.h"
#include "printing/result_graphs.h"
#include "printing/symbol_pictures.h"
#include "results/clipboard_text.h"
#include "results/markup.h"
#include "results/table_graphs.h"
#include "text/catalogue.h"

namespace kor::print {

namespace res = kor::results;

namespace {

// This heading of the inspection checklists stands at the left edge whatever its level.
constexpr std::string_view kUnindentedHeading = "Methods of protection against electric shock";

// Inset in device dots on each side of a symbol picture, so the picture's height is the line
// height less two margins.
constexpr int kPictureMargin = 1;
// Graphs stand right of the text of their measurement, no further left than this column.
constexpr int kGraphColumn = 30;
// Graph widths are in screen pixels and go through px(); two I-U curves take 2 × 160 pixels plus
// one character width.
constexpr int kGraphWidth = 240;
constexpr int kCurveWidth = 160;

// Converts by the view's length, so the view needs no terminating zero.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The number column gets the "No_3" caption and every other column gets "Results_10", each looked
// up in the catalogue.
QString headingKey(int column) {
    return QString::fromStdString(kor::text::Text(column == res::kNumberColumn ? "No_3" : "Results_10"));
}

// Looks only at the first run holding a non-blank character, after skipping its leading blanks;
// runs that are all blanks are passed over. A symbol met first, or a line with no such run, counts
// as indented.
bool startsUnindented(const res::MarkupLine& line) {
    for (const auto& run : line.runs) {
        if (run.isSymbol()) return false;
        const auto pos = run.text.find_first_not_of(' ');
        if (pos == std::string::npos) continue;
        return std::string_view(run.text).substr(pos).starts_with(kUnindentedHeading);
    }
    return false;
}

}  // namespace

// What the lines of one measurement share while a cell is drawn: where its heading line stands
// (graph frames count from it), whether all its lines are shown (a frame or graph is drawn only
// over lines that are there), how far its text reaches, and the graph area of its series.
struct CellRenderer::Block {
    // Y of the measurement's level-1 line; graph frames and the graph area are measured down from
    // it.
    int top = 0;
    // Set at the level-1 line and cleared by a hidden 'R' or 'L' line; while it is false, graphic
    // lines are skipped.
    bool complete = false;
    // Greatest right end of left-aligned text over the block's lines, so the graph starts right of
    // the widest line.
    int textRight = 0;
    // Stays null until the block's first series; every later series of the block reuses the same
    // area.
    QRectF graph;
    // False for the block's first scope trace and true for all later ones.
    bool firstSeriesDrawn = false;
    // Counts the I-U curves already drawn, which places the second curve to the right of the
    // first.
    int curvesDrawn = 0;
};

// pixelScale_ stays 1.0 when the device is null or reports no horizontal DPI. On a 300 dpi printer
// it is 3.125, so the 240-pixel graph width becomes 750 dots.
CellRenderer::CellRenderer(const QPaintDevice* device) : device_(device), tableFont_(tableFont()) {
    // Graph sizes are given in screen pixels; on paper they keep their size in millimetres.
    if (device_ != nullptr && device_->logicalDpiX() > 0) pixelScale_ = device_->logicalDpiX() / 96.0;
    const QFontMetrics metrics(tableFont_, device_);
    // Line height and character width are held at one or more, so line advances and indents never
    // collapse to zero.
    lineHeight_ = std::max(1, metrics.height());
    ascent_ = metrics.ascent();
    charWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('H')));
}

// Rounds half up: 15 pixels at scale 3.125 gives 46.875 + 0.5, which truncates to 47 dots.
int CellRenderer::px(int pixels) const { return static_cast<int>(pixels * pixelScale_ + 0.5); }

int CellRenderer::rowHeight(int shownLines) const {
    return res::RowHeight(shownLines, lineHeight_);
}

int CellRenderer::headingHeight() const {
    const QFontMetrics metrics(headingFont(), device_);
    // The heading font's height plus a third of a table line, which matches the padding a result
    // row gets.
    return metrics.height() + lineHeight_ / 3;
}

// Takes the wider of two widths: the caption plus one line height, or the row count's digits in
// "H" widths plus half a line. With 1234 rows that is 4 × charWidth_ + lineHeight_ / 2. A count of
// zero or less is measured as one digit.
int CellRenderer::numberColumnWidth(int rows) const {
    const QFontMetrics heading(headingFont(), device_);
    const int forHeading = heading.horizontalAdvance(headingKey(res::kNumberColumn)) + lineHeight_;
    // Large tables must not cut their numbers.
    const int forNumbers = charWidth_ * static_cast<int>(std::to_string(std::max(rows, 1)).size()) + lineHeight_ / 2;
    return std::max(forHeading, forNumbers);
}

void CellRenderer::renderHeading(QPainter& painter, int column, const QRect& rect) const {
    // save and restore keep the heading font and pen from carrying over to later cells.
    painter.save();
    painter.setFont(headingFont());
    painter.setPen(Qt::black);
    painter.drawText(rect.adjusted(lineHeight_ / 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, headingKey(column));
    painter.restore();
}

void CellRenderer::renderCell(QPainter& painter, int column, const QRect& rect,
                              const std::vector<std::string>& rowLines, res::Detail detail) const {
    painter.save();
    // IntersectClip narrows any clip the caller has already set, so runs or graphs that overrun
    // the cell are cut at its edges. The restore at the end undoes the clip.
    painter.setClipRect(rect, Qt::IntersectClip);
    if (column == res::kNumberColumn) {
        drawNumberCell(painter, rect, rowLines);
    } else {
        drawResultCell(painter, rect, rowLines, detail);
    }
    painter.restore();
}

// Always judges roles at Full detail, so the row number shows whatever detail the result column
// uses. Each Number line is drawn at the cell's top plus a sixth of a line, with the right edge
// two dots in from the cell's edge.
void CellRenderer::drawNumberCell(QPainter& painter, const QRect& rect,
                                  const std::vector<std::string>& rowLines) const {
    res::MarkupLine line;
    for (const std::string& text : rowLines) {
        if (res::RoleOf(res::ScanLine(text), res::Detail::Full) != res::LineRole::Number) continue;
        res::interpretLine(text, line);
        drawRuns(painter, line, rect.left() + lineHeight_ / 4, rect.right() - 2, rect.top() + lineHeight_ / 6);
    }
}

// Number lines belong to the other column and are skipped here, and graphic and hidden lines do
// not advance y. A Date line advances two line heights, which leaves a blank line below it.
void CellRenderer::drawResultCell(QPainter& painter, const QRect& rect, const std::vector<std::string>& rowLines,
                                  res::Detail detail) const {
    const int left = rect.left() + lineHeight_ / 4;
    const int right = rect.right() - lineHeight_ / 4;
    int y = rect.top() + lineHeight_ / 6;
    Block block;
    res::MarkupLine line;
    for (const std::string& text : rowLines) {
        const res::LineShape shape = res::ScanLine(text);
        const res::LineRole role = res::RoleOf(shape, detail);
        switch (role) {
            case res::LineRole::Number:
                break;
            case res::LineRole::Heading:
                res::interpretLine(text, line);
                // The heading's path is shortened against the text width between the quarter-line
                // insets before it is drawn.
                shortenHeadingPath(line, right - left);
                drawRuns(painter, line, left, right, y);
                y += lineHeight_;
                break;
            case res::LineRole::Plain:
            case res::LineRole::Date:
                res::interpretLine(text, line);
                drawRuns(painter, line, left, right, y);
                y += role == res::LineRole::Date ? 2 * lineHeight_ : lineHeight_;
                break;
            case res::LineRole::Result: {
                res::interpretLine(text, line);
                // Level 0 counts as level 1. Each level-1 line opens a new Block at the current y,
                // which drops the previous measurement's graph area and counters.
                const int level = shape.level == 0 ? 1 : shape.level;
                if (level == 1) block = Block{y, true, 0, {}, false, 0};
                // Two "H" widths per level below 1, so a level-3 line is indented 4 × charWidth_.
                // Lines that begin with kUnindentedHeading stay at the left edge.
                const int indent = startsUnindented(line) ? 0 : (level - 1) * 2 * charWidth_;
                block.textRight = std::max(block.textRight, drawRuns(painter, line, left + indent, right, y));
                y += lineHeight_;
                break;
            }
            case res::LineRole::Graphic:
                // Graphics get the cell's full height and the y below the block's last drawn line,
                // which sets the graph's bottom. Before any level-1 line, complete is still false,
                // so graphics found there are skipped.
                if (block.complete) {
                    drawGraphic(painter, text, shape.kind, QRect(left, rect.top(), right - left, rect.height()), y,
                                block);
                }
                break;
            case res::LineRole::Hidden:
                // A hidden line of a measurement leaves gaps its frames and graphs would cross.
                if (shape.kind == 'R' || shape.kind == 'L') block.complete = false;
                break;
        }
    }
}

// A picture's width is its aspect ratio times the inner line height, plus the margins. With aspect
// 2 and a line of 20 dots that gives 2 × 18 + 2 = 38. An aspect of zero or less falls back to
// measuring the glyph, or else the run's text, in the run's font.
int CellRenderer::runWidth(const res::TextRun& run) const {
    if (run.isSymbol() && !run.symbol->picture.empty()) {
        const double aspect = symbolAspect(run.symbol->picture);
        if (aspect > 0) return static_cast<int>(aspect * (lineHeight_ - 2 * kPictureMargin)) + 2 * kPictureMargin;
    }
    const QFontMetrics metrics(resultFont(run.style), device_);
    if (run.isSymbol() && !run.symbol->glyph.empty()) return metrics.horizontalAdvance(qs(run.symbol->glyph));
    return metrics.horizontalAdvance(qs(run.text));
}

// The first left-aligned text run is taken as the path. room leaves out the right-aligned runs and
// the one "H" gap that drawRuns keeps before them. available is what remains for the path once the
// other left runs are counted.
void CellRenderer::shortenHeadingPath(res::MarkupLine& line, int width) const {
    int leftWidth = 0;
    int rightWidth = 0;
    res::TextRun* path = nullptr;
    for (res::TextRun& run : line.runs) {
        (run.style.align == res::TextAlign::Right ? rightWidth : leftWidth) += runWidth(run);
        if (!path && !run.isSymbol() && run.style.align != res::TextAlign::Right) path = &run;
    }
    const int room = width - rightWidth - charWidth_;
    if (!path || leftWidth <= room) return;
    const int available = room - (leftWidth - runWidth(*path));
    const QFontMetrics metrics(resultFont(path->style), device_);
    static const QString separator = QStringLiteral(" / ");
    const QStringList items = qs(path->text).split(separator);
    // Drops items from the left one at a time: "A / B / C" first tries "… / B / C", then "… / C".
    // A path with no separator skips this loop.
    for (qsizetype first = 1; first < items.size(); ++first) {
        const QString shortened = QStringLiteral("\u2026") + separator + items.mid(first).join(separator);
        if (metrics.horizontalAdvance(shortened) <= available) {
            path->text = shortened.toStdString();
            return;
        }
    }
    // When even one item with the mark does not fit, the last item alone is cut at its end to the
    // available width, clamped at zero.
    path->text = metrics.elidedText(items.last(), Qt::ElideRight, std::max(0, available)).toStdString();
}

// When drawSymbol returns false, the run falls back to its glyph or text. The font and pen set
// here stay on the painter until renderCell restores it.
void CellRenderer::drawRun(QPainter& painter, const res::TextRun& run, int x, int top, int width) const {
    // The picture box is inset by kPictureMargin on every side within the run's width and the
    // line's height.
    if (run.isSymbol() && !run.symbol->picture.empty()) {
        const QRectF box(x + kPictureMargin, top + kPictureMargin, width - 2 * kPictureMargin,
                         lineHeight_ - 2 * kPictureMargin);
        if (drawSymbol(painter, run.symbol->picture, box)) return;
    }
    painter.setFont(resultFont(run.style));
    painter.setPen(resultColour(run.style.colour));
    const QString text = run.isSymbol() && !run.symbol->glyph.empty() ? qs(run.symbol->glyph) : qs(run.text);
    // top is the line's top; adding the ascent puts the baseline there.
    painter.drawText(QPoint(x, top + ascent_), text);
}

// Left-aligned runs are drawn in order from left. Right-aligned runs are collected and then drawn
// as one group after the left text.
int CellRenderer::drawRuns(QPainter& painter, const res::MarkupLine& line, int left, int right, int top) const {
    int x = left;
    std::vector<std::pair<const res::TextRun*, int>> rightRuns;
    int rightWidth = 0;
    for (const res::TextRun& run : line.runs) {
        const int w = runWidth(run);
        if (run.style.align == res::TextAlign::Right) {
            rightRuns.emplace_back(&run, w);
            rightWidth += w;
            continue;
        }
        drawRun(painter, run, x, top, w);
        x += w;
    }
    // Example: left text ending at 300, right runs 100 wide, right edge at 350. The group starts
    // at max(300 + H, 250), so it overruns the edge and is cut by the cell's clip.
    const int textRight = x;
    // Right-aligned runs end at the right edge, never over the text before them.
    x = std::max(x + charWidth_, right - rightWidth);
    for (const auto& [run, w] : rightRuns) {
        drawRun(painter, *run, x, top, w);
        x += w;
    }
    return textRight;
}

void CellRenderer::drawGraphic(QPainter& painter, std::string_view line, char kind, const QRect& cell, int y,
                               Block& block) const {
    // Frame segments are given in character columns and lines, counted from the cell's left and
    // the block's top. The cosmetic pen keeps them one device pixel wide at any scale.
    if (kind == 'G') {
        painter.save();
        QPen pen(Qt::black);
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (const res::FrameSegment& s : res::ReadFrame(line)) {
            painter.drawLine(QPointF(cell.left() + s.x1 * charWidth_, block.top + s.y1 * lineHeight_),
                             QPointF(cell.left() + s.x2 * charWidth_, block.top + s.y2 * lineHeight_));
        }
        painter.restore();
        return;
    }
    // The left edge is the greater of column 30 (30 "H" widths) and two "H" widths past the
    // block's text. Example with lineHeight_ 20, block.top 100 and y 140: the bottom is max(140,
    // 160) − 5 = 155, so the area has top 105 and height 55.
    if (block.graph.isNull()) {
        const int graphLeft = std::max(cell.left() + kGraphColumn * charWidth_, block.textRight + 2 * charWidth_);
        // Two I-U curves stand side by side.
        const int width = kind == 'M' || kind == 'K' ? 2 * px(kCurveWidth) + charWidth_ : px(kGraphWidth);
        const int graphRight = std::min(cell.right(), graphLeft + width);
        // The graph takes the height of its measurement's lines, at least three lines.
        const int bottom = std::max(y, block.top + 3 * lineHeight_) - lineHeight_ / 4;
        block.graph = QRectF(graphLeft, block.top + lineHeight_ / 4, graphRight - graphLeft, bottom - block.top);
    }
    QFont labelFont = tableFont_;
    // Labels are two points smaller than the table font, but never under 6 points.
    labelFont.setPointSize(std::max(6, tableFont_.pointSize() - 2));
    switch (kind) {
        case 'U':
        case 'I':
            drawHarmonicBars(painter, block.graph, res::ReadSeries(line), kind == 'I', labelFont);
            break;
        case 'W':
        case 'Y':
            drawScopeTrace(painter, block.graph, res::ReadSeries(line), block.firstSeriesDrawn, labelFont);
            block.firstSeriesDrawn = true;
            break;
        case 'M':
        case 'K': {
            // Each curve is at most 160 pixels wide and at most half the graph less one "H". The
            // second curve starts one curve width plus one "H" right of the first. The area is at
            // least five lines high, even when that is taller than block.graph.
            const double width = std::min<double>(px(kCurveWidth), block.graph.width() / 2 - charWidth_);
            const QRectF area(block.graph.left() + block.curvesDrawn * (width + charWidth_), block.graph.top(), width,
                              std::max<double>(block.graph.height(), 5.0 * lineHeight_));
            drawIuCurve(painter, area, res::ReadIuCurve(line), kind == 'M' ? "STANDARD CONDITIONS" : "MEASURED",
                        labelFont, tableFont_);
            ++block.curvesDrawn;
            break;
        }
        default:
            // "Q" carries the effective values of the scope, already written as text lines.
            break;
    }
}

}  // namespace kor::print
