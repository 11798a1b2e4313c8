#pragma once
// The project tree: a tree view whose items are dragged and dropped onto other items,
// within one project window or into another one.

#include <QMimeData>
#include <QPointer>
#include <QTreeView>
#include <functional>

#include "core/tree.h"

namespace kor::app {

class TfrmChildForm;

// What a drag carries: the window the dragged item comes from and the item itself. Drags never
// leave the program, so plain pointers suffice; the window pointer is guarded.
class StructureDragData : public QMimeData {
    Q_OBJECT
public:
    static constexpr const char* kFormat = "application/x-kor-structure-item";
    StructureDragData(TfrmChildForm* source, kor::core::StructNode* node);

    TfrmChildForm* source() const;
    kor::core::StructNode* node() const { return node_; }

private:
    QPointer<TfrmChildForm> source_;
    kor::core::StructNode* node_;
};

class StructureView : public QTreeView {
    Q_OBJECT
public:
    explicit StructureView(QWidget* parent = nullptr);

    // Decides whether the drag may end on the target; performs the drop.
    using AcceptDrop = std::function<bool(const StructureDragData&, kor::core::StructNode* target)>;
    using PerformDrop = std::function<void(const StructureDragData&, kor::core::StructNode* target)>;
    void setDropHandlers(AcceptDrop accept, PerformDrop perform);
    void setDragSource(TfrmChildForm* form) { form_ = form; }
    // Move mode shows the drop frame in blue, as holding Shift does.
    void setMoveMode(bool on) { moveMode_ = on; }

signals:
    void returnPressed();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    kor::core::StructNode* targetAt(const QPoint& pos) const;
    bool evaluate(const QMimeData* mime, const QPoint& pos, Qt::KeyboardModifiers modifiers);

    TfrmChildForm* form_ = nullptr;
    AcceptDrop accept_;
    PerformDrop perform_;
    bool moveMode_ = false;
    QRect dropFrame_;
    bool blueFrame_ = false;
};

}  // namespace kor::app
