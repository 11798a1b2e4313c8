/*
 * Keeps the protocol numbers (ShowIndex.DE) and the page-2 circuit rows of blocks in step with the
 * tree, where rows are tied to items only by number and 0 means "no number". noteAdded and
 * noteDeleting each adjust one item's number and its block's rows at the moment of an edit.
 * renumber rewrites every number to the item's tree position and carries the rows along.
 * refreshObjects rebuilds the rows of the protocol blocks below given objects from a pool keyed by
 * number. The download merge in the project window calls renumber and then refreshObjects.
 */
#include "app/project/de_bookkeeping.h"

#include <algorithm>
#include <map>

#include "core/item_kind.h"
#include "reports/protocol_data.h"

namespace kor::app::de {

using kor::core::DeBlockRow;
using kor::core::StructNode;
using kor::core::StructTree;
namespace kind = kor::core::kind;

bool hasProtocol(const StructNode& node) { return node.data().Created.DE; }

bool isCircuit(int32_t k) { return kor::reports::isCircuitKind(k); }

StructNode* nearestBlock(const StructNode& node) { return kor::reports::nearestBlock(node); }

int32_t largestShowIndex(const StructTree& tree) {
    int32_t largest = 0;
    // Scans the whole tree including its top node, so the result is 0 only when every number is 0.
    tree.top().forEach([&](const StructNode& n) { largest = std::max(largest, n.data().ShowIndex.DE); });
    return largest;
}

// Kinds other than BLOCK and circuits are left untouched, and a new BLOCK gets no row on any
// block, only a number.
void noteAdded(StructTree& tree, StructNode& added) {
    auto& item = added.data();
    if (item.Type == kind::Block) {
        const StructNode* parent = added.parent();
        // Only the direct parent counts here, unlike circuits, which look up through any depth to
        // their nearest BLOCK.
        if (parent && hasProtocol(*parent)) {
            item.de();
            item.Created.DE = true;
            // One past the largest number in the tree, so it collides with none: with 12 the
            // largest, the new item gets 13.
            item.ShowIndex.DE = largestShowIndex(tree) + 1;
        }
        return;
    }
    if (!isCircuit(item.Type)) return;
    StructNode* block = nearestBlock(added);
    if (!block || !hasProtocol(*block)) return;
    item.ShowIndex.DE = largestShowIndex(tree) + 1;
    DeBlockRow row;
    row.Values[0] = item.Name;
    row.ShowIndex = item.ShowIndex.DE;
    // The row starts with the item's name and its new number, which is the only link between row
    // and circuit.
    block->data().de().Page2Rows.push_back(std::move(row));
}

// Acts only when the deleted item is itself a circuit; a deleted BLOCK or room leaves every row as
// it is.
void noteDeleting(StructNode& deleted) {
    if (!isCircuit(deleted.data().Type)) return;
    StructNode* block = nearestBlock(deleted);
    if (!block || !hasProtocol(*block) || !block->data().DE) return;
    std::vector<int32_t> gone;
    deleted.forEach([&](StructNode& n) {
        // Circuits inside a nested BLOCK belong to that block's rows, so only those whose nearest
        // BLOCK is the deleted item's block are collected.
        if (isCircuit(n.data().Type) && nearestBlock(n) == block && n.data().ShowIndex.DE != 0) {
            gone.push_back(n.data().ShowIndex.DE);
        }
    });
    auto& rows = block->data().DE->Page2Rows;
    std::erase_if(rows, [&](const DeBlockRow& r) {
        return std::find(gone.begin(), gone.end(), r.ShowIndex) != gone.end();
    });
}

void renumber(StructTree& tree) {
    // Example: an item numbered 9 now standing at position 3 maps 9 to 3, and every row carrying 9
    // becomes 3.
    std::map<int32_t, int32_t> renamed;  // old number -> new number, for numbers held by one item
    std::map<int32_t, int> holders;
    int32_t position = 0;
    tree.top().forEach([&](StructNode& n) {
        const int32_t old = n.data().ShowIndex.DE;
        // The top node and unnumbered items are not recorded. A number held by two items gets
        // holders 2, and rows carrying it keep their old value.
        if (old != 0 && n.parent()) {
            ++holders[old];
            renamed[old] = position;
        }
        // Every node is renumbered, the top node to 0.
        n.data().ShowIndex.DE = position++;
    });
    tree.top().forEach([&](StructNode& n) {
        if (!n.data().DE) return;
        for (auto& row : n.data().DE->Page2Rows) {
            auto it = renamed.find(row.ShowIndex);
            // Rows whose number no item held are left as they were.
            if (it != renamed.end() && holders[row.ShowIndex] == 1) row.ShowIndex = it->second;
        }
    });
}

namespace {
std::vector<StructNode*> protocolBlocks(StructNode& object) {
    std::vector<StructNode*> blocks;
    object.forEach([&](StructNode& n) {
        if (n.data().Type == kind::Block && hasProtocol(n)) blocks.push_back(&n);
    });
    return blocks;
}
}  // namespace

void refreshObjects(const std::vector<StructNode*>& objects) {
    std::vector<StructNode*> blocks;
    for (StructNode* o : objects) {
        // Null entries and objects without protocol data are skipped; blocks reached twice are
        // kept once.
        if (!o || !hasProtocol(*o)) continue;
        for (StructNode* b : protocolBlocks(*o)) {
            if (std::find(blocks.begin(), blocks.end(), b) == blocks.end()) blocks.push_back(b);
        }
    }
    // Every row of the blocks concerned, by the number of the item it describes.
    std::map<int32_t, DeBlockRow> pool;
    for (StructNode* b : blocks) {
        if (!b->data().DE) continue;
        for (const auto& r : b->data().DE->Page2Rows) {
            // emplace keeps the first row seen for a number, so a duplicate number in a later
            // block does not replace it.
            if (r.ShowIndex != 0) pool.emplace(r.ShowIndex, r);
        }
    }
    std::map<StructNode*, std::vector<DeBlockRow>> rebuilt;
    for (StructNode* b : blocks) {
        auto& rows = rebuilt[b];
        // The block's own row, when one carries its number, comes first and takes the block's
        // current name.
        const int32_t own = b->data().ShowIndex.DE;
        if (own != 0) {
            auto it = pool.find(own);
            if (it != pool.end()) {
                it->second.Values[0] = b->data().Name;
                rows.push_back(it->second);
                pool.erase(it);
            }
        }
        // Circuits are taken in tree order. One that moved here from another block in the set
        // takes its row out of the pool, so that block does not keep it among its leftovers.
        b->forEach([&](StructNode& n) {
            if (&n == b || !isCircuit(n.data().Type) || nearestBlock(n) != b) return;
            const int32_t number = n.data().ShowIndex.DE;
            DeBlockRow row;
            // A circuit numbered 0 never matches a pooled row and gets a fresh empty row.
            auto it = number != 0 ? pool.find(number) : pool.end();
            if (it != pool.end()) {
                row = it->second;
                pool.erase(it);
            }
            row.Values[0] = n.data().Name;
            row.ShowIndex = number;
            rows.push_back(std::move(row));
        });
    }
    // Rows whose item is nowhere below these blocks stay where they were.
    for (StructNode* b : blocks) {
        auto& rows = rebuilt[b];
        // The old list is still in place here, since the rebuilt rows are assigned only after it
        // is read.
        if (b->data().DE) {
            for (const auto& r : b->data().DE->Page2Rows) {
                if (r.ShowIndex == 0 || pool.count(r.ShowIndex)) rows.push_back(r);
            }
        }
        b->data().de().Page2Rows = std::move(rows);
    }
}

StructNode* replayBlock(StructNode* formerParent) {
    if (!formerParent) return nullptr;
    // Unlike nearestBlock, the former parent itself counts when it is a BLOCK.
    StructNode* block = formerParent->data().Type == kind::Block ? formerParent : nearestBlock(*formerParent);
    return (block && hasProtocol(*block)) ? block : nullptr;
}

}  // namespace kor::app::de
