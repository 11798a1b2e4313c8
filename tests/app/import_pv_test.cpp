// Importing captures and packed projects through the main window, and the PV windows: the
// characteristic graph with its read-out, the PV analysis export and the module dialog.
// With KOR_PV_GRAPH_IMAGE set the graph window is saved there as a picture (docs/pv-graph.png).

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineSeries>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <zip.h>

#include <memory>

#include "app/common/data_paths.h"
#include "app/main/main_form.h"
#include "app/project/child_form.h"
#include "app/project/structure_view.h"
#include "app/pv/pv_commands.h"
#include "app/pv/pv_graph_window.h"
#include "app/pv/pv_modules_dialog.h"
#include "core/project_writer.h"
#include "core/settings.h"
#include "pv/pv_paths.h"
#include "text/catalogue.h"
#include "gui_test_main.h"
#include "text/text_with.h"
#include "main_window_sandbox.h"

using kor::app::TfrmMainForm;
using kor::core::Answer;
using kor::pv::ChartKind;

namespace {

std::string text(const char* key) { return kor::text::Text(key); }

// An I-U characteristic of a PV module: measured and at STC, six points.
constexpr const char* kCharacteristic =
    "F;66;5;0;44.8;8.75;36.5;8.20;299;43.9;8.40;35.0;7.90;276;950;45.2;9.0;50;300;9.0;50;320;6;"
    "0;8.40;0;8.75;0;0;"
    "10;8.35;10.5;8.70;83.5;91.4;"
    "20;8.28;21;8.62;165.6;181;"
    "30;8.05;31.3;8.41;241.5;263.2;"
    "35.0;7.90;36.5;8.20;276;299;"
    "43.9;0;44.8;0;0;0;";

// QVERIFY and QCOMPARE in a void helper return only from the helper. A failure is still recorded
// against the running test, but the caller's remaining steps go on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives the raw bytes of a capture file with CRLF line ends. openingACaptureImportsIt expects the
// import to yield serial number 4711 and at least one measurement.
QByteArray capture() {
    return QByteArray(">>MWH<<\r\n01.50\r\n02.QT 213\r\n03.QT213\r\n07.4711\r\n>>>SER0\r\n"
                      ">>MST<<\r\n0001\r\nFFFF\r\n\r\nHaus\r\n01\r\n>+<\r\n0002\r\n0001\r\nFFFF\r\nVerteiler\r\n02\r\n>+<\r\n"
                      ">>>SER0\r\n>>MRA<<\r\n#0002\r\nD;12;05;09;14;35;\r\nF;51;0;0;1;0;230;229;-;50.0;\r\n>-<\r\n>+<\r\n"
                      ">P---<\r\n");
}

// ZIP_TRUNCATE empties any archive already at the path, so each call writes exactly the given
// entries.
void makeArchive(const QString& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(file.toStdString().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const auto& [name, content] : entries) {
        // With freep 0 libzip neither copies nor frees the buffer; it reads it when zip_close
        // runs. The strings in entries therefore have to live until the close below, which they do
        // because the close happens in this function.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        QVERIFY(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // The archive is only written to disk here. A non-zero result means the file may be missing or
    // partial.
    QCOMPARE(zip_close(archive), 0);
}

// A packed project "<name>.QTLX" in folder holding one object and an attachment of it.
QString makePackedProject(const QString& folder, const QString& name) {
    // For name "Board" the result is "<folder>/Board.QTLX", holding "Board.QTL" and
    // ".Board.QTL_data/Packed_1_note.txt". The data folder prefix comes from the project file name
    // plus the "Packed" name and ID 1 of the object.
    kor::core::Project project;
    kor::core::TStructItemData object;
    object.ID = 1;
    object.Type = kor::core::kind::Object;
    object.Name = "Packed";
    project.tree.top().addChild(object);
    const QString archive = folder + QLatin1Char('/') + name + QStringLiteral(".QTLX");
    const std::string projectFile = (name + QStringLiteral(".QTL")).toStdString();
    makeArchive(archive, {{projectFile, kor::core::projectFileBytes(project)},
                          {"." + projectFile + "_data/Packed_1_note.txt", "note"}});
    return archive;
}

// Walks the project the form holds, not a project built in the test, and returns the first node in
// forEach order whose Type matches, or nullptr. The !found check keeps later matches from
// overwriting the first.
kor::core::StructNode* findKind(kor::app::TfrmChildForm& form, int32_t kind) {
    kor::core::StructNode* found = nullptr;
    form.project().tree.top().forEach([&](kor::core::StructNode& n) {
        if (!found && n.data().Type == kind) found = &n;
    });
    return found;
}

// Type 24 with kCharacteristic as the only record is what PvGraphDataOf turns into graph data. If
// it yields nothing, an empty TGraphData_Solar comes back and the series counts in the graph tests
// fail.
kor::results::TGraphData_Solar characteristicData() {
    kor::core::TStructItemData item;
    item.Type = 24;
    item.FP_String = {kCharacteristic};
    return kor::pv::PvGraphDataOf(item).value_or(kor::results::TGraphData_Solar{});
}

}  // namespace

// QtTest runs each private slot as a test, calling init before and cleanup after every one, so
// each test gets its own sandbox.
class ImportPvTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingACaptureImportsIt();
    void importUnpacksAndOpensAPackedProject();
    void importAsksBeforeReplacingOtherFiles();
    void refusedArchiveOpensNothing();
    void openUnpacksAPackedProjectWhereTheUserSays();
    void attachmentMarksShowAtFullSize();
    void graphWindowDrawsAndReadsOut();
    void graphWindowLabelsCorruptCurves();
    void pvCommandsFollowTheSelectedItem();
    void pvMenuAppearsWithPvWork();
    void pvAnalyseWritesTheTableAndOpensTheWorkbook();
    void moduleDialogListsAndEdits();
    void moduleDialogNamesWhatItCouldNotRead();

private:
    std::unique_ptr<TfrmMainForm> makeWindow();

