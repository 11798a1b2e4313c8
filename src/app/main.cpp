// kor-software: the desktop program. An optional first argument names a project file to open.

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "app/common/command_line_help.h"
#include "app/common/product.h"
#include "app/instrument/instrument_data_dialog.h"
#include "app/main/main_form.h"
#include "app/main/single_instance.h"
#include "app/main/wait_window.h"
#include "platform/qt_settings.h"

namespace {
// Arguments that are switches of the program, not files to open.
bool isSwitch(const QString& arg) { return arg == QLatin1String("debug"); }
}  // namespace

int main(int argc, char* argv[]) {
    if (const auto info = kor::app::CommandLineInfo(argc, argv)) {
        std::fputs(info->c_str(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kor-software"));
    // No display name: the window system would append it to every title, and the main
    // window's title already is the program's name.
    QGuiApplication::setDesktopFileName(QStringLiteral("kor-software"));
    QApplication::setApplicationVersion(QString::fromLatin1(kor::app::kVersionText));

    const QStringList args = QApplication::arguments();
    const QString first = args.value(1);
    // "debug" and the service-mode words start a program of their own on purpose; they are no
    // file names either.
    const bool ownStart = isSwitch(first) || kor::app::isServiceModeArgument(kor::platform::QtSettings(), first);
    // A file-manager double-click while the program runs: the running program opens the file.
    kor::app::SingleInstance instance;
    if (!ownStart && instance.handOver(first.isEmpty() ? QStringList() : QStringList{first})) return 0;

    kor::app::TfrmMainForm window;
    if (window.languageError()) {
        // Without its catalogue the program has no words to show.
        QMessageBox::information(nullptr, QString::fromLatin1(kor::app::kApplicationTitle),
                                 QStringLiteral("Language Error !"));
        return 1;
    }
    // Without a window manager (a bare X server) maximising does nothing: start at screen size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();

    // The start-up window stays a moment over the main window without holding the user up.
    kor::app::TfrmWait startUp(kor::app::TfrmWait::Kind::StartUp, &window);
    startUp.showNow();
    QTimer::singleShot(3000, &startUp, &QWidget::hide);

    // Later starts are served once the window can take their files; a program that cannot
    // listen runs alone.
    if (!ownStart) {
        QObject::connect(&instance, &kor::app::SingleInstance::filesRequested, &window,
                         [&window](const QStringList& paths) { kor::app::openRequestedFiles(window, paths); });
        instance.listen();
        if (!first.isEmpty()) window.openProject(first);
    }
    return QApplication::exec();
}
