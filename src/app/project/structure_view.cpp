/*
 * Tree view for the structure model with its own drag and drop. A drag carries a StructureDragData
 * holding the source form and node. While the drag moves, evaluate asks the accept handler whether
 * the node under the cursor may take it and stores a frame that paintEvent draws, blue in move
 * mode or with Shift held and green otherwise. On an accepted drop the perform handler does the
 * work; the view itself never changes the model. Return and Enter become the returnPressed signal.
 */
#include "app/project/structure_view.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QPainter>

#include "app/project/child_form.h"
#include "app/project/structure_model.h"

namespace kor::app {

using kor::core::StructNode;

StructureDragData::StructureDragData(TfrmChildForm* source, StructNode* node) : source_(source), node_(node) {
    // The payload is empty; setting the format only makes the data carry it, while the form and
    // node travel in the object itself.
    setData(QString::fromLatin1(kFormat), QByteArray());
}

TfrmChildForm* StructureDragData::source() const { return source_.data(); }

StructureView::StructureView(QWidget* parent) : QTreeView(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The built-in indicator is off because paintEvent draws its own frame.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    // A node's picture is the attachment marker and the kind's picture side by side, 16 pixels
    // each (ProjectIcons::nodeIcon): shown in one picture's room the marker could not be read.
    setIconSize(QSize(2 * 16 + 2, 16));
}

void StructureView::setDropHandlers(AcceptDrop accept, PerformDrop perform) {
    accept_ = std::move(accept);
    perform_ = std::move(perform);
}

StructNode* StructureView::targetAt(const QPoint& pos) const {
    auto* m = qobject_cast<StructureModel*>(model());
    // A model that is not a StructureModel, or a point with no row, gives null.
    return m ? m->node(indexAt(pos)) : nullptr;
}

void StructureView::startDrag(Qt::DropActions) {
    auto* m = qobject_cast<StructureModel*>(model());
    StructNode* n = m ? m->node(currentIndex()) : nullptr;
    // Nothing is dragged without a current node or for the top node.
    if (!n || !n->parent()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(new StructureDragData(form_, n));
    const QRect rect = visualRect(currentIndex());
    // The dragged row's image follows the cursor.
    if (rect.isValid()) drag->setPixmap(viewport()->grab(rect));
    // The drop itself moves the items; the drag never removes rows on its own.
    drag->exec(Qt::MoveAction);
}

bool StructureView::evaluate(const QMimeData* mime, const QPoint& pos, Qt::KeyboardModifiers modifiers) {
    const auto* drag = qobject_cast<const StructureDragData*>(mime);
    StructNode* target = targetAt(pos);
    // A drop is acceptable only for structure drag data with a node, over a node, and with an
    // accept handler that agrees; with no handler nothing is accepted.
    const bool ok = drag && target && drag->node() && accept_ && accept_(*drag, target);
    const QRect frame = ok ? visualRect(indexAt(pos)) : QRect();
    const bool blue = moveMode_ || (modifiers & Qt::ShiftModifier);
    // The viewport repaints only when the frame or its colour changes, not on every move event.
    if (frame != dropFrame_ || blue != blueFrame_) {
        dropFrame_ = frame;
        blueFrame_ = blue;
        viewport()->update();
    }
    return ok;
}

void StructureView::dragEnterEvent(QDragEnterEvent* event) {
    // Any structure drag may enter; whether the row under the cursor takes it is decided in
    // dragMoveEvent.
    if (qobject_cast<const StructureDragData*>(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void StructureView::dragMoveEvent(QDragMoveEvent* event) {
    if (evaluate(event->mimeData(), event->position().toPoint(), event->modifiers())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void StructureView::dragLeaveEvent(QDragLeaveEvent* event) {
    // The frame goes away when the drag leaves the view.
    dropFrame_ = QRect();
    viewport()->update();
    event->accept();
}

void StructureView::dropEvent(QDropEvent* event) {
    const QPoint pos = event->position().toPoint();
    const bool ok = evaluate(event->mimeData(), pos, event->modifiers());
    // The frame is cleared before the drop is carried out.
    dropFrame_ = QRect();
    viewport()->update();
    if (!ok) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const auto* drag = qobject_cast<const StructureDragData*>(event->mimeData());
    // evaluate returned true, so drag is a structure drag with a node, and the target is found
    // again at the drop point.
    if (perform_) perform_(*drag, targetAt(pos));
}

void StructureView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (dropFrame_.isNull()) return;
    QPainter painter(viewport());
    painter.setPen(QPen(blueFrame_ ? QColor(Qt::blue) : QColor(Qt::green), 2));
    // Drawing 1 pixel inside the row keeps the 2-pixel pen within the row's rectangle.
    painter.drawRect(dropFrame_.adjusted(1, 1, -1, -1));
}

void StructureView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is consumed and not passed to QTreeView.
        emit returnPressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

}  // namespace kor::app
