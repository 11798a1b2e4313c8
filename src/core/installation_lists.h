#pragma once
// The connection (equipment) and location names of the Installation dialog. The structure
// upload offers them to the instrument and the inspection protocol labels its structure
// matrix with them. Stored per user as "Connect_" + row and "Location_" + row (row from 0).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"

namespace kor::core {

inline constexpr int kConnectionRows = 22;
inline constexpr int kLocationRows = 25;

// The built-in names of grid rows 0..18 (catalogue keys).
// clang-format off
inline constexpr std::array<std::string_view, 19> kConnectionKeys{
    "Connect_1",  "Connect_2",  "Connect_3",  "Connect_4",  "Connect_5",  "Connect_6",  "Connect_7",
    "Connect_8",  "Connect_9",  "Connect_10", "Connect_11", "Connect_12", "Connect_13", "Connect_14",
    "Connect_15", "Connect_16", "Connect_17", "Connect_18", "Connect_19"};
inline constexpr std::array<std::string_view, 19> kLocationKeys{
    "Location_1",  "Location_2",  "Location_3",  "Location_4",  "Location_5",  "Location_6",  "Location_7",
    "Location_8",  "Location_9",  "Location_10", "Location_11", "Location_12", "Location_13", "Location_14",
    "Location_15", "Location_16", "Location_17", "Location_18", "Location_19"};
// clang-format on

struct InstallationLists {
    std::vector<std::string> connections;  // 22 rows
    std::vector<std::string> locations;    // 25 rows
};

// The built-in lists from the catalogue (rows 19 and beyond empty).
InstallationLists originalInstallationLists();
// The stored lists when the settings hold them ("Connect_1" present), else the built-in ones.
InstallationLists storedInstallationLists(const Settings& settings);
void storeInstallationLists(Settings& settings, const InstallationLists& lists);

}  // namespace kor::core
