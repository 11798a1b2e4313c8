// Send Structure and the instrument-data dialog end to end: the built kor-sim serves a QT 213 on
// a pseudo-terminal, the program sends a structure made in a project window and downloads it
// again, and the dialog reads and writes the instrument's data.

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "app/common/prompter.h"
#include "app/common/scripted_prompter.h"
#include "app/instrument/download_runner.h"
#include "app/instrument/instrument_data_dialog.h"
#include "app/instrument/instrument_session.h"
#include "app/instrument/transfer_window.h"
#include "app/main/main_form.h"
#include "app/project/child_form.h"
#include "core/item_kind.h"
#include "instrument/clock.h"
#include "instrument/instrument_text.h"
#include "instrument/link_timing.h"
#include "text/text_with.h"
#include "gui_test_main.h"
#include "instrument_test_support.h"
#include "instrument_window_support.h"

using kor::app::TfrmChildForm;
using kor::testing::SimulatedInstrument;
using kor::app::TfrmMainForm;
using kor::core::Answer;
namespace kind = kor::core::kind;

namespace {

bool selectKind(TfrmChildForm& form, int32_t k) {
    kor::core::StructNode* found = nullptr;
    form.project().tree.top().forEach([&](kor::core::StructNode& n) {
        if (!found && n.data().Type == k) found = &n;
    });
    if (!found) return false;
    form.selectNode(found);
    return form.selectedKind() == k;
}

QStringList outline(const kor::core::Project& project) {
    QStringList out;
    for (const kor::core::StructNode* node : project.tree.itemsInTreeOrder()) {
        if (kind::isMeasurement(node->data().Type)) continue;
        out << QStringLiteral("%1 %2 %3").arg(node->level()).arg(QString::fromStdString(node->data().Name)).arg(node->data().Type);
    }
    return out;
}

}  // namespace

class InstrumentSendTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sentStructureComesBackThroughADownload();
    void storedMeasurementsAreDownloadedFirstWhenAsked();
    void instrumentDataDialogReadsAndWrites();
    void dateBoxShowsTheTimeASendWrites();
    void noInstrumentFailsAlikeEverywhere();

private:
    std::unique_ptr<kor::testing::InstrumentGuiScratch> scratch_;
};

void InstrumentSendTest::init() {
    scratch_ = std::make_unique<kor::testing::InstrumentGuiScratch>();
    QVERIFY(scratch_->dir.isValid());
}

void InstrumentSendTest::cleanup() { scratch_.reset(); }

void InstrumentSendTest::sentStructureComesBackThroughADownload() {
    SimulatedInstrument instrument(QStringLiteral("qt213_house.json"), {QStringLiteral("--measure-sent")});
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(instrument.path());
    QAction* send = w->action(QStringLiteral("tbnInstrSendStr"));
    QVERIFY2(send && !send->isEnabled(), "no project window yet");

    TfrmChildForm* form = w->newStructure();
    QVERIFY(form);
    QVERIFY(selectKind(*form, kind::Object));
    w->action(QStringLiteral("tbnAddBlock"))->trigger();
    QVERIFY(selectKind(*form, kind::Block));
    w->action(QStringLiteral("tbnAddFuse"))->trigger();
    w->action(QStringLiteral("tbnAddFuse"))->trigger();
    const QStringList sent = outline(form->project());
    QCOMPARE(sent.size(), 4);
    const bool modifiedBefore = form->isModified();
    QVERIFY(send->isEnabled());

    // The progress window shows while the items go out; Send stays disabled meanwhile.
    bool progressShown = false;
    bool sendDisabled = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        progressShown = progressShown || kor::app::InstrumentSession::of(*w).progressWindow().isVisible();
        sendDisabled = sendDisabled || (w->isPortOpen() && !send->isEnabled());
    });
    watch.start(0);
    // Replace the stored structure, and with it the 24 measurements the instrument holds.
    scratch_->prompter.answer(Answer::Yes);
    scratch_->prompter.answer(Answer::No);
    send->trigger();
    watch.stop();

    QVERIFY(progressShown);
    QVERIFY(sendDisabled);
    QCOMPARE(scratch_->prompter.messages().size(), size_t(3));
    QCOMPARE(scratch_->prompter.messages()[0].text, kor::text::Text("msgSendStructure_35"));
    QCOMPARE(scratch_->prompter.messages()[1].text,
             kor::text::TextWith("msgSendDeletesMeasurements_70", {"24"}));
    QCOMPARE(scratch_->prompter.messages()[2].text, kor::text::Text("msgSuccesExec_35"));
    QCOMPARE(form->isModified(), modifiedBefore);
    QVERIFY(send->isEnabled());
    QVERIFY(!w->isPortOpen());

    scratch_->prompter.clear();
    TfrmChildForm* back = kor::app::runDownload(*w);
    QVERIFY(back);
    QCOMPARE(outline(back->project()), sent);
}

