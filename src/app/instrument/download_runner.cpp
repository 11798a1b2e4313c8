#include "app/instrument/download_runner.h"

#include <QFileInfo>
#include <QMdiArea>
#include <memory>

#include "app/common/data_paths.h"
#include "app/common/prompter.h"
#include "app/instrument/instrument_session.h"
#include "app/instrument/port_in_use.h"
#include "app/instrument/transfer_window.h"
#include "app/instrument/whatever_answers.h"
#include "app/main/converted_project.h"
#include "app/main/main_form.h"
#include "app/project/child_form.h"

namespace kor::app {

namespace {

using kor::instrument::DownloadOutcome;
using kor::instrument::DownloadStatus;

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

TfrmChildForm* runDownload(TfrmMainForm& main) {
    InstrumentSession& session = InstrumentSession::of(main);
    main.refreshCommands();
    kor::instrument::DownloadOutcome outcome;
    {
        PortInUse busy(main);
        session.prepareConversation();
        kor::instrument::DownloadContext context;
        context.resultsFolder = resultsDir().toStdString();
        context.downloadCounter = session.downloadCounter();
        // The project window reads the file again with the results library's preparation; the
        // check here only has to find out whether the file can be read at all.
        reachWhateverAnswers(session, [&](kor::instrument::ModelSelection& model) {
            outcome = kor::instrument::DownloadFromInstrument(session.link(), model, context);
            return outcome.status == DownloadStatus::NotConnected;
        });
        session.downloadCounter() = context.downloadCounter;
        session.progressWindow().hide();
        session.progressWindow().clearCancel();
        session.progressWindow().setBusy(false);
    }
    switch (outcome.status) {
        case DownloadStatus::Done:
            return outcome.project ? openDownloadedProject(main, outcome) : nullptr;
        case DownloadStatus::OlderInstrument:
            // The binary instruments' transfer is not part of this build.
            informKey("msgNotAvailable_35");
            return nullptr;
        default:
            // Everything else has been told to the user where it happened.
            return nullptr;
    }
}

TfrmChildForm* openDownloadedProject(TfrmMainForm& main, const kor::instrument::DownloadOutcome& outcome) {
    const QString name = QString::fromStdString(outcome.windowName);
    return openConvertedProject(main, {pathText(outcome.file), name, outcome.windowName,
                                       outcome.project ? &outcome.project->instrument : nullptr});
}

}  // namespace kor::app
