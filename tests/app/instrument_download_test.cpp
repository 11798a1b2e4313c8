// The Download command end to end: the built kor-sim serves a QT 213 on a pseudo-terminal, the
// program talks to it through the QSerialPort adapter and its progress window, and the download
// opens as a new project window. Also the port dialog's search finding that instrument, and a
// second download into the same project window.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>
#include <memory>

#include "app/common/data_paths.h"
#include "app/common/prompter.h"
#include "app/common/scripted_prompter.h"
#include "app/instrument/com_port_dialog.h"
#include "app/instrument/download_runner.h"
#include "app/instrument/instrument_session.h"
#include "app/instrument/transfer_window.h"
#include "app/main/main_form.h"
#include "app/project/child_form.h"
#include "core/item_kind.h"
#include "core/item_kinds.h"
#include "core/protocol_seal.h"
#include "reports/protocol_seal_note.h"
#include "text/text_with.h"
#include "instrument/clock.h"
#include "instrument/models.h"
#include "instrument_test_support.h"
#include "instrument_window_support.h"
#include "platform/serial_port.h"
#include "gui_test_main.h"

using kor::app::TfrmChildForm;
using kor::testing::SimulatedInstrument;
using kor::app::TfrmMainForm;
using kor::core::Answer;

namespace {

int countKinds(const kor::core::Project& project, int32_t first, int32_t second) {
    int n = 0;
    project.tree.top().forEach([&](const kor::core::StructNode& node) {
        n += node.data().Type == first || node.data().Type == second ? 1 : 0;
    });
    return n;
}

}  // namespace

class InstrumentDownloadTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void downloadOpensANewProjectWindow();
    void cancelDuringTheRecordsKeepsWhatArrived();
    void downloadIntoThisProjectAddsOnlyWhatIsMissing();
    void downloadIntoACompletedObjectAsksFirst();
    void portSearchFindsTheInstrument();
    void olderInstrumentsDownloadIntoAProject_data();
    void olderInstrumentsDownloadIntoAProject();
    void whateverModelAnswersIsDownloaded_data();
    void whateverModelAnswersIsDownloaded();
    void aModelThatCannotBeServedIsNamed();

private:
    std::unique_ptr<kor::testing::InstrumentGuiScratch> scratch_;
};

void InstrumentDownloadTest::init() {
    scratch_ = std::make_unique<kor::testing::InstrumentGuiScratch>();
    QVERIFY(scratch_->dir.isValid());
}

void InstrumentDownloadTest::cleanup() { scratch_.reset(); }

void InstrumentDownloadTest::downloadOpensANewProjectWindow() {
    SimulatedInstrument instrument(QStringLiteral("qt213_house.json"));
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(instrument.path());
    QAction* button = w->action(QStringLiteral("tbnInstrDwnLoad"));
    QVERIFY(button && button->isEnabled());

    bool buttonDisabledDuringTransfer = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (w->isPortOpen() && !button->isEnabled()) buttonDisabledDuringTransfer = true;
    });
    watch.start(0);
    w->action(QStringLiteral("mmInstrDwnLoad"))->trigger();
    watch.stop();

    QString messages;
    for (const auto& m : scratch_->prompter.messages()) messages += QString::fromStdString(m.text) + "\n";
    QVERIFY2(scratch_->prompter.messages().empty(), qPrintable(messages));
    QCOMPARE(w->openProjectCount(), 1);
    TfrmChildForm* form = w->activeProject();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("DownLoad1"));
    QVERIFY(!form->hasFile());
    QCOMPARE(form->filePath(), QStringLiteral("DownLoad1"));

    const kor::core::Project& project = form->project();
    QCOMPARE(project.instrument.ModelName, std::string("QT 213"));
    QCOMPARE(project.instrument.SerialNumber, std::string("21319047"));
    const kor::core::StructNode* object = project.tree.top().child(0);
    QVERIFY(object);
    QCOMPARE(object->data().Name, std::string("Einfamilienhaus Huber"));
    QCOMPARE(object->data().Type, kor::core::kind::Object);
    QVERIFY(countKinds(project, 23, 24) > 10);
    // Every measurement shows its results: the window rebuilt its lines from the records.
    int withoutResults = 0;
    project.tree.top().forEach([&](const kor::core::StructNode& node) {
        if (kor::core::kind::isMeasurement(node.data().Type) && node.data().L1Count == 0) ++withoutResults;
    });
    QCOMPARE(withoutResults, 0);

    // The transfer is over: the buttons are back, the progress window has gone.
    QVERIFY(buttonDisabledDuringTransfer);
    QVERIFY(!w->isPortOpen());
    QVERIFY(button->isEnabled());
    QVERIFY(!kor::app::InstrumentSession::of(*w).progressWindow().isVisible());

    // The download file lives in the user's "Results" folder until the window closes unsaved.
    const QString file = kor::app::resultsDir() + QStringLiteral("/#DownLoad1#");
    QVERIFY(QFileInfo::exists(file));
    scratch_->prompter.answer(Answer::No);
    QVERIFY(w->closeActiveProject());
    QVERIFY(!QFileInfo::exists(file));
}

