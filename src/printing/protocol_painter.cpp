/*
 * Paints the inspection protocol's sheets. Each protocol page names a sheet layout, which
 * placeSheet fits onto A4 within the margins; the painter is scaled from sheet millimetres to
 * device dots, and every layout element is drawn according to its kind. The options pick a blank
 * form (fixedPartsOnly leaves out values, checks, grids, column labels and page numbers), which
 * elements show for the certification, the pictures, and a seal line drawn in the bottom margin.
 * protocolPdfInfo takes title, author and subject from the project and the first sheet's boxes.
 * writeProtocolPdf renders every page into memory, adds that information and saves the file
 * atomically.
 */
#include "printing/protocol_painter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <algorithm>

#include "core/atomic_file.h"
#include "printing/pdf_info.h"
#include "printing/structure_print.h"
#include "printing/text_fit.h"
#include "reports/protocol_data.h"
#include "reports/protocol_fill.h"
#include "reports/protocol_values.h"
#include "text/catalogue.h"

namespace kor::print {

using reports::ElementKind;
using reports::HAlign;
using reports::LayoutElement;
using reports::SheetLayout;
using reports::TFileProtData_DE;
using reports::TPageData_DE;

namespace {

// Pen widths are in sheet millimetres; the painter's scaling turns them into dots, so a sheet
// shrunk by placeSheet also draws thinner lines.
constexpr double kPenMm = 0.2;
// The seal's footer line: its height, and the bottom margin it needs (hundredths of a mm).
constexpr double kSealFooterHeightMm = 5;
// 800 is 8 mm; the footer line starts 1 mm into that margin and is 5 mm high.
constexpr int kSealFooterRoom = 800;
constexpr double kBaselineMm = 0.1;
const QColor kPageNumberFrame(160, 160, 160);
const QColor kBaseline(120, 120, 120);
// Sheet-1 boxes "Prüfer:" and "Anlage:".
constexpr int kTesterBox = 7;
constexpr int kInstallationBox = 6;

QString q(const std::string& s) { return QString::fromStdString(s); }

int alignment(const LayoutElement& e) {
    int flags = e.vcenter ? Qt::AlignVCenter : Qt::AlignTop;
    flags |= e.align == HAlign::Center ? Qt::AlignHCenter : e.align == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    return flags;
}

TextStyle styleOf(const LayoutElement& e) { return {QStringLiteral("Arial"), e.fontSize, e.bold, e.italic}; }

// Every text of a sheet goes into its box by the one rule of text_fit.h: wrapped, shrunk, and
// cut only with a visible mark.
void drawBoxText(QPainter& p, const QRectF& r, const QString& text, const TextStyle& style, int flags) {
    if (text.isEmpty()) return;
    // Empty text is skipped before fitting, so an unfilled box costs no measuring.
    drawFitted(p, r, fitText(text, style, r.size()), flags);
}

QRectF rectOf(const LayoutElement& e) { return {e.x, e.y, e.width, e.height}; }

// The value an edit box shows for the page's item.
std::string boxValue(const LayoutElement& e, const TPageData_DE& page, int sheet) {
    // Without an item or its protocol data every box stays blank, so the sheet still prints as an
    // empty form.
    if (!page.item || !page.item->data().DE) return {};
    const std::string* text = reports::boxText(*page.item->data().DE, sheet, e.tag);
    return text ? *text : std::string();
}

void paintCheck(QPainter& p, const QRectF& r, bool on) {
    p.setPen(QPen(Qt::black, kPenMm));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    if (!on) return;
    // A tick drawn inside the square, thicker than the frame.
    p.setPen(QPen(Qt::black, r.width() * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF pts[] = {{r.left() + r.width() * 0.2, r.top() + r.height() * 0.55},
                           {r.left() + r.width() * 0.42, r.top() + r.height() * 0.78},
                           {r.left() + r.width() * 0.82, r.top() + r.height() * 0.22}};
    p.drawPolyline(pts, 3);
}

// A picture scaled into the box with its proportions; nothing for none.
void paintPicture(QPainter& p, const QRectF& r, const QImage& image) {
    if (image.isNull()) return;
    // The picture keeps its aspect ratio and is anchored top left: a 100 × 50 image in a 20 × 20
    // box is drawn 20 × 10, with the spare room below.
    const QSizeF s = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(r.topLeft(), s), image);
}

}  // namespace

ProtocolPainter::ProtocolPainter(const reports::ProtocolLayout& layout, ProtocolPaintOptions options)
    : layout_(layout), options_(std::move(options)) {}

void ProtocolPainter::setOptions(ProtocolPaintOptions options) { options_ = std::move(options); }

void ProtocolPainter::paintPage(QPainter& p, const TFileProtData_DE& list, int pageNumber, double dotsPerMm) const {
    // Page numbers are 1-based; any other value draws nothing.
    if (pageNumber < 1 || pageNumber > list.pageCount()) return;
    const TPageData_DE& page = list.pages[static_cast<size_t>(pageNumber - 1)];
    // page.sheet counts from 0 while the layout numbers its sheets from 1.
    const SheetLayout& sheet = layout_.sheet(page.sheet + 1);
    const bool sealFooter = !options_.fixedPartsOnly && !options_.seal.text.empty();
    reports::ProtocolMargins margins = options_.margins;
    // The footer line needs room below the sheet, whatever margin the user chose.
    if (sealFooter) margins.bottom = std::max(margins.bottom, kSealFooterRoom);
    const reports::SheetPlacement place = reports::placeSheet(sheet.width, sheet.height, sheet.landscape, margins);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The order matters: first millimetres to dots, then a shift to the sheet's place on the paper
    // (in millimetres), then the sheet's own scale, so element coordinates shrink about the
    // sheet's top-left corner.
    p.scale(dotsPerMm, dotsPerMm);
    p.translate(place.left, place.top);
    p.scale(place.scale, place.scale);
    // The window draws its own grid (and marks): the fixed parts need no verdicts.
    const bool grid = page.sheet == 1 && !options_.fixedPartsOnly;
    const std::vector<uint32_t> failed = grid ? failedMarks(page) : std::vector<uint32_t>();
    for (const LayoutElement& e : sheet.elements) paintElement(p, e, list, page, failed);
    p.restore();
    // Drawn after restore, in paper millimetres, so the footer ignores the sheet's placement and
    // scale.
    if (sealFooter) paintSealFooter(p, sheet.landscape, margins, dotsPerMm);
}

void ProtocolPainter::paintSealFooter(QPainter& p, bool landscape, const reports::ProtocolMargins& margins,
                                      double dotsPerMm) const {
    const double paperWidth = landscape ? reports::kA4LongMm : reports::kA4ShortMm;
    const double paperHeight = landscape ? reports::kA4ShortMm : reports::kA4LongMm;
    const double left = reports::marginMillimetres(margins.left);
    const double right = reports::marginMillimetres(margins.right);
    const double bottom = reports::marginMillimetres(margins.bottom);
    // In the bottom margin, just below the sheet's room.
    const QRectF r(left, paperHeight - bottom + 1, paperWidth - left - right, kSealFooterHeightMm);
    p.save();
    p.scale(dotsPerMm, dotsPerMm);
    const bool changed = options_.seal.state == core::SealState::Changed;
    // A changed seal is drawn red and bold (the style's bold flag follows changed).
    p.setPen(changed ? QColor(Qt::red) : QColor(Qt::black));
    drawBoxText(p, r, q(options_.seal.text), {QStringLiteral("Arial"), 8, changed, false}, Qt::AlignLeft | Qt::AlignVCenter);
    p.restore();
}

std::vector<uint32_t> ProtocolPainter::failedMarks(const TPageData_DE& page) {
    // One word per grid row, with bit c set when column c failed. Rows whose number is 0 or not
    // found get 0, so failed[r] always belongs to grid row r; the list stops early after the last
    // circuit row.
    std::vector<uint32_t> marks;
    if (!page.item || !page.item->data().DE) return marks;
    const auto& rows = page.item->data().DE->Page2Rows;
    for (int r = 0; r < reports::kCircuitRowsPerSheet; ++r) {
        // Continuation sheets carry on the row list: continuation 2 starts at row 2 ×
        // kCircuitRowsPerSheet.
        const size_t index = static_cast<size_t>(page.continuation * reports::kCircuitRowsPerSheet + r);
        if (index >= rows.size()) break;
        const int32_t number = rows[index].ShowIndex;
        const core::StructNode* item = number > 0 ? reports::findByProtocolNumber(*page.item, number) : nullptr;
        marks.push_back(item ? reports::failedCircuitColumns(*item, rows[index], {}) : 0);
    }
    return marks;
}

void ProtocolPainter::paintElement(QPainter& p, const LayoutElement& e, const TFileProtData_DE& list,
                                   const TPageData_DE& page, const std::vector<uint32_t>& failed) const {
    if (reports::isHidden(e, options_.cert)) return;
    // A blank form keeps only the printed frame, texts, lines and pictures; everything that
    // carries a value or a count is left out.
    if (options_.fixedPartsOnly && (e.kind == ElementKind::Box || e.kind == ElementKind::PageNumber ||
                                    e.kind == ElementKind::Check || e.kind == ElementKind::Grid ||
                                    e.kind == ElementKind::ColumnLabel)) {
        return;
    }
    // The box lookups number sheets from 1.
    const int sheet = page.sheet + 1;
    const QRectF r = rectOf(e);
    p.setBrush(Qt::NoBrush);
    // Pen and brush are reset for every element, since earlier elements leave their own.
    p.setPen(QPen(Qt::black, kPenMm));
    switch (e.kind) {
        case ElementKind::Text:
            drawBoxText(p, r, q(reports::displayText(e, options_.cert)), styleOf(e), alignment(e));
            break;
        case ElementKind::Box: {
            if (e.framed) {
                p.drawRect(r);
            } else {
                // A thin line to write on, so that a blank sheet can be filled in by hand.
                p.setPen(QPen(kBaseline, kBaselineMm));
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.setPen(QPen(Qt::black, kPenMm));
            }
            // One-line boxes centre their text vertically; taller ones start at the top.
            const int flags = e.height < 7 ? (alignment(e) & ~Qt::AlignTop) | Qt::AlignVCenter : alignment(e);
            drawBoxText(p, r.adjusted(0.6, 0.2, -0.6, -0.2), q(boxValue(e, page, sheet)), styleOf(e), flags);
            break;
        }
        case ElementKind::PageNumber:
            p.setPen(QPen(kPageNumberFrame, kPenMm));
            p.drawRect(r);
            p.setPen(Qt::black);
            // The page's position among all pages, as in "3/7".
            drawBoxText(p, r, QStringLiteral("%1/%2").arg(page.position).arg(list.pageCount()), styleOf(e),
                        Qt::AlignCenter);
            break;
        case ElementKind::Check: {
            const bool* mark = page.item && page.item->data().DE ? reports::boxMark(*page.item->data().DE, sheet, e.tag) : nullptr;
            paintCheck(p, r, mark && *mark);
            break;
        }
        case ElementKind::Frame:
            if (!e.fill.empty()) p.fillRect(r, QColor(q(e.fill)));
            p.drawRect(r);
            break;
        case ElementKind::Line: p.drawLine(QPointF(e.x, e.y), QPointF(e.x + e.width, e.y + e.height)); break;
        case ElementKind::Grid: paintGrid(p, e, page, failed); break;
        case ElementKind::ColumnLabel: {
            p.drawRect(r);
            p.save();
            p.translate(r.left(), r.bottom());
            // Turning -90° about the bottom-left corner makes the label read upwards, so the text
            // rectangle swaps width and height: its length is the box's height.
            p.rotate(-90);
            drawBoxText(p, QRectF(0.6, 0.2, r.height() - 1.2, r.width() - 0.4), q(boxValue(e, page, sheet)), styleOf(e),
                        Qt::AlignLeft | Qt::AlignVCenter);
            p.restore();
            break;
        }
        case ElementKind::Logo: paintPicture(p, r, options_.logo); break;
        case ElementKind::ECheck:
            if (options_.eCheck) paintPicture(p, r, options_.eCheckImage);
            break;
        case ElementKind::Drawing: paintDrawing(p, e, page); break;
    }
}

void ProtocolPainter::paintGrid(QPainter& p, const LayoutElement& e, const TPageData_DE& page,
                                const std::vector<uint32_t>& failed) const {
    const double rowHeight = e.height / e.rows;
    const reports::TProtocolData_DE* data = page.item ? page.item->data().DE.get() : nullptr;
    const bool circuits = page.sheet == 1;
    const char separator = reports::languageDecimalSeparator();
    for (int r = 0; r < e.rows; ++r) {
        const double y = e.y + r * rowHeight;
        for (int c = 0; c < e.columns; ++c) {
            const QRectF cell(e.x + SheetLayout::columnLeft(e, c), y, SheetLayout::columnWidth(e, c), rowHeight);
            p.setPen(QPen(Qt::black, kPenMm));
            p.drawRect(cell);
            if (!data) continue;
            std::string text;
            TextStyle style = styleOf(e);
            if (circuits) {
                // The same row index as in failedMarks, so failed[r] matches this row.
                const size_t index = static_cast<size_t>(page.continuation * reports::kCircuitRowsPerSheet + r);
                if (index >= data->Page2Rows.size()) continue;
                text = reports::shownCircuitCell(data->Page2Rows[index], index, c, separator);
                if (static_cast<size_t>(r) < failed.size() && (failed[static_cast<size_t>(r)] & (1u << c))) {
                    text = reports::withFailedMark(text);
                    style.bold = true;
                }
            } else if (c < reports::kMatrixColumns && r < reports::kMatrixRows) {
                text = reports::matrixCell(*data, c, r);
            }
            // The designation reads from the left; numbers and codes sit in the middle of their cells.
            const int align = circuits && c == 1 ? Qt::AlignLeft : Qt::AlignHCenter;
            drawBoxText(p, cell.adjusted(0.5, 0.1, -0.5, -0.1), q(text), style, align | Qt::AlignVCenter);
        }
    }
}

void ProtocolPainter::paintDrawing(QPainter& p, const LayoutElement& e, const TPageData_DE& page) const {
    if (!page.item || page.drawingPage < 1) return;
    // The page as the structure print draws it, so sheet 4 shows exactly the pages it counted.
    const StructurePrint drawing(*page.item, true, q(page.item->data().Name), StructureVariant::Protocol);
    drawing.paintPicture(p, page.drawingPage - 1, rectOf(e));
}

void setupProtocolPage(QPagedPaintDevice& device, const TPageData_DE& page) {
    // Margins are zero because placeSheet already positions the sheet on the bare paper; sheet
    // index 1 is landscape, every other sheet portrait.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     page.sheet == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

PdfInfo protocolPdfInfo(const core::Project& project, const core::StructNode& object) {
    const reports::TProtocolData_DE empty;
    // An empty record stands in when there is no protocol data, so the box lookups below still
    // have something to read.
    const reports::TProtocolData_DE& de = object.data().DE ? *object.data().DE : empty;
    PdfInfo info;
    const QString projectName = QString::fromStdString(project.filePath.stem().string());
    info.title = QString::fromStdString(kor::text::Text("PROReport_20"));
    for (const QString& part : {projectName, q(object.data().Name)}) {
        // Non-empty parts are joined with an en dash: "title – project – object".
        if (!part.isEmpty()) info.title += QStringLiteral(" \u2013 ") + part;
    }
    info.author = q(*reports::boxText(de, 1, kTesterBox));
    info.subject = q(*reports::boxText(de, 1, kInstallationBox));
    // Without an installation the object's name is the subject.
    if (info.subject.isEmpty()) info.subject = q(object.data().Name);
    return info;
}

bool writeProtocolPdf(const std::filesystem::path& target, const ProtocolPainter& painter, const TFileProtData_DE& list,
                      const PdfInfo& info, std::string* error) {
    // With no pages nothing is written and error is left unchanged.
    if (list.pages.empty()) return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        // 600 dpi here; dotsPerMm is derived from the writer's resolution, so sizes in millimetres
        // come out the same at any resolution (600 / 25.4 ≈ 23.6 dots per mm).
        pdf.setResolution(600);
        pdf.setCreator(QStringLiteral("KOR - Software"));
        pdf.setTitle(info.title);
        // The first page's orientation is set before the painter begins; later pages get their
        // layout before newPage, so each new page takes its sheet's orientation.
        setupProtocolPage(pdf, list.pages.front());
        QPainter p;
        if (!p.begin(&pdf)) {
            if (error) *error = "PDF";
            return false;
        }
        const double dotsPerMm = pdf.resolution() / 25.4;
        for (int n = 1; n <= list.pageCount(); ++n) {
            if (n > 1) {
                setupProtocolPage(pdf, list.pages[static_cast<size_t>(n - 1)]);
                pdf.newPage();
            }
            painter.paintPage(p, list, n, dotsPerMm);
        }
        p.end();
    }
    // The information is added in memory and the file is written once, through AtomicFile.
    const QByteArray bytes = withPdfInfo(buffer.data(), info);
    core::AtomicFile file(target);
    if (!file.open() || !file.write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) ||
        !file.commit()) {
        if (error) *error = file.error();
        return false;
    }
    return true;
}

}  // namespace kor::print
