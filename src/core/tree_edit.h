#pragma once
// What an edit of the structure changed in records, for undo. Besides its own step (an item
// added, removed, moved, renamed), an edit changes other records through the protocol
// bookkeeping: page-2 rows of blocks, protocol numbers of every item, kinds. A snapshot taken
// before the edit and compared with the tree afterwards keeps exactly the records that changed,
// so undo and redo restore them without copying the whole tree.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/tree.h"

namespace kor::core {

// Field by field equality of two records (the unsaved row flags included).
bool sameRecord(const TStructItemData& a, const TStructItemData& b);

class RecordChanges {
public:
    bool empty() const { return records_.empty() && numbers_.empty(); }
    // Every changed record as it was before the edit, or as the edit left it. The nodes must be
    // where the edit found them (an undo stack guarantees that by undoing in order).
    void restoreBefore() const;
    void restoreAfter() const;
    // The nodes whose record differs between before and after.
    std::vector<StructNode*> nodes() const;
    // Takes in the changes of a later edit, as if both were one: the earlier "before" stays.
    void absorb(const RecordChanges& later);

private:
    friend class RecordSnapshot;
    struct Record {
        StructNode* node;
        TStructItemData before;
        TStructItemData after;
    };
    // Kind and protocol numbers only: an edit that renumbers every item copies no names.
    struct Numbers {
        StructNode* node;
        int32_t typeBefore;
        int32_t typeAfter;
        ShowIndexes before;
        ShowIndexes after;
    };
    std::vector<Record> records_;
    std::vector<Numbers> numbers_;
};

// Which records a snapshot keeps whole: always those of items with protocol data (objects and
// blocks, whose rows other edits rewrite), and the nodes named. With `kindsAndNumbers` it also
// keeps the kind and the protocol numbers of every item (renumbering, Redefine All).
class RecordSnapshot {
public:
    RecordSnapshot(const StructNode& top, const std::vector<const StructNode*>& watched, bool kindsAndNumbers);

    // The records of the nodes now in the tree below top that differ from the snapshot. Nodes
    // the edit added are not in the snapshot, nodes it removed not in the tree: neither is
    // compared, the edit's own step covers them.
    RecordChanges changes(StructNode& top) const;

private:
    struct Light {
        int32_t type;
        ShowIndexes numbers;
    };
    std::unordered_map<const StructNode*, TStructItemData> records_;
    std::unordered_map<const StructNode*, Light> light_;
};

}  // namespace kor::core
