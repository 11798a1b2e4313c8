/*
 * Builds printers on the single reference set-up (A4 portrait, margins given in millimetres,
 * kReferenceDpi), so text measured on the measuring printer lays out the same on any printer set
 * up here.
 */
#include "printing/print_device.h"

#include <QPageLayout>
#include <QPaintDevice>
#include <QPrinter>

namespace kor::print {

std::unique_ptr<QPrinter> makeMeasuringPrinter(const QMarginsF& marginsMm) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    setUpA4(*printer, marginsMm);
    return printer;
}

void setUpA4(QPrinter& printer, const QMarginsF& marginsMm) {
    printer.setResolution(kReferenceDpi);
    printer.setFullPage(false);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, marginsMm, QPageLayout::Millimeter));
}

QSize printableSize(const QPrinter& printer) {
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

int mmToDots(const QPaintDevice& device, double mm) {
    // Adding 0.5 rounds to the nearest dot: 10 mm at 1200 dpi is 472.44, giving 472.
    return static_cast<int>(mm * device.logicalDpiX() / 25.4 + 0.5);
}

}  // namespace kor::print
