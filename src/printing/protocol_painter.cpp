#include "printing/protocol_painter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPdfWriter>

#include "core/atomic_file.h"
#include "printing/structure_print.h"
#include "reports/protocol_data.h"

namespace kor::print {

using reports::ElementKind;
using reports::HAlign;
using reports::LayoutElement;
using reports::SheetLayout;
using reports::TFileProtData_DE;
using reports::TPageData_DE;

namespace {

constexpr double kPenMm = 0.2;
const QColor kPageNumberFrame(160, 160, 160);

QString q(const std::string& s) { return QString::fromStdString(s); }

int alignment(const LayoutElement& e) {
    int flags = e.vcenter ? Qt::AlignVCenter : Qt::AlignTop;
    flags |= e.align == HAlign::Center ? Qt::AlignHCenter : e.align == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    if (e.wrap) flags |= Qt::TextWordWrap;
    return flags;
}

QRectF rectOf(const LayoutElement& e) { return {e.x, e.y, e.width, e.height}; }

// The value an edit box shows for the page's item.
std::string boxValue(const LayoutElement& e, const TPageData_DE& page, int sheet) {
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

}  // namespace

QFont protocolFont(const LayoutElement& e, double fontScale) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(e.fontSize * fontScale);
    font.setBold(e.bold);
    font.setItalic(e.italic);
    return font;
}

void paintECheckEmblem(QPainter& p, const QRectF& r) {
    p.save();
    const double d = std::min(r.width(), r.height());
    const QRectF c(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    p.setPen(QPen(QColor(0, 84, 159), d * 0.05));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(c);
    p.setBrush(QColor(0, 84, 159));
    p.drawEllipse(c.adjusted(d * 0.1, d * 0.1, -d * 0.1, -d * 0.1));
    // A lightning bolt over the word, in the signal yellow of test marks.
    QPolygonF bolt;
    const double cx = c.center().x(), top = c.top() + d * 0.16;
    bolt << QPointF(cx + d * 0.06, top) << QPointF(cx - d * 0.12, top + d * 0.3) << QPointF(cx, top + d * 0.3)
         << QPointF(cx - d * 0.06, top + d * 0.5) << QPointF(cx + d * 0.12, top + d * 0.2) << QPointF(cx, top + d * 0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 204, 0));
    p.drawPolygon(bolt);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(std::max(1, static_cast<int>(d * 0.17 * 10)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.save();
    p.translate(c.left(), c.top() + d * 0.62);
    p.scale(0.1, 0.1);
    p.drawText(QRectF(0, 0, d * 10, d * 2.2), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("E-CHECK"));
    p.restore();
    p.restore();
}

ProtocolPainter::ProtocolPainter(const reports::ProtocolLayout& layout, ProtocolPaintOptions options)
    : layout_(layout), options_(std::move(options)) {}

void ProtocolPainter::setOptions(ProtocolPaintOptions options) { options_ = std::move(options); }

void ProtocolPainter::paintPage(QPainter& p, const TFileProtData_DE& list, int pageNumber, double dotsPerMm) const {
    if (pageNumber < 1 || pageNumber > list.pageCount()) return;
    const TPageData_DE& page = list.pages[static_cast<size_t>(pageNumber - 1)];
    const SheetLayout& sheet = layout_.sheet(page.sheet + 1);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(dotsPerMm, dotsPerMm);
    p.translate(reports::marginMillimetres(options_.margins.left), reports::marginMillimetres(options_.margins.top));
    // Fonts are sized by the device in its own dots; the painter scales them once more.
    // The device turns points into its own dots and the painter scales them once more.
    const double fontScale = 25.4 / std::max(1, p.device()->logicalDpiY());
    for (const LayoutElement& e : sheet.elements) paintElement(p, e, list, page, fontScale);
    p.restore();
}

void ProtocolPainter::paintElement(QPainter& p, const LayoutElement& e, const TFileProtData_DE& list,
                                   const TPageData_DE& page, double fontScale) const {
    if (reports::isHidden(e, options_.cert)) return;
    if (options_.fixedPartsOnly && (e.kind == ElementKind::Box || e.kind == ElementKind::PageNumber ||
                                    e.kind == ElementKind::Check || e.kind == ElementKind::Grid ||
                                    e.kind == ElementKind::ColumnLabel)) {
        return;
    }
    const int sheet = page.sheet + 1;
    const QRectF r = rectOf(e);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, kPenMm));
    switch (e.kind) {
        case ElementKind::Text:
            p.setFont(protocolFont(e, fontScale));
            p.drawText(r, alignment(e), q(reports::displayText(e, options_.cert)));
            break;
        case ElementKind::Box: {
            if (e.framed) p.drawRect(r);
            p.setFont(protocolFont(e, fontScale));
            // One-line boxes centre their text vertically; taller ones start at the top.
            const int flags = e.height < 7 ? (alignment(e) & ~Qt::AlignTop) | Qt::AlignVCenter : alignment(e);
            p.drawText(r.adjusted(0.6, 0.2, -0.6, -0.2), flags, q(boxValue(e, page, sheet)).remove(QLatin1Char('\r')));
            break;
        }
        case ElementKind::PageNumber:
            p.setPen(QPen(kPageNumberFrame, kPenMm));
            p.drawRect(r);
            p.setPen(Qt::black);
            p.setFont(protocolFont(e, fontScale));
            p.drawText(r, Qt::AlignCenter, QStringLiteral("%1/%2").arg(page.position).arg(list.pageCount()));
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
        case ElementKind::Grid: paintGrid(p, e, page, fontScale); break;
        case ElementKind::ColumnLabel: {
            p.drawRect(r);
            p.save();
            p.translate(r.left(), r.bottom());
            p.rotate(-90);
            p.setFont(protocolFont(e, fontScale));
            std::string label = boxValue(e, page, sheet);
            p.drawText(QRectF(0, 0, r.height(), r.width()), Qt::AlignLeft | Qt::AlignVCenter,
                       q(reports::columnLabelText(label)));
            p.restore();
            break;
        }
        case ElementKind::Logo:
            if (!options_.logo.isNull()) {
                const QSizeF s = QSizeF(options_.logo.size()).scaled(r.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(r.topLeft(), s), options_.logo);
            }
            break;
        case ElementKind::ECheck:
            if (options_.eCheck) paintECheckEmblem(p, r);
            break;
        case ElementKind::Drawing: paintDrawing(p, e, page); break;
    }
}

void ProtocolPainter::paintGrid(QPainter& p, const LayoutElement& e, const TPageData_DE& page, double fontScale) const {
    const double rowHeight = e.height / e.rows;
    p.setFont(protocolFont(e, fontScale));
    const reports::TProtocolData_DE* data = page.item ? page.item->data().DE.get() : nullptr;
    const bool circuits = page.sheet == 1;
    for (int r = 0; r < e.rows; ++r) {
        const double y = e.y + r * rowHeight;
        for (int c = 0; c < e.columns; ++c) {
            const QRectF cell(e.x + SheetLayout::columnLeft(e, c), y, SheetLayout::columnWidth(e, c), rowHeight);
            p.setPen(QPen(Qt::black, kPenMm));
            p.drawRect(cell);
            if (!data) continue;
            std::string text;
            if (circuits) {
                const size_t index = static_cast<size_t>(page.continuation * reports::kCircuitRowsPerSheet + r);
                if (index >= data->Page2Rows.size()) continue;
                const auto& row = data->Page2Rows[index];
                text = c == 0 ? reports::circuitNumberText(row, index) : reports::circuitColumn(row, c);
            } else if (c < reports::kMatrixColumns && r < reports::kMatrixRows) {
                text = reports::matrixCell(*data, c, r);
            }
            if (text.empty()) continue;
            // The designation reads from the left; numbers and codes sit in the middle of their cells.
            const int align = circuits && c == 1 ? Qt::AlignLeft : Qt::AlignHCenter;
            p.drawText(cell.adjusted(0.5, 0, -0.5, 0), align | Qt::AlignVCenter, q(text));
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
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     page.sheet == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

bool writeProtocolPdf(const std::filesystem::path& target, const ProtocolPainter& painter, const TFileProtData_DE& list,
                      std::string* error) {
    if (list.pages.empty()) return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(600);
        pdf.setCreator(QStringLiteral("KOR - Software"));
        pdf.setTitle(QStringLiteral("Prüfprotokoll"));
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
    core::AtomicFile file(target);
    if (!file.open() || !file.write(std::string_view(buffer.data().constData(), static_cast<size_t>(buffer.size()))) ||
        !file.commit()) {
        if (error) *error = file.error();
        return false;
    }
    return true;
}

}  // namespace kor::print
