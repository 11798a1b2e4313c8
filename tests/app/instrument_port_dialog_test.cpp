// The port dialog: the ports it lists, the choice it keeps in the settings, and its search over
// every port and rate with the log, the stop button and the restored choice when nothing answers.

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/common/scripted_prompter.h"
#include "app/instrument/com_port_dialog.h"
#include "core/settings.h"
#include "instrument/clock.h"
#include "instrument/models.h"
#include "gui_test_main.h"
#include "instrument_test_support.h"

using kor::app::TfrmCOM_Port;
using kor::instrument::PortChoice;

namespace {

QString text(const char* key) {
    return QString::fromStdString(kor::text::Text(key));
}

QStringList entries(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
    return out;
}

// A device file the system does not list, as a pseudo-terminal's path is not listed.
QString makeDevice(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

}  // namespace

class InstrumentPortDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(kor::testing::loadGermanCatalogue()); }
    void init();
    void cleanup();

    void listsPortsInNumberOrderWithTheCatalogueTexts();
    void okStoresTheChoiceAndCancelDoesNot();
    void typedPathStaysWhileItExists();
    void searchWithoutAnswerTriesEveryRateAndRestoresTheChoice();
    void stopButtonEndsTheSearchWithoutMessage();

private:
    std::unique_ptr<TfrmCOM_Port> makeDialog();

    std::vector<std::string> systemPorts_;
    std::unique_ptr<kor::core::MemorySettings> settings_;
    std::unique_ptr<kor::instrument::ModelSelection> selection_;
    std::unique_ptr<kor::testing::SilentPort> port_;
    std::unique_ptr<kor::instrument::VirtualClock> clock_;
    std::unique_ptr<kor::app::ScriptedPrompter> prompter_;
};

void InstrumentPortDialogTest::init() {
    systemPorts_ = {"/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyS2"};
    settings_ = std::make_unique<kor::core::MemorySettings>();
    selection_ = std::make_unique<kor::instrument::ModelSelection>(*settings_);
    selection_->SelectModel("QT213");
    port_ = std::make_unique<kor::testing::SilentPort>();
    clock_ = std::make_unique<kor::instrument::VirtualClock>();
    prompter_ = std::make_unique<kor::app::ScriptedPrompter>();
}

void InstrumentPortDialogTest::cleanup() {
    prompter_.reset();
    clock_.reset();
    port_.reset();
    selection_.reset();
    settings_.reset();
}

std::unique_ptr<TfrmCOM_Port> InstrumentPortDialogTest::makeDialog() {
    kor::app::PortDialogContext context{*settings_, *selection_, *port_,
                                        *clock_,    *prompter_,  [this] { return systemPorts_; }};
    auto dialog = std::make_unique<TfrmCOM_Port>(context);
    dialog->show();
    return dialog;
}

void InstrumentPortDialogTest::listsPortsInNumberOrderWithTheCatalogueTexts() {
    auto dialog = makeDialog();
    QCOMPARE(entries(*dialog->portBox()), (QStringList{"/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyS10"}));
    // Nothing stored: the first entry and 115200 Bd.
    QCOMPARE(dialog->choice(), (PortChoice{"/dev/ttyUSB0", 5}));

    QCOMPARE(dialog->windowTitle(), text("frmCOMPort_35"));
    QCOMPARE(dialog->findChild<QGroupBox*>("rgComPort")->title(), " " + text("rgComPort_10") + " ");
    QCOMPARE(dialog->findChild<QGroupBox*>("rgBaudRate")->title(), " " + text("rgBaudRate_15") + " ");
    QStringList rates;
    for (auto* b : dialog->baudButtons()->buttons()) rates << b->text();
    QCOMPARE(rates, (QStringList{"4800", "9600", "19200", "38400", "57600", "115200", "256000"}));
    QCOMPARE(dialog->autoFindButton()->text(), text("btnAutoFind_12"));
    QCOMPARE(dialog->findChild<QLabel*>("lbInstrModel1")->text(), text("InstrModel_25"));
    QCOMPARE(dialog->modelLabel()->text(), QStringLiteral("HALVOR - KOR"));
    QVERIFY(dialog->searchingLabel()->isHidden());
    QVERIFY(dialog->stopButton()->isHidden());

    // An adapter plugged in meanwhile appears when the list is dropped down; the choice stays.
    dialog->select({"/dev/ttyS10", 2});
    systemPorts_.push_back("/dev/ttyACM3");
    dialog->portBox()->showPopup();
    dialog->portBox()->hidePopup();
    QCOMPARE(entries(*dialog->portBox()), (QStringList{"/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyACM3", "/dev/ttyS10"}));
    QCOMPARE(dialog->choice(), (PortChoice{"/dev/ttyS10", 2}));
}

