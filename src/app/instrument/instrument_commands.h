#pragma once
// The main window's instrument commands that this part carries out.

namespace kor::app {

class TfrmMainForm;

// Instrument > Download and the Download button.
void runDownloadCommand(TfrmMainForm& main);
// Instrument > Download into this project: the download goes into the active project window.
void runDownloadIntoCommand(TfrmMainForm& main);
// Instrument > Send Structure and the Send button.
void runSendCommand(TfrmMainForm& main);
// True when the instrument identified last on the link is one that keeps PV modules.
bool pvInstrumentIdentified(const TfrmMainForm& main);
// Config > COM Port: the port dialog; on OK it stores its choice and the commands are refreshed.
void runPortCommand(TfrmMainForm& main);

}  // namespace kor::app
