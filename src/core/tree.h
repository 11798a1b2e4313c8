#pragma once
// The structure tree: one top node (level 0, kind 0) with the items below it.
// A node owns its item record and its children.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/item.h"

namespace kor::core {

inline constexpr int kMaxLevel = 10;

// Marker shown beside a node when the project has an attachments folder.
enum class AttachmentMarker : uint8_t { None, HasAttachment, NoAttachment };

class StructNode {
public:
    explicit StructNode(TStructItemData data);
    // Frees the subtree without recursion: a chain of any depth must not exhaust the stack.
    ~StructNode();
    StructNode(const StructNode&) = delete;
    StructNode& operator=(const StructNode&) = delete;

    TStructItemData& data() { return data_; }
    const TStructItemData& data() const { return data_; }

    using Children = std::vector<std::unique_ptr<StructNode>>;

    StructNode* parent() const { return parent_; }
    const Children& children() const;
    size_t childCount() const { return children_ ? children_->size() : 0; }
    StructNode* child(size_t index) const { return (*children_)[index].get(); }
    // Position among the parent's children; 0 for the top node.
    size_t row() const;
    // Depth below the top node (the top node is level 0).
    int level() const;
    // Depth of the deepest descendant below this node (0 for a leaf).
    int subtreeDepth() const;
    // Number of nodes in this subtree, this node included.
    size_t subtreeSize() const;
    bool isAncestorOf(const StructNode* other) const;

    AttachmentMarker marker() const { return marker_; }
    void setMarker(AttachmentMarker m) { marker_ = m; }

    // Inserts a node as child at position (clamped; default: last) and returns it.
    StructNode* insertChild(std::unique_ptr<StructNode> node, size_t position = static_cast<size_t>(-1));
    StructNode* addChild(TStructItemData data) { return insertChild(std::make_unique<StructNode>(std::move(data))); }
    // Removes the child at index and hands it over.
    std::unique_ptr<StructNode> takeChild(size_t index);
    // Removes this node from its parent and hands it over (null for a node without parent).
    std::unique_ptr<StructNode> detach();

    // Deep copy of the subtree (records copied, IDs unchanged).
    std::unique_ptr<StructNode> cloneSubtree() const;

    // Visits this node and every descendant, parent before children, children in order.
    void forEach(const std::function<void(StructNode&)>& visit);
    void forEach(const std::function<void(const StructNode&)>& visit) const;

private:
    TStructItemData data_;
    StructNode* parent_ = nullptr;
    // Allocated with the first child: most nodes of a project are measurements without any.
    std::unique_ptr<Children> children_;
    AttachmentMarker marker_ = AttachmentMarker::None;
};

class StructTree {
public:
    StructTree();

    StructNode& top() { return *top_; }
    const StructNode& top() const { return *top_; }
    // Removes every item; a fresh top node remains.
    void clear();
    // Number of nodes including the top node.
    size_t size() const { return top_->subtreeSize(); }
    // The items below the top node in tree order (depth first, parent before children).
    std::vector<StructNode*> itemsInTreeOrder();
    std::vector<const StructNode*> itemsInTreeOrder() const;
    StructNode* findById(int32_t id);

private:
    std::unique_ptr<StructNode> top_;
};

// The record of a fresh top node: kind 0, ShowIndex -1.
TStructItemData makeTopNodeRecord();

}  // namespace kor::core