void InstrumentPortDialogTest::okStoresTheChoiceAndCancelDoesNot() {
    {
        auto dialog = makeDialog();
        dialog->portBox()->setCurrentIndex(1);
        dialog->baudButtons()->button(3)->click();
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
    QCOMPARE(settings_->text("COMDevice"), std::string("/dev/ttyS2"));
    QCOMPARE(settings_->integer("COMPort", -1), 1);
    QCOMPARE(settings_->integer("BaudRate", -1), 3);
    {
        auto dialog = makeDialog();
        QCOMPARE(dialog->choice(), (PortChoice{"/dev/ttyS2", 3}));
        dialog->portBox()->setCurrentIndex(2);
        dialog->baudButtons()->button(0)->click();
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }
    QCOMPARE(settings_->text("COMDevice"), std::string("/dev/ttyS2"));
    QCOMPARE(settings_->integer("BaudRate", -1), 3);
}

// Pseudo-terminals are not listed by the system: a typed path is stored and offered again as
// long as the device exists.
void InstrumentPortDialogTest::typedPathStaysWhileItExists() {
    QTemporaryDir dir;
    const QString device = makeDevice(dir, QStringLiteral("ttyKOR7"));
    {
        auto dialog = makeDialog();
        dialog->portBox()->setEditText(device);
        dialog->baudButtons()->button(6)->click();
        dialog->portBox()->showPopup();  // a refill keeps what was typed
        dialog->portBox()->hidePopup();
        QCOMPARE(dialog->choice(), (PortChoice{device.toStdString(), 6}));
        dialog->accept();
    }
    QCOMPARE(settings_->text("COMDevice"), device.toStdString());
    QCOMPARE(settings_->integer("COMPort", -1), 6);
    {
        auto dialog = makeDialog();
        QCOMPARE(entries(*dialog->portBox()), (QStringList{"/dev/ttyUSB0", "/dev/ttyS2", device, "/dev/ttyS10"}));
        QCOMPARE(dialog->choice(), (PortChoice{device.toStdString(), 6}));
    }
    QFile::remove(device);
    {
        // Gone, and no listed port has its number: the first entry.
        auto dialog = makeDialog();
        QCOMPARE(entries(*dialog->portBox()), (QStringList{"/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyS10"}));
        QCOMPARE(dialog->choice(), (PortChoice{"/dev/ttyUSB0", 6}));
    }
}

// Every port opens but nothing answers: a QT 213 is searched with its own pass only, on the
// current port first, then on every port at every rate from the fastest down. The clock is virtual.
void InstrumentPortDialogTest::searchWithoutAnswerTriesEveryRateAndRestoresTheChoice() {
    systemPorts_ = {"/dev/ttyS0", "/dev/ttyS1"};
    auto dialog = makeDialog();
    dialog->select({"/dev/ttyS1", 2});
    dialog->log()->setPlainText(QStringLiteral("old log"));
    QTest::mouseClick(dialog->autoFindButton(), Qt::LeftButton);

    QVERIFY(!dialog->searching());
    QCOMPARE(prompter_->messages().size(), size_t(1));
    QCOMPARE(prompter_->messages().front().text, kor::text::Text("msgConnectError_35"));
    QCOMPARE(dialog->choice(), (PortChoice{"/dev/ttyS1", 2}));
    QCOMPARE(QString::fromStdString(selection_->checkedKey()), QStringLiteral("QT213"));
    QVERIFY(!port_->isOpen());

    // Round 1 on the current port and rate, then per port one open at the top rate and a try at each rate.
    QVERIFY(port_->opened.size() > 1);
    QCOMPARE(port_->opened.front(), (std::pair<std::string, int>{"/dev/ttyS1", 19200}));
    std::vector<int> ratesOnFirstPort;
    for (const auto& [device, rate] : port_->opened) {
        if (device == "/dev/ttyS0" && (ratesOnFirstPort.empty() || ratesOnFirstPort.back() != rate))
            ratesOnFirstPort.push_back(rate);
    }
    QCOMPARE(ratesOnFirstPort, (std::vector<int>{256000, 115200, 57600, 38400, 19200, 9600, 4800}));
    QVERIFY(port_->written.find("MRD\r") != std::string::npos);
    QVERIFY(port_->written.find('P') == std::string::npos);  // no dialect C pass for a QT 213

    const QString log = dialog->log()->toPlainText();
    QVERIFY(!log.contains(QStringLiteral("old log")));
    QVERIFY(log.contains(QStringLiteral("COM:/dev/ttyS0 / BR:256000   SUCCESS_1A")));
    QVERIFY(log.contains(QStringLiteral("MRD #13")));

    // Back to normal: the controls work again and the stop button has gone.
    QVERIFY(dialog->searchingLabel()->isHidden());
    QVERIFY(dialog->stopButton()->isHidden());
    QVERIFY(!dialog->findChild<QPushButton*>("btnCancel")->isHidden());
    QVERIFY(dialog->portBox()->isEnabled() && dialog->autoFindButton()->isEnabled());
    QVERIFY(dialog->findChild<QPushButton*>("btnOK")->isEnabled());
}

void InstrumentPortDialogTest::stopButtonEndsTheSearchWithoutMessage() {
    systemPorts_ = {"/dev/ttyS0", "/dev/ttyS1"};
    auto dialog = makeDialog();
    dialog->select({"/dev/ttyS1", 4});
    bool controlsLockedDuringSearch = false;
    bool searchingShown = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        controlsLockedDuringSearch =
            !dialog->portBox()->isEnabled() && !dialog->findChild<QPushButton*>("btnOK")->isEnabled();
        searchingShown = !dialog->searchingLabel()->isHidden() && !dialog->stopButton()->isHidden();
        QTest::mouseClick(dialog->stopButton(), Qt::LeftButton);
    });
    QTest::mouseClick(dialog->autoFindButton(), Qt::LeftButton);

    QVERIFY(controlsLockedDuringSearch);
    QVERIFY(searchingShown);
    QVERIFY(prompter_->messages().empty());
    QCOMPARE(dialog->choice(), (PortChoice{"/dev/ttyS1", 4}));
    // Stopped during the first try: the other ports were never opened.
    for (const auto& opened : port_->opened) QCOMPARE(opened.first, std::string("/dev/ttyS1"));
    QVERIFY(!port_->isOpen());
    QVERIFY(dialog->stopButton()->isHidden());
}

KOR_GUI_TEST_MAIN(InstrumentPortDialogTest)

#include "instrument_port_dialog_test.moc"
