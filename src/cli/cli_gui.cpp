#include "cli_gui.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>

namespace kor::cli {

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// Qt complains about the per-user runtime folder (XDG_RUNTIME_DIR unset, or its permissions)
// while it starts up; kor-cli draws pages and never uses that folder, and its stderr is kept
// for its own messages. Every other message goes on as Qt would print it.
void dropRuntimeFolderWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (qtDefaultHandler) qtDefaultHandler(type, context, message);
}

}  // namespace

GuiSession::GuiSession() {
    // An empty variable counts as unset, as it does for Qt.
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!display && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QGuiApplication::instance() == nullptr) {
        qtDefaultHandler = qInstallMessageHandler(dropRuntimeFolderWarnings);
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
}

GuiSession::~GuiSession() = default;

}  // namespace kor::cli
