#pragma once
// Running names of new items: the kind's default name followed by the next free number.

#include <string>
#include <string_view>

#include "core/tree.h"

namespace kor::core {

// base + (1 + the largest number N among the children of parent whose caption is base followed
// by the decimal number N). The prefix compares case-sensitively; a child whose remainder is not
// a number counts as 0. A null parent counts no children, so the result is base + "1".
// Example: children FUSE1, FUSE3, FUSEX and the base FUSE give FUSE4.
std::string nextItemName(std::string_view base, const StructNode* parent);

}  // namespace kor::core
