#include "app/instrument/download_runner.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QMdiArea>
#include <memory>

#include "app/common/data_paths.h"
#include "app/common/prompter.h"
#include "app/instrument/instrument_session.h"
#include "app/instrument/port_in_use.h"
#include "app/instrument/transfer_window.h"
#include "app/main/converted_project.h"
#include "app/main/main_form.h"
#include "app/project/child_form.h"
#include "core/settings.h"
#include "instrument/identification.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {

using kor::instrument::DownloadOutcome;
using kor::instrument::DownloadStatus;

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Holds back the message that no instrument answered, while the configured model is tried first:
// another model may be on the line, and then the user is told about that one instead.
class ConnectFailureHold final : public kor::core::Prompter {
public:
    ConnectFailureHold() : forward_(prompter()), failure_(kor::text::Text("msgConnectError_35")) {}

    void info(const std::string& text) override {
        if (text == failure_) {
            held_ = true;
        } else {
            forward_.info(text);
        }
    }
    kor::core::Answer question(const std::string& text, const std::string& caption, kor::core::Buttons buttons) override {
        return forward_.question(text, caption, buttons);
    }
    bool held() const { return held_; }

private:
    kor::core::Prompter& forward_;
    std::string failure_;
    bool held_ = false;
};

// The configured model is the first guess. When it does not answer, whatever answers on the line
// is identified and downloaded in its own dialect; the configured model stays as it was.
DownloadOutcome downloadFromWhatAnswers(InstrumentSession& session, kor::instrument::DownloadContext& context) {
    kor::instrument::Link& link = session.link();
    kor::instrument::ModelSelection& configured = session.selection();
    if (configured.checkedKey() == kor::instrument::kAutoFindKey) {
        // Auto Find identifies before every transfer anyway.
        return kor::instrument::DownloadFromInstrument(link, configured, context);
    }
    DownloadOutcome outcome;
    bool noAnswer = false;
    session.line().resetReceived();
    {
        ConnectFailureHold hold;
        PrompterOverride holding(hold);
        outcome = kor::instrument::DownloadFromInstrument(link, configured, context);
        noAnswer = hold.held();
    }
    if (!noAnswer) return outcome;
    // A line that stayed silent has no instrument: no need to ask it in other dialects.
    if (outcome.status == DownloadStatus::NotConnected && session.line().received() > 0) {
        const kor::instrument::AnsweringInstrument answering = kor::instrument::IdentifyAnsweringInstrument(link);
        if (!answering.key.empty() && answering.key != configured.checkedKey()) {
            kor::core::MemorySettings scratch;
            kor::instrument::ModelSelection identified(scratch);
            identified.SelectModel(answering.key);
            return kor::instrument::DownloadFromInstrument(link, identified, context);
        }
        if (answering.key.empty() && !answering.modelName.empty()) {
            const QString text = QString::fromStdString(kor::text::Text("msgInstrumentNotServed_70"));
            prompter().info(text.arg(QString::fromStdString(answering.modelName)).toStdString());
            return outcome;
        }
    }
    informKey("msgConnectError_35");
    return outcome;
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
        outcome = downloadFromWhatAnswers(session, context);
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
