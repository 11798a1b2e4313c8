#pragma once
// Every report is measured and laid out on one reference: a high-resolution PDF printer of
// 1200 dots per inch. Every printer a report is drawn on is set to that resolution too (the
// PDF and CUPS engines take any), so the preview, a print and a PDF written by kor-cli have
// the same pages, line for line.

#include <QMarginsF>
#include <QSize>
#include <memory>

class QPaintDevice;
class QPrinter;

namespace kor::print {

inline constexpr int kReferenceDpi = 1200;

// A printer for measuring only (nothing is written): A4 portrait with these margins.
std::unique_ptr<QPrinter> makeMeasuringPrinter(const QMarginsF& marginsMm);

// A4 portrait, these margins, the reference resolution; the painter's origin is the top left
// corner inside the margins.
void setUpA4(QPrinter& printer, const QMarginsF& marginsMm);

// The size of the area inside the margins, in dots of the printer.
QSize printableSize(const QPrinter& printer);

// Millimetres in the dots of a device (its horizontal resolution).
int mmToDots(const QPaintDevice& device, double mm);

}  // namespace kor::print
