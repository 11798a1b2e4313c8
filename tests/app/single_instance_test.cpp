// One running program per user: a later start (a file-manager double-click) hands its file to the
// running program over the user's local socket. The running program's side and the later start
// run in this one process, each on a socket in the test's own folder.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/main/main_form.h"
#include "app/main/single_instance.h"
#include "app/project/child_form.h"
#include "gui_test_main.h"
#include "main_window_sandbox.h"

using kor::app::SingleInstance;
using kor::app::TfrmMainForm;

namespace {

// The socket file a killed program leaves behind: bound once, nobody listening on it any more.
bool leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path)) return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aLaterStartsFileOpensInTheRunningProgram();
    void aSocketLeftByAKilledProgramIsTakenOver();

private:
    QString socketPath() const { return box_->dir.filePath(QStringLiteral("kor.sock")); }
    // A new structure saved as name in the test's folder and closed again; its path.
    QString savedProject(TfrmMainForm& w, const QString& name);

    std::unique_ptr<kor::test::MainWindowSandbox> box_;
};

void SingleInstanceTest::init() {
    box_ = std::make_unique<kor::test::MainWindowSandbox>();
    QVERIFY(box_->dir.isValid());
}

void SingleInstanceTest::cleanup() { box_.reset(); }

QString SingleInstanceTest::savedProject(TfrmMainForm& w, const QString& name) {
    kor::app::TfrmChildForm* form = w.newStructure();
    const QString path = box_->dir.filePath(name);
    box_->files.answer(path);
    if (!w.saveProjectAs(form) || !w.closeActiveProject()) return {};
    return path;
}

void SingleInstanceTest::aLaterStartsFileOpensInTheRunningProgram() {
    TfrmMainForm w;
    w.resize(1200, 800);
    w.show();
    const QString site = savedProject(w, QStringLiteral("Site.QTL"));
    QVERIFY(!site.isEmpty());
    QCOMPARE(w.openProjectCount(), 0);

    SingleInstance running(socketPath());
    QVERIFY(running.listen());
    connect(&running, &SingleInstance::filesRequested, &w,
            [&w](const QStringList& paths) { kor::app::openRequestedFiles(w, paths); });
    QSignalSpy requests(&running, &SingleInstance::filesRequested);

    // The later start names the file relative to its own working folder, which the running
    // program does not share: the path arrives absolute.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(box_->dir.path()));
    const bool handed = SingleInstance(socketPath()).handOver({QStringLiteral("Site.QTL")});
    QDir::setCurrent(before);
    QVERIFY(handed);
    QTRY_COMPARE(requests.size(), 1);
    QCOMPARE(requests.takeFirst().at(0).toStringList(), QStringList{site});
    QCOMPARE(w.openProjectCount(), 1);
    kor::app::TfrmChildForm* opened = w.activeProject();
    QVERIFY(opened);
    QCOMPARE(QFileInfo(opened->filePath()).canonicalFilePath(), QFileInfo(site).canonicalFilePath());

    // The same file again, while another window is in front: its window comes to the front.
    w.newStructure();
    QVERIFY(w.activeProject() != opened);
    QVERIFY(SingleInstance(socketPath()).handOver({site}));
    QTRY_COMPARE(requests.size(), 1);
    requests.clear();
    QCOMPARE(w.openProjectCount(), 2);
    QCOMPARE(w.activeProject(), opened);

    // A start without a file brings the minimised program back.
    w.showMinimized();
    QVERIFY(w.isMinimized());
    QVERIFY(SingleInstance(socketPath()).handOver({}));
    QTRY_COMPARE(requests.size(), 1);
    QCOMPARE(requests.takeFirst().at(0).toStringList(), QStringList{});
    QVERIFY(!w.isMinimized());
    QCOMPARE(w.openProjectCount(), 2);
    QVERIFY(box_->prompter.messages().empty());
}

// A program killed without removing its socket must not keep every later start from running,
// while a program that still listens keeps its socket.
void SingleInstanceTest::aSocketLeftByAKilledProgramIsTakenOver() {
    QVERIFY(leaveStaleSocket(socketPath()));
    QVERIFY(!SingleInstance(socketPath()).handOver({QStringLiteral("/x/Site.QTL")}));

    SingleInstance running(socketPath());
    QVERIFY(running.listen());
    QSignalSpy requests(&running, &SingleInstance::filesRequested);
    SingleInstance second(socketPath());
    QVERIFY(!second.listen());

    QVERIFY(SingleInstance(socketPath()).handOver({QStringLiteral("/x/Site.QTL"), QStringLiteral("/y/Büro Süd.QTL")}));
    QTRY_COMPARE(requests.size(), 1);
    QCOMPARE(requests.takeFirst().at(0).toStringList(),
             (QStringList{QStringLiteral("/x/Site.QTL"), QStringLiteral("/y/Büro Süd.QTL")}));
}

KOR_GUI_TEST_MAIN(SingleInstanceTest)

#include "single_instance_test.moc"