// Yes to "download them first": nothing is sent or deleted, and the measurements are downloaded
// into a new project window.
void InstrumentSendTest::storedMeasurementsAreDownloadedFirstWhenAsked() {
    SimulatedInstrument instrument(QStringLiteral("qt213_house.json"), {});
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(instrument.path());
    TfrmChildForm* form = w->newStructure();
    QVERIFY(form);
    QVERIFY(selectKind(*form, kind::Object));
    w->action(QStringLiteral("tbnAddBlock"))->trigger();

    scratch_->prompter.answer(Answer::Yes);
    scratch_->prompter.answer(Answer::Yes);
    w->action(QStringLiteral("tbnInstrSendStr"))->trigger();

    QVERIFY(scratch_->prompter.saw(kor::text::TextWith("msgSendDeletesMeasurements_70", {"24"})));
    QVERIFY(!scratch_->prompter.saw(kor::text::Text("msgSuccesExec_35")));
    TfrmChildForm* downloaded = w->activeProject();
    QVERIFY(downloaded && downloaded != form);
    int measurements = 0;
    downloaded->project().tree.top().forEach(
        [&](const kor::core::StructNode& n) { measurements += kind::isMeasurement(n.data().Type) ? 1 : 0; });
    QCOMPARE(measurements, 24);
    QCOMPARE(QString::fromStdString(downloaded->project().tree.top().child(0)->data().Name),
             QStringLiteral("Einfamilienhaus Huber"));
}

