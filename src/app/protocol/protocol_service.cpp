/*
 * Carries out the main window's protocol commands. The protocol window is built lazily the first
 * time the protocol layout loads, and window_ stays null until then. run wraps the whole command,
 * including typing in the modal window, in one record session of the form. It computes the pages
 * with the busy cursor shown, keeps them in pages_, shows them in the window and afterwards
 * detaches the window and refreshes the form's views. The Options dialog exists from construction
 * and sends its certificate choice to the window once that is built.
 */
#include "app/protocol/protocol_service.h"

#include <QApplication>

#include "app/common/busy_cursor.h"
#include "app/common/data_paths.h"
#include "app/common/icons.h"
#include "app/common/prompter.h"
#include "app/project/child_form.h"
#include "app/protocol/protocol_window.h"
#include "core/installation_lists.h"
#include "printing/structure_print.h"
#include "reports/protocol_commands.h"
#include "reports/protocol_print.h"
#include "text/catalogue.h"
#include "text/text_with.h"

namespace kor::app {

ProtocolService::ProtocolService(core::Settings& settings, QWidget* window)
    : QObject(window), settings_(settings), parent_(window) {
    options_ = new TfrmOptions(settings_, window);
    options_->setWindowIcon(commandIcon(QStringLiteral("kor-software")));
}

ProtocolService::~ProtocolService() = default;

// window_ doubles as the loaded flag. After a failed load nothing is built, so the next command
// tries to read the layout again. The error text replaces only the first "%1" of the catalogue
// message.
bool ProtocolService::ensureLayout() {
    if (window_) return true;
    std::string error;
    if (!reports::loadProtocolLayout(programDataDir().toStdString(), layout_, &error)) {
        std::string message = text::Text("msgProtocolLayout_70");
        if (const auto at = message.find("%1"); at != std::string::npos) message.replace(at, 2, error);
        prompter().info(message);
        return false;
    }
    window_ = new TfrmProtocols_DE(layout_, settings_, parent_);
    window_->setWindowIcon(commandIcon(QStringLiteral("kor-software")));
    // From now on each certificate picked in Options reaches the window at once, which repaints
    // its sheets.
    connect(options_, &TfrmOptions::certificateChosen, window_, &TfrmProtocols_DE::setCertificate);
    window_->setOptionsCommand([this] { options_->exec(); });
    return true;
}

// The session object lives until run returns, so the modal window's exec below is inside it too.
void ProtocolService::run(TfrmChildForm& form, bool create) {
    if (!ensureLayout()) return;
    // What the protocol creates and what is typed into it is one undo step of the project.
    const RecordSession session(form, QString::fromStdString(text::Text("undoProtocol_15")));
    core::Project& project = form.project();
    const reports::StructureLayoutCounter drawing = print::protocolDrawingCounter();
    reports::ProtocolRun run;
    {
        BusyCursor busy;
        if (create) {
            const core::InstallationLists lists = core::storedInstallationLists(settings_);
            const bool load = settings_.boolean(reports::kSettingLoadTexts, false);
            const reports::FillContext fill{&project.instrument, &lists, load ? &settings_ : nullptr};
            // The question must not wait behind the busy cursor.
            QApplication::restoreOverrideCursor();
            // The prompter is handed in so that createProtocol can ask its question while the
            // normal cursor is shown. The wait cursor is set again for the rest of the busy scope.
            run = reports::createProtocol(project, form.selectedNode(), fill, drawing, &prompter());
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            run = reports::previewProtocol(project, form.selectedNode(), drawing);
        }
    }
    // The form selects the protocol's object even when the run stops short of showing any page.
    if (run.object) form.selectNode(run.object);
    if (run.outcome != reports::ProtocolOutcome::Ready) return;
    if (create) form.setModified(true);
    // The pages live in this object, not in the window, so the list the window holds a reference
    // to stays valid for the whole exec.
    pages_ = std::move(run.pages);
    if (pages_.leftOut > 0) prompter().info(reports::pagesLeftOutMessage(pages_));
    // Each edit typed into the window marks the form modified through this callback. The callback
    // captures the form by reference, which is why forget must follow the exec.
    window_->open(project, pages_, [&form] { form.setModified(true); });
    if (openWindow_) {
        window_->exec();
        // forget drops the window's pointers to the project, the pages and the callback before the
        // form refreshes its views.
        window_->forget();
        form.refreshViews();
    }
}

// The layout is loaded first so that the window can already receive the certificate choice. The
// dialog still opens when that load fails.
void ProtocolService::showOptions() {
    ensureLayout();
    options_->exec();
}

}  // namespace kor::app