    // Holds the temporary folder, the scripted file dialog answers (files) and the message
    // recorder (prompter) for one test. It is reset in cleanup.
    std::unique_ptr<kor::test::MainWindowSandbox> box_;
};

void ImportPvTest::init() {
    box_ = std::make_unique<kor::test::MainWindowSandbox>();
    QVERIFY(box_->dir.isValid());
}

void ImportPvTest::cleanup() {
    box_.reset();
}

// Shown and given a fixed size so tree icons and actions behave as in a visible main window.
std::unique_ptr<TfrmMainForm> ImportPvTest::makeWindow() {
    auto w = std::make_unique<TfrmMainForm>();
    w->resize(1200, 800);
    w->show();
    return w;
}

void ImportPvTest::openingACaptureImportsIt() {
    auto w = makeWindow();
    const QString file = box_->dir.filePath(QStringLiteral("site.QPU"));
    writeFile(file, capture());
    kor::app::TfrmChildForm* form = w->openProject(file);
    QVERIFY(form);
    // The imported window has no file yet, so its title carries an import number between '#' signs
    // followed by the capture's name.
    QVERIFY(form->windowTitle().startsWith(QStringLiteral("#Import")));
    QVERIFY(form->windowTitle().endsWith(QStringLiteral("#     (site.QPU)")));
    QVERIFY(!form->hasFile());
    QCOMPARE(form->project().instrument.SerialNumber, std::string("4711"));
    QVERIFY(findKind(*form, kor::core::kind::Measurement));
    // If the title were "#Import1#     (site.QPU)", section 1 between '#' is "Import1", and the
    // converted file checked is "<results>/#Import1#".
    const QString number = form->windowTitle().section(QLatin1Char('#'), 1, 1);
    const QString auxiliary = kor::app::resultsDir() + QLatin1Char('/') + QLatin1Char('#') + number + QLatin1Char('#');
    QVERIFY2(QFile::exists(auxiliary), qPrintable(auxiliary));

    // Saving asks for a name beside the capture and removes the converted file.
    const QString saved = box_->dir.filePath(QStringLiteral("saved.QTL"));
    // Queues the answer for the next save dialog. The dialog proposes site.QTL beside the capture
    // (checked below), but the project goes to saved.QTL.
    box_->files.answer(saved);
    QVERIFY(w->saveProject(form));
    QCOMPARE(box_->files.lastProposed(), box_->dir.filePath(QStringLiteral("site.QTL")));
    QVERIFY(QFile::exists(saved));
    QVERIFY(!QFile::exists(auxiliary));

    // A capture that is not there: nothing happens.
    box_->prompter.clear();
    QVERIFY(!w->openProject(box_->dir.filePath(QStringLiteral("missing.qpu"))));
    QVERIFY(box_->prompter.messages().empty());
}