// Cancel pressed as soon as the first record has arrived: the instrument is told to stop, the
// user is told that the download is incomplete, and the records received are kept.
void InstrumentDownloadTest::cancelDuringTheRecordsKeepsWhatArrived() {
    SimulatedInstrument instrument(QStringLiteral("qt213_house.json"));
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(instrument.path());
    kor::app::TfrmTransfering& window = kor::app::InstrumentSession::of(*w).progressWindow();

    bool pressed = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!pressed && window.isVisible() && window.overallGauge()->value() > 0) {
            pressed = true;
            QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
        }
    });
    watch.start(0);
    TfrmChildForm* form = kor::app::runDownload(*w);
    watch.stop();

    QVERIFY(pressed);
    QVERIFY(scratch_->prompter.saw(kor::text::Text("msgDLoadNotCompl_50")));
    QVERIFY(!scratch_->prompter.saw(kor::text::Text("msgCommunFail_35")));
    QVERIFY(form);
    const int received = countKinds(form->project(), 23, 24);
    QVERIFY(received >= 1);
    QVERIFY(received < 20);
    QVERIFY(!window.cancelled());
    QVERIFY(!w->isPortOpen());
    scratch_->prompter.answer(Answer::No);
    QVERIFY(w->closeActiveProject());
}

