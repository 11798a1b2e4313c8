#pragma once
// Shared by the GUI tests that drive instrument commands from the main window: settings in a
// scratch folder, scripted answers to every question, and a main window that talks to `device`.

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "app/common/prompter.h"
#include "app/common/scripted_prompter.h"
#include "app/main/main_form.h"

namespace kor::testing {

struct InstrumentGuiScratch {
    InstrumentGuiScratch() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path()); }

    QTemporaryDir dir;
    kor::app::ScriptedPrompter prompter;
    kor::app::PrompterOverride prompterOverride{prompter};
};

inline std::unique_ptr<kor::app::TfrmMainForm> makeInstrumentWindow(const QString& device) {
    auto w = std::make_unique<kor::app::TfrmMainForm>();
    w->resize(1200, 800);
    w->show();
    // As the port dialog stores a typed device path.
    w->settings().setValue("COMDevice", device.toStdString());
    w->settings().setInteger("BaudRate", 5);
    return w;
}

}  // namespace kor::testing