void ImportPvTest::importUnpacksAndOpensAPackedProject() {
    auto w = makeWindow();
    const QString archive = makePackedProject(box_->dir.path(), QStringLiteral("Board"));

    // The file dialog that Import opens takes this queued path, so triggering the action runs
    // without user input.
    box_->files.answer(archive);
    w->action(QStringLiteral("mmFileImport"))->trigger();
    QCOMPARE(w->openProjectCount(), 1);
    kor::app::TfrmChildForm* form = w->activeProject();
    QVERIFY(form->hasFile());
    QCOMPARE(form->filePath(), box_->dir.filePath(QStringLiteral("Board.QTL")));
    QVERIFY(findKind(*form, kor::core::kind::Object));
    QVERIFY(QFile::exists(box_->dir.filePath(QStringLiteral(".Board.QTL_data/Packed_1_note.txt"))));

    // Over the existing project: No keeps it, and nothing else opens.
    box_->prompter.answer(Answer::No);
    box_->files.answer(archive);
    w->action(QStringLiteral("mmFileImport"))->trigger();
    QCOMPARE(w->openProjectCount(), 1);
    QCOMPARE(box_->prompter.messages().size(), size_t{1});
    // The question begins with the file name it is about.
    QVERIFY(box_->prompter.messages()[0].text.starts_with("Board.QTL        "));
}

void ImportPvTest::importAsksBeforeReplacingOtherFiles() {
    auto w = makeWindow();
    const QString archive = box_->dir.filePath(QStringLiteral("Site.QTLX"));
    kor::core::Project empty;
    makeArchive(archive, {{"Site.QTL", kor::core::projectFileBytes(empty)}, {"victim.txt", "theirs"}});
    const QString victim = box_->dir.filePath(QStringLiteral("victim.txt"));
    writeFile(victim, "mine");

    // Answers the question listing files the archive would overwrite. With No nothing is
    // extracted, not even Site.QTL, and victim.txt keeps "mine".
    box_->prompter.answer(Answer::No);
    box_->files.answer(archive);
    w->action(QStringLiteral("mmFileImport"))->trigger();
    QCOMPARE(w->openProjectCount(), 0);
    QCOMPARE(box_->prompter.messages().size(), size_t{1});
    QVERIFY(box_->prompter.messages()[0].isQuestion);
    // Each file that would be replaced is named on its own line of the question.
    QVERIFY(box_->prompter.saw("\nvictim.txt"));
    QFile kept(victim);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("mine"));
    QVERIFY(!QFile::exists(box_->dir.filePath(QStringLiteral("Site.QTL"))));

    // Yes lets the unpacking overwrite victim.txt with the archive's "theirs" and open the
    // project.
    box_->prompter.answer(Answer::Yes);
    box_->files.answer(archive);
    w->action(QStringLiteral("mmFileImport"))->trigger();
    QCOMPARE(w->openProjectCount(), 1);
    kept.close();
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("theirs"));
}

