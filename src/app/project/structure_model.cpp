/*
 * Exposes the project's node tree to Qt views as a one-column item model whose indexes carry raw
 * StructNode pointers, so no second tree is built. Row numbers come from the rows_ cache, which is
 * checked against the tree and refilled per group of siblings when an entry no longer fits. The
 * top node is the single root row only while topVisible_ is set. insertNode, takeNode, moveNode
 * and resetTree wrap each tree change in the matching begin/end calls so views and persistent
 * indexes follow it; nodeChanged and allNodesChanged only ask for repaints.
 */
#include "app/project/structure_model.h"

#include "app/project/project_icons.h"
#include "app/project/project_text.h"
#include "core/item_kinds.h"
#include "core/protocol_seal.h"
#include "reports/protocol_seal_note.h"

namespace kor::app {

using kor::core::StructNode;

StructureModel::StructureModel(kor::core::Project& project, ProjectIcons& icons, QObject* parent)
    : QAbstractItemModel(parent), project_(project), icons_(icons), header_(catalogueText("Structure_15")) {}

StructNode* StructureModel::node(const QModelIndex& index) const {
    // The internal pointer is the node given to createIndex; an invalid index (the invisible root)
    // gives null.
    return index.isValid() ? static_cast<StructNode*>(index.internalPointer()) : nullptr;
}

int StructureModel::rowOf(const StructNode* n) const {
    const StructNode* parent = n->parent();
    // A node without a parent is the top node, always row 0.
    if (!parent) return 0;
    auto it = rows_.find(n);
    // A cached row is used only if the parent still holds this node at that row; for example after
    // an insert at row 0, a cached row 3 now holds another node, the check fails and all siblings
    // are renumbered.
    if (it != rows_.end() && static_cast<size_t>(it->second) < parent->childCount() &&
        parent->child(static_cast<size_t>(it->second)) == n) {
        return it->second;
    }
    // Refill the rows of all siblings at once: one pass serves every later lookup among them.
    for (size_t i = 0; i < parent->childCount(); ++i) rows_[parent->child(i)] = static_cast<int>(i);
    return rows_[n];
}

QModelIndex StructureModel::indexOf(const StructNode* n) const {
    if (!n) return {};
    // A hidden top node maps to the invalid index, the same as the invisible root.
    if (n == &project_.tree.top()) return topVisible_ ? createIndex(0, 0, const_cast<StructNode*>(n)) : QModelIndex();
    return createIndex(rowOf(n), 0, const_cast<StructNode*>(n));
}

QModelIndex StructureModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) {
        // The root has one row, row 0, and only while the top node is visible.
        return (topVisible_ && row == 0) ? createIndex(0, 0, &project_.tree.top()) : QModelIndex();
    }
    StructNode* p = node(parent);
    // Rows past the last child give an invalid index instead of reading beyond the children.
    if (static_cast<size_t>(row) >= p->childCount()) return {};
    return createIndex(row, 0, p->child(static_cast<size_t>(row)));
}

QModelIndex StructureModel::parent(const QModelIndex& child) const {
    StructNode* n = node(child);
    if (!n || !n->parent()) return {};
    return indexOf(n->parent());
}

int StructureModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children.
    if (parent.column() > 0) return 0;
    if (!parent.isValid()) return topVisible_ ? 1 : 0;
    return static_cast<int>(node(parent)->childCount());
}

int StructureModel::columnCount(const QModelIndex&) const { return 1; }

QVariant StructureModel::data(const QModelIndex& index, int role) const {
    const StructNode* n = node(index);
    if (!n) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The parentless Top node shows a catalogue caption instead of its stored name.
            if (n->data().Type == kor::core::kind::Top && !n->parent()) return catalogueText("AllItems_15");
            return toQt(n->data().Name);
        case Qt::DecorationRole:
            // The top node shows no picture.
            if (!n->parent()) return {};
            return icons_.nodeIcon(kor::core::kindImage(n->data().Type), n->marker());
        case Qt::ToolTipRole:
            // A completed object says so in the tree, and whether it was changed since; the seal
            // is checked when the tip is asked for, not with every repaint.
            if (n->data().Type == kor::core::kind::Object && kor::core::sealOf(*n)) {
                return toQt(kor::reports::sealNote(*n).text);
            }
            return {};
        default:
            return {};
    }
}

