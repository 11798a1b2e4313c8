#include "printing/structure_print.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/item_kind.h"
#include "core/item_kinds.h"
#include "printing/image_pictures.h"
#include "printing/print_device.h"
#include "printing/result_fonts.h"
#include "text/catalogue.h"

namespace kor::print {

namespace {

namespace rep = kor::reports;

// The picture that marks an item repeated at the top of a continued page.
constexpr int kContinuationImage = 75;

// The fonts in points of the reference printer. `scale` sizes them for a device of another
// resolution whose painter draws in reference-printer dots (a page painted as a picture).
QFont scaled(QFont font, double scale) {
    if (scale != 1.0) font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}
QFont itemFont(double scale = 1.0) { return scaled(resultFont("Arial", 10), scale); }
QFont titleFont(double scale = 1.0) { return scaled(resultFont("Arial", 12, kor::results::kBold), scale); }
QFont smallFont(double scale = 1.0) { return scaled(resultFont("Arial", 8), scale); }

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool hasVerdictNote(int32_t kind) {
    return (kind >= core::kind::Fuse && kind <= core::kind::Earthing) || kind == core::kind::Panel ||
           kind == core::kind::String;
}

// The note of an item's type setting; empty for a setting without note.
QString verdictNote(int status, StructureVariant variant) {
    const char* key = nullptr;
    switch (status) {
        case 0: key = variant == StructureVariant::Print ? "text23_B" : "text23"; break;
        case 7: key = variant == StructureVariant::Print ? "text22_B" : "text22"; break;
        case 1: key = variant == StructureVariant::Print ? "text20_B" : "text20"; break;
        default: return {};
    }
    return QString::fromStdString(kor::text::Text(key));
}

int pictureOf(const core::StructNode& node, bool continuation) {
    const int32_t kind = node.data().Type;
    if (continuation && kind >= 9 && kind <= 15) return kContinuationImage;
    return core::kindImage(kind);
}

}  // namespace

StructureMetrics measureStructure() {
    // The reference printer and the fonts do not change while the program runs.
    static const StructureMetrics metrics = [] {
        const auto printer = makeMeasuringPrinter(kStructureMarginsMm);
        StructureMetrics m;
        const QSize page = printableSize(*printer);
        m.pageWidth = page.width();
        m.pageHeight = page.height();
        const QFontMetrics item(itemFont(), printer.get());
        m.rowHeight = static_cast<int>(std::lround(1.15 * item.height()));
        m.indent = static_cast<int>(std::lround(1.5 * m.rowHeight));
        const QFontMetrics title(titleFont(), printer.get());
        const QFontMetrics small(smallFont(), printer.get());
        m.title = 2 * title.height();
        m.pageHeader = small.height() + m.rowHeight / 2;
        m.pageFooter = 2 * small.height();
        m.detail = m.pageHeight - m.title - m.pageHeader - m.pageFooter;
        m.rowsPerPage = rep::StructureRowsPerPage(m.detail, m.rowHeight);
        return m;
    }();
    return metrics;
}

StructureCount countStructurePages(const core::StructNode& top, bool includeTop) {
    const rep::StructureLayout layout = rep::LayOutStructure(top, includeTop, measureStructure().rowsPerPage);
    StructureCount count;
    count.pages = static_cast<int>(layout.pages.size());
    for (const auto& page : layout.pages) count.firstRows.push_back(page.firstTreeRow);
    return count;
}

rep::StructureLayoutCounter protocolDrawingCounter() {
    return rep::StructureLayoutCounter(measureStructure().rowsPerPage);
}

StructurePrint::StructurePrint(const core::StructNode& top, bool includeTop, QString title, StructureVariant variant)
    : top_(top), title_(std::move(title)), variant_(variant), metrics_(measureStructure()) {
    layout_ = rep::LayOutStructure(top_, includeTop, metrics_.rowsPerPage);
}

StructurePrint::~StructurePrint() = default;

// Title on the first page, a page header with the title repeated small on the pages after
// it, the rows of the page in the detail band, and the page number at the foot.
class StructurePrint::Bands final {
public:
    // The painter draws in reference-printer dots; on a device of another resolution the
    // fonts are scaled so that text keeps its size against the rows.
    Bands(const StructurePrint& doc, QPainter& painter)
        : doc_(doc), painter_(painter), fontScale_(static_cast<double>(kReferenceDpi) / std::max(1, painter.device()->logicalDpiY())) {}