void ImportPvTest::refusedArchiveOpensNothing() {
    auto w = makeWindow();
    const QString archive = box_->dir.filePath(QStringLiteral("Evil.QTLX"));
    // The second entry climbs two folders out of the sandbox. No answer is queued because the
    // archive is refused before any question.
    makeArchive(archive, {{"Evil.QTL", "Version: 7\r\n"}, {"../../outside.txt", "evil"}});
    box_->files.answer(archive);
    w->action(QStringLiteral("mmFileImport"))->trigger();
    QCOMPARE(w->openProjectCount(), 0);
    QVERIFY(box_->prompter.saw("../../outside.txt"));
    QVERIFY(!QFile::exists(box_->dir.filePath(QStringLiteral("Evil.QTL"))));
    QDir parent(box_->dir.path());
    parent.cdUp();
    // Checks the parent of the sandbox folder, where a "../" entry would land in relation to the
    // sandbox itself.
    QVERIFY(!QFile::exists(parent.filePath(QStringLiteral("outside.txt"))));
}

// Open takes a packed project too: it asks where to unpack it (beside the archive first), unpacks
// it there with the checks of every unpacking, and opens the project.
void ImportPvTest::openUnpacksAPackedProjectWhereTheUserSays() {
    auto w = makeWindow();
    const QString archive = makePackedProject(box_->dir.path(), QStringLiteral("Mail"));
    QVERIFY(QDir(box_->dir.path()).mkdir(QStringLiteral("projects")));
    const QString target = box_->dir.filePath(QStringLiteral("projects"));

    // Cancelling the folder question opens and unpacks nothing.
    box_->files.answer(archive);
    box_->files.answer(QString());
    w->action(QStringLiteral("mmFileOpen"))->trigger();
    QCOMPARE(w->openProjectCount(), 0);
    // The folder dialog is proposed the archive's own folder first.
    QCOMPARE(box_->files.lastProposed(), box_->dir.path());
    QVERIFY(!QFile::exists(box_->dir.filePath(QStringLiteral("Mail.QTL"))));

    box_->files.answer(archive);
    box_->files.answer(target);
    w->action(QStringLiteral("mmFileOpen"))->trigger();
    QCOMPARE(w->openProjectCount(), 1);
    kor::app::TfrmChildForm* form = w->activeProject();
    QCOMPARE(form->filePath(), target + QStringLiteral("/Mail.QTL"));
    QVERIFY(findKind(*form, kor::core::kind::Object));
    QVERIFY(QFile::exists(target + QStringLiteral("/.Mail.QTL_data/Packed_1_note.txt")));
    // A successful unpack shows no message.
    QVERIFY(box_->prompter.messages().empty());

    // An archive that would write outside its folder is refused by name, as kor-cli unpack does.
    const QString evil = box_->dir.filePath(QStringLiteral("Evil.QTLX"));
    // A single "../" would land in the sandbox itself, one level above the chosen projects folder.
    // That is why the sandbox is checked.
    makeArchive(evil, {{"Evil.QTL", "Version: 7\r\n"}, {"../outside.txt", "evil"}});
    box_->files.answer(evil);
    box_->files.answer(target);
    w->action(QStringLiteral("mmFileOpen"))->trigger();
    QCOMPARE(w->openProjectCount(), 1);
    QVERIFY(box_->prompter.saw("../outside.txt"));
    QVERIFY(!QFile::exists(box_->dir.filePath(QStringLiteral("outside.txt"))));
}

// The attachment mark and the kind's picture stand side by side in the tree, each as large as a
// picture of the tree is: squeezed into one picture's room the mark could not be made out.
void ImportPvTest::attachmentMarksShowAtFullSize() {
    auto w = makeWindow();
    box_->files.answer(makePackedProject(box_->dir.path(), QStringLiteral("Marked")));
    w->action(QStringLiteral("mmFileImport"))->trigger();
    kor::app::TfrmChildForm* form = w->activeProject();
    QVERIFY(form);
    QTreeView* tree = form->treeView();
    kor::core::StructNode* object = findKind(*form, kor::core::kind::Object);
    QVERIFY(object->marker() == kor::core::AttachmentMarker::HasAttachment);
    // Row 0 is the tree's top entry, and its first child row is the one "Packed" object of the
    // archive.
    const QModelIndex top = tree->model()->index(0, 0);
    const QModelIndex item = tree->model()->index(0, 0, top);
    const QIcon icon = tree->model()->data(item, Qt::DecorationRole).value<QIcon>();
    // 34 by 16 is what the test expects from one decoration holding the mark and the kind's
    // picture side by side at tree icon height.
    QCOMPARE(icon.actualSize(tree->iconSize()), QSize(34, 16));
}

