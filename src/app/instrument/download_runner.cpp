#include "app/instrument/download_runner.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPointer>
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
#include "text/catalogue.h"
#include "text/text_with.h"

namespace kor::app {

namespace {

using kor::instrument::DownloadOutcome;
using kor::instrument::DownloadStatus;

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The transfer itself: the download file in the "Results" folder and what it holds, or why
// there is none. True when a project arrived; everything else has been told to the user.
bool transfer(TfrmMainForm& main, DownloadOutcome& outcome) {
    InstrumentSession& session = InstrumentSession::of(main);
    main.refreshCommands();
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
            return outcome.project != nullptr;
        case DownloadStatus::OlderInstrument:
            // The binary instruments' transfer is not part of this build.
            informKey("msgNotAvailable_35");
            return false;
        default:
            return false;
    }
}

}  // namespace

TfrmChildForm* runDownload(TfrmMainForm& main) {
    DownloadOutcome outcome;
    return transfer(main, outcome) ? openDownloadedProject(main, outcome) : nullptr;
}

bool runDownloadInto(TfrmMainForm& main) {
    // The window may close while the transfer pumps messages.
    const QPointer<TfrmChildForm> form = main.activeProject();
    if (!form) return false;
    DownloadOutcome outcome;
    const bool arrived = transfer(main, outcome);
    if (!arrived || !form) {
        main.refreshCommands();
        return false;
    }
    const QString file = pathText(outcome.file);
    const auto merged = form->mergeDownloadFile(file, &outcome.project->instrument);
    if (!merged && form->mergeDeclined()) {
        // The completed object stays as it was; what arrived is not lost but opens on its own.
        TfrmChildForm* apart = openDownloadedProject(main, outcome);
        if (apart) prompter().info(kor::text::TextWith("msgDownloadKeptApart_70", {outcome.windowName}));
        main.refreshCommands();
        return false;
    }
    if (!merged) {
        prompter().info(kor::text::Text("msgOpenFailed_35") + "\n" + file.toStdString() + "\n" +
                        form->lastReadError().toStdString());
        main.refreshCommands();
        return false;
    }
    // What it held is in the window now (and in its undo step).
    QFile::remove(file);
    main.refreshCommands();
    const QString text =
        QString::fromStdString(kor::text::Text("msgDownloadInto_70")).arg(merged->added).arg(merged->alreadyThere);
    prompter().info(text.toStdString());
    return merged->added > 0;
}

TfrmChildForm* openDownloadedProject(TfrmMainForm& main, const kor::instrument::DownloadOutcome& outcome) {
    const QString name = QString::fromStdString(outcome.windowName);
    return openConvertedProject(main, {pathText(outcome.file), name, outcome.windowName,
                                       outcome.project ? &outcome.project->instrument : nullptr});
}

}  // namespace kor::app
