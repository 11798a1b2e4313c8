#pragma once
// Where the PV tools keep their files. Both places are settings, by default in the folder "PV"
// of the user's data folder: the private module database workbook and the folder the PV
// analysis writes its tables into.

#include <filesystem>

#include "core/settings.h"

namespace kor::pv {

inline constexpr const char* kPrivateDbSetting = "PvPrivateDb";
inline constexpr const char* kPvFolderSetting = "PvFolder";

// The setting "PvFolder", else userDataFolder/PV.
std::filesystem::path PvFolder(const core::Settings& settings, const std::filesystem::path& userDataFolder);
// The setting "PvPrivateDb", else "Privat DB.xls" in the PV folder.
std::filesystem::path PrivateDbPath(const core::Settings& settings, const std::filesystem::path& userDataFolder);

}  // namespace kor::pv