void ImportPvTest::graphWindowDrawsAndReadsOut() {
    kor::app::TfrmGraph_SOLAR window;
    window.loadGraph(characteristicData());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    kor::app::PvChartView* iu = window.iuView();
    // Six points, one per row of kCharacteristic, in both the measured and the STC curve.
    QCOMPARE(iu->measuredSeries()->count(), 6);
    QCOMPARE(iu->stcSeries()->count(), 6);
    // Point 4 is the fifth row, whose measured power is 276.
    QCOMPARE(window.puView()->measuredSeries()->at(4).y(), 276.0);
    QCOMPARE(window.windowTitle(), QString::fromStdString(text("gmGraph_15")));

    // Takes chart values, not pixels. At U 29 the test expects the values of the 30 V row: I 8.05
    // measured, and 31.3 V with 8.41 A at STC.
    iu->readOutAt(QPointF(29, 5));
    QVERIFY(iu->markerShown());
    QVERIFY(iu->circleShown());
    // Panels 2 and 5 are not checked here.
    auto panels = window.statusTexts(ChartKind::IU);
    QCOMPARE(panels[0], QStringLiteral(" I_meas:  8.05 A"));
    QCOMPARE(panels[1], QStringLiteral(" U_meas:  30 V"));
    QCOMPARE(panels[3], QStringLiteral(" I_stc:  8.41 A"));
    QCOMPARE(panels[4], QStringLiteral(" U_stc:  31.3 V"));

    // A real mouse move over the same point gives the same read-out.
    window.puView()->clearReadOut();
    // Maps the value (20, 100) to chart coordinates, then to the scene, then to the view. That
    // gives the widget pixel a real mouse would be at over that point.
    const QPointF at = window.puView()->chart()->mapToPosition(QPointF(20, 100), window.puView()->measuredSeries());
    const QPoint viewPos = window.puView()->mapFromScene(window.puView()->chart()->mapToScene(at));
    QMouseEvent move(QEvent::MouseMove, viewPos, window.puView()->mapToGlobal(viewPos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // A QGraphicsView receives mouse events through its viewport, so the move is sent there rather
    // than to the view.
    QApplication::sendEvent(window.puView()->viewport(), &move);
    // At U 20 the measured power of the 20 V row is 165.6 W.
    QCOMPARE(window.statusTexts(ChartKind::PU)[0], QStringLiteral(" P_meas:  165.6 W"));

    // Left of the first point the read-out is cleared.
    iu->readOutAt(QPointF(-1, 5));
    QVERIFY(!iu->markerShown());
    QVERIFY(window.statusTexts(ChartKind::IU)[0].isEmpty());

    // Leaves a read-out on both charts so the picture saved below shows one.
    iu->readOutAt(QPointF(35.2, 4));
    window.puView()->readOutAt(QPointF(35.2, 150));
    const QByteArray image = qgetenv("KOR_PV_GRAPH_IMAGE");
    if (!image.isEmpty()) QVERIFY(window.grab().save(QString::fromLocal8Bit(image)));
}

void ImportPvTest::graphWindowLabelsCorruptCurves() {
    kor::results::TGraphData_Solar data = characteristicData();
    // Overwriting the measured current value spoils only the measured I-U curve. The STC curve
    // still loads its six points, and the P-U chart reports nothing corrupt.
    data.Imeas.Value = "12";
    kor::app::TfrmGraph_SOLAR window;
    window.loadGraph(data);
    const auto labels = window.corruptTexts(ChartKind::IU);
    QCOMPARE(labels[0], QStringLiteral("Imeas or Umeas  ") + QString::fromStdString(text("msgDataCorrupt_35")));
    QVERIFY(labels[1].isEmpty());
    QCOMPARE(window.iuView()->measuredSeries()->count(), 0);
    QCOMPARE(window.iuView()->stcSeries()->count(), 6);
    QVERIFY(window.corruptTexts(ChartKind::PU)[0].isEmpty());
}

void ImportPvTest::pvCommandsFollowTheSelectedItem() {
    auto w = makeWindow();
    kor::core::Project project;
    kor::core::TStructItemData panel;
    panel.ID = 1;
    panel.Type = kor::core::kind::Panel;
    panel.Name = "Modul 1";
    // addChild returns the new node, so the measurement can be hung under the panel rather than
    // under the top.
    kor::core::StructNode* node = project.tree.top().addChild(panel);
    kor::core::TStructItemData measurement;
    measurement.ID = 2;
    measurement.Type = kor::core::kind::PvPanelMeasurement;
    measurement.Name = "I-U";
    measurement.FP_String = {kCharacteristic};
    node->addChild(measurement);
    const QString file = box_->dir.filePath(QStringLiteral("pv.QTL"));
    // The project is written and reopened so that the nodes selected below belong to the form's
    // own project.
    QVERIFY(kor::core::writeProject(project, file.toStdString()));
    kor::app::TfrmChildForm* form = w->openProject(file);
    QVERIFY(form);

    QAction* graph = w->action(QStringLiteral("mmFileDrawGraph"));
    QAction* analyse = w->action(QStringLiteral("mmFilePVAnalyse"));
    form->selectNode(findKind(*form, kor::core::kind::Panel));
    // Enabling is recomputed only on refreshCommands. Selecting alone does not change the actions.
    w->refreshCommands();
    QVERIFY(!graph->isEnabled());
    QVERIFY(!analyse->isEnabled());
    kor::core::StructNode* characteristic = findKind(*form, kor::core::kind::PvPanelMeasurement);
    QVERIFY(characteristic);
    form->selectNode(characteristic);
    w->refreshCommands();
    QVERIFY(graph->isEnabled());
    QVERIFY(analyse->isEnabled());

    // trigger blocks while the graph runs modally, so this zero-time timer fires inside its event
    // loop. accept ends the dialog and lets trigger return. QVERIFY here leaves only the lambda.
    QTimer::singleShot(0, this, [] {
        auto* window = qobject_cast<kor::app::TfrmGraph_SOLAR*>(QApplication::activeModalWidget());
        QVERIFY(window);
        QCOMPARE(window->iuView()->measuredSeries()->count(), 6);
        window->accept();
    });
    graph->trigger();
}

// The PV menu (module catalogue, Draw graph, PV Analyse) is there while the active project holds
// PV items or measurements, or the model is one that keeps PV modules; otherwise it stays away.
void ImportPvTest::pvMenuAppearsWithPvWork() {
    auto w = makeWindow();
    QAction* pvMenu = w->menu(QStringLiteral("mmPV"))->menuAction();
    // The PV menu holds exactly four actions.
    QCOMPARE(w->menu(QStringLiteral("mmPV"))->actions().size(), 4);
    QVERIFY(!pvMenu->isVisible());
    // An empty new structure has no PV items, so the menu stays hidden.
    w->newStructure();
    QVERIFY(!pvMenu->isVisible());

    kor::core::Project project;
    kor::core::TStructItemData measurement;
    measurement.ID = 1;
    measurement.Type = kor::core::kind::Measurement;
    measurement.Name = "String 1";
    // A plain measurement with this record counts as PV work and is enough to show the menu.
    measurement.FP_String = {"F;66;1;0;652;8.9;"};
    project.tree.top().addChild(measurement);
    const QString file = box_->dir.filePath(QStringLiteral("strings.QTL"));
    QVERIFY(kor::core::writeProject(project, file.toStdString()));
    kor::app::TfrmChildForm* pv = w->openProject(file);
    QVERIFY(pv);
    QVERIFY(pvMenu->isVisible());
    // It follows the active window.
    w->activateProject(w->projects().front());
    QVERIFY(!pvMenu->isVisible());
    w->activateProject(pv);
    QVERIFY(pvMenu->isVisible());
    QVERIFY(w->closeActiveProject());
    QVERIFY(!pvMenu->isVisible());

    // With this model the menu shows with no project open. Switching to QT213 below hides it.
    w->selectModel(QStringLiteral("QT208"));
    QVERIFY(pvMenu->isVisible());
    QAction* catalogue = w->action(QStringLiteral("mmInstrPVModul"));
    QVERIFY(catalogue->isEnabled());
    // The catalogue opens modally; this timer rejects it so trigger returns.
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<kor::app::TfrmPVModuls*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->reject();
    });
    catalogue->trigger();
    w->selectModel(QStringLiteral("QT213"));
    QVERIFY(!pvMenu->isVisible());
}