// The instrument is downloaded once more into the project window of its first download, from
// which one measurement has been deleted: only that one comes back, as one step that Undo takes
// back, and the message says how many were added and how many were there.
void InstrumentDownloadTest::downloadIntoThisProjectAddsOnlyWhatIsMissing() {
    // Two conversations: the first download and the one into its window.
    SimulatedInstrument instrument(QStringLiteral("qt213_house.json"), {});
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(instrument.path());
    QAction* into = w->action(QStringLiteral("mmInstrDwnLoadInto"));
    QVERIFY(into);
    QVERIFY(!into->isEnabled());  // no project window to download into

    w->action(QStringLiteral("mmInstrDwnLoad"))->trigger();
    TfrmChildForm* form = w->activeProject();
    QVERIFY(form);
    QVERIFY(into->isEnabled());
    const kor::core::Project& project = form->project();
    const int all = countKinds(project, 23, 24);
    QVERIFY(all > 10);

    // The last measurement goes; the project counts as saved so.
    const kor::core::StructNode* last = nullptr;
    project.tree.top().forEach([&](const kor::core::StructNode& node) {
        if (kor::core::kind::isMeasurement(node.data().Type)) last = &node;
    });
    QVERIFY(last);
    const std::string lastRecords = last->data().FP_String.front();
    const std::string lastLocation = last->parent()->data().Name;
    form->selectNode(last);
    scratch_->prompter.answer(Answer::Yes);
    form->deleteSelected();
    QCOMPARE(countKinds(project, 23, 24), all - 1);
    form->setModified(false);
    const int steps = form->undoStack()->count();
    scratch_->prompter.clear();

    into->trigger();
    QCOMPARE(scratch_->prompter.messages().size(), size_t(1));
    const QString expected = QString::fromStdString(kor::text::Text("msgDownloadInto_70")).arg(1).arg(all - 1);
    QCOMPARE(QString::fromStdString(scratch_->prompter.messages().front().text), expected);
    QCOMPARE(countKinds(project, 23, 24), all);
    QVERIFY(form->isModified());
    // It came back where it was, with its result lines rebuilt as in every measurement of the window.
    const kor::core::StructNode* back = nullptr;
    project.tree.top().forEach([&](const kor::core::StructNode& node) {
        if (kor::core::kind::isMeasurement(node.data().Type)) back = &node;
    });
    QVERIFY(back);
    QCOMPARE(back->data().FP_String.front(), lastRecords);
    QCOMPARE(back->parent()->data().Name, lastLocation);
    QVERIFY(back->data().L1Count > 0);
    // The download file served its purpose.
    QVERIFY(!QFileInfo::exists(kor::app::resultsDir() + QStringLiteral("/#DownLoad2#")));

    QCOMPARE(form->undoStack()->count(), steps + 1);
    form->undoStack()->undo();
    QCOMPARE(countKinds(project, 23, 24), all - 1);
    QVERIFY(!form->isModified());
    form->undoStack()->redo();
    QCOMPARE(countKinds(project, 23, 24), all);
    QVERIFY(form->isModified());

    scratch_->prompter.answer(Answer::No);
    QVERIFY(w->closeActiveProject());
    QVERIFY(!into->isEnabled());
}

// A measurement that would go into a completed object is asked about first, as any change in it.
// No leaves the project and its seal as they were and opens the download in a window of its own,
// so nothing that arrived is lost; Yes adds it.
void InstrumentDownloadTest::downloadIntoACompletedObjectAsksFirst() {
    SimulatedInstrument instrument(QStringLiteral("qt213_house.json"), {});
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(instrument.path());
    w->action(QStringLiteral("mmInstrDwnLoad"))->trigger();
    TfrmChildForm* form = w->activeProject();
    QVERIFY(form);
    kor::core::Project& project = form->project();
    const int all = countKinds(project, 23, 24);

    kor::core::StructNode* last = nullptr;
    project.tree.top().forEach([&](kor::core::StructNode& node) {
        if (kor::core::kind::isMeasurement(node.data().Type)) last = &node;
    });
    QVERIFY(last);
    kor::core::StructNode* object = last;
    while (object && object->data().Type != kor::core::kind::Object) object = object->parent();
    QVERIFY(object);
    form->selectNode(last);
    scratch_->prompter.answer(Answer::Yes);
    form->deleteSelected();
    kor::core::completeInspection(*object, "2024-03-12 17:30", "M. Brandl");
    const std::string question = kor::reports::changeCompletedQuestion(*object);
    form->setModified(false);
    const int steps = form->undoStack()->count();

    scratch_->prompter.clear();
    scratch_->prompter.answer(Answer::No);
    w->action(QStringLiteral("mmInstrDwnLoadInto"))->trigger();
    QVERIFY(scratch_->prompter.saw(question));
    QCOMPARE(countKinds(project, 23, 24), all - 1);
    QCOMPARE(form->undoStack()->count(), steps);
    QVERIFY(!form->isModified());
    TfrmChildForm* apart = w->activeProject();
    QVERIFY(apart && apart != form);
    QCOMPARE(countKinds(apart->project(), 23, 24), all);
    QVERIFY(scratch_->prompter.saw(kor::text::TextWith("msgDownloadKeptApart_70", {"DownLoad2"})));

    w->activateProject(form);
    scratch_->prompter.clear();
    scratch_->prompter.answer(Answer::Yes);
    w->action(QStringLiteral("mmInstrDwnLoadInto"))->trigger();
    QVERIFY(scratch_->prompter.saw(question));
    QCOMPARE(countKinds(project, 23, 24), all);
    QCOMPARE(form->undoStack()->count(), steps + 1);
}

