#pragma once
// The PV module list of the two PV testers (QT 207, QT 208): reading the modules the instrument
// holds and replacing them. The transfers carry the module records as text; the module record
// itself (reading and writing that text) is the PV catalogue's (pv/pv_module.h).

#include <string>
#include <vector>

#include "instrument/link.h"
#include "instrument/models.h"

namespace kor::instrument {

// The instrument holds at most this many module types.
inline constexpr int kMaxInstrumentModules = 20;

enum class PvStatus {
    Done,
    NotAvailable,  // the selected model keeps no module list
    NotConnected,  // no instrument or not a PV tester (told to the user)
    Failed,        // the transfer broke off or was refused (told to the user)
};

struct PvReceived {
    PvStatus status = PvStatus::NotConnected;
    // The record line of each module that arrived intact (UTF-8), in the instrument's order ("M;...").
    std::vector<std::string> records;
    int announced = 0;   // modules the instrument reported
    int corrupted = 0;   // modules given up as corrupted
    std::vector<std::string> corruptedWhich;  // their numbers, as messages name them
};

// "MNM", then "MM1;" k for every module; broken records are asked for again, a silent line is
// reopened. Shows "msgSuccesExec_35", how many modules were left out as corrupted (the status is
// Done with what arrived), or the reason it failed.
PvReceived ReceivePvModules(Link& link, ModelSelection& selection);

// "MCP", then "MAM;" k and the module line (pv::InstrumentModuleLine, UTF-8) for each module.
PvStatus SendPvModules(Link& link, ModelSelection& selection, const std::vector<std::string>& moduleLines);

}  // namespace kor::instrument