void ImportPvTest::pvAnalyseWritesTheTableAndOpensTheWorkbook() {
    kor::core::Project project;
    kor::core::TStructItemData measurement;
    measurement.ID = 1;
    measurement.Type = kor::core::kind::PvPanelMeasurement;
    measurement.Name = "I-U";
    measurement.FP_String = {kCharacteristic};
    kor::core::StructNode* node = project.tree.top().addChild(measurement);
    kor::core::MemorySettings settings;
    // Points the PV folder into the sandbox, where the table IV_Analyse.txt is expected.
    settings.setValue(kor::pv::kPvFolderSetting, box_->dir.filePath(QStringLiteral("pv")).toStdString());
    // The data folder is redirected to the sandbox, where the workbook is created later, and the
    // old value is put back at the end.
    const QByteArray dataDir = qgetenv("KOR_DATA_DIR");
    qputenv("KOR_DATA_DIR", box_->dir.path().toLocal8Bit());
    QStringList opened;
    // Replaces opening the workbook with a recorder that reports success, so no spreadsheet
    // program starts.
    kor::app::setWorkbookOpener([&opened](const QString& f) {
        opened << f;
        return true;
    });

    // The workbook is not in the data folder yet, so the analysis fails with the missing message.
    // The table is still written, tab-separated with CRLF line ends.
    QVERIFY(!kor::app::runPvAnalyse(project, node, settings));
    QVERIFY(box_->prompter.saw(text("msgPvAnalyseMissing_50")));
    const QString table = box_->dir.filePath(QStringLiteral("pv/IV_Analyse.txt"));
    QVERIFY(QFile::exists(table));
    QFile written(table);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray content = written.readAll();
    QVERIFY(content.contains('\t'));
    QVERIFY(content.contains("\r\n"));

    writeFile(box_->dir.filePath(QStringLiteral("EL_PVAnalyse.xls")), "workbook");
    // Once the workbook exists the run succeeds, and the opener is called once with the workbook's
    // path.
    QVERIFY(kor::app::runPvAnalyse(project, node, settings));
    QCOMPARE(opened, QStringList{box_->dir.filePath(QStringLiteral("EL_PVAnalyse.xls"))});

    // An opener reporting failure makes the run fail with the spreadsheet message.
    kor::app::setWorkbookOpener([](const QString&) { return false; });
    box_->prompter.clear();
    QVERIFY(!kor::app::runPvAnalyse(project, node, settings));
    QVERIFY(box_->prompter.saw(text("msgPvSpreadsheetMissing_50")));
    qputenv("KOR_DATA_DIR", dataDir);
}

