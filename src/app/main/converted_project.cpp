#include "app/main/converted_project.h"

#include <QFile>
#include <QHash>
#include <QMdiArea>
#include <memory>

#include "app/common/prompter.h"
#include "app/main/main_form.h"
#include "app/project/child_form.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {

// The converted file of each window that stands for a conversion (the window closing without a
// save deletes it itself).
QHash<const TfrmChildForm*, QString>& convertedFiles() {
    static QHash<const TfrmChildForm*, QString> files;
    return files;
}

}  // namespace

void removeConvertedFile(const TfrmChildForm* form) {
    const QString file = convertedFiles().take(form);
    if (!file.isEmpty() && QFile::exists(file)) QFile::remove(file);
}

TfrmChildForm* openConvertedProject(TfrmMainForm& main, const ConvertedFile& converted) {
    std::unique_ptr<TfrmChildForm> owned(main.makeForm());
    TfrmChildForm* form = owned.get();
    // The lines are built with the identity's firmware variant, so it goes in with the file.
    if (!form->openFile(converted.file, true, converted.instrument)) {
        std::string message = kor::text::Text("msgOpenFailed_35") + "\n" + converted.file.toStdString();
        if (!form->lastReadError().isEmpty()) message += "\n" + form->lastReadError().toStdString();
        owned.reset();
        prompter().info(message);
        main.refreshCommands();
        return nullptr;
    }
    kor::core::Project& project = form->project();
    if (converted.instrument) project.instrument = *converted.instrument;
    project.filePath = converted.projectPath;
    project.hasFile = false;
    form->setWindowTitle(converted.caption);
    form->addAuxiliaryFile(converted.file);
    convertedFiles().insert(form, converted.file);
    QObject::connect(form, &QObject::destroyed, [form] { convertedFiles().remove(form); });

    // From here the sub-window owns the form.
    main.showProjectWindow(main.addProjectWindow(owned.release(), converted.caption));
    form->refreshViews();
    main.refreshCommands();
    main.refreshAddItems(form->selectedKind());
    if (form->newFunctionFound()) informKey("msgNewFunct_35");
    return form;
}

}  // namespace kor::app
