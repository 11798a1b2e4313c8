/*
 * Holds the instrument's modules and the private database's modules, and edits the instrument
 * list. Every edit leaves instrumentRow at -1 or at a valid index into `instrument`. Each method
 * checks its can… predicate first and does nothing when it is false.
 */
#include "pv/module_lists.h"

#include <utility>

namespace kor::pv {

void ModuleLists::reset(std::vector<TPV_Modul> privateModules) {
    privateDb = std::move(privateModules);
    instrument.clear();
    instrumentRow = -1;
}

void ModuleLists::setInstrument(std::vector<TPV_Modul> modules) {
    instrument.clear();
    for (TPV_Modul& m : modules) {
        // A received module without transfer text is dropped. Modules beyond kInstrumentModules
        // are dropped without notice.
        if (!m.Transfer.empty() && instrument.size() < kInstrumentModules) instrument.push_back(std::move(m));
    }
    instrumentRow = instrument.empty() ? -1 : 0;
}

int ModuleLists::copyToInstrument(const std::vector<int>& privateRows) {
    int appended = 0;
    for (const int row : privateRows) {
        if (instrument.size() >= kInstrumentModules) break;
        // A row outside the private list is skipped and is not counted.
        if (row < 0 || static_cast<size_t>(row) >= privateDb.size()) continue;
        instrument.push_back(privateDb[static_cast<size_t>(row)]);
        ++appended;
    }
    // When nothing was appended, the selection is left where it was.
    if (appended > 0) instrumentRow = static_cast<int>(instrument.size()) - 1;
    return appended;
}

void ModuleLists::moveUp() {
    if (!canMoveUp()) return;
    const auto row = static_cast<size_t>(instrumentRow);
    std::swap(instrument[row], instrument[row - 1]);
    --instrumentRow;
}

void ModuleLists::moveDown() {
    if (!canMoveDown()) return;
    const auto row = static_cast<size_t>(instrumentRow);
    std::swap(instrument[row], instrument[row + 1]);
    ++instrumentRow;
}

void ModuleLists::remove() {
    if (!canRemove()) return;
    instrument.erase(instrument.begin() + instrumentRow);
    // With three rows and row 2 selected, removing it leaves two rows and selects row 1. Removing
    // the only row leaves -1.
    if (static_cast<size_t>(instrumentRow) >= instrument.size()) instrumentRow = static_cast<int>(instrument.size()) - 1;
}

// Copying needs only room in the instrument list and a non-empty private list, not a selected
// private row.
bool ModuleLists::canCopy() const { return instrument.size() < kInstrumentModules && !privateDb.empty(); }

bool ModuleLists::hasSelection() const {
    return instrumentRow >= 0 && static_cast<size_t>(instrumentRow) < instrument.size();
}

bool ModuleLists::canMoveUp() const { return hasSelection() && instrumentRow > 0; }

bool ModuleLists::canMoveDown() const {
    return hasSelection() && static_cast<size_t>(instrumentRow) + 1 < instrument.size();
}

}  // namespace kor::pv
