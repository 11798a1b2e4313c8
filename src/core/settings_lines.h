#pragma once
// Settings-panel values of an item in project files. Older readers know none of these keys and
// skip the lines as unknown; no key begins with a key that any reader of an earlier format
// matches by its first characters. Only values that differ from the defaults are written, so a
// file of an item without settings has none of these lines.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_text.h"
#include "core/item.h"

namespace kor::core {

// A text field of the settings panel; its key in the file is "Setting_" + name.
struct SettingField {
    std::string_view name;
    std::string ItemSettings::*field;
};
std::span<const SettingField> settingFields();

// The ticked entries of the item's measurement list, in ascending order.
std::vector<int> tickedMeasures(const TStructItemData& item);

enum class SettingLine {
    NotMine,    // no settings key
    Taken,      // stored in the item
    BadNumber,  // the measurement list holds something that is no entry number
};

// Reads one line of an item block into the item's settings.
SettingLine readSettingLine(std::string_view line, FileEncoding encoding, TStructItemData& item);

// The settings lines of an item (UTF-8, each ended by CR LF); nothing for default settings.
void appendSettingLines(std::string& out, const TStructItemData& item);

}  // namespace kor::core