QVariant StructureModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return header_;
    return {};
}

Qt::ItemFlags StructureModel::flags(const QModelIndex& index) const {
    // The empty area of a view accepts drops as well.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void StructureModel::setTopVisible(bool visible) {
    if (visible == topVisible_) return;
    if (visible) {
        // The top node is announced as row 0 of the root, so views add or remove it without a
        // reset.
        beginInsertRows({}, 0, 0);
        topVisible_ = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, 0, 0);
        topVisible_ = false;
        endRemoveRows();
    }
}

void StructureModel::resetTree(bool topVisible, const std::function<void()>& change) {
    beginResetModel();
    // The change runs between begin and end, so views never see the tree half replaced; rows_ is
    // cleared because every node may be new.
    change();
    topVisible_ = topVisible;
    rows_.clear();
    endResetModel();
}

StructNode* StructureModel::insertNode(StructNode* parent, std::unique_ptr<StructNode> n, size_t position) {
    const size_t count = parent->childCount();
    // Positions beyond the end, such as the default size_t(-1), append the node.
    if (position > count) position = count;
    const int row = static_cast<int>(position);
    beginInsertRows(indexOf(parent), row, row);
    // The inserted pointer is returned because n has been moved into the tree.
    StructNode* inserted = parent->insertChild(std::move(n), position);
    endInsertRows();
    return inserted;
}

std::unique_ptr<StructNode> StructureModel::takeNode(StructNode* n) {
    StructNode* parent = n->parent();
    if (!parent) return nullptr;
    // The row must be known before removal so the views can be told which row goes.
    const int row = rowOf(n);
    beginRemoveRows(indexOf(parent), row, row);
    auto taken = parent->takeChild(static_cast<size_t>(row));
    // Forget the rows of the whole subtree: its memory may be reused by later nodes.
    taken->forEach([this](const StructNode& gone) { rows_.erase(&gone); });
    endRemoveRows();
    return taken;
}

void StructureModel::moveNode(StructNode* n, StructNode* newParent, size_t position) {
    StructNode* oldParent = n->parent();
    // Moving the top node, moving a node onto itself or into its own subtree does nothing and
    // sends no signal.
    if (!oldParent || n == newParent || n->isAncestorOf(newParent)) return;
    const int from = rowOf(n);
    const size_t count = newParent->childCount();
    if (position > count) position = count;
    // Qt counts the destination row before the removal of the source row.
    int to = static_cast<int>(position);
    // Example: with the same parent, from 2 and position 4 (counted after the removal) is row 5
    // before it, so to becomes 5.
    if (oldParent == newParent && to > from) ++to;
    // Qt refuses a move to the row itself or to the row after it within the same parent, so such a
    // move returns unchanged.
    if (oldParent == newParent && (to == from || to == from + 1)) return;
    beginMoveRows(indexOf(oldParent), from, from, indexOf(newParent), to);
    // rows_ is not updated here; rowOf finds the stale entries by its check and refills them.
    auto taken = oldParent->takeChild(static_cast<size_t>(from));
    newParent->insertChild(std::move(taken), position);
    endMoveRows();
}

void StructureModel::nodeChanged(const StructNode* n) {
    const QModelIndex i = indexOf(n);
    // A hidden top node has no index, so nothing is emitted for it.
    if (i.isValid()) emit dataChanged(i, i);
}

void StructureModel::allNodesChanged() {
    // Pictures only: a layout change makes the views repaint without losing selection or expansion.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

}  // namespace kor::app
