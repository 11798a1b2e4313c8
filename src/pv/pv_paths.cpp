/*
 * Resolves the PV folder and the private database workbook from their settings. An empty setting
 * falls back to the user's data folder, so the database's default path follows a PV folder the
 * user chose.
 */
#include "pv/pv_paths.h"

#include <string>

namespace kor::pv {

std::filesystem::path PvFolder(const core::Settings& settings, const std::filesystem::path& userDataFolder) {
    const std::string chosen = settings.text(kPvFolderSetting);
    if (!chosen.empty()) return chosen;
    return userDataFolder / "PV";
}

std::filesystem::path PrivateDbPath(const core::Settings& settings, const std::filesystem::path& userDataFolder) {
    const std::string chosen = settings.text(kPrivateDbSetting);
    if (!chosen.empty()) return chosen;
    return PvFolder(settings, userDataFolder) / "Privat DB.xls";
}

}  // namespace kor::pv
