#pragma once
// RenderCell: draws one cell of the result table on the screen or on paper. The number column
// shows the row number; the result column the path and verdict, date, comments and the result
// lines of the shown levels, each run in its font, colour and alignment, symbols as pictures
// or characters, and the graphs of the measurements (graph frames, harmonic bars, scope traces,
// PV I-U curves). The copy and the export read the same rows as text (results/clipboard_text.h).

#include <QFont>
#include <QRect>
#include <string>
#include <vector>

#include "results/table_rows.h"

class QPainter;
class QPaintDevice;

namespace kor::results {
struct MarkupLine;
struct TextRun;
}  // namespace kor::results

namespace kor::print {

class CellRenderer {
public:
    // Metrics of the device the cells are drawn on: the table's viewport ("Tabela"), a printer
    // ("Printer") or an image. ("ClipBrd", the plain text, is results/clipboard_text.h.)
    explicit CellRenderer(const QPaintDevice* device);

    int lineHeight() const { return lineHeight_; }
    // Width of "H" in the table font: the unit of indents and of graph-frame columns.
    int charWidth() const { return charWidth_; }
    // Height of a row with this many shown lines: the lines plus a third of a line.
    int rowHeight(int shownLines) const;
    // Height of the heading row and the width the number column needs for `rows` rows.
    int headingHeight() const;
    int numberColumnWidth(int rows) const;

    // Draws the cell of column (kNumberColumn, kResultColumn) of a row into rect.
    void renderCell(QPainter& painter, int column, const QRect& rect, const std::vector<std::string>& rowLines,
                    kor::results::Detail detail) const;
    // Draws the heading cell of a column ("No_3", "Results_10").
    void renderHeading(QPainter& painter, int column, const QRect& rect) const;

private:
    struct Block;
    void drawNumberCell(QPainter& painter, const QRect& rect, const std::vector<std::string>& rowLines) const;
    void drawResultCell(QPainter& painter, const QRect& rect, const std::vector<std::string>& rowLines,
                        kor::results::Detail detail) const;
    // Draws the runs of a line from left (right-aligned runs end at right); returns the right
    // end of the left-aligned text.
    int drawRuns(QPainter& painter, const kor::results::MarkupLine& line, int left, int right, int top) const;
    int runWidth(const kor::results::TextRun& run) const;
    // A heading whose path is wider than the cell loses items of the path from the left
    // ("… / FI 1 / F3"), so that the measured item's own name is always shown whole.
    void shortenHeadingPath(kor::results::MarkupLine& line, int width) const;
    void drawRun(QPainter& painter, const kor::results::TextRun& run, int x, int top, int width) const;
    void drawGraphic(QPainter& painter, std::string_view line, char kind, const QRect& cell, int y, Block& block) const;

    // Screen pixels (96 per inch) in the dots of the device.
    int px(int pixels) const;

    const QPaintDevice* device_;
    double pixelScale_ = 1.0;
    QFont tableFont_;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int charWidth_ = 0;
};

}  // namespace kor::print
