#pragma once
// The small graphs inside result cells: harmonic bars, scope traces and the PV I-U curves.
// Their axes are scaled to the data; the graph frames of tables are drawn by the cell renderer.

#include <QFont>
#include <QRectF>
#include <vector>

#include "results/table_graphs.h"

class QPainter;

namespace kor::print {

// Harmonic bars: voltage bars in the left half of each harmonic's slot (second = false),
// current bars in the right half (second = true), each series scaled to its own largest value.
// The first series also draws the frame, its label "Uh" and the axis text "h0 ... h11".
void drawHarmonicBars(QPainter& painter, const QRectF& area, const std::vector<double>& values, bool second,
                      const QFont& labelFont);

// A scope trace scaled to its largest magnitude around the middle of area; the first trace draws
// the frame and the labels "U/I" and "t".
void drawScopeTrace(QPainter& painter, const QRectF& area, const std::vector<double>& values, bool second,
                    const QFont& labelFont);

// One PV I-U curve with its caption ("STANDARD CONDITIONS" or "MEASURED"). A corrupt curve is
// not drawn: the catalogue text of "msgDataCorrupt_35" stands in its place, red and bold, two
// points larger than the table font, wrapped into 150 pixels.
void drawIuCurve(QPainter& painter, const QRectF& area, const kor::results::IuCurve& curve, const char* caption,
                 const QFont& labelFont, const QFont& tableFont);

}  // namespace kor::print
