/*
 * Implements the project window's undo steps on top of QUndoStack. Each step wraps an edit that
 * was already carried out, so the stack's first redo only marks the step as pushed. After that,
 * undo and redo always run in one order: the subclass's structural part through the structure
 * model, then the record values, then the window's applied callback with the node to show. Insert
 * and remove steps pass a detached subtree back and forth through their out_ member, so at any
 * moment either the tree or the step owns it.
 */
#include "app/project/undo_commands.h"

#include <utility>

#include "app/project/structure_model.h"

namespace kor::app {

using kor::core::RecordChanges;
using kor::core::StructNode;

TreeEditCommand::TreeEditCommand(UndoContext& context, const QString& text, RecordChanges records,
                                 const StructNode* focus)
    : QUndoCommand(text), context_(context), records_(std::move(records)), focus_(focus) {}

// The structural part runs first because RemoveCommand and ReplaceTreeCommand set focus_ inside
// it. The window therefore learns the node to show only after the tree and the records are both
// back in their earlier state.
void TreeEditCommand::undo() {
    undoStructure();
    records_.restoreBefore();
    context_.applied(focus_);
}

void TreeEditCommand::redo() {
    // QUndoStack::push calls redo() at once, and the edit has already happened at that point. That
    // first call only sets the flag; every later redo repeats the edit.
    if (!pushed_) {
        pushed_ = true;
        return;
    }
    redoStructure();
    records_.restoreAfter();
    context_.applied(focus_);
}

RecordEditCommand::RecordEditCommand(UndoContext& context, const QString& text, RecordChanges records,
                                     const StructNode* focus, MergeKey key, int field)
    : TreeEditCommand(context, text, std::move(records), focus), key_(key), field_(field) {
    // An edit that changed nothing (a value typed over with itself) is no step.
    setObsolete(records_.empty());
}

// Qt asks for a merge only when both ids are equal and not -1, so Separate (-1) never merges. The
// focus node and the field must also match: typing "a" then "b" into the name of one node gives
// two Name steps, and they become one whose records absorb the later step's changes.
bool RecordEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* later = dynamic_cast<const RecordEditCommand*>(other);
    if (!later || later->key_ != key_ || later->focus_ != focus_ || later->field_ != field_) return false;
    records_.absorb(later->records_);
    return true;
}

// The node must already sit in the tree when the step is built, because parent and row are read
// from it here. They are the place redo puts the node back to.
InsertCommand::InsertCommand(UndoContext& context, const QString& text, RecordChanges records, StructNode* inserted)
    : TreeEditCommand(context, text, std::move(records), inserted),
      node_(inserted),
      parent_(inserted->parent()),
      position_(inserted->row()) {}

// The window is told of the removal while the subtree is still attached. takeNode then hands
// ownership to out_, which holds it only while the step stands undone.
void InsertCommand::undoStructure() {
    context_.removed(*node_);
    out_ = context_.model.takeNode(node_);
}

// putBack runs before the subtree re-enters the model, and insertNode takes ownership back out of
// out_.
void InsertCommand::redoStructure() {
    context_.putBack(*out_);
    context_.model.insertNode(parent_, std::move(out_), position_);
}

RemoveCommand::RemoveCommand(UndoContext& context, const QString& text, RecordChanges records, StructNode* parent,
                             size_t position, std::unique_ptr<StructNode> removed)
    : TreeEditCommand(context, text, std::move(records), removed.get()),
      parent_(parent),
      position_(position),
      node_(removed.get()),
      out_(std::move(removed)) {}

// Undoing a removal gives ownership back to the tree and shows the restored node itself.
void RemoveCommand::undoStructure() {
    context_.putBack(*out_);
    context_.model.insertNode(parent_, std::move(out_), position_);
    focus_ = node_;
}

// The node pointer stays valid after takeNode because out_ now owns the very same object.
void RemoveCommand::redoStructure() {
    context_.removed(*node_);
    out_ = context_.model.takeNode(node_);
    // After a redone removal the former parent is the place to show.
    focus_ = parent_;
}

MoveCommand::MoveCommand(UndoContext& context, const QString& text, RecordChanges records, StructNode* node,
                         StructNode* fromParent, size_t fromRow)
    : TreeEditCommand(context, text, std::move(records), node),
      node_(node),
      fromParent_(fromParent),
      fromRow_(fromRow),
      toParent_(node->parent()),
      toRow_(node->row()) {}

// Both directions use the parent pointers and rows captured at construction. This relies on every
// later step having been undone, so those rows still mean the same places.
void MoveCommand::undoStructure() { context_.model.moveNode(node_, fromParent_, fromRow_); }

void MoveCommand::redoStructure() { context_.model.moveNode(node_, toParent_, toRow_); }

ReplaceTreeCommand::ReplaceTreeCommand(UndoContext& context, const QString& text, kor::core::StructTree former)
    : TreeEditCommand(context, text, {}, nullptr), other_(std::move(former)) {}

// Undo and redo are the same swap, because swapping twice restores the start. The current top is
// reported removed and the kept one put back before the model reset, and the focus goes to
// whichever top is now in place.
void ReplaceTreeCommand::swap() {
    context_.removed(context_.project.tree.top());
    context_.putBack(other_.top());
    // The nodes move with their trees: every other step's pointers stay good.
    context_.model.resetTree(true, [this] { std::swap(context_.project.tree, other_); });
    focus_ = &context_.project.tree.top();
}

}  // namespace kor::app
