#pragma once
// What a test of the main window needs around it: a settings folder of its own and scripted
// answers for questions and file dialogs. Made afresh for every test function (in init(),
// dropped in cleanup()), so no test sees another's settings or leftover answers.

#include <QSettings>
#include <QTemporaryDir>

#include "app/common/file_chooser.h"
#include "app/common/prompter.h"
#include "app/common/scripted_prompter.h"

namespace kor::test {

struct MainWindowSandbox {
    QTemporaryDir dir;
    kor::app::ScriptedPrompter prompter;
    kor::app::PrompterOverride prompterOverride{prompter};
    kor::app::ScriptedFileChooser files;
    kor::app::FileChooserOverride filesOverride{files};

    MainWindowSandbox() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path()); }
};

}  // namespace kor::test
