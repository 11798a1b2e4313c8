// The main window driven as a user drives it: commands from the toolbars and menus, the
// questions of closing and exiting answered through the program's prompter, the settings kept
// in a private ini file per test.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <memory>

#include "app/main/commands.h"
#include "app/main/languages.h"
#include "app/main/main_form.h"
#include "app/main/recent_files.h"
#include "app/project/child_form.h"
#include "app/project/structure_view.h"
#include "core/item_kinds.h"
#include "core/settings.h"
#include "text/catalogue.h"
#include "gui_test_main.h"
#include "main_window_sandbox.h"

using kor::app::TfrmMainForm;
using kor::core::Answer;
namespace kind = kor::core::kind;

namespace {

std::string text(const char* key) { return kor::text::Text(key); }

// The settings file the window under test reads and writes.
QSettings storedSettings(const QTemporaryDir& dir) {
    return QSettings(dir.filePath(QStringLiteral("KOR - Software.ini")), QSettings::IniFormat);
}

// Selects the first node of the given kind (depth first) in a project window.
bool selectKind(kor::app::TfrmChildForm& form, int32_t k) {
    kor::core::StructNode* found = nullptr;
    form.project().tree.top().forEach([&](kor::core::StructNode& n) {
        if (!found && n.data().Type == k) found = &n;
    });
    if (!found) return false;
    form.selectNode(found);
    return form.selectedKind() == k;
}

// The mark an open project leaves beside its file.
QString lockFileOf(const QString& project) {
    const QFileInfo file(project);
    return file.absolutePath() + QStringLiteral("/.~lock.") + file.fileName() + QLatin1Char('#');
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The title on the frame of the window the project window sits in.
QString frameTitle(const QWidget* form) {
    for (const QWidget* w = form; w != nullptr; w = w->parentWidget()) {
        if (const auto* frame = qobject_cast<const QMdiSubWindow*>(w)) return frame->windowTitle();
    }
    return {};
}

int countKind(const kor::app::TfrmChildForm& form, int32_t k) {
    int n = 0;
    form.project().tree.top().forEach([&](const kor::core::StructNode& node) { n += node.data().Type == k ? 1 : 0; });
    return n;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartSpeaksGermanAndFixesTheModel();
    void configurationHidesTheOptionalCommands();
    void everyCommandHasCaptionAndHint();
    void commandStateFollowsTheOpenProjects();
    void addsItemsOnlyWhereAllowed();
    void savesAndReopensAProject();
    void cancelledSaveQuestionKeepsEverythingOpen();
    void exitStoresModelAndRecentFiles();
    void recentFilesMenuOpensTheNewest();
    void recentFilesRules();
    void openingMissingOrCaptureFiles();
    void languageChangeIsStoredForTheNextStart();
    void windowListShowsTwelveProjects();
    void moveModeReachesEveryProject();
    void newWindowsComeToTheFrontInsideTheArea();
    void menusCarryTheStandardKeys();
    void closeKeyClosesTheProjectWindow();
    void aFileOpensInOneWindowOnly();
    void anotherProgramsLockIsToldBeforeOpening();
    void changesOnDiskAreNotSavedOver();
    void tiledWindowsShareTheArea();
    void newStructureHidesItsResultTable();
    void deleteIsOfferedForEveryItemButTheTop();
    void qtDialogsSpeakTheProgramsLanguage();
    void everyWindowCarriesTheProgramIcon();

private:
    std::unique_ptr<TfrmMainForm> makeWindow();
    // A new structure saved as name in the test's folder, left open; its path.
    QString savedProject(TfrmMainForm& w, const QString& name);
    // Answers the next modal dialog from inside its event loop.
    void whenDialogOpens(const std::function<void(QDialog&)>& act);

    std::unique_ptr<kor::test::MainWindowSandbox> box_;
};

void MainWindowTest::init() {
    box_ = std::make_unique<kor::test::MainWindowSandbox>();
    QVERIFY(box_->dir.isValid());
}

void MainWindowTest::cleanup() {
    box_.reset();
}

std::unique_ptr<TfrmMainForm> MainWindowTest::makeWindow() {
    auto w = std::make_unique<TfrmMainForm>();
    w->resize(1200, 800);
    w->show();
    return w;
}

QString MainWindowTest::savedProject(TfrmMainForm& w, const QString& name) {
    kor::app::TfrmChildForm* form = w.newStructure();
    const QString path = box_->dir.filePath(name);
    box_->files.answer(path);
    w.saveProjectAs(form);
    return path;
}

void MainWindowTest::whenDialogOpens(const std::function<void(QDialog&)>& act) {
    QTimer::singleShot(0, this, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(*dialog);
    });
}

void MainWindowTest::firstStartSpeaksGermanAndFixesTheModel() {
    auto w = makeWindow();
    QVERIFY(!w->languageError());
    QCOMPARE(w->currentLanguage(), std::string("DEUTSCH"));
    QCOMPARE(w->languageFile(), std::string("Deutsch.ini"));
    QCOMPARE(w->windowTitle(), QStringLiteral("KOR - Software  "));
    QCOMPARE(w->selectedModel(), QStringLiteral("QT213"));
    QCOMPARE(w->modelGroup(), 3);
    QVERIFY(w->helpFile().endsWith(QStringLiteral("help/de/index.html")));
    QVERIFY(!w->action(QStringLiteral("mmHelpIndex"))->isVisible());
    QCOMPARE(QString::fromStdString(text("mmFile_15")), QStringLiteral("&Datei"));
    QCOMPARE(w->numberedText(23), QString::fromStdString(text("text23_B")));
    QCOMPARE(w->numberedText(5), QString::fromStdString(text("text5")));

    w->settings().setValue("InstrModel", "no such model");
    auto s = storedSettings(box_->dir);
    QCOMPARE(s.value(QStringLiteral("Language")).toString(), QStringLiteral("DEUTSCH"));
    QCOMPARE(s.value(QStringLiteral("LangIndex")).toInt(), 1);
    w.reset();
    // A stored value that names no model is replaced by the fixed model at every start.
    auto again = makeWindow();
    QCOMPARE(again->selectedModel(), QStringLiteral("QT213"));
    QCOMPARE(QString::fromStdString(again->settings().text("InstrModel")), QStringLiteral("QT213"));
}

void MainWindowTest::configurationHidesTheOptionalCommands() {
    auto w = makeWindow();
    for (const char* hidden :
         {"mmFileShowTable", "mmPVMenu", "mmInstrModelMenu",
          "mmStructRedefAll", "mmStructAddMainProtCond", "mmConfigToolBarMenu", "mmStrAddDistBoard",
          "tbnFileDrawGraph", "tbnFileShowTable", "tbnFilePVAnalyse", "tbnAddInverter", "tbnAddPanel", "tbnAddString"}) {
        QAction* a = w->action(QString::fromLatin1(hidden));
        QVERIFY2(a, hidden);
        QVERIFY2(!a->isVisible(), hidden);
    }
    for (const char* shown : {"Installation1", "mmFileImport", "N_Import", "mmStrAddInverter", "mmStrAddString",
                              "tbnAddObject", "tbnAddObject_G", "tbnStructDelIitem", "tbnStructDelIitem_G", "tbnMoveItem",
                              "tbnInstrDwnLoad", "mmConfigOptions"}) {
        QAction* a = w->action(QString::fromLatin1(shown));
        QVERIFY2(a, shown);
        QVERIFY2(a->isVisible(), shown);
    }
    for (const char* bar : {"tbStandard", "tbInstalation", "tbGeneral", "tbReport"}) QVERIFY2(w->toolbar(bar)->isVisible(), bar);
    QVERIFY(!w->toolbar(QStringLiteral("tbInstalation_AN"))->isVisible());
    // The add buttons carry the kind they add, the others their command tags.
    QCOMPARE(w->action(QStringLiteral("tbnAddFuse"))->data().toInt(), int(kind::Fuse));
    QCOMPARE(w->action(QStringLiteral("tbnAddTable_G"))->data().toInt(), int(kind::Table));
    QCOMPARE(w->action(QStringLiteral("tbnStructNew"))->data().toInt(), 200);
    QCOMPARE(w->action(QStringLiteral("tbnMoveItem"))->data().toInt(), 209);
}

void MainWindowTest::everyCommandHasCaptionAndHint() {
    auto w = makeWindow();
    // Both catalogues carry every key of the tables.
    for (const char* file : {"Deutsch.ini", "English.ini"}) {
        kor::text::Catalogue c;
        QVERIFY(c.load(std::string(KOR_BUILD_DATA_DIR) + "/" + file));
        for (const auto& spec : kor::app::kCommands) {
            if (spec.captionKey) QVERIFY2(c.contains(spec.captionKey), spec.captionKey);
            if (spec.hintKey) QVERIFY2(c.contains(spec.hintKey), spec.hintKey);
        }
        for (const auto& item : kor::app::kAddItems) {
            QVERIFY2(c.contains(item.captionKey), item.captionKey);
            QVERIFY2(c.contains(item.hintKey), item.hintKey);
        }
    }
    // On screen: no entry or button shows the text of a missing key.
    const QString missing = QStringLiteral("**");
    for (QAction* a : w->findChildren<QAction*>()) {
        const QString name = a->objectName();
        const bool command = name.startsWith(QStringLiteral("mm")) || name.startsWith(QStringLiteral("tbn"));
        if (a->isSeparator() || !command || name.startsWith(QStringLiteral("mmRecent")) ||
            name.startsWith(QStringLiteral("mmWindowEntry")))
            continue;
        QVERIFY2(!a->text().isEmpty() && !a->text().contains(missing), qPrintable(a->objectName()));
        if (a->objectName().startsWith(QStringLiteral("tbn")))
            QVERIFY2(!a->toolTip().isEmpty() && !a->toolTip().contains(missing), qPrintable(a->objectName()));
    }
    for (QMenu* m : w->findChildren<QMenu*>()) QVERIFY2(!m->title().contains(missing), qPrintable(m->objectName()));
    QVERIFY(w->action(QStringLiteral("mmFilePROCreate"))->text().endsWith(QStringLiteral(" ZVEH)")));
    // Every button shows a picture.
    for (QToolBar* bar : w->findChildren<QToolBar*>()) {
        for (QAction* a : bar->actions()) {
            if (!a->isSeparator()) QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
        }
    }
}

void MainWindowTest::commandStateFollowsTheOpenProjects() {
    auto w = makeWindow();
    QVERIFY(!w->action(QStringLiteral("tbnFileSave"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("tbnInstrSendStr"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("tbnInstrDwnLoad"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("tbnMoveItem"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("tbnAddObject"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("tbnStructDelIitem"))->isEnabled());
    w->refreshMenus();
    QVERIFY(!w->action(QStringLiteral("mmFileSave"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("mmFileClose"))->isEnabled());
    QVERIFY(!w->menu(QStringLiteral("mmStructAddIitem"))->menuAction()->isEnabled());

    w->action(QStringLiteral("tbnStructNew"))->trigger();
    QCOMPARE(w->openProjectCount(), 1);
    QVERIFY(w->action(QStringLiteral("tbnFileSave"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("tbnInstrSendStr"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("tbnMoveItem"))->isEnabled());
    // A new structure holds an object, so the protocol can be created.
    QVERIFY(w->action(QStringLiteral("tbnFilePROCreate"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("mmFilePROPreview"))->isEnabled());
    w->refreshMenus();
    QVERIFY(w->action(QStringLiteral("mmFileSaveAs"))->isEnabled());
    QVERIFY(w->menu(QStringLiteral("mmStructAddIitem"))->menuAction()->isEnabled());

    // While a transfer holds the port, no other transfer can start.
    w->setPortOpen(true);
    QVERIFY(!w->action(QStringLiteral("tbnInstrDwnLoad"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("tbnInstrSendStr"))->isEnabled());
    w->setPortOpen(false);
    w->selectModel(QStringLiteral("QT205"));
    QVERIFY(!w->action(QStringLiteral("tbnInstrSendStr"))->isEnabled());
    QCOMPARE(w->modelGroup(), 1);
    w->selectModel(QStringLiteral("QT213"));
    QVERIFY(w->action(QStringLiteral("tbnInstrSendStr"))->isEnabled());
}

void MainWindowTest::addsItemsOnlyWhereAllowed() {
    auto w = makeWindow();
    kor::app::TfrmChildForm* form = w->newStructure();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString::fromStdString(text("NewStructure_25")) + QStringLiteral("1"));
    QCOMPARE(countKind(*form, kind::Object), 1);

    QVERIFY(selectKind(*form, kind::Object));
    QVERIFY(w->action(QStringLiteral("tbnAddBlock"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("tbnAddFloor_G"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("tbnAddFuse"))->isEnabled());
    QVERIFY(w->action(QStringLiteral("tbnStructDelIitem"))->isEnabled());
    // A disabled button does nothing: no fuse directly under an object.
    w->action(QStringLiteral("tbnAddFuse"))->trigger();
    QCOMPARE(countKind(*form, kind::Fuse), 0);

    w->action(QStringLiteral("tbnAddBlock"))->trigger();
    QCOMPARE(countKind(*form, kind::Block), 1);
    QVERIFY(selectKind(*form, kind::Block));
    QVERIFY(w->action(QStringLiteral("mmStrAddFuse"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("mmStrAddElectr"))->isEnabled());
    w->action(QStringLiteral("mmStrAddFuse"))->trigger();
    w->action(QStringLiteral("tbnAddRCD"))->trigger();
    w->action(QStringLiteral("tbnAddRoom_G"))->trigger();
    QCOMPARE(countKind(*form, kind::Fuse), 1);
    QCOMPARE(countKind(*form, kind::Rcd), 1);
    QCOMPARE(countKind(*form, kind::Room), 1);

    QVERIFY(selectKind(*form, kind::Fuse));
    QVERIFY(w->action(QStringLiteral("tbnAddConnect"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("tbnAddRoom_G"))->isEnabled());
    w->action(QStringLiteral("tbnAddConnect"))->trigger();
    QCOMPARE(countKind(*form, kind::Connection), 1);
    QVERIFY(selectKind(*form, kind::Connection));
    for (const auto& item : kor::app::kAddItems) {
        QAction* entry = w->action(QString::fromLatin1(item.menuName));
        QVERIFY2(!entry->isEnabled(), item.menuName);
    }

    // The top node takes objects only, and it cannot be deleted.
    QVERIFY(selectKind(*form, kind::Top));
    QVERIFY(w->action(QStringLiteral("tbnAddObject_G"))->isEnabled());
    QVERIFY(!w->action(QStringLiteral("tbnAddBlock"))->isEnabled());
    w->refreshMenus();
    QVERIFY(!w->action(QStringLiteral("mmStructDelIitem"))->isEnabled());
    w->action(QStringLiteral("mmStrAddObject"))->trigger();
    QCOMPARE(countKind(*form, kind::Object), 2);
    QVERIFY(form->isModified());
}

void MainWindowTest::savesAndReopensAProject() {
    auto w = makeWindow();
    kor::app::TfrmChildForm* form = w->newStructure();
    QVERIFY(selectKind(*form, kind::Object));
    w->action(QStringLiteral("tbnAddBlock"))->trigger();
    QVERIFY(selectKind(*form, kind::Block));
    w->action(QStringLiteral("tbnAddFuse"))->trigger();
    const QString path = box_->dir.filePath(QStringLiteral("Site.QTL"));

    // A new structure has no file: Save asks for one.
    box_->files.answer(path);
    w->action(QStringLiteral("tbnFileSave"))->trigger();
    QCOMPARE(box_->files.asked(), 1);
    QVERIFY(box_->files.lastProposed().endsWith(QStringLiteral(".QTL")));
    QVERIFY(QFile::exists(path));
    QVERIFY(form->hasFile());
    QVERIFY(!form->isModified());
    QCOMPARE(form->windowTitle(), QStringLiteral("Site.QTL"));
    QCOMPARE(frameTitle(form), QStringLiteral("Site.QTL"));
    QCOMPARE(w->recentFiles().paths(), QStringList{path});

    // Unchanged: closing asks nothing.
    QVERIFY(w->closeActiveProject());
    QCOMPARE(w->openProjectCount(), 0);
    QCOMPARE(box_->prompter.unexpectedQuestions(), 0);

    kor::app::TfrmChildForm* reopened = w->openProject(path);
    QVERIFY(reopened);
    QCOMPARE(reopened->windowTitle(), QStringLiteral("Site.QTL"));
    QCOMPARE(countKind(*reopened, kind::Object), 1);
    QCOMPARE(countKind(*reopened, kind::Block), 1);
    QCOMPARE(countKind(*reopened, kind::Fuse), 1);
    QCOMPARE(w->recentFiles().paths(), QStringList{path});

    // Save of a project with a file writes there without asking.
    QVERIFY(selectKind(*reopened, kind::Fuse));
    w->action(QStringLiteral("tbnAddRCD"))->trigger();
    emit w->menu(QStringLiteral("mmFile"))->aboutToShow();
    w->action(QStringLiteral("mmFileSave"))->trigger();
    QCOMPARE(box_->files.asked(), 1);
    QVERIFY(!reopened->isModified());

    // Save As with a cancelled dialog writes nothing and leaves the project as it was.
    w->action(QStringLiteral("tbnAddRCD"))->trigger();
    w->action(QStringLiteral("mmFileSaveAs"))->trigger();
    QCOMPARE(box_->files.asked(), 2);
    QVERIFY(reopened->isModified());
    QCOMPARE(reopened->filePath(), path);
}

void MainWindowTest::cancelledSaveQuestionKeepsEverythingOpen() {
    auto w = makeWindow();
    w->newStructure();
    w->newStructure();
    // Exit? Yes. Save the first new structure? Cancel.
    box_->prompter.answer(Answer::Yes);
    box_->prompter.answer(Answer::Cancel);
    QVERIFY(!w->close());
    QCOMPARE(w->openProjectCount(), 2);
    QCOMPARE(box_->prompter.messages().front().text, text("msgTerminate_35"));
    QVERIFY(box_->prompter.saw(text("msgWantSaveFile_50")));
    QCOMPARE(box_->prompter.unexpectedQuestions(), 0);
    // Nothing was stored.
    QVERIFY(!storedSettings(box_->dir).contains(QStringLiteral("File_1")));

    // Exit? No: nothing is asked about the projects.
    box_->prompter.clear();
    box_->prompter.answer(Answer::No);
    QVERIFY(!w->close());
    QCOMPARE(box_->prompter.messages().size(), size_t(1));
    QCOMPARE(w->openProjectCount(), 2);

    // A Save As cancelled from the save question keeps the window open too.
    box_->prompter.clear();
    box_->prompter.answer(Answer::Yes);
    box_->prompter.answer(Answer::Yes);
    QVERIFY(!w->close());
    QCOMPARE(box_->files.asked(), 1);
    QCOMPARE(w->openProjectCount(), 2);
}

void MainWindowTest::exitStoresModelAndRecentFiles() {
    auto w = makeWindow();
    w->settings().setValue("FUSE", "SICHERUNG");
    kor::app::TfrmChildForm* form = w->newStructure();
    const QString path = box_->dir.filePath(QStringLiteral("Stored.QTL"));
    box_->files.answer(path);
    QVERIFY(w->saveProject(form));
    w->newStructure();
    // Exit? Yes. Save the new structure? No.
    box_->prompter.answer(Answer::Yes);
    box_->prompter.answer(Answer::No);
    QVERIFY(w->close());
    QCOMPARE(w->openProjectCount(), 0);
    QCOMPARE(box_->prompter.unexpectedQuestions(), 0);
    auto s = storedSettings(box_->dir);
    QCOMPARE(s.value(QStringLiteral("File_1")).toString(), path);
    QCOMPARE(s.value(QStringLiteral("File_2")).toString(), QString());
    QCOMPARE(s.value(QStringLiteral("InstrModel")).toString(), QStringLiteral("QT213"));
    // The language did not change: the default names stay.
    QCOMPARE(s.value(QStringLiteral("FUSE")).toString(), QStringLiteral("SICHERUNG"));
}

void MainWindowTest::recentFilesMenuOpensTheNewest() {
    QStringList paths;
    for (const char* name : {"A.QTL", "B.QTL", "C.QTL", "D.QTL", "E.QTL"}) paths << box_->dir.filePath(QString::fromLatin1(name));
    {
        auto w = makeWindow();
        kor::app::TfrmChildForm* form = w->newStructure();
        for (const QString& p : paths) {
            box_->files.answer(p);
            QVERIFY(w->saveProjectAs(form));
        }
        box_->prompter.answer(Answer::Yes);
        QVERIFY(w->close());
    }
    auto s = storedSettings(box_->dir);
    QCOMPARE(s.value(QStringLiteral("File_1")).toString(), paths[4]);
    QCOMPARE(s.value(QStringLiteral("File_4")).toString(), paths[1]);

    auto w = makeWindow();
    QCOMPARE(w->recentFiles().paths(), paths.mid(1));
    QMenu* file = w->menu(QStringLiteral("mmFile"));
    emit file->aboutToShow();
    QAction* first = w->action(QStringLiteral("mmRecent1"));
    QVERIFY(first->isVisible());
    QVERIFY(first->text().startsWith(QStringLiteral("1: ")));
    QVERIFY(first->text().endsWith(QStringLiteral("E.QTL")));
    first->trigger();
    QCOMPARE(w->openProjectCount(), 1);
    QCOMPARE(w->activeProject()->filePath(), paths[4]);
}

void MainWindowTest::recentFilesRules() {
    using kor::app::RecentFiles;
    QCOMPARE(RecentFiles::shortened(QStringLiteral("C:\\Projects\\Site\\Board1.QTL")), QStringLiteral("...\\Site\\Board1.QTL"));
    QCOMPARE(RecentFiles::shortened(QStringLiteral("C:\\Board1.QTL")), QStringLiteral("C:\\Board1.QTL"));
    QCOMPARE(RecentFiles::shortened(QStringLiteral("C:\\VeryLongFileNameOfAProject.QTL")),
             QStringLiteral("...\\VeryLongFileNameOfAProject.QTL"));
    QCOMPARE(RecentFiles::shortened(QStringLiteral("Hauptverteiler-Neubau.QTL")), QStringLiteral("Hauptverteiler-Neubau.QTL"));
    QCOMPARE(RecentFiles::shortened(QStringLiteral("/home/anna/projects/site/Board1.QTL")),
             QStringLiteral(".../site/Board1.QTL"));

    RecentFiles r;
    r.add(QStringLiteral("A"));
    r.add(QStringLiteral("B"));
    r.add(QStringLiteral("A"));
    QCOMPARE(r.paths(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    for (const char* p : {"C", "D", "E"}) r.add(QString::fromLatin1(p));
    // A is no longer among the last four, so it comes back as the newest.
    r.add(QStringLiteral("A"));
    QCOMPARE(r.entry(1), QStringLiteral("A"));
    QCOMPARE(r.shownCount(), 4);

    kor::core::MemorySettings s;
    RecentFiles empty;
    empty.store(s);
    QVERIFY(!s.value("File_1"));
    RecentFiles two;
    two.add(QStringLiteral("X"));
    two.add(QStringLiteral("Y"));
    s.setValue("File_4", "old");
    two.store(s);
    QCOMPARE(s.text("File_1"), std::string("Y"));
    QCOMPARE(s.text("File_2"), std::string("X"));
    QCOMPARE(s.text("File_4"), std::string());
    RecentFiles loaded;
    loaded.load(s);
    QCOMPARE(loaded.paths(), (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
}

void MainWindowTest::openingMissingOrCaptureFiles() {
    auto w = makeWindow();
    QVERIFY(!w->openProject(box_->dir.filePath(QStringLiteral("missing.QTL"))));
    QVERIFY(box_->prompter.saw(text("msgFileNotExist_35")));
    QVERIFY(w->recentFiles().paths().isEmpty());

    const QString capture = box_->dir.filePath(QStringLiteral("capture.qpu"));
    QFile f(capture);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // A capture file is imported, not opened: an empty one holds no capture and is refused.
    box_->prompter.clear();
    QVERIFY(!w->openProject(capture));
    QCOMPARE(w->openProjectCount(), 0);
    QVERIFY(!box_->prompter.saw(text("msgFileNotExist_35")));
    QVERIFY(!box_->prompter.messages().empty());

    // A file that cannot be read: reported, and still remembered as recent.
    const QString broken = box_->dir.filePath(QStringLiteral("broken.QTL"));
    QVERIFY(QDir().mkpath(broken));
    box_->prompter.clear();
    QVERIFY(!w->openProject(broken));
    QCOMPARE(w->openProjectCount(), 0);
    QVERIFY(box_->prompter.saw(text("msgOpenFailed_35")));
    QCOMPARE(w->recentFiles().paths(), QStringList{broken});
}

void MainWindowTest::languageChangeIsStoredForTheNextStart() {
    {
        auto w = makeWindow();
        w->settings().setValue("FUSE", "SICHERUNG");
        whenDialogOpens([](QDialog& d) {
            auto* english = d.findChild<QRadioButton*>(QStringLiteral("rbLang0"));
            QVERIFY(english);
            QCOMPARE(english->text(), QStringLiteral("English"));
            QVERIFY(d.findChild<QRadioButton*>(QStringLiteral("rbLang1"))->isChecked());
            english->setChecked(true);
            d.accept();
        });
        w->action(QStringLiteral("mmConfigLanguage"))->trigger();
        QVERIFY(box_->prompter.saw(text("msgChangeLanguage_70")));
        QCOMPARE(w->languageAtExit(), std::string("ENGLISH"));
        // The running program keeps its language.
        QCOMPARE(w->currentLanguage(), std::string("DEUTSCH"));
        QCOMPARE(w->menu(QStringLiteral("mmFile"))->title(), QStringLiteral("&Datei"));
        auto s = storedSettings(box_->dir);
        QCOMPARE(s.value(QStringLiteral("Language")).toString(), QStringLiteral("ENGLISH"));
        QCOMPARE(s.value(QStringLiteral("LangIndex")).toInt(), 0);

        box_->prompter.answer(Answer::Yes);
        QVERIFY(w->close());
    }
    // The default item names were German texts: they are cleared.
    QCOMPARE(storedSettings(box_->dir).value(QStringLiteral("FUSE")).toString(), QString());
    auto w = makeWindow();
    QCOMPARE(w->currentLanguage(), std::string("ENGLISH"));
    QCOMPARE(w->menu(QStringLiteral("mmFile"))->title(), QStringLiteral("&File"));
    QVERIFY(w->action(QStringLiteral("mmHelpIndex"))->isVisible());

    // Choosing the language already in force stores and says nothing.
    box_->prompter.clear();
    whenDialogOpens([](QDialog& d) { d.accept(); });
    w->action(QStringLiteral("mmConfigLanguage"))->trigger();
    QVERIFY(box_->prompter.messages().empty());
    QCOMPARE(w->languageAtExit(), std::string("ENGLISH"));
    kor::text::setCurrentCatalogue(nullptr);
}

void MainWindowTest::windowListShowsTwelveProjects() {
    auto w = makeWindow();
    for (int i = 0; i < 13; ++i) w->newStructure();
    QCOMPARE(w->openProjectCount(), 13);
    QMenu* window = w->menu(QStringLiteral("mmWindow"));
    emit window->aboutToShow();
    int shown = 0;
    int checked = 0;
    for (QAction* a : window->actions()) {
        if (!a->objectName().startsWith(QStringLiteral("mmWindowEntry")) || !a->isVisible()) continue;
        ++shown;
        if (a->isChecked()) {
            ++checked;
            QCOMPARE(a->text(), w->activeProject()->windowTitle());
        }
    }
    QCOMPARE(shown, 12);
    QCOMPARE(checked, 1);
    // Choosing an entry brings that project to the front.
    QAction* last = w->action(QStringLiteral("mmWindowEntry12"));
    const QString title = last->text();
    last->trigger();
    QCOMPARE(w->activeProject()->windowTitle(), title);
}

void MainWindowTest::moveModeReachesEveryProject() {
    auto w = makeWindow();
    kor::app::TfrmChildForm* first = w->newStructure();
    QAction* move = w->action(QStringLiteral("tbnMoveItem"));
    move->trigger();
    QVERIFY(move->isChecked());
    QVERIFY(first->moveMode());
    kor::app::TfrmChildForm* second = w->newStructure();
    QVERIFY(second->moveMode());
    move->trigger();
    QVERIFY(!first->moveMode() && !second->moveMode());
    move->trigger();
    // With the last project closed the button is released.
    box_->prompter.answer(Answer::No);
    box_->prompter.answer(Answer::No);
    QVERIFY(w->closeActiveProject());
    QVERIFY(w->closeActiveProject());
    QCOMPARE(w->openProjectCount(), 0);
    QVERIFY(!move->isChecked());
    QVERIFY(!move->isEnabled());
}

// Each new window is wholly inside the area and in front, also right after Save As (whose file
// dialog left the main window inactive for a moment) and next to a maximised one.
void MainWindowTest::newWindowsComeToTheFrontInsideTheArea() {
    auto w = makeWindow();
    QMdiArea* area = w->mdiArea();
    auto front = [area] { return area->subWindowList(QMdiArea::StackingOrder).last(); };
    auto formOf = [](QMdiSubWindow* sub) { return static_cast<kor::app::ProjectSubWindow*>(sub)->form(); };
    auto inside = [area](QMdiSubWindow* sub) { return area->viewport()->rect().contains(sub->geometry()); };
    for (int i = 0; i < 8; ++i) {
        kor::app::TfrmChildForm* form = w->newStructure();
        QMdiSubWindow* sub = area->activeSubWindow();
        QVERIFY(sub && formOf(sub) == form);
        QCOMPARE(front(), sub);
        QVERIFY2(inside(sub), qPrintable(QStringLiteral("window %1 outside the area").arg(i)));
    }
    box_->files.answer(box_->dir.filePath(QStringLiteral("Site.QTL")));
    w->action(QStringLiteral("mmFileSaveAs"))->trigger();
    QVERIFY(QFile::exists(box_->dir.filePath(QStringLiteral("Site.QTL"))));
    w->activateWindow();
    kor::app::TfrmChildForm* next = w->newStructure();
    QCOMPARE(formOf(area->activeSubWindow()), next);
    QCOMPARE(formOf(front()), next);
    kor::app::TfrmChildForm* opened = w->openProject(box_->dir.filePath(QStringLiteral("Site.QTL")));
    QVERIFY(opened);
    QCOMPARE(formOf(front()), opened);
    QVERIFY(inside(front()));

    area->activeSubWindow()->showMaximized();
    kor::app::TfrmChildForm* maximised = w->newStructure();
    QCOMPARE(formOf(front()), maximised);
    QVERIFY(front()->isMaximized());
}

void MainWindowTest::menusCarryTheStandardKeys() {
    auto w = makeWindow();
    const std::vector<std::pair<const char*, QKeySequence::StandardKey>> keys{
        {"mmFileOpen", QKeySequence::Open},        {"mmFileSave", QKeySequence::Save},
        {"mmFileSaveAs", QKeySequence::SaveAs},    {"mmFileClose", QKeySequence::Close},
        {"mmFilePreview", QKeySequence::Print},    {"mmFileExit", QKeySequence::Quit},
        {"mmEditCopyErg", QKeySequence::Copy},     {"mmEditSelAll", QKeySequence::SelectAll},
        {"mmStructNew", QKeySequence::New},        {"mmStructDelIitem", QKeySequence::Delete},
        {"mmHelpContents", QKeySequence::HelpContents},
    };
    for (const auto& [name, key] : keys) {
        // The platform's keys, or where it has none the usual one.
        const QList<QKeySequence> shortcuts = w->action(QString::fromLatin1(name))->shortcuts();
        QVERIFY2(!shortcuts.isEmpty(), name);
        if (!QKeySequence::keyBindings(key).isEmpty()) QCOMPARE(shortcuts, QKeySequence::keyBindings(key));
    }
    // The keys work without opening a menu: Ctrl+N makes a structure, Del in its tree asks to
    // delete the selected item, and the menus' state follows.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keySequence(w.get(), QKeySequence(QKeySequence::New));
    QCOMPARE(w->openProjectCount(), 1);
    kor::app::TfrmChildForm* form = w->activeProject();
    QVERIFY(selectKind(*form, kind::Object));
    QVERIFY(w->action(QStringLiteral("mmStructDelIitem"))->isEnabled());
    form->treeView()->setFocus();
    box_->prompter.answer(Answer::Yes);
    QTest::keySequence(form->treeView(), QKeySequence(QKeySequence::Delete));
    QCOMPARE(countKind(*form, kind::Object), 0);
}

// File > Close and the project window's frame both claimed the close key; Qt fires neither of
// two actions on one key, so the key did nothing.
void MainWindowTest::closeKeyClosesTheProjectWindow() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut")));
    auto w = makeWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->newStructure();
    kor::app::TfrmChildForm* form = w->newStructure();
    QCOMPARE(w->openProjectCount(), 2);
    form->treeView()->setFocus();
    box_->prompter.answer(Answer::No);
    QTest::keySequence(form->treeView(), QKeySequence(QKeySequence::Close));
    QCOMPARE(w->openProjectCount(), 1);
    QCOMPARE(box_->prompter.messages().size(), size_t{1});
    QVERIFY(box_->prompter.messages().front().text.starts_with(text("msgWantSaveFile_50")));
}

// Open, a recent file or a path from the command line of a file that is already open bring its
// window to the front; a second window would save over the first one's changes.
void MainWindowTest::aFileOpensInOneWindowOnly() {
    auto w = makeWindow();
    const QString path = savedProject(*w, QStringLiteral("Site.QTL"));
    kor::app::TfrmChildForm* first = w->activeProject();
    QVERIFY(QFile::exists(lockFileOf(path)));
    w->newStructure();
    QVERIFY(w->activeProject() != first);

    QCOMPARE(w->openProject(path), first);
    QCOMPARE(w->openProjectCount(), 2);
    QCOMPARE(w->activeProject(), first);
    // The same file by another spelling of its path.
    w->newStructure();
    QCOMPARE(w->openProject(box_->dir.path() + QStringLiteral("/./Site.QTL")), first);
    box_->files.answer(path);
    w->action(QStringLiteral("mmFileOpen"))->trigger();
    w->refreshMenus();
    w->action(QStringLiteral("mmRecent1"))->trigger();
    QCOMPARE(w->openProjectCount(), 3);
    QCOMPARE(w->activeProject(), first);
    QVERIFY(box_->prompter.messages().empty());

    // Nor may another window be saved under its name.
    const QByteArray before = readBytes(path);
    box_->files.answer(path);
    QVERIFY(!w->saveProjectAs(w->projects().back()));
    QCOMPARE(readBytes(path), before);
    QCOMPARE(box_->prompter.messages().size(), size_t{1});
    QVERIFY(box_->prompter.saw("Site.QTL"));

    // Closing the window takes its mark away.
    w->activateProject(first);
    QVERIFY(w->closeActiveProject());
    QVERIFY(!QFile::exists(lockFileOf(path)));
}

// A project another program has open (its mark beside the file) is opened only after telling who
// has it, on which computer and since when: read-only, anyway, or not at all. A mark left by a
// process of this computer that has ended is taken over without a word.
void MainWindowTest::anotherProgramsLockIsToldBeforeOpening() {
    auto w = makeWindow();
    const QString path = savedProject(*w, QStringLiteral("Shared.QTL"));
    QVERIFY(w->closeActiveProject());
    const QByteArray colleague = "user=mayer\nhost=buero-pc\npid=4242\nsince=2026-12-14 07:55\n";
    writeBytes(lockFileOf(path), colleague);

    box_->prompter.answer(Answer::Cancel);
    QVERIFY(!w->openProject(path));
    QCOMPARE(w->openProjectCount(), 0);
    QCOMPARE(box_->prompter.messages().size(), size_t{1});
    const std::string told = box_->prompter.messages().front().text;
    for (const char* part : {"Shared.QTL", "mayer", "buero-pc", "2026-12-14 07:55"}) QVERIFY2(told.find(part) != std::string::npos, part);

    // Read-only: the window says so, Save asks for another name, and the colleague's mark stays.
    box_->prompter.answer(Answer::Yes);
    kor::app::TfrmChildForm* form = w->openProject(path);
    QVERIFY(form);
    QVERIFY(form->windowTitle().contains(QString::fromStdString(text("ReadOnlyMark_20"))));
    QCOMPARE(frameTitle(form), form->windowTitle());
    const QString copy = box_->dir.filePath(QStringLiteral("Copy.QTL"));
    box_->files.answer(copy);
    w->action(QStringLiteral("mmFileSave"))->trigger();
    QCOMPARE(box_->files.lastProposed(), path);
    QVERIFY(QFile::exists(copy));
    QCOMPARE(form->windowTitle(), QStringLiteral("Copy.QTL"));
    QVERIFY(QFile::exists(lockFileOf(copy)));
    QVERIFY(w->closeActiveProject());
    QCOMPARE(readBytes(lockFileOf(path)), colleague);

    // Anyway: opened for editing, and their mark is still theirs.
    box_->prompter.answer(Answer::No);
    QVERIFY(w->openProject(path));
    QVERIFY(w->closeActiveProject());
    QCOMPARE(readBytes(lockFileOf(path)), colleague);

    // A mark of this computer whose process has ended: taken over, no question.
    box_->prompter.clear();
    const QString crashed = QStringLiteral("user=me\nhost=%1\npid=2000000000\nsince=2026-12-13 17:00\n").arg(QSysInfo::machineHostName());
    writeBytes(lockFileOf(path), crashed.toUtf8());
    QVERIFY(w->openProject(path));
    QVERIFY(box_->prompter.messages().empty());
    QVERIFY(readBytes(lockFileOf(path)).contains("pid=" + QByteArray::number(QCoreApplication::applicationPid())));
}

// Before a save over the file the project was read from, the file is checked: when another
// program wrote it in the meantime, the user is asked instead of losing that program's work.
void MainWindowTest::changesOnDiskAreNotSavedOver() {
    auto w = makeWindow();
    const QString path = savedProject(*w, QStringLiteral("Board.QTL"));
    kor::app::TfrmChildForm* form = w->activeProject();
    QVERIFY(selectKind(*form, kind::Object));
    w->action(QStringLiteral("tbnAddBlock"))->trigger();
    QVERIFY(form->isModified());

    // Saved by another program (a colleague on the shared folder) meanwhile.
    const QByteArray theirs = readBytes(path);
    writeBytes(path + QStringLiteral(".tmp"), theirs + "\r\n");
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(path + QStringLiteral(".tmp"), path));
    const QByteArray onDisk = readBytes(path);

    box_->prompter.answer(Answer::No);
    QVERIFY(!w->saveProject(form));
    QCOMPARE(readBytes(path), onDisk);
    QVERIFY(form->isModified());
    const std::string asked = box_->prompter.messages().back().text;
    QVERIFY2(asked.find("Board.QTL") != std::string::npos, asked.c_str());

    box_->prompter.answer(Answer::Yes);
    QVERIFY(w->saveProject(form));
    QVERIFY(readBytes(path) != onDisk);
    // Its own save is no change by another: the next save asks nothing.
    const size_t questions = box_->prompter.messages().size();
    QVERIFY(selectKind(*form, kind::Block));
    w->action(QStringLiteral("tbnAddFuse"))->trigger();
    QVERIFY(form->isModified());
    QVERIFY(w->saveProject(form));
    QCOMPARE(box_->prompter.messages().size(), questions);
}

// Tile Horizontally stacks the windows, Tile Vertically puts them side by side; either way every
// window lies wholly inside the area, however much its parts would like to be wider.
void MainWindowTest::tiledWindowsShareTheArea() {
    auto w = makeWindow();
    const QString path = savedProject(*w, QStringLiteral("Tiles.QTL"));
    QVERIFY(w->closeActiveProject());
    QVERIFY(w->openProject(path));  // with its result table shown
    w->newStructure();
    w->newStructure();
    const QRect area = w->mdiArea()->viewport()->rect();
    for (const char* command : {"mmWinVertic", "mmWinHoriz"}) {
        w->action(QString::fromLatin1(command))->trigger();
        QApplication::processEvents();
        int covered = 0;
        for (QMdiSubWindow* window : w->mdiArea()->subWindowList()) {
            QVERIFY2(area.contains(window->geometry()), qPrintable(QStringLiteral("%1: %2,%3 %4x%5").arg(QLatin1String(command))
                         .arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())));
            covered += window->width() * window->height();
            if (QLatin1String(command) == QLatin1String("mmWinVertic")) QCOMPARE(window->height(), area.height());
            else QCOMPARE(window->width(), area.width());
        }
        QCOMPARE(covered, area.width() * area.height());
    }
}

void MainWindowTest::newStructureHidesItsResultTable() {
    auto w = makeWindow();
    kor::app::TfrmChildForm* form = w->newStructure();
    QVERIFY(!form->resultTable()->isVisible());
    w->refreshMenus();
    QVERIFY(!w->action(QStringLiteral("mmFileExport"))->isEnabled());
    // An opened project shows its results.
    box_->files.answer(box_->dir.filePath(QStringLiteral("Site.QTL")));
    w->action(QStringLiteral("mmFileSaveAs"))->trigger();
    QVERIFY(w->closeActiveProject());
    kor::app::TfrmChildForm* opened = w->openProject(box_->dir.filePath(QStringLiteral("Site.QTL")));
    QVERIFY(opened && opened->resultTable()->isVisible());
    w->refreshMenus();
    QVERIFY(w->action(QStringLiteral("mmFileExport"))->isEnabled());
}

// The "UnKnown" node has the top node's kind but is no root: it may be deleted.
void MainWindowTest::deleteIsOfferedForEveryItemButTheTop() {
    auto w = makeWindow();
    kor::app::TfrmChildForm* form = w->openProject(QStringLiteral(KOR_TEST_DATA_DIR "/projects/unordered.QTL"));
    QVERIFY(form);
    kor::core::StructNode* unknown = nullptr;
    form->project().tree.top().forEach([&](kor::core::StructNode& n) {
        if (n.parent() && n.data().Type == kind::Top) unknown = &n;
    });
    QVERIFY(unknown);
    QAction* del = w->action(QStringLiteral("mmStructDelIitem"));
    form->selectNode(unknown);
    w->refreshMenus();
    QVERIFY(del->isEnabled());
    form->selectNode(&form->project().tree.top());
    w->refreshMenus();
    QVERIFY(!del->isEnabled());
}

void MainWindowTest::qtDialogsSpeakTheProgramsLanguage() {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        QSKIP("Qt's German translations are not installed (qt6-translations-l10n)");
    auto w = makeWindow();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // English needs none: nothing of the German stays behind.
    QVERIFY(!kor::app::installQtTranslations("ENGLISH"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void MainWindowTest::everyWindowCarriesTheProgramIcon() {
    auto w = makeWindow();
    QVERIFY(!QApplication::windowIcon().isNull());
    const qint64 icon = QApplication::windowIcon().cacheKey();
    QCOMPARE(w->windowIcon().cacheKey(), icon);
    w->newStructure();
    QCOMPARE(w->mdiArea()->activeSubWindow()->windowIcon().cacheKey(), icon);
}

KOR_GUI_TEST_MAIN(MainWindowTest)

#include "main_window_test.moc"
