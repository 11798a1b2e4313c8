/*
 * Gives the PV module dialog its Receive and Send callbacks, each a single conversation on the
 * main window's session with the port marked busy.
 */
#include "app/instrument/pv_module_transfers.h"

#include <optional>
#include <string>
#include <vector>

#include "app/instrument/instrument_session.h"
#include "app/instrument/port_in_use.h"
#include "app/instrument/transfer_window.h"
#include "app/main/main_form.h"
#include "app/pv/pv_modules_dialog.h"
#include "instrument/pv_transfer.h"
#include "pv/pv_module.h"

namespace kor::app {

namespace {

// Runs one conversation with the port marked busy and the progress window put away after it.
template <class Transfer>
auto converse(TfrmMainForm& main, Transfer transfer) {
    InstrumentSession& session = InstrumentSession::of(main);
    PortInUse busy(main);
    session.prepareConversation();
    // The result is kept while the progress window is hidden and its cancel flag cleared; the port
    // is marked free as converse returns.
    auto result = transfer(session);
    session.progressWindow().hide();
    session.progressWindow().clearCancel();
    return result;
}

}  // namespace

void connectPvModuleTransfers(TfrmPVModuls& dialog, TfrmMainForm& main) {
    dialog.setTransfers(
        [&main]() -> std::optional<std::vector<kor::pv::TPV_Modul>> {
            const kor::instrument::PvReceived received = converse(main, [](InstrumentSession& session) {
                return kor::instrument::ReceivePvModules(session.link(), session.selection());
            });
            // The transfer has told the user why it failed.
            if (received.status != kor::instrument::PvStatus::Done) return std::nullopt;
            std::vector<kor::pv::TPV_Modul> modules;
            for (const std::string& record : received.records) {
                // Records that give no module are skipped, so fewer modules than records can come
                // back.
                if (auto module = kor::pv::ModuleFromInstrumentRecord(record)) modules.push_back(std::move(*module));
            }
            return modules;
        },
        [&main](const std::vector<kor::pv::TPV_Modul>& modules) {
            std::vector<std::string> lines;
            lines.reserve(modules.size());
            for (const kor::pv::TPV_Modul& module : modules) lines.push_back(kor::pv::InstrumentModuleLine(module));
            const kor::instrument::PvStatus status = converse(main, [&lines](InstrumentSession& session) {
                return kor::instrument::SendPvModules(session.link(), session.selection(), lines);
            });
            // The dialog learns only whether the send was Done.
            return status == kor::instrument::PvStatus::Done;
        });
}

}  // namespace kor::app
