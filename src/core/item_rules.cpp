/*
 * Answers the header's rule-table questions without changing any tree. Adding uses the row of the
 * selected kind, dropping and kind changes use the first row whose mask holds the kind, and the
 * level checks compare levels and subtree depths with kMaxLevel.
 */
#include "core/item_rules.h"

namespace kor::core {

namespace {
const AddRule* addRuleFor(int32_t selectedKind) {
    for (const auto& r : kAddRules) {
        if (r.selected == selectedKind) return &r;
    }
    return nullptr;
}
}  // namespace

bool canAdd(int32_t selectedKind, int32_t newKind, AddVia via) {
    const AddRule* rule = addRuleFor(selectedKind);
    if (!rule || !inMask(rule->addable, newKind)) return false;
    // A menu add refuses the toolbarOnly kinds: a PANEL under a selected STRING passes via Toolbar
    // but fails via Menu.
    return via == AddVia::Toolbar || !inMask(rule->toolbarOnly, newKind);
}

std::vector<int32_t> addableKinds(int32_t selectedKind, AddVia via) {
    std::vector<int32_t> out;
    for (int32_t k = 0; k < 64; ++k) {
        if (canAdd(selectedKind, k, via)) out.push_back(k);
    }
    return out;
}

bool deleteEnabled(int32_t selectedKind) {
    return inMask(kDeletableKinds, selectedKind);
}

AddPlacement placeNewItem(int32_t newKind, StructTree& tree, StructNode* selected) {
    // An object goes under the top node even when something is selected, yet the selection stays
    // the name scope for its running number.
    if (newKind == kind::Object || newKind == kind::AnObject) return {&tree.top(), selected};
    StructNode* parent = selected ? selected : &tree.top();
    return {parent, parent};
}

bool canDrop(int32_t draggedKind, int32_t targetKind) {
    for (const auto& r : kDropRules) {
        if (inMask(r.dragged, draggedKind)) return inMask(r.targets, targetKind);
    }
    return false;
}

bool canChangeKind(const StructNode& node, int32_t newKind) {
    const StructNode* parent = node.parent();
    const int32_t current = node.data().Type;
    if (!parent || current == kind::Top) return false;
    if (parent->data().Type == kind::Location || kind::isMeasurement(current) || current == newKind) return false;
    for (const auto& r : kKindChangeRules) {
        if (!inMask(r.newKinds, newKind)) continue;
        // The first rule holding newKind decides; a failed parent or child check returns false
        // without trying later rules.
        if (!inMask(r.parents, parent->data().Type)) return false;
        for (const auto& child : node.children()) {
            if (!inMask(r.children, child->data().Type)) return false;
        }
        return true;
    }
    return false;
}

bool addExceedsMaxLevel(const StructNode& parent) {
    return parent.level() + 1 > kMaxLevel;
}

bool dropExceedsMaxLevel(const StructNode& dragged, const StructNode& target) {
    const int targetLevel = target.level();
    // Refused when the target already sits at the limit, or when the dragged subtree's depth fills
    // the levels left below the target.
    return targetLevel >= kMaxLevel || dragged.subtreeDepth() >= kMaxLevel - targetLevel;
}

}  // namespace kor::core
