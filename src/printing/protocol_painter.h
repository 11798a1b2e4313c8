#pragma once
// Paints the sheets of the inspection protocol from their layout data and the items' protocol
// values: the same drawing for the print, the PDF and kor-cli.

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/project.h"
#include "printing/pdf_info.h"

#include "reports/protocol_edit.h"
#include "reports/protocol_layout.h"
#include "reports/protocol_pages.h"
#include "reports/protocol_print.h"
#include "reports/protocol_seal_note.h"

class QPagedPaintDevice;

namespace kor::print {

struct ProtocolPaintOptions {
    reports::CertType cert = reports::CertType::ZVEH;
    bool eCheck = false;  // the E-CHECK emblem on every sheet
    QImage eCheckImage;   // the emblem is the picture the user chose; nothing without one
    QImage logo;          // the protocol logo; none when null
    reports::ProtocolMargins margins;
    bool fixedPartsOnly = false;       // the editor places its own widgets on boxes and grids
    // A completed inspection: printed below every sheet, red when it changed after completion.
    reports::SealNote seal;
};

class ProtocolPainter {
public:
    ProtocolPainter(const reports::ProtocolLayout& layout, ProtocolPaintOptions options);

    // Paints page `page` (1-based) of the list with the painter's origin at the paper's corner
    // and `dotsPerMm` device pixels per millimetre; the sheet stands inside the margins, scaled
    // down when they leave less room than it needs.
    void paintPage(QPainter& painter, const reports::TFileProtData_DE& list, int page, double dotsPerMm) const;

    const ProtocolPaintOptions& options() const { return options_; }

    // Per circuit row of a sheet-2 page, the columns that show a failed measurement (bit c for
    // column c); the window marks the same cells.
    static std::vector<uint32_t> failedMarks(const reports::TPageData_DE& page);
    void setOptions(ProtocolPaintOptions options);

private:
    void paintElement(QPainter& p, const reports::LayoutElement& e, const reports::TFileProtData_DE& list,
                      const reports::TPageData_DE& page, const std::vector<uint32_t>& failed) const;
    void paintGrid(QPainter& p, const reports::LayoutElement& e, const reports::TPageData_DE& page,
                   const std::vector<uint32_t>& failed) const;
    void paintDrawing(QPainter& p, const reports::LayoutElement& e, const reports::TPageData_DE& page) const;
    void paintSealFooter(QPainter& p, bool landscape, const reports::ProtocolMargins& margins, double dotsPerMm) const;

    const reports::ProtocolLayout& layout_;
    ProtocolPaintOptions options_;
};

// Page size and orientation of a page device for one page of the list.
void setupProtocolPage(QPagedPaintDevice& device, const reports::TPageData_DE& page);

// The document name of a protocol (print job and PDF title): the protocol's title with the
// project and the object; the author is the tester of sheet 1, the subject the installation
// ("Anlage:"), else the object's name.
PdfInfo protocolPdfInfo(const core::Project& project, const core::StructNode& object);

// Writes every page of the list as one PDF (sheet 2 in landscape). The file is written beside
// the target and renamed over it when complete; on failure *error names the reason.
bool writeProtocolPdf(const std::filesystem::path& target, const ProtocolPainter& painter,
                      const reports::TFileProtData_DE& list, const PdfInfo& info, std::string* error);

}  // namespace kor::print
