/*
 * Records for undo what a structure edit changed, by comparing each node's record with a copy
 * taken before the edit. A RecordSnapshot copies whole records of protocol carriers and watched
 * nodes, and optionally just the kind and ShowIndex of every node, keyed by node address.
 * changes() then walks the tree and yields a RecordChanges of whole-record and numbers-only
 * differences. restoreBefore and restoreAfter write those values back, and absorb merges a later
 * edit into an earlier one.
 */
#include "core/tree_edit.h"

#include <algorithm>

namespace kor::core {

namespace {
template <typename T>
bool samePointee(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
    // Two null pointers match; a null pointer and an allocated one never match, whatever the
    // pointee holds.
    if (!a || !b) return !a && !b;
    return *a == *b;
}

bool sameRows(const DeProtocolPages& a, const DeProtocolPages& b) {
    return std::equal(a.Page2Rows.begin(), a.Page2Rows.end(), b.Page2Rows.begin(), b.Page2Rows.end(),
                      [](const DeBlockRow& x, const DeBlockRow& y) {
                          // Rows of different counts are unequal, since the four-iterator
                          // std::equal also compares lengths.
                          return x == y && x.Flag1 == y.Flag1 && x.Flag2 == y.Flag2;
                      });
}

bool sameProtocol(const std::unique_ptr<DeProtocolPages>& a, const std::unique_ptr<DeProtocolPages>& b) {
    // sameRows is reached only when both pointers are non-null, because samePointee already fails
    // when just one is null.
    return samePointee(a, b) && (!a || sameRows(*a, *b));
}

// Items whose records other edits rewrite: protocol carriers.
bool carriesProtocol(const TStructItemData& d) { return d.Created.DE || d.DE || d.General; }
}  // namespace

bool sameRecord(const TStructItemData& a, const TStructItemData& b) {
    return a.ID == b.ID && a.PID == b.PID && a.BID == b.BID && a.Type == b.Type && a.ProtVer == b.ProtVer &&
           a.L1Count == b.L1Count && a.ShowIndex == b.ShowIndex && a.Status == b.Status && a.Measures == b.Measures &&
           a.Created == b.Created && a.Name == b.Name && samePointee(a.Settings, b.Settings) && a.ResText == b.ResText &&
           a.FP_String == b.FP_String && samePointee(a.General, b.General) && sameProtocol(a.DE, b.DE) &&
           a.GraphString == std::string_view(b.GraphString);
}

namespace {
// The ID is the node's identity, not part of what an edit changed: a save renumbers the items
// in between, and the record comes back under the node's current ID.
void restoreRecord(StructNode& node, const TStructItemData& record) {
    const int32_t id = node.data().ID;
    node.data() = record;
    node.data().ID = id;
}
}  // namespace

void RecordChanges::restoreBefore() const {
    for (const auto& n : numbers_) {
        n.node->data().Type = n.typeBefore;
        n.node->data().ShowIndex = n.before;
    }
    // Whole records are written after the numbers, so for a node in both lists the whole record
    // decides.
    for (const auto& r : records_) restoreRecord(*r.node, r.before);
}

void RecordChanges::restoreAfter() const {
    for (const auto& n : numbers_) {
        n.node->data().Type = n.typeAfter;
        n.node->data().ShowIndex = n.after;
    }
    for (const auto& r : records_) restoreRecord(*r.node, r.after);
}

std::vector<StructNode*> RecordChanges::nodes() const {
    std::vector<StructNode*> out;
    for (const auto& r : records_) out.push_back(r.node);
    for (const auto& n : numbers_) out.push_back(n.node);
    return out;
}

void RecordChanges::absorb(const RecordChanges& later) {
    for (const auto& r : later.records_) {
        auto it = std::find_if(records_.begin(), records_.end(), [&](const Record& mine) { return mine.node == r.node; });
        if (it != records_.end()) {
            // Only "after" is replaced, so a node changed A to B and then B to C ends up as A to
            // C.
            it->after = r.after;
        } else {
            records_.push_back(r);
        }
    }
    for (const auto& n : later.numbers_) {
        auto it = std::find_if(numbers_.begin(), numbers_.end(), [&](const Numbers& mine) { return mine.node == n.node; });
        if (it != numbers_.end()) {
            it->typeAfter = n.typeAfter;
            it->after = n.after;
        } else {
            numbers_.push_back(n);
        }
    }
}

RecordSnapshot::RecordSnapshot(const StructNode& top, const std::vector<const StructNode*>& watched,
                               bool kindsAndNumbers) {
    for (const StructNode* n : watched) {
        // Null entries are skipped; emplace keeps the first copy, so a node that is both watched
        // and a protocol carrier is stored once.
        if (n) records_.emplace(n, n->data());
    }
    top.forEach([&](const StructNode& n) {
        if (carriesProtocol(n.data())) records_.emplace(&n, n.data());
        if (kindsAndNumbers) light_.emplace(&n, Light{n.data().Type, n.data().ShowIndex});
    });
}

RecordChanges RecordSnapshot::changes(StructNode& top) const {
    RecordChanges out;
    top.forEach([&](StructNode& n) {
        const TStructItemData& now = n.data();
        // A node with a whole record skips the light check below, because sameRecord already
        // covers Type and ShowIndex.
        if (const auto whole = records_.find(&n); whole != records_.end()) {
            if (!sameRecord(whole->second, now)) out.records_.push_back({&n, whole->second, now});
            return;
        }
        const auto light = light_.find(&n);
        if (light == light_.end()) return;
        // A change in either value stores both values before and after, so restoring never mixes
        // one edit's kind with another's numbers.
        if (light->second.type != now.Type || !(light->second.numbers == now.ShowIndex)) {
            out.numbers_.push_back({&n, light->second.type, now.Type, light->second.numbers, now.ShowIndex});
        }
    });
    return out;
}

}  // namespace kor::core
