/*
 * Renumbers a subtree from a counter the caller owns, incremented before each node: a counter at 7
 * gives three nodes 8, 9, 10 and ends at 10.
 */
#include "core/item_ids.h"

namespace kor::core {

int32_t assignNewIds(StructNode& subtreeRoot, int32_t& idCounter) {
    int32_t count = 0;
    subtreeRoot.forEach([&](StructNode& n) {
        n.data().ID = ++idCounter;
        ++count;
    });
    return count;
}

}  // namespace kor::core
