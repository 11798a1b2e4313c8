/*
 * Builds one protocol sheet as a fixed-size widget. The paper-like parts are painted by the given
 * painter, and each layout element becomes a child widget placed by its millimetre position. A 4
 * mm white border surrounds the form, both in pixels() and in paintEvent's translation, so painted
 * parts and widgets line up. The owning window reads the widgets back by tag through box() and
 * check(), fills them per page, and tells the sheet which page to paint through setPage.
 */
#include "app/protocol/protocol_sheet.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "reports/protocol_data.h"

namespace kor::app {

using reports::ElementKind;

namespace {

// The highlight of a column label being edited (colour value 15658734).
const QColor kLabelHighlight(0xEE, 0xEE, 0xEE);
const QColor kEditableBackground(255, 255, 235);

// Points become millimetres (×25.4/72) and then pixels (×kPixelsPerMm), rounded and never below 6
// px. A 10 pt element gives 10×25.4/72×4 ≈ 14.1, so 14 px.
QFont screenFont(const reports::LayoutElement& e) {
    // Point sizes of the paper, scaled to the sheet's pixels per millimetre.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(6, static_cast<int>(e.fontSize * 25.4 / 72.0 * ProtocolSheet::kPixelsPerMm + 0.5)));
    font.setBold(e.bold);
    return font;
}

}  // namespace

// A default element with only the font size set lets the label reuse screenFont; the label's font
// is never bold.
ProtocolColumnLabel::ProtocolColumnLabel(int tag, double fontPoints, QWidget* parent) : QWidget(parent), tag_(tag) {
    reports::LayoutElement e;
    e.fontSize = fontPoints;
    setFont(screenFont(e));
    setCursor(Qt::PointingHandCursor);
}

void ProtocolColumnLabel::setLabel(const QString& text) {
    text_ = text;
    update();
}

void ProtocolColumnLabel::setHighlighted(bool on) {
    highlighted_ = on;
    update();
}

// Moving the origin to the bottom-left corner and turning by -90° makes the text run upwards. The
// text rectangle therefore swaps width and height.
void ProtocolColumnLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), highlighted_ ? kLabelHighlight : QColor(Qt::white));
    p.setPen(highlighted_ ? QColor(Qt::darkGray) : QColor(Qt::black));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.translate(0, height());
    p.rotate(-90);
    // The stored text goes through columnLabelText before it is drawn, so the shown words may
    // differ from label().
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(reports::columnLabelText(text_.toStdString())));
}

void ProtocolColumnLabel::mousePressEvent(QMouseEvent* event) {
    // Only the left button opens the label editor; other buttons do nothing.
    if (event->button() == Qt::LeftButton) emit clicked(this);
}

