#pragma once
// Building the installation trees the kor-cli tests write as project files.

#include <initializer_list>
#include <string>

#include "core/item_kind.h"
#include "core/tree.h"

namespace kor::testing {

// Adds an item of the kind below parent; with records, also one measurement below it that holds
// them (its function records, in order).
inline core::StructNode* addItem(core::StructNode& parent, int32_t type, const std::string& name,
                                 std::initializer_list<const char*> records = {}) {
    core::TStructItemData d;
    d.Type = type;
    d.Name = name;
    auto* node = parent.addChild(std::move(d));
    if (records.size() > 0) {
        core::TStructItemData m;
        m.Type = core::kind::Measurement;
        m.Name = "M";
        for (const char* r : records) m.FP_String.push_back(r);
        node->addChild(std::move(m));
    }
    return node;
}

}  // namespace kor::testing
