/*
 * Nodes own their children through unique_ptr and keep a raw parent pointer, which insertChild
 * sets and takeChild clears, so row, level and isAncestorOf walk upward while forEach,
 * cloneSubtree, subtreeDepth and the destructor walk downward with explicit stacks instead of
 * recursion. StructTree holds one top node with a fresh record; its searches and item lists skip
 * that node.
 */
#include "core/tree.h"

#include <algorithm>
#include <utility>

namespace kor::core {

StructNode::StructNode(TStructItemData data) : data_(std::move(data)) {}

StructNode::~StructNode() {
    if (!children_) return;
    // Every descendant is moved into one list before any is destroyed, so each destructor
    // below finds no children of its own.
    Children pending = std::move(*children_);
    children_.reset();
    while (!pending.empty()) {
        // node is destroyed at the end of each pass, after its children moved to pending, so its
        // own destructor finds none and nothing recurses.
        std::unique_ptr<StructNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->children_) {
            for (auto& child : *node->children_) pending.push_back(std::move(child));
            node->children_.reset();
        }
    }
}

const StructNode::Children& StructNode::children() const {
    static const Children none;
    return children_ ? *children_ : none;
}

size_t StructNode::row() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children();
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    return static_cast<size_t>(it - siblings.begin());
}

int StructNode::level() const {
    int level = 0;
    for (const StructNode* p = parent_; p; p = p->parent_) ++level;
    return level;
}

int StructNode::subtreeDepth() const {
    int depth = 0;
    // Each stack entry carries its distance below this node; a chain top, a, b gives depth 2 from
    // top.
    std::vector<std::pair<const StructNode*, int>> stack{{this, 0}};
    while (!stack.empty()) {
        const auto [node, below] = stack.back();
        stack.pop_back();
        depth = std::max(depth, below);
        for (const auto& c : node->children()) stack.emplace_back(c.get(), below + 1);
    }
    return depth;
}

size_t StructNode::subtreeSize() const {
    size_t n = 0;
    forEach([&n](const StructNode&) { ++n; });
    return n;
}

bool StructNode::isAncestorOf(const StructNode* other) const {
    // Starts at other's parent, so a node is not its own ancestor; a null other gives false.
    for (const StructNode* p = other ? other->parent_ : nullptr; p; p = p->parent_) {
        if (p == this) return true;
    }
    return false;
}

StructNode* StructNode::insertChild(std::unique_ptr<StructNode> node, size_t position) {
    node->parent_ = this;
    StructNode* raw = node.get();
    if (!children_) children_ = std::make_unique<Children>();
    // The default position, size_t(-1), clamps to the end, so addChild appends.
    position = std::min(position, children_->size());
    children_->insert(children_->begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
    return raw;
}

std::unique_ptr<StructNode> StructNode::takeChild(size_t index) {
    auto node = std::move((*children_)[index]);
    children_->erase(children_->begin() + static_cast<std::ptrdiff_t>(index));
    node->parent_ = nullptr;
    return node;
}

std::unique_ptr<StructNode> StructNode::detach() {
    if (!parent_) return nullptr;
    // row() finds this node's index in the parent, and takeChild clears parent_, so the returned
    // node is a root.
    return parent_->takeChild(row());
}

std::unique_ptr<StructNode> StructNode::cloneSubtree() const {
    const auto copyOf = [](const StructNode& node) {
        auto copy = std::make_unique<StructNode>(node.data_);
        // The marker is copied with the record; parent and children are set by insertChild.
        copy->marker_ = node.marker_;
        return copy;
    };
    auto root = copyOf(*this);
    // Pairs of (original, its copy) whose children are still to be copied.
    std::vector<std::pair<const StructNode*, StructNode*>> pending{{this, root.get()}};
    while (!pending.empty()) {
        const auto [original, copy] = pending.back();
        pending.pop_back();
        // Copies are inserted in the original's child order, since insertChild appends; the stack
        // order only changes which subtree is copied first.
        for (const auto& c : original->children()) pending.emplace_back(c.get(), copy->insertChild(copyOf(*c)));
    }
    return root;
}

void StructNode::forEach(const std::function<void(StructNode&)>& visit) {
    // Iterative, so a deep or wide tree cannot exhaust the stack.
    std::vector<StructNode*> stack{this};
    while (!stack.empty()) {
        StructNode* n = stack.back();
        stack.pop_back();
        visit(*n);
        const Children& children = n->children();
        // Pushing children in reverse puts the first child on top, so visits come in tree order:
        // top, A, A's children, then B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
}

void StructNode::forEach(const std::function<void(const StructNode&)>& visit) const {
    std::vector<const StructNode*> stack{this};
    while (!stack.empty()) {
        const StructNode* n = stack.back();
        stack.pop_back();
        visit(*n);
        const Children& children = n->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
}

TStructItemData makeTopNodeRecord() {
    TStructItemData top;
    top.Type = kind::Top;
    top.ShowIndex.DE = -1;
    return top;
}

StructTree::StructTree() : top_(std::make_unique<StructNode>(makeTopNodeRecord())) {}

// Replacing top_ destroys the old tree through the iterative destructor.
void StructTree::clear() { top_ = std::make_unique<StructNode>(makeTopNodeRecord()); }

std::vector<StructNode*> StructTree::itemsInTreeOrder() {
    std::vector<StructNode*> out;
    top_->forEach([&](StructNode& n) {
        if (&n != top_.get()) out.push_back(&n);
    });
    return out;
}

std::vector<const StructNode*> StructTree::itemsInTreeOrder() const {
    std::vector<const StructNode*> out;
    std::as_const(*top_).forEach([&](const StructNode& n) {
        if (&n != top_.get()) out.push_back(&n);
    });
    return out;
}

StructNode* StructTree::findById(int32_t id) {
    StructNode* found = nullptr;
    top_->forEach([&](StructNode& n) {
        // forEach cannot stop early, so the walk continues after a match; !found keeps the first
        // match in tree order.
        if (!found && &n != top_.get() && n.data().ID == id) found = &n;
    });
    return found;
}

}  // namespace kor::core