void InstrumentSendTest::instrumentDataDialogReadsAndWrites() {
    SimulatedInstrument instrument(QStringLiteral("qt213_house.json"), {QStringLiteral("--measure-sent")});
    QVERIFY2(!instrument.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(instrument.path());
    kor::app::TfrmInstrData dialog(*w, {});
    QVERIFY(dialog.identityMemo()->toPlainText().startsWith(QStringLiteral("Name:      \nModel:     \n")));
    QVERIFY(!dialog.incrementButton()->isVisibleTo(&dialog));
    QVERIFY(!dialog.calibrationDateEdit()->isVisibleTo(&dialog));

    QTest::mouseClick(dialog.receiveButton(), Qt::LeftButton);
    QVERIFY2(scratch_->prompter.messages().empty(), scratch_->prompter.messages().empty() ? "" : scratch_->prompter.messages().front().text.c_str());
    QVERIFY(dialog.identityMemo()->toPlainText().contains(QStringLiteral("Model:     QT 213")));
    QCOMPARE(dialog.serialEdit()->text(), QStringLiteral("21319047"));
    QCOMPARE(dialog.userMemo()->toPlainText(), QStringLiteral("Elektro Brandl GmbH\nLindenstraße 12\n80331 München"));

    // The serial number takes digits only, and is not written outside the calibration mode.
    QTest::keyClicks(dialog.serialEdit(), QStringLiteral("x"));
    QCOMPARE(dialog.serialEdit()->text(), QStringLiteral("21319047"));

    // Send says what it wrote: the time the clock was set to at that moment and the user text.
    dialog.userMemo()->setPlainText(QStringLiteral("Elektro Huber\nAm Bach 2"));
    const QDateTime pressed = QDateTime::currentDateTime();
    QTest::mouseClick(dialog.sendButton(), Qt::LeftButton);
    const QDateTime done = QDateTime::currentDateTime();
    QCOMPARE(scratch_->prompter.messages().size(), size_t{1});
    const QString told = QString::fromStdString(scratch_->prompter.messages().front().text);
    QVERIFY2(told.startsWith(QString::fromStdString(kor::text::Text("msgInstrDataWritten_50"))), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("Elektro Huber\n    Am Bach 2")), qPrintable(told));
    const QString dateLabel = QString::fromStdString(kor::text::Text("labDatTime_25")) + QStringLiteral(": ");
    const qsizetype at = told.indexOf(dateLabel);
    QVERIFY(at >= 0);
    const QDateTime written = QDateTime::fromString(told.mid(at + dateLabel.size(), 19), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    QVERIFY(written.isValid());
    // Taken when the clock request went out, after the connection (which takes more than 1.2 s),
    // not at the click: the instrument would start that far behind.
    const QTime click = pressed.time();
    const QDateTime clickSecond(pressed.date(), QTime(click.hour(), click.minute(), click.second()));
    QVERIFY2(clickSecond.secsTo(written) >= 1, qPrintable(written.toString()));
    QVERIFY(written <= done);
    QVERIFY(dialog.sendButton()->isEnabled());
    scratch_->prompter.clear();
    QTest::mouseClick(dialog.receiveButton(), Qt::LeftButton);
    QCOMPARE(dialog.userMemo()->toPlainText(), QStringLiteral("Elektro Huber\nAm Bach 2"));
}

// The read-only date box runs with the clock while the dialog is open.
void InstrumentSendTest::dateBoxShowsTheTimeASendWrites() {
    auto w = kor::testing::makeInstrumentWindow(QStringLiteral("/dev/null"));
    kor::app::TfrmInstrData dialog(*w, {});
    QString opened;
    QString later;
    QTimer::singleShot(0, &dialog, [&] { opened = dialog.dateTimeEdit()->text(); });
    QTimer::singleShot(2100, &dialog, [&] {
        later = dialog.dateTimeEdit()->text();
        dialog.reject();
    });
    dialog.exec();
    const QDateTime shown = QDateTime::fromString(later, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    QVERIFY2(shown.isValid(), qPrintable(later));
    QVERIFY(opened != later);
    QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) <= 1);
}

// With no instrument on the line, Download and the instrument data's Receive and Send make one
// and the same attempt to reach it: each takes exactly as long on the link's own clock (which
// moves only while the link waits) and says once that no instrument answered.
void InstrumentSendTest::noInstrumentFailsAlikeEverywhere() {
    SimulatedInstrument silent(QStringLiteral("qt213_house.json"), {QStringLiteral("--silent")});
    QVERIFY2(!silent.path().isEmpty(), "kor-sim did not start");
    auto w = kor::testing::makeInstrumentWindow(silent.path());
    kor::instrument::VirtualClock clock;
    kor::app::InstrumentSession::of(*w).useClock(clock);
    kor::app::TfrmInstrData dialog(*w, {});
    const std::vector<std::pair<const char*, std::function<void()>>> commands{
        {"Download", [&] { QVERIFY(!kor::app::runDownload(*w)); }},
        {"Receive", [&] { QTest::mouseClick(dialog.receiveButton(), Qt::LeftButton); }},
        {"Send", [&] { QTest::mouseClick(dialog.sendButton(), Qt::LeftButton); }},
    };
    std::vector<qint64> took;
    for (const auto& [name, run] : commands) {
        scratch_->prompter.clear();
        const kor::instrument::Duration start = clock.now();
        run();
        took.push_back((clock.now() - start).count());
        QCOMPARE(scratch_->prompter.messages().size(), size_t{1});
        QCOMPARE(scratch_->prompter.messages().front().text, kor::text::Text("msgConnectError_35"));
        QVERIFY2(!w->isPortOpen(), name);
    }
    // The whole connect attempt was made, then the other dialects were asked.
    QVERIFY(took[0] > kor::instrument::kConnectAttempt.count());
    QCOMPARE(took[1], took[0]);
    QCOMPARE(took[2], took[0]);
}

KOR_GUI_TEST_MAIN(InstrumentSendTest)

#include "instrument_send_test.moc"
