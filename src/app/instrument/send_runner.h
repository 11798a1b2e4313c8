#pragma once
// The Send Structure command: writes the structure of the active project window into the
// instrument on the main window's link.

#include "instrument/send_structure.h"

namespace kor::app {

class TfrmMainForm;

// Runs the whole send; the user has been told the outcome when it returns. Without an open
// project window nothing happens.
kor::instrument::SendOutcome runSendStructure(TfrmMainForm& main);

}  // namespace kor::app
