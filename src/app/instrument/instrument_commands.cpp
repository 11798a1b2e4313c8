/*
 * Entry points for the instrument menu commands: download, download into the active project, send,
 * and the port dialog, each working on the main window's instrument session. The runners' return
 * values are dropped here.
 */
#include "app/instrument/instrument_commands.h"

#include "app/common/prompter.h"
#include "app/instrument/com_port_dialog.h"
#include "app/instrument/download_runner.h"
#include "app/instrument/instrument_session.h"
#include "app/instrument/send_runner.h"
#include "app/main/main_form.h"
#include "app/main/model_table.h"
#include "instrument/identification.h"
#include "platform/serial_port.h"

namespace kor::app {

void runDownloadCommand(TfrmMainForm& main) {
    runDownload(main);
}

void runDownloadIntoCommand(TfrmMainForm& main) {
    runDownloadInto(main);
}

void runSendCommand(TfrmMainForm& main) {
    runSendStructure(main);
}

bool pvInstrumentIdentified(const TfrmMainForm& main) {
    const InstrumentSession* session = InstrumentSession::find(main);
    if (session == nullptr) return false;
    // True only when a session exists and its identified model name maps, under the port-search
    // mapping, to a key listed among the PV module models.
    const auto* mapping = kor::instrument::MapModelName(session->identity().ModelName, kor::instrument::MappingUse::PortSearch);
    return mapping != nullptr && listed(kPvModuleModels, mapping->key);
}

void runPortCommand(TfrmMainForm& main) {
    InstrumentSession& session = InstrumentSession::of(main);
    // The session's model selection is restored before the dialog opens, because its search may
    // select another model.
    session.selection().Restore();
    PortDialogContext context{main.settings(), session.selection(), session.port(),
                              session.clock(), currentPrompter(),   &kor::platform::ListSerialDevices};
    TfrmCOM_Port dialog(context, &main);
    // Commands are refreshed only after OK.
    if (dialog.exec() == QDialog::Accepted) main.refreshCommands();
}

}  // namespace kor::app
