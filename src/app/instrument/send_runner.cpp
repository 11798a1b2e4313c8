/*
 * Sends the active project's structure to the instrument over the session and, when the user
 * asked, downloads the instrument's measurements afterwards.
 */
#include "app/instrument/send_runner.h"

#include "app/instrument/download_runner.h"
#include "app/instrument/instrument_session.h"
#include "app/instrument/port_in_use.h"
#include "app/instrument/transfer_window.h"
#include "app/main/main_form.h"
#include "app/project/child_form.h"

namespace kor::app {

kor::instrument::SendOutcome runSendStructure(TfrmMainForm& main) {
    kor::instrument::SendOutcome outcome;
    TfrmChildForm* form = main.activeProject();
    // No active project: the default outcome, with no conversation.
    if (form == nullptr) return outcome;
    InstrumentSession& session = InstrumentSession::of(main);
    main.refreshCommands();
    {
        PortInUse busy(main);
        session.prepareConversation();
        outcome = kor::instrument::SendStructureToInstrument(session.link(), session.selection(), form->project());
        session.progressWindow().hide();
        session.progressWindow().clearCancel();
        // Also drops the wait cursor the send may have left on.
        session.progressWindow().setBusy(false);
    }
    // The user chose to download the instrument's measurements before they are deleted.
    if (outcome.downloadFirst) runDownload(main);
    return outcome;
}

}  // namespace kor::app
