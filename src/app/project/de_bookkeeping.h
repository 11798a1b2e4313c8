#pragma once
// Keeps the ZVEH protocol data of the structure in step with tree edits: numbering of new
// circuits, the circuit rows (page 2) of the distribution blocks, and renumbering after moves.

#include <functional>
#include <vector>

#include "core/tree.h"

namespace kor::app::de {

bool hasProtocol(const kor::core::StructNode& node);
// Fuses, RCDs and connections: the items that have a row on their block's page 2.
bool isCircuit(int32_t kind);
// The nearest BLOCK above node (node itself not counted); null when there is none.
kor::core::StructNode* nearestBlock(const kor::core::StructNode& node);
int32_t largestShowIndex(const kor::core::StructTree& tree);

// A new item stands in the tree: a BLOCK under an item with protocol data gets protocol data and
// a number; a circuit whose block has protocol data gets a number and a row on that block.
void noteAdded(kor::core::StructTree& tree, kor::core::StructNode& added);
// The circuits of a subtree about to be deleted lose their rows on the deleted item's block.
void noteDeleting(kor::core::StructNode& deleted);
// Every item's number becomes its position in tree order (top node 0); rows follow their items.
void renumber(kor::core::StructTree& tree);
// Rebuilds the circuit rows of the protocol blocks under the given objects: each circuit keeps
// its row (wherever it stood before), moved circuits take theirs along, new ones get one,
// rows name their item's current name. Objects without protocol data are left alone.
void refreshObjects(const std::vector<kor::core::StructNode*>& objects);

// The block into whose protocol a removed measurement's results are played back: the former
// parent when it is a BLOCK, else the parent's nearest BLOCK; null without one or without data.
kor::core::StructNode* replayBlock(kor::core::StructNode* formerParent);

}  // namespace kor::app::de