ProtocolSheet::ProtocolSheet(const reports::SheetLayout& layout, const print::ProtocolPainter& painter, QWidget* parent)
    : QWidget(parent), layout_(layout), painter_(painter) {
    setObjectName(QStringLiteral("pnlSheetDE_P%1").arg(layout.sheet));
    // The layout's size plus 8 mm, that is 4 mm of border on each side. A 210 mm wide layout
    // becomes 218×4 = 872 px.
    setFixedSize(static_cast<int>((layout.width + 8) * kPixelsPerMm), static_cast<int>((layout.height + 8) * kPixelsPerMm));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    for (const auto& e : layout.elements) {
        switch (e.kind) {
            case ElementKind::Box: {
                auto* edit = new QPlainTextEdit(this);
                edit->setObjectName(QString::fromStdString(e.name));
                edit->setProperty("tag", e.tag);
                edit->setFont(screenFont(e));
                // Tab moves on to the next control instead of typing a tab into the box.
                edit->setTabChangesFocus(true);
                edit->setFrameShape(e.framed ? QFrame::Box : QFrame::NoFrame);
                edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                edit->document()->setDocumentMargin(1);
                QPalette p = edit->palette();
                p.setColor(QPalette::Base, kEditableBackground);
                edit->setPalette(p);
                edit->setGeometry(pixels(e));
                // Boxes and check boxes are kept with their tags so the window can find them by
                // tag; the object name is the layout element's name.
                boxes_.emplace_back(e.tag, edit);
                break;
            }
            case ElementKind::PageNumber:
                pageNumber_ = new QLineEdit(this);
                pageNumber_->setObjectName(QString::fromStdString(e.name));
                pageNumber_->setReadOnly(true);
                pageNumber_->setAlignment(Qt::AlignCenter);
                pageNumber_->setFont(screenFont(e));
                pageNumber_->setGeometry(pixels(e));
                // The page number is shown only and cannot receive focus, so Tab passes over it.
                pageNumber_->setFocusPolicy(Qt::NoFocus);
                break;
            case ElementKind::Check: {
                auto* box = new QCheckBox(this);
                box->setObjectName(QString::fromStdString(e.name));
                box->setProperty("tag", e.tag);
                const QRect r = pixels(e);
                // The check box is grown by 2 px on each side around its layout rectangle.
                box->setGeometry(r.adjusted(-2, -2, 2, 2));
                checks_.emplace_back(e.tag, box);
                break;
            }
            case ElementKind::Grid: {
                grid_ = new QTableWidget(e.rows, e.columns, this);
                grid_->setObjectName(QString::fromStdString(e.name));
                grid_->horizontalHeader()->hide();
                grid_->verticalHeader()->hide();
                grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                grid_->setFont(screenFont(e));
                // The grid's context menu lists the actions added to it, which the window fills
                // with Copy and Paste.
                grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
                const QRect r = pixels(e);
                // Each width is the difference of two rounded edges, so rounding errors do not add
                // up across columns. Edges at 10.3 and 20.6 mm give 41 and 82 px, a width of 41,
                // and the last column ends exactly at the rounded right edge.
                for (int c = 0; c < e.columns; ++c) {
                    const int left = static_cast<int>(reports::SheetLayout::columnLeft(e, c) * kPixelsPerMm);
                    const int right = static_cast<int>(reports::SheetLayout::columnLeft(e, c + 1) * kPixelsPerMm);
                    grid_->setColumnWidth(c, right - left);
                }
                for (int row = 0; row < e.rows; ++row) {
                    // Row heights use the same edge difference, so the rows fill the element's
                    // height without drift.
                    const int top = static_cast<int>(row * e.height / e.rows * kPixelsPerMm);
                    const int bottom = static_cast<int>((row + 1) * e.height / e.rows * kPixelsPerMm);
                    grid_->setRowHeight(row, bottom - top);
                }
                // The grid is 2 px larger than its layout rectangle in both directions.
                grid_->setGeometry(r.adjusted(0, 0, 2, 2));
                break;
            }
            case ElementKind::ColumnLabel: {
                auto* label = new ProtocolColumnLabel(e.tag, e.fontSize, this);
                label->setObjectName(QString::fromStdString(e.name));
                label->setGeometry(pixels(e).adjusted(0, 0, 1, 1));
                labels_.push_back(label);
                break;
            }
            default: break;
        }
    }
    // A single hidden line editor serves every column label of the sheet. The window moves it
    // beside the label that was clicked.
    if (!labels_.empty()) {
        labelEditor_ = new QLineEdit(this);
        labelEditor_->setObjectName(QStringLiteral("edtColumnLabelDE_P3"));
        labelEditor_->hide();
    }
}

// With the 4 mm border, an element at x = 10 mm lands at 16 + 40 = 56 px. Width and height are
// kept at 1 px or more so a tiny element still gets a widget.
QRect ProtocolSheet::pixels(const reports::LayoutElement& e) const {
    const double m = 4 * kPixelsPerMm;  // the sheet shows a small white border around the form
    return QRect(static_cast<int>(m + e.x * kPixelsPerMm), static_cast<int>(m + e.y * kPixelsPerMm),
                 std::max(1, static_cast<int>(e.width * kPixelsPerMm)), std::max(1, static_cast<int>(e.height * kPixelsPerMm)));
}

// The list is only pointed to, not owned. A null list or a page below 1 leaves the sheet blank
// white.
void ProtocolSheet::setPage(const reports::TFileProtData_DE* list, int page) {
    list_ = list;
    page_ = page;
    update();
}

// A linear search by tag; an unknown tag gives nullptr.
QPlainTextEdit* ProtocolSheet::box(int tag) const {
    for (const auto& [t, edit] : boxes_) {
        if (t == tag) return edit;
    }
    return nullptr;
}

QCheckBox* ProtocolSheet::check(int tag) const {
    for (const auto& [t, box] : checks_) {
        if (t == tag) return box;
    }
    return nullptr;
}

// Each check box is looked up in the layout by its object name. A box without a layout entry
// always stays visible.
void ProtocolSheet::applyCertificate(reports::CertType cert) {
    for (const auto& [tag, box] : checks_) {
        const auto* e = layout_.find(box->objectName().toStdString());
        box->setVisible(!e || !reports::isHidden(*e, cert));
    }
    update();
}

// The painter works in layout millimetres from the form's corner, hence the same 4 mm shift that
// pixels() applies to the widgets.
void ProtocolSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!list_ || page_ < 1) return;
    p.translate(4 * kPixelsPerMm, 4 * kPixelsPerMm);
    painter_.paintPage(p, *list_, page_, kPixelsPerMm);
}

}  // namespace kor::app
