#pragma once
// Sending the structure of a project to the instrument, so that the measurements taken on site
// are stored under the right object, block or fuse. Identifier-based instruments (group 2) are
// given each item in a multi-line request and answer with the identifier they assigned;
// level-numbered instruments (group 3) get one line per item naming its position by level
// numbers and its kind by a wire type.

#include <string>

#include "core/project.h"
#include "instrument/link.h"
#include "instrument/models.h"

namespace kor::instrument {

enum class SendStatus {
    Sent,          // every item was accepted
    NotSent,       // nothing was sent: refused by a check, by the user, or the model takes no structure
    NotConnected,  // no instrument, the wrong one, or the port could not be opened
    Incomplete,    // the send began but did not finish: failure, full memory, rejected items, Cancel
};

struct SendOutcome {
    SendStatus status = SendStatus::NotConnected;
    std::string key;      // the model sent to
    int items = 0;        // items the send was to write
    int accepted = 0;     // items the instrument accepted
    int rejected = 0;     // items given up after repeated error statuses
    bool deleted = false; // the instrument's stored structure was deleted first
    bool memoryFull = false;
    bool cancelled = false;
    // Measurements the instrument held when it was to delete its structure (they go with it).
    int storedMeasurements = 0;
    // Nothing was sent because the user wants to download those measurements first.
    bool downloadFirst = false;
};

// The send action on the project of the active window. Messages and the questions go through the
// link's prompter: first whether the stored structure is deleted, then, when the instrument holds
// measurements (deleted with it), whether to download them first (Yes: nothing is sent and
// downloadFirst is set; No: they are deleted); the conversation is always ended and the progress window hidden
// when this returns. The project is not changed: the instrument's identifiers and the send numbers
// live only for the send.
SendOutcome SendStructureToInstrument(Link& link, ModelSelection& selection, const core::Project& project);

}  // namespace kor::instrument
