#pragma once
// The two lists of the PV module dialog and their editing rules, apart from any window: the
// instrument's modules (at most 20, in the instrument's order) and the modules of the private
// database, each with its selected row (-1: none).

#include <vector>

#include "pv/pv_module.h"

namespace kor::pv {

class ModuleLists {
public:
    std::vector<TPV_Modul> instrument;
    std::vector<TPV_Modul> privateDb;
    int instrumentRow = -1;

    // Fresh lists as the dialog shows them: the private database read, the instrument list empty.
    void reset(std::vector<TPV_Modul> privateModules);
    // Replaces the instrument list by received modules (those without transfer text left out).
    void setInstrument(std::vector<TPV_Modul> modules);

    // Appends the given private rows in order while the instrument list holds fewer than 20;
    // the selection moves to the last appended row. Returns how many were appended.
    int copyToInstrument(const std::vector<int>& privateRows);
    void moveUp();
    void moveDown();
    // The selection stays on the same row, or moves up when the last row went.
    void remove();

    bool canCopy() const;
    bool hasSelection() const;
    bool canMoveUp() const;
    bool canMoveDown() const;
    bool canRemove() const { return hasSelection(); }
};

}  // namespace kor::pv
