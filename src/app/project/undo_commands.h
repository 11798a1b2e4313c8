#pragma once
// The undo steps of a project window. Each edit is carried out by the window as before; the step
// pushed afterwards knows its structural part (a subtree inserted, removed or moved, or the
// whole tree replaced) and the records the edit changed (core RecordChanges), and undoes and
// redoes both through the structure model. A removed subtree stays whole inside its step, so
// undo puts back the very items with their IDs and records.
//
// Steps rely on the stack's order: a step is undone only when every later one has been, so the
// nodes it names stand where it left them. Anything that changes the tree outside the stack
// (reading a file) clears the stack.

#include <QUndoCommand>
#include <functional>
#include <memory>

#include "core/project.h"
#include "core/tree_edit.h"

namespace kor::app {

class StructureModel;

// What the steps need of their window.
struct UndoContext {
    StructureModel& model;
    kor::core::Project& project;
    // After a step was undone or redone: the views follow, `focus` (when in the tree) is selected.
    std::function<void(const kor::core::StructNode* focus)> applied;
    // A subtree leaves the tree / comes back (attachment files wait for the save; IDs stay unique).
    std::function<void(const kor::core::StructNode& subtree)> removed;
    std::function<void(kor::core::StructNode& subtree)> putBack;
};

class TreeEditCommand : public QUndoCommand {
public:
    // The edit has been carried out when the step is pushed: the stack's first redo does nothing.
    TreeEditCommand(UndoContext& context, const QString& text, kor::core::RecordChanges records,
                    const kor::core::StructNode* focus);

    void undo() final;
    void redo() final;

protected:
    virtual void undoStructure() {}
    virtual void redoStructure() {}
    UndoContext& context_;
    kor::core::RecordChanges records_;
    const kor::core::StructNode* focus_;

private:
    bool pushed_ = false;
};

// Edits of records only: rename, settings values, measurement list, kind, Redefine All. Steps
// with the same merge key that follow each other (typing a name letter by letter) become one.
class RecordEditCommand final : public TreeEditCommand {
public:
    enum MergeKey { Separate = -1, Name = 1, Setting = 2 };
    RecordEditCommand(UndoContext& context, const QString& text, kor::core::RecordChanges records,
                      const kor::core::StructNode* focus, MergeKey key = Separate, int field = 0);
    int id() const override { return key_; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    MergeKey key_;
    int field_;
};

// A subtree put into the tree (add, a drop from another window).
class InsertCommand final : public TreeEditCommand {
public:
    InsertCommand(UndoContext& context, const QString& text, kor::core::RecordChanges records,
                  kor::core::StructNode* inserted);

private:
    void undoStructure() override;
    void redoStructure() override;
    kor::core::StructNode* node_;
    kor::core::StructNode* parent_;
    size_t position_;
    std::unique_ptr<kor::core::StructNode> out_;  // while undone
};

// A subtree taken out of the tree (delete, a drop into another window); the step keeps it.
class RemoveCommand final : public TreeEditCommand {
public:
    RemoveCommand(UndoContext& context, const QString& text, kor::core::RecordChanges records,
                  kor::core::StructNode* parent, size_t position, std::unique_ptr<kor::core::StructNode> removed);

private:
    void undoStructure() override;
    void redoStructure() override;
    kor::core::StructNode* parent_;
    size_t position_;
    kor::core::StructNode* node_;
    std::unique_ptr<kor::core::StructNode> out_;  // while done
};

// A node moved within the tree (drag and drop, move mode).
class MoveCommand final : public TreeEditCommand {
public:
    MoveCommand(UndoContext& context, const QString& text, kor::core::RecordChanges records, kor::core::StructNode* node,
                kor::core::StructNode* fromParent, size_t fromRow);

private:
    void undoStructure() override;
    void redoStructure() override;
    kor::core::StructNode* node_;
    kor::core::StructNode* fromParent_;
    size_t fromRow_;
    kor::core::StructNode* toParent_;
    size_t toRow_;
};

// The whole tree replaced (deleting the top node leaves a fresh one); the step keeps the other.
class ReplaceTreeCommand final : public TreeEditCommand {
public:
    ReplaceTreeCommand(UndoContext& context, const QString& text, kor::core::StructTree former);

private:
    void undoStructure() override { swap(); }
    void redoStructure() override { swap(); }
    void swap();
    kor::core::StructTree other_;
};

}  // namespace kor::app