void ImportPvTest::moduleDialogListsAndEdits() {
    kor::app::TfrmPVModuls dialog;
    dialog.prepare(QStringLiteral(KOR_TEST_DATA_DIR "/pv/privat_db.xls").toStdString());
    // The test workbook holds rows the dialog cannot take. Both messages name rows 4 and 9 as the
    // spreadsheet numbers them, and seven rows remain in the private grid.
    QVERIFY(box_->prompter.saw(text("msgPvDbOutOfRange_50")));
    // The rows are named as the spreadsheet numbers them.
    QVERIFY(box_->prompter.saw(kor::text::TextWith("msgPvDbRows_35", {"4, 9"})));
    QCOMPARE(dialog.privateGrid()->rowCount(), 7);
    QCOMPARE(dialog.instrumentGrid()->rowCount(), 0);
    QVERIFY(dialog.button(QStringLiteral("btnCopyToInstr"))->isEnabled());
    // Delete acts on the instrument list, which starts empty, so it is off while copying is on.
    QVERIFY(!dialog.button(QStringLiteral("btnDelete"))->isEnabled());

    // selectRow makes row 1 the selection. The Select|Rows call adds row 3 without dropping it, so
    // two modules are copied.
    dialog.privateGrid()->selectRow(1);
    dialog.privateGrid()->selectionModel()->select(dialog.privateGrid()->model()->index(3, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog.button(QStringLiteral("btnCopyToInstr"))->click();
    QCOMPARE(dialog.instrumentGrid()->rowCount(), 2);
    QCOMPARE(dialog.instrumentGrid()->item(1, 0)->text(), QStringLiteral("Alpha 500"));
    // After copying, the current instrument row is the last copied one, at the bottom. That is why
    // Move down is off and Move up then takes it to row 0.
    QCOMPARE(dialog.lists().instrumentRow, 1);
    QVERIFY(!dialog.button(QStringLiteral("btnMoveDown"))->isEnabled());
    dialog.button(QStringLiteral("btnMoveUp"))->click();
    QCOMPARE(dialog.instrumentGrid()->item(0, 0)->text(), QStringLiteral("Alpha 500"));
    // Delete removes the current row, the moved "Alpha 500", leaving one.
    dialog.button(QStringLiteral("btnDelete"))->click();
    QCOMPARE(dialog.instrumentGrid()->rowCount(), 1);

    box_->prompter.clear();
    dialog.button(QStringLiteral("btnReceive"))->click();
    QVERIFY(box_->prompter.saw(text("msgNotAvailable_35")));

    box_->prompter.clear();
    // Preparing again with a missing file reports it and turns copying off.
    dialog.prepare(box_->dir.filePath(QStringLiteral("none.xls")).toStdString());
    QVERIFY(box_->prompter.saw(text("msgPvDbMissing_50")));
    QVERIFY(!dialog.button(QStringLiteral("btnCopyToInstr"))->isEnabled());
}

// The workbook's problems are told as kor-cli tells them: which file, and which cells or why.
void ImportPvTest::moduleDialogNamesWhatItCouldNotRead() {
    // Each case names a workbook, the expected message text, what the message ends with after the
    // file name, and how many modules still reach the private grid.
    struct Case {
        QString file;
        std::string message;  // every text the one message holds
        std::string subject;
        int modules;
    };
    const QString workbooks = QStringLiteral(KOR_TEST_DATA_DIR "/pv/workbooks/");
    const QString damaged = QStringLiteral(KOR_TEST_DATA_DIR "/pv/damaged_directory.xls");
    const Case cases[] = {
        {workbooks + QStringLiteral("formula_without_value.xlsx"), text("msgPvDbNoStoredValue_50"), "H3", 2},
        {damaged, text("msgPvDbUnreadable_50"), text("msgPvDbDamagedEntry_50"), 0},
    };
    // A fresh dialog per case so rows from one workbook do not carry into the next.
    for (const Case& c : cases) {
        box_->prompter.clear();
        kor::app::TfrmPVModuls dialog;
        dialog.prepare(c.file.toStdString());
        QCOMPARE(box_->prompter.messages().size(), size_t{1});
        const std::string said = box_->prompter.messages().front().text;
        QCOMPARE(said, c.message + "\n" + c.file.toStdString() + ": " + c.subject);
        // The readable modules are still listed: two from the first workbook, none from the
        // damaged one.
        QCOMPARE(dialog.privateGrid()->rowCount(), c.modules);
    }
}

KOR_GUI_TEST_MAIN(ImportPvTest)

#include "import_pv_test.moc"
