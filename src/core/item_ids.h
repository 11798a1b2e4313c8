#pragma once
// Identifiers of items. The project writer renumbers in tree order when saving; copies that
// arrive from another project take fresh identifiers from the target's counter.

#include <cstdint>

#include "core/project.h"
#include "core/tree.h"

namespace kor::core {

// Gives every item of the subtree (its root first, then in tree order) the next value of the
// counter; returns the number of items renumbered.
int32_t assignNewIds(StructNode& subtreeRoot, int32_t& idCounter);
inline int32_t assignNewIds(StructNode& subtreeRoot, Project& project) {
    return assignNewIds(subtreeRoot, project.idCounter);
}

}  // namespace kor::core
