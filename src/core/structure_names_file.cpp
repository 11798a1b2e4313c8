/*
 * Looks up the value-list section of a settings box by tag and reads section keys from the ini
 * file, either one section on demand or every box's section at once into an array aligned with
 * kValueListBoxes.
 */
#include "core/structure_names_file.h"

namespace kor::core {

std::string_view valueListSection(int tag) {
    for (const auto& b : kValueListBoxes) {
        if (b.tag == tag) return b.section;
    }
    return {};
}

std::vector<std::string> valueList(const text::IniFile& ini, std::string_view section) {
    return ini.keys(section);
}

std::vector<std::string> readValueList(const std::filesystem::path& iniPath, std::string_view section) {
    const auto ini = text::IniFile::read(iniPath);
    return ini ? valueList(*ini, section) : std::vector<std::string>{};
}

const std::vector<std::string>& SettingsValueLists::forTag(int tag) const {
    static const std::vector<std::string> none;
    for (size_t i = 0; i < kValueListBoxes.size(); ++i) {
        if (kValueListBoxes[i].tag == tag) return lists[i];
    }
    return none;
}

SettingsValueLists readSettingsValueLists(const std::filesystem::path& iniPath) {
    SettingsValueLists out;
    const auto ini = text::IniFile::read(iniPath);
    if (!ini) return out;
    // lists[i] belongs to kValueListBoxes[i], the order forTag relies on; an unreadable file
    // leaves every list empty.
    for (size_t i = 0; i < kValueListBoxes.size(); ++i) out.lists[i] = valueList(*ini, kValueListBoxes[i].section);
    return out;
}

}  // namespace kor::core
