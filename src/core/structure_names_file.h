#pragma once
// "StructureNames.ini" in the program folder: one section per kind key with the default names
// offered for that kind, and one section per settings box with the values it offers. Each
// entry is a key with an empty value; the order of the keys is the order of the list.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/ini_file.h"

namespace kor::core {

inline constexpr std::string_view kStructureNamesFile = "StructureNames.ini";

// The settings-panel boxes (by tag) and the section whose keys they offer.
struct ValueListBox {
    int tag;
    std::string_view section;
};

// clang-format off
inline constexpr std::array<ValueListBox, 9> kValueListBoxes{{
    {102, "PHASE"},
    {104, "CROSS_SECTION"},
    {105, "WIRING_TYPE"},
    {106, "INSULATION_TYPE"},
    {107, "CIRCUIT_BREAKER"},
    {108, "TRIPING_TIME"},
    {109, "RCD_TYPE"},
    {110, "NOM_CURRENT"},
    {111, "DIFF_CURRENT"},
}};
// clang-format on

// The section of a settings box's value list; empty for a tag without one.
std::string_view valueListSection(int tag);

// The keys of a section, in file order (empty when the file or the section is missing).
std::vector<std::string> readValueList(const std::filesystem::path& iniPath, std::string_view section);
std::vector<std::string> valueList(const text::IniFile& ini, std::string_view section);

// The value lists of every settings box, read once when a project window is set up.
struct SettingsValueLists {
    std::array<std::vector<std::string>, kValueListBoxes.size()> lists;

    // The list offered by the box with this tag (empty for a tag without one).
    const std::vector<std::string>& forTag(int tag) const;
};
SettingsValueLists readSettingsValueLists(const std::filesystem::path& iniPath);

}  // namespace kor::core