// The search finds the instrument on the port the dialog starts from (a typed path the system does
// not list), identifies it and selects its model; the dialog shows the model's label.
void InstrumentDownloadTest::portSearchFindsTheInstrument() {
    SimulatedInstrument instrument(QStringLiteral("qt213_house.json"));
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    kor::core::MemorySettings settings;
    settings.setValue("COMDevice", instrument.path().toStdString());
    settings.setInteger("BaudRate", 5);
    kor::instrument::ModelSelection selection(settings);
    selection.SelectModel("AutoFind");
    kor::platform::SerialPort port;
    kor::instrument::SystemClock clock;
    kor::app::PortDialogContext context{settings, selection,  port,
                                        clock,    scratch_->prompter, [] {
                                            return std::vector<std::string>{}; }};
    kor::app::TfrmCOM_Port dialog(context);
    dialog.show();
    QCOMPARE(dialog.choice().device, instrument.path().toStdString());
    QTest::mouseClick(dialog.autoFindButton(), Qt::LeftButton);

    QCOMPARE(scratch_->prompter.messages().size(), size_t(1));
    const QString box = QString::fromStdString(scratch_->prompter.messages().front().text);
    QVERIFY2(box.startsWith(QString::fromStdString(kor::text::Text("rgComPort_10")) + ":  " + instrument.path()),
             qPrintable(box));
    QVERIFY(box.contains(QStringLiteral("115200")));
    QCOMPARE(dialog.choice().device, instrument.path().toStdString());
    QCOMPARE(dialog.choice().baudIndex, 5);
    QCOMPARE(QString::fromStdString(selection.checkedKey()), QStringLiteral("QT213"));
    QCOMPARE(dialog.modelLabel()->text(), QStringLiteral("QT 213"));
    const QString log = dialog.log()->toPlainText();
    QVERIFY(log.contains(QStringLiteral("MRD #13")));
    QVERIFY(log.contains(QStringLiteral("   SER")));
    QVERIFY(!port.isOpen());
    // The search does not store: OK does.
    QCOMPARE(settings.integer("BaudRate", -1), 5);
}

void InstrumentDownloadTest::olderInstrumentsDownloadIntoAProject_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("measurements");
    QTest::newRow("dialect E installation tester")
        << QStringLiteral("qt231_installation.json") << QStringLiteral("QT231B") << 11;
    QTest::newRow("dialect E machine tester") << QStringLiteral("qt214_machine.json") << QStringLiteral("QT214") << 4;
    QTest::newRow("dialect C") << QStringLiteral("qt233_machine.json") << QStringLiteral("QT233") << 6;
}

// The Download command with an older instrument selected: its binary records open as a project
// whose measurements all show their results.
void InstrumentDownloadTest::olderInstrumentsDownloadIntoAProject() {
    QFETCH(QString, scenario);
    QFETCH(QString, model);
    QFETCH(int, measurements);
    SimulatedInstrument instrument(scenario);
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(instrument.path());
    w->settings().setInteger("BaudRate", 1);
    kor::app::InstrumentSession::of(*w).selection().SelectModel(model.toStdString());

    TfrmChildForm* form = kor::app::runDownload(*w);
    QString messages;
    for (const auto& m : scratch_->prompter.messages()) messages += QString::fromStdString(m.text) + "\n";
    QVERIFY2(scratch_->prompter.messages().empty(), qPrintable(messages));
    QVERIFY(form);
    const kor::core::Project& project = form->project();
    QCOMPARE(countKinds(project, 23, 24), measurements);
    int withoutResults = 0;
    project.tree.top().forEach([&](const kor::core::StructNode& node) {
        if (kor::core::kind::isMeasurement(node.data().Type) && node.data().L1Count == 0) ++withoutResults;
    });
    QCOMPARE(withoutResults, 0);
    QVERIFY(!w->isPortOpen());
    scratch_->prompter.answer(Answer::No);
    QVERIFY(w->closeActiveProject());
}

