/*
 * Looks up rows of the kind table by code or by key with a linear scan. The accessors turn a
 * missing row into no image (-1), an empty key or no value.
 */
#include "core/item_kinds.h"

namespace kor::core {

const KindInfo* kindInfo(int32_t code) {
    for (const auto& k : kKindTable) {
        if (k.code == code) return &k;
    }
    return nullptr;
}

int kindImage(int32_t code) {
    const KindInfo* k = kindInfo(code);
    return k ? k->image : kNoImage;
}

std::string_view kindKey(int32_t code) {
    const KindInfo* k = kindInfo(code);
    return k ? k->key : std::string_view{};
}

std::string_view kindLabelKey(int32_t code) {
    const KindInfo* k = kindInfo(code);
    return k ? k->labelKey : std::string_view{};
}

std::optional<int32_t> kindFromKey(std::string_view key) {
    // An empty key is refused first, because many rows (the top node, the download-only kinds, the
    // AN kinds) carry an empty key and would otherwise match.
    if (key.empty()) return std::nullopt;
    for (const auto& k : kKindTable) {
        if (k.key == key) return k.code;
    }
    return std::nullopt;
}

bool isKnownKind(int32_t code) {
    return kindInfo(code) != nullptr;
}

}  // namespace kor::core
