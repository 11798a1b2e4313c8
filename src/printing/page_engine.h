#pragma once
// The small banded page engine: A4 portrait pages with margins in millimetres, drawn band by
// band from a page layout computed beforehand (reports/band_layout.h), on any QPrinter (a
// real printer, the print preview, a PDF file). A report is a PrintDocument: it measures its
// bands on the printer it is given, lays its pages out as data, then paints them.
//
// Usage (the light report and the inspection protocol's sheets do the same):
//   class MyReport : public PrintDocument { ... paint(): PaintBandedPages(...) ... };
//   MyReport doc(...);
//   WritePdf("out.pdf", doc, &error);                  // kor-cli and the tests
//   QPrintPreviewDialog: paintRequested -> doc.print(*printer)   // the program

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "printing/pdf_info.h"
#include "printing/print_device.h"
#include "reports/band_layout.h"

class QPainter;
class QPrinter;

namespace kor::print {

// Something that prints itself on a printer: sets the page up, lays out, paints every page.
class PrintDocument {
public:
    virtual ~PrintDocument() = default;
    // Draws the whole document on the printer (page set-up included); false when the printer
    // could not be opened for painting.
    virtual bool print(QPrinter& printer) = 0;
    // The number of pages print() produced on the last run (0 before the first).
    virtual int pageCount() const = 0;
    // Title, author and subject of the document as a PDF file (and the print job's name).
    virtual PdfInfo pdfInfo() const = 0;
};

// Draws the bands of one placed band; rect is the band's rectangle on the page (painter
// coordinates, full printable width).
class BandPainter {
public:
    virtual ~BandPainter() = default;
    virtual void paintBand(QPainter& painter, const kor::reports::PlacedBand& band, const QRect& rect, int pageNumber,
                           int pageCount) = 0;
};

// Calls paintPage(index) for the pages of the range chosen in a print dialog
// (QPrinter::fromPage / toPage, 1-based; 0 means all), starting a new sheet between pages.
void forEachPage(QPrinter& printer, int pageCount, const std::function<void(int index)>& paintPage);

// Paints the pages on an active painter of the printer, starting a new sheet between pages.
// Honours the page range chosen in a print dialog (QPrinter::fromPage / toPage).
void PaintBandedPages(QPainter& painter, QPrinter& printer, const std::vector<kor::reports::PageLayout>& pages,
                      int pageWidth, BandPainter& bands);

// Writes the document as a PDF file with its document information: into a temporary file beside the target, renamed over
// it once the whole file is found written, so a failure (also a full disk) never leaves a
// partial PDF. Only a regular file is replaced. False with the reason in error.
bool WritePdf(const QString& path, PrintDocument& document, QString* error = nullptr);

}  // namespace kor::print
