#include "core/item_names.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kor::core {

namespace {
// The remainder as a non-negative number; 0 when it is empty, holds anything but digits,
// or does not fit an int32 (as a number text that fails to convert).
int64_t remainderNumber(std::string_view rest) {
    if (rest.empty()) return 0;
    int64_t n = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
        if (n > std::numeric_limits<int32_t>::max()) return 0;
    }
    return n;
}
}  // namespace

std::string nextItemName(std::string_view base, const StructNode* parent) {
    int64_t largest = 0;
    if (parent) {
        for (const auto& child : parent->children()) {
            const std::string_view name = child->data().Name;
            if (name.substr(0, base.size()) != base) continue;
            largest = std::max(largest, remainderNumber(name.substr(base.size())));
        }
    }
    return std::string(base) + std::to_string(largest + 1);
}

}  // namespace kor::core
