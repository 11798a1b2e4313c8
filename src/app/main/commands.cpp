/*
 * Looks up rows of the command and add-item tables by a linear scan of the compile-time arrays.
 */
#include "app/main/commands.h"

namespace kor::app {

const CommandSpec& commandSpec(Cmd id) {
    for (const auto& c : kCommands) {
        if (c.id == id) return c;
    }
    return kCommands.front();
}

const CommandSpec* commandByTag(int buttonTag) {
    // Many rows carry tag::None, so without this check tag 0 would answer with the FileClose row.
    if (buttonTag == tag::None || buttonTag == tag::Separator) return nullptr;
    for (const auto& c : kCommands) {
        if (c.buttonTag == buttonTag) return &c;
    }
    return nullptr;
}

const AddItemSpec* addItemSpec(int32_t kind) {
    for (const auto& a : kAddItems) {
        if (a.kind == kind) return &a;
    }
    return nullptr;
}

}  // namespace kor::app
