#include "app/instrument/download_runner.h"

#include <QFileInfo>
#include <QMdiArea>
#include <memory>

#include "app/common/data_paths.h"
#include "app/common/prompter.h"
#include "app/instrument/instrument_session.h"
#include "app/instrument/transfer_window.h"
#include "app/main/main_form.h"
#include "app/project/child_form.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {

using kor::instrument::DownloadStatus;

// The download and send commands stay disabled while the port belongs to a transfer.
class PortInUse {
public:
    explicit PortInUse(TfrmMainForm& main) : main_(main) { main_.setPortOpen(true); }
    ~PortInUse() { main_.setPortOpen(false); }
    PortInUse(const PortInUse&) = delete;
    PortInUse& operator=(const PortInUse&) = delete;

private:
    TfrmMainForm& main_;
};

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
        outcome = kor::instrument::DownloadFromInstrument(session.link(), session.selection(), context);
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
    const QString file = pathText(outcome.file);
    const QString name = QString::fromStdString(outcome.windowName);
    std::unique_ptr<TfrmChildForm> owned(main.makeForm());
    TfrmChildForm* form = owned.get();
    if (!form->openFile(file, true)) {
        std::string message = kor::text::Text("msgOpenFailed_35") + "\n" + file.toStdString();
        if (!form->lastReadError().isEmpty()) message += "\n" + form->lastReadError().toStdString();
        owned.reset();
        prompter().info(message);
        main.refreshCommands();
        return nullptr;
    }
    kor::core::Project& project = form->project();
    if (outcome.project) project.instrument = outcome.project->instrument;
    // The window stands for the download until it is saved: Save asks for a name.
    project.filePath = outcome.windowName;
    project.hasFile = false;
    form->setWindowTitle(name);
    form->addAuxiliaryFile(file);

    // From here the sub-window owns the form.
    main.showProjectWindow(main.addProjectWindow(owned.release(), name));
    form->refreshViews();
    main.refreshCommands();
    main.refreshAddItems(form->selectedKind());
    if (form->newFunctionFound()) informKey("msgNewFunct_35");
    return form;
}

}  // namespace kor::app
