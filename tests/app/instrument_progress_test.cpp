// The progress window as the link's waits drive it: its texts and gauges, and Cancel (button,
// Escape, closing the window) ending a wait at its next turn without an error box.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/common/scripted_prompter.h"
#include "app/instrument/transfer_window.h"
#include "instrument/clock.h"
#include "instrument/link.h"
#include "instrument/link_timing.h"
#include "gui_test_main.h"
#include "instrument_test_support.h"

using kor::app::TfrmTransfering;
using kor::instrument::Dialect;
using kor::instrument::LinkResult;

Q_DECLARE_METATYPE(std::function<void(TfrmTransfering&)>)

namespace {
QString text(const char* key) {
    return QString::fromStdString(kor::text::Text(key));
}
}  // namespace

class InstrumentProgressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(kor::testing::loadGermanCatalogue()); }
    void showsTextAndGauges();
    void cancelEndsTheWaitQuietly_data();
    void cancelEndsTheWaitQuietly();
};

void InstrumentProgressTest::showsTextAndGauges() {
    TfrmTransfering window;
    QCOMPARE(window.windowTitle(), text("frmTransfering_35"));
    QCOMPARE(window.cancelButton()->text(), text("btnCancel_8"));
    QVERIFY(!window.cancelled());

    window.show("DLoadResults_35");
    QVERIFY(window.isVisible());
    QCOMPARE(window.textLabel()->text(), text("DLoadResults_35"));
    window.gauge(140);
    QCOMPARE(window.overallGauge()->value(), 100);
    window.gauge(-3);
    QCOMPARE(window.overallGauge()->value(), 0);
    window.gauge(37);
    QCOMPARE(window.overallGauge()->value(), 37);

    // The record gauge is shown only while a long record comes in.
    QVERIFY(window.recordGauge()->isHidden());
    window.graphGauge(55);
    QVERIFY(!window.recordGauge()->isHidden());
    QCOMPARE(window.recordGauge()->value(), 55);
    window.graphGauge(std::nullopt);
    QVERIFY(window.recordGauge()->isHidden());

    window.setGaugeVisible(false);
    window.setCancelVisible(false);
    QVERIFY(window.overallGauge()->isHidden());
    QVERIFY(window.cancelButton()->isHidden());
    window.hide();
    QVERIFY(!window.isVisible());
}

void InstrumentProgressTest::cancelEndsTheWaitQuietly_data() {
    QTest::addColumn<std::function<void(TfrmTransfering&)>>("press");
    QTest::newRow("Cancel button") << std::function<void(TfrmTransfering&)>(
        [](TfrmTransfering& w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); });
    QTest::newRow("Escape") << std::function<void(TfrmTransfering&)>(
        [](TfrmTransfering& w) { QTest::keyClick(&w, Qt::Key_Escape); });
    QTest::newRow("window closed") << std::function<void(TfrmTransfering&)>([](TfrmTransfering& w) { w.close(); });
}

// An instrument that never answers: the connect would wait its whole 8.64 s, but Cancel, pressed
// at the wait's first turn, ends it there. The clock is virtual, so only the order of events counts.
void InstrumentProgressTest::cancelEndsTheWaitQuietly() {
    QFETCH(std::function<void(TfrmTransfering&)>, press);
    TfrmTransfering window;
    kor::testing::SilentPort port;
    kor::instrument::VirtualClock clock;
    kor::app::ScriptedPrompter prompter;
    kor::instrument::Link link(port, clock, window, prompter);
    link.setPortSettings("/dev/ttyKOR0", 115200);

    bool shownDuringWait = false;
    QString textDuringWait;
    bool flagAfterPress = false;
    QTimer::singleShot(0, &window, [&] {
        shownDuringWait = window.isVisible();
        textDuringWait = window.textLabel()->text();
        press(window);
        flagAfterPress = window.cancelled();
    });
    const auto start = clock.now();
    QCOMPARE(link.ConnectInstrument(Dialect::A), LinkResult::Cancelled);

    QVERIFY(shownDuringWait);
    QCOMPARE(textDuringWait, text("ConnectInstr_35"));
    QVERIFY(flagAfterPress);
    QVERIFY(clock.now() - start < kor::instrument::kConnectAttempt);
    QVERIFY(prompter.messages().empty());
    QVERIFY(!window.isVisible());
    QVERIFY(!port.isOpen());
    // The conversation is over: the next one starts without the flag.
    QVERIFY(!window.cancelled());
}

KOR_GUI_TEST_MAIN(InstrumentProgressTest)

#include "instrument_progress_test.moc"
