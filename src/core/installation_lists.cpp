/*
 * Builds, loads and saves the two name lists, with one settings key per row.
 */
#include "core/installation_lists.h"

#include "text/catalogue.h"

namespace kor::core {

namespace {
std::string connectKey(int row) { return "Connect_" + std::to_string(row); }
std::string locationKey(int row) { return "Location_" + std::to_string(row); }
}  // namespace

InstallationLists originalInstallationLists() {
    InstallationLists lists;
    lists.connections.resize(kConnectionRows);
    lists.locations.resize(kLocationRows);
    // Only the first 19 rows get catalogue texts; the rest stay empty strings.
    for (size_t i = 0; i < kConnectionKeys.size(); ++i) lists.connections[i] = kor::text::Text(kConnectionKeys[i]);
    for (size_t i = 0; i < kLocationKeys.size(); ++i) lists.locations[i] = kor::text::Text(kLocationKeys[i]);
    return lists;
}

InstallationLists storedInstallationLists(const Settings& settings) {
    // The presence of a value for "Connect_1" alone decides whether stored lists exist; without it
    // every row comes from the catalogue.
    if (!settings.value(connectKey(1))) return originalInstallationLists();
    InstallationLists lists;
    // Stored lists are read row by row from 0, giving exactly 22 and 25 entries.
    for (int r = 0; r < kConnectionRows; ++r) lists.connections.push_back(settings.text(connectKey(r)));
    for (int r = 0; r < kLocationRows; ++r) lists.locations.push_back(settings.text(locationKey(r)));
    return lists;
}

void storeInstallationLists(Settings& settings, const InstallationLists& lists) {
    for (int r = 0; r < kConnectionRows; ++r) {
        const auto i = static_cast<size_t>(r);
        // Exactly 22 and 25 rows are written: missing entries are written empty, and entries
        // beyond those counts are dropped.
        settings.setValue(connectKey(r), i < lists.connections.size() ? lists.connections[i] : std::string());
    }
    for (int r = 0; r < kLocationRows; ++r) {
        const auto i = static_cast<size_t>(r);
        settings.setValue(locationKey(r), i < lists.locations.size() ? lists.locations[i] : std::string());
    }
}

}  // namespace kor::core