    void paintPage(int index) {
        const StructureMetrics& m = doc_.metrics_;
        const int pageNumber = index + 1;
        const int pageCount = static_cast<int>(doc_.layout_.pages.size());
        int y = 0;
        // The detail band keeps its height on every page: the title's space stays free after
        // the first page, so every page holds the same number of rows.
        if (index == 0) {
            painter_.setFont(titleFont(fontScale_));
            painter_.setPen(Qt::black);
            painter_.drawText(QRect(0, y, m.pageWidth, m.title), Qt::AlignLeft | Qt::AlignVCenter, doc_.title_);
        }
        y += m.title;
        painter_.setFont(smallFont(fontScale_));
        if (index > 0) {
            painter_.drawText(QRect(0, y, m.pageWidth, m.pageHeader), Qt::AlignLeft | Qt::AlignTop, doc_.title_);
        }
        painter_.setPen(QPen(Qt::black, 0));
        painter_.drawLine(0, y + m.pageHeader - m.rowHeight / 4, m.pageWidth, y + m.pageHeader - m.rowHeight / 4);
        y += m.pageHeader;
        paintRows(doc_.layout_.pages[static_cast<size_t>(index)], QRect(0, y, m.pageWidth, m.detail));
        // On sheet 4 the sheet's own "n/m" numbers the printed page; a second numbering of the
        // drawing's pages would only confuse.
        if (doc_.variant_ == StructureVariant::Protocol) return;
        const int footerTop = m.pageHeight - m.pageFooter;
        painter_.setFont(smallFont(fontScale_));
        painter_.setPen(Qt::black);
        painter_.drawText(QRect(0, footerTop, m.pageWidth, m.pageFooter), Qt::AlignHCenter | Qt::AlignBottom,
                          QStringLiteral("%1 %2 / %3").arg(QString::fromStdString(kor::text::Text("qrlPage_12")))
                              .arg(pageNumber)
                              .arg(pageCount));
    }

private:
    void paintRows(const rep::StructurePage& page, const QRect& band) {
        const StructureMetrics& m = doc_.metrics_;
        const int r = m.rowHeight;
        painter_.save();
        painter_.setClipRect(band);
        painter_.setFont(itemFont(fontScale_));
        const QFontMetrics fm(itemFont(fontScale_), painter_.device());
        // Where each item of the page stands, for its children's connection lines.
        std::unordered_map<const core::StructNode*, QPoint> iconCentre;
        for (size_t k = 0; k < page.rows.size(); ++k) {
            const rep::StructureRow& row = page.rows[k];
            const int x = band.left() + row.level * m.indent;
            const int y = std::min(band.top() + r + static_cast<int>(k) * r, band.bottom() - r);
            const int middle = y + r / 2;
            const QRect icon(x, y + r / 10, r * 8 / 10, r * 8 / 10);
            // Connection line: from the middle of the parent's picture down to this row's
            // middle and across to the picture. A parent on an earlier page sends its line down
            // from the band's top; the outermost printed items hang on nothing printed: no line.
            const core::StructNode* parent = row.node->parent();
            const auto found = parent ? iconCentre.find(parent) : iconCentre.end();
            const int parentX = found != iconCentre.end() ? found->second.x() : band.left() + (row.level - 1) * m.indent + r * 4 / 10;
            const int parentY = found != iconCentre.end() ? found->second.y() + r * 4 / 10 : band.top() + r / 2;
            painter_.setPen(QPen(Qt::black, 0));
            if (row.level > 1) {
                painter_.drawLine(parentX, parentY, parentX, middle);
                painter_.drawLine(parentX, middle, icon.left() - r / 8, middle);
            }
            // A picture that cannot be drawn leaves its cell empty; the print goes on.
            drawImage(painter_, pictureOf(*row.node, row.continuation), icon);
            iconCentre[row.node] = icon.center();
            painter_.setPen(Qt::black);
            const int32_t kind = row.node->data().Type;
            const QString note =
                !row.continuation && hasVerdictNote(kind) ? verdictNote(row.node->data().Status, doc_.variant_) : QString();
            const int noteX = band.left() + band.width() * 3 / 4;
            // A name longer than its room ends in a visible mark before the verdict or the
            // page's edge, rather than under them.
            const int nameX = x + m.indent;
            const int nameRoom = (note.isEmpty() ? band.right() : noteX - fm.horizontalAdvance(QLatin1Char(' '))) - nameX;
            const QString name = fm.elidedText(qs(row.node->data().Name), Qt::ElideRight, std::max(nameRoom, 0));
            painter_.drawText(QPoint(nameX, y + (r - fm.height()) / 2 + fm.ascent()), name);
            if (!note.isEmpty()) painter_.drawText(QPoint(noteX, y + (r - fm.height()) / 2 + fm.ascent()), note);
        }
        painter_.restore();
    }

    const StructurePrint& doc_;
    QPainter& painter_;
    double fontScale_;
};

void StructurePrint::paintPicture(QPainter& painter, int index, const QRectF& target) const {
    if (index < 0 || index >= pageCount() || metrics_.pageWidth <= 0 || metrics_.pageHeight <= 0) return;
    const double scale = std::min(target.width() / metrics_.pageWidth, target.height() / metrics_.pageHeight);
    painter.save();
    painter.translate(target.left() + (target.width() - metrics_.pageWidth * scale) / 2, target.top());
    painter.scale(scale, scale);
    Bands bands(*this, painter);
    bands.paintPage(index);
    painter.restore();
}

bool StructurePrint::print(QPrinter& printer) {
    setUpA4(printer, kStructureMarginsMm);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    Bands bands(*this, painter);
    forEachPage(printer, pageCount(), [&bands](int index) { bands.paintPage(index); });
    return painter.end();
}

}  // namespace kor::print
