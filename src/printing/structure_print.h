#pragma once
// The structure print: the installation tree as a diagram on A4 pages, every item with its
// kind's picture and name, indented by level, joined to its parent by connection lines, with
// the verdict note of fuses, RCDs, electrodes, connections, earthings, panels and strings.
//
// Two variants: the Structure print command (verdict texts "text23_B", "text22_B", "text20_B")
// and sheet 4 of the inspection protocol ("text23", "text22", "text20"). Both draw the pages
// of reports/structure_layout.h; countStructurePages() is the counting pass without output
// that the protocol uses to number its sheets.
//
//   kor::print::StructurePrint print(project.tree.top(), false, title);
//   kor::print::WritePdf("tree.pdf", print);                      // or print.print(printer)
//   auto count = kor::print::countStructurePages(*object, true);  // {pages, firstRows}
//   print.paintPicture(painter, 0, sheetFourArea);                // a page as a picture

#include <QMarginsF>
#include <QString>
#include <memory>
#include <vector>

#include "core/tree.h"
#include "printing/page_engine.h"
#include "reports/protocol_pages.h"
#include "reports/structure_layout.h"

class QPainter;
class QPrinter;
class QRectF;

namespace kor::print {

enum class StructureVariant { Print, Protocol };

// Page set-up of the structure print: top and bottom 10 mm, left and right 9.91 mm.
inline const QMarginsF kStructureMarginsMm{9.91, 10.0, 9.91, 10.0};

// Sizes of the structure print on the reference printer (dots).
struct StructureMetrics {
    int pageWidth = 0;
    int pageHeight = 0;
    int rowHeight = 0;  // r = round(1.15 h), h the height of "H" in the report font
    int indent = 0;     // round(1.5 r): per level, and the width of the picture cell
    int title = 0;
    int pageHeader = 0;
    int pageFooter = 0;
    int detail = 0;  // the page less title, page header and page footer
    int rowsPerPage = 0;
};
StructureMetrics measureStructure();

struct StructureCount {
    int pages = 0;
    std::vector<int> firstRows;  // per page, the tree row (1-based) its first new item has
};
// The counting pass: the pages the structure print of this tree has, without drawing.
StructureCount countStructurePages(const kor::core::StructNode& top, bool includeTop);

// The counting pass of sheet 4 of the inspection protocol: the pages of the structure print
// of the object's part of the tree, as StructurePrint(object, true, ..., Protocol) draws them.
reports::StructureLayoutCounter protocolDrawingCounter();

class StructurePrint final : public PrintDocument {
public:
    // top: the tree's top node (includeTop false: its items are printed, its name is the title)
    // or one item whose part is printed (includeTop true). The tree must stay unchanged while
    // this object lives.
    StructurePrint(const kor::core::StructNode& top, bool includeTop, QString title,
                   StructureVariant variant = StructureVariant::Print);
    ~StructurePrint() override;

    bool print(QPrinter& printer) override;
    int pageCount() const override { return static_cast<int>(layout_.pages.size()); }
    // The print's title; the author is left to the reports that name a tester.
    PdfInfo pdfInfo() const override { return {title_, QString(), title_}; }
    const kor::reports::StructureLayout& layout() const { return layout_; }

    // Paints page `index` (from 0) whole into `target`, in the painter's units, scaled to fit
    // with its proportions kept: the picture of a drawing page on sheet 4 of the protocol.
    void paintPicture(QPainter& painter, int index, const QRectF& target) const;

private:
    class Bands;
    const kor::core::StructNode& top_;
    QString title_;
    StructureVariant variant_;
    StructureMetrics metrics_;
    kor::reports::StructureLayout layout_;
};

}  // namespace kor::print
