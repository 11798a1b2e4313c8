#pragma once
// The structure tree as a Qt item model: one column, the nodes of the project's tree without
// copies, so a project of 100 000 items opens and scrolls without building a second tree.
// Every structural change of the tree goes through this model so that views stay in step.

#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <unordered_map>

#include "core/project.h"
#include "core/tree.h"

namespace kor::app {

class ProjectIcons;

class StructureModel : public QAbstractItemModel {
    Q_OBJECT
public:
    StructureModel(kor::core::Project& project, ProjectIcons& icons, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    kor::core::StructNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const kor::core::StructNode* node) const;

    // A new project has no top node on screen until its first item is added.
    bool topVisible() const { return topVisible_; }
    void setTopVisible(bool visible);
    // Replaces the tree as a whole (file read, all items deleted) inside one model reset.
    void resetTree(bool topVisible, const std::function<void()>& change);

    kor::core::StructNode* insertNode(kor::core::StructNode* parent, std::unique_ptr<kor::core::StructNode> node,
                                      size_t position = static_cast<size_t>(-1));
    std::unique_ptr<kor::core::StructNode> takeNode(kor::core::StructNode* node);
    // Moves a node to another place of the same tree (never into its own subtree).
    void moveNode(kor::core::StructNode* node, kor::core::StructNode* newParent, size_t position);
    // Caption, picture or marker of one node changed.
    void nodeChanged(const kor::core::StructNode* node);
    // Pictures or markers of every node changed.
    void allNodesChanged();

private:
    int rowOf(const kor::core::StructNode* node) const;

    kor::core::Project& project_;
    ProjectIcons& icons_;
    bool topVisible_ = false;
    QString header_;
    // Row of each node among its siblings. The tree finds a row by a linear search; a parent
    // with tens of thousands of children would make every parent() call slow. An entry is
    // checked against the tree before use, so a stale entry is simply refilled.
    mutable std::unordered_map<const kor::core::StructNode*, int> rows_;
};

}  // namespace kor::app
