#include "app/main/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <memory>
#include <optional>
#include <unistd.h>

#include "app/main/main_form.h"

namespace kor::app {

namespace {

// How long a start waits for the running program's socket; it answers from its event loop,
// which a long transfer keeps turning.
constexpr int kWaitMs = 2000;
// A request holds a few paths; anything longer is no request of this program.
constexpr qsizetype kMaxRequest = 1024 * 1024;

// The wire form of a request: a word that tells it from a mere look whether someone listens,
// then each path, each followed by a zero byte, which no path can hold. The request ends when
// the sender disconnects.
constexpr char kRequestWord[] = "open";

QByteArray requestBytes(const QStringList& paths) {
    QByteArray bytes(kRequestWord);
    bytes += '\0';
    for (const QString& path : paths) {
        bytes += QFile::encodeName(QFileInfo(path).absoluteFilePath());
        bytes += '\0';
    }
    return bytes;
}

std::optional<QStringList> requestPaths(const QByteArray& bytes) {
    const QList<QByteArray> parts = bytes.split('\0');
    if (parts.size() < 2 || parts.front() != kRequestWord) return std::nullopt;
    QStringList paths;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!parts.at(i).isEmpty()) paths.append(QFile::decodeName(parts.at(i)));
    }
    return paths;
}

bool someoneListens(const QString& serverName) {
    QLocalSocket probe;
    probe.connectToServer(serverName);
    return probe.waitForConnected(kWaitMs);
}

}  // namespace

QString SingleInstance::userServerName() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString name = QStringLiteral("kor-software-") + QString::number(::getuid());
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList& paths) const {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kWaitMs)) return false;
    const QByteArray request = requestBytes(paths);
    if (socket.write(request) != request.size()) return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWaitMs)) return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
    return true;
}

bool SingleInstance::listen() {
    if (server_ == nullptr) {
        server_ = new QLocalServer(this);
        // Other users may not hand this user files.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    }
    if (server_->isListening()) return true;
    // Qt puts a socket with access options in place by renaming it over whatever has the name,
    // so a program that listens must be asked first; a socket nobody answers on is the leftover
    // of a program that ended without removing it.
    if (someoneListens(serverName_)) return false;
    QLocalServer::removeServer(serverName_);
    return server_->listen(serverName_);
}

void SingleInstance::onConnection() {
    struct Request {
        QByteArray bytes;
        bool done = false;
    };
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto request = std::make_shared<Request>();
        auto take = [socket, request] {
            if (request->done) return;
            request->bytes += socket->readAll();
            if (request->bytes.size() > kMaxRequest) {
                request->done = true;
                socket->abort();
            }
        };
        auto finish = [this, socket, request, take] {
            take();
            socket->deleteLater();
            if (request->done) return;
            request->done = true;
            if (const auto paths = requestPaths(request->bytes)) emit filesRequested(*paths);
        };
        connect(socket, &QLocalSocket::readyRead, this, take);
        connect(socket, &QLocalSocket::disconnected, this, finish);
        // A start that was quicker than this event loop may have gone already.
        if (socket->state() == QLocalSocket::UnconnectedState) finish();
    }
}

void openRequestedFiles(TfrmMainForm& main, const QStringList& paths) {
    main.setWindowState(main.windowState() & ~Qt::WindowMinimized);
    main.show();
    main.raise();
    main.activateWindow();
    for (const QString& path : paths) main.openProject(path);
}

}  // namespace kor::app