void InstrumentDownloadTest::whateverModelAnswersIsDownloaded_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<int>("measurements");
    QTest::newRow("dialect A, another model")
        << QStringLiteral("qt208_pv.json") << QStringList() << QStringLiteral("QT 208") << -1;
    QTest::newRow("dialect E")
        << QStringLiteral("qt231_installation.json") << QStringList() << QStringLiteral("KASTREL QT 231 B") << 11;
    // The line stays silent through the whole dialect A attempt; the QT 233 is there all the same.
    QTest::newRow("dialect C, silent to dialect A")
        << QStringLiteral("qt233_machine.json") << QStringList{QStringLiteral("--ignore-other-dialects")} << QString() << 6;
}

// The program is set to the QT 213; another model on the line is identified and downloaded in its
// own dialect, without a word about a missing connection, and the setting stays the QT 213.
void InstrumentDownloadTest::whateverModelAnswersIsDownloaded() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, options);
    QFETCH(QString, modelName);
    QFETCH(int, measurements);
    SimulatedInstrument instrument(scenario, options);
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(instrument.path());
    QCOMPARE(w->selectedModel(), QStringLiteral("QT213"));

    TfrmChildForm* form = kor::app::runDownload(*w);
    QString messages;
    for (const auto& m : scratch_->prompter.messages()) messages += QString::fromStdString(m.text) + "\n";
    QVERIFY2(scratch_->prompter.messages().empty(), qPrintable(messages));
    QVERIFY(form);
    if (!modelName.isEmpty()) QCOMPARE(QString::fromStdString(form->project().instrument.ModelName), modelName);
    if (measurements >= 0) QCOMPARE(countKinds(form->project(), 23, 24), measurements);
    QVERIFY(countKinds(form->project(), 23, 24) > 0);
    QCOMPARE(w->selectedModel(), QStringLiteral("QT213"));
    QCOMPARE(QString::fromStdString(w->settings().text("InstrModel")), QStringLiteral("QT213"));
    QVERIFY(!w->isPortOpen());
    scratch_->prompter.answer(Answer::No);
    QVERIFY(w->closeActiveProject());
}

// An instrument whose model this program has no download for is named, instead of being taken for
// no instrument at all.
void InstrumentDownloadTest::aModelThatCannotBeServedIsNamed() {
    QFile shipped(QStringLiteral(KOR_SOURCE_DIR "/data/sim/qt213_house.json"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QByteArray json = shipped.readAll();
    QVERIFY(json.contains("\"modelName\": \"QT 213\""));
    json.replace("\"modelName\": \"QT 213\"", "\"modelName\": \"QT 299\"");
    const QString scenario = scratch_->dir.filePath(QStringLiteral("qt299.json"));
    QFile unknown(scenario);
    QVERIFY(unknown.open(QIODevice::WriteOnly));
    unknown.write(json);
    unknown.close();
    SimulatedInstrument instrument(scenario, {});
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(instrument.path());

    QVERIFY(!kor::app::runDownload(*w));
    QCOMPARE(scratch_->prompter.messages().size(), size_t{1});
    const std::string said = scratch_->prompter.messages().front().text;
    QVERIFY2(said.find("\"QT 299\"") != std::string::npos || said.find("„QT 299“") != std::string::npos, said.c_str());
    QVERIFY(!scratch_->prompter.saw(kor::text::Text("msgConnectError_35")));
    QCOMPARE(w->openProjectCount(), 0);
    QVERIFY(!w->isPortOpen());
}

KOR_GUI_TEST_MAIN(InstrumentDownloadTest)

#include "instrument_download_test.moc"
