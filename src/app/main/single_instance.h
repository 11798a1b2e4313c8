#pragma once
// One running program per user. A file-manager double-click starts the program again with the
// file; that start hands the file to the program already running (which opens it, or brings its
// window to the front when it is open already) and ends, so no second program saves over the
// first one's windows. The running program listens on a local socket named after the user.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace kor::app {

class TfrmMainForm;

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket of this user's program: "kor-software-<user id>" in the user's runtime folder
    // (XDG_RUNTIME_DIR, or the private folder Qt makes when it is not set).
    static QString userServerName();

    explicit SingleInstance(QString serverName = userServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Gives the paths (made absolute here: the running program has another working folder) to
    // the program listening on the socket; false when none listens. No paths: it only comes to
    // the front.
    bool handOver(const QStringList& paths) const;
    // Listens on the socket for later starts. A socket that nobody listens on any more (left by a
    // program that was killed) is removed first. False when the socket cannot be made; the
    // program then runs alone.
    bool listen();
    const QString& serverName() const { return serverName_; }

signals:
    // A later start asked for these files; none when it was started without one.
    void filesRequested(const QStringList& paths);

private:
    void onConnection();

    QString serverName_;
    QLocalServer* server_ = nullptr;
};

// What the main window does with a later start's request: it comes to the front and opens each
// file as the command line would (an open one comes to the front instead).
void openRequestedFiles(TfrmMainForm& main, const QStringList& paths);

}  // namespace kor::app
