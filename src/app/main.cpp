// kor-software: the desktop program. An optional first argument names a project file to open.

#include <QApplication>
#include <QMessageBox>

#include "app/common/product.h"
#include "app/main/main_form.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kor-software"));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kor::app::kProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(kor::app::kVersionText));

    kor::app::TfrmMainForm window;
    if (window.languageError()) {
        // Without its catalogue the program has no words to show.
        QMessageBox::information(nullptr, QString::fromLatin1(kor::app::kApplicationTitle),
                                 QStringLiteral("Language Error !"));
        return 1;
    }
    window.showMaximized();

    const QStringList args = QApplication::arguments();
    if (args.size() > 1 && !args.at(1).isEmpty()) window.openProject(args.at(1));
    return QApplication::exec();
}
