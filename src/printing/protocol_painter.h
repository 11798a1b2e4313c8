#pragma once
// Paints the sheets of the inspection protocol from their layout data and the items' protocol
// values: the same drawing for the print, the PDF and kor-cli.

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>

#include "reports/protocol_edit.h"
#include "reports/protocol_layout.h"
#include "reports/protocol_pages.h"
#include "reports/protocol_print.h"

class QPagedPaintDevice;

namespace kor::print {

struct ProtocolPaintOptions {
    reports::CertType cert = reports::CertType::ZVEH;
    bool eCheck = false;  // the E-CHECK emblem on every sheet
    QImage logo;          // the protocol logo; none when null
    reports::ProtocolMargins margins;
    bool fixedPartsOnly = false;       // the editor places its own widgets on boxes and grids
};

class ProtocolPainter {
public:
    ProtocolPainter(const reports::ProtocolLayout& layout, ProtocolPaintOptions options);

    // Paints page `page` (1-based) of the list with the painter's origin at the paper's corner
    // and `dotsPerMm` device pixels per millimetre; the margins move the sheet.
    void paintPage(QPainter& painter, const reports::TFileProtData_DE& list, int page, double dotsPerMm) const;

    const ProtocolPaintOptions& options() const { return options_; }
    void setOptions(ProtocolPaintOptions options);

private:
    void paintElement(QPainter& p, const reports::LayoutElement& e, const reports::TFileProtData_DE& list,
                      const reports::TPageData_DE& page, double fontScale) const;
    void paintGrid(QPainter& p, const reports::LayoutElement& e, const reports::TPageData_DE& page,
                   double fontScale) const;
    void paintDrawing(QPainter& p, const reports::LayoutElement& e, const reports::TPageData_DE& page) const;

    const reports::ProtocolLayout& layout_;
    ProtocolPaintOptions options_;
};

// Sets a painter font of `points` for a painter that draws in millimetres.
QFont protocolFont(const reports::LayoutElement& e, double fontScale);

// Draws our E-CHECK emblem into the rectangle (millimetres).
void paintECheckEmblem(QPainter& p, const QRectF& r);

// Page size and orientation of a page device for one page of the list.
void setupProtocolPage(QPagedPaintDevice& device, const reports::TPageData_DE& page);

// Writes every page of the list as one PDF (sheet 2 in landscape). The file is written beside
// the target and renamed over it when complete; on failure *error names the reason.
bool writeProtocolPdf(const std::filesystem::path& target, const ProtocolPainter& painter,
                      const reports::TFileProtData_DE& list, std::string* error);

}  // namespace kor::print
