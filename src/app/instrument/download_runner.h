#pragma once
// The Download command: reads the instrument into a download file in the user's "Results"
// folder and opens that file as a new project window, which keeps the name "DownLoad" n until
// the user saves it under a name of their own.

#include "instrument/download.h"

namespace kor::app {

class TfrmChildForm;
class TfrmMainForm;

// Runs the whole download on the main window's link; the new project window, or nullptr when
// nothing was downloaded (the user has been told why).
TfrmChildForm* runDownload(TfrmMainForm& main);

// Runs the whole download into the active project window: what the project holds already is
// skipped, the rest is added as one step that Undo takes back, and a message says how many
// measurements were added and how many were there. Adding to a completed object is asked first;
// when the user keeps it as it was, the download opens in a window of its own instead. True when
// something was added.
bool runDownloadInto(TfrmMainForm& main);

// Opens a finished download as a new project window of the main window.
TfrmChildForm* openDownloadedProject(TfrmMainForm& main, const kor::instrument::DownloadOutcome& outcome);

}  // namespace kor::app
