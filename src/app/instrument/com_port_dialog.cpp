/*
 * Builds the serial port dialog and runs the port search from it. The combo box is refilled from
 * the system list, the stored device and the shown text each time the dialog is shown or the list
 * drops down. Each baud radio button carries its index into kBaudRates as its button id.
 * AutoFindPort runs the search on the GUI thread. SearchProgress pumps events during the link's
 * waits, so the stop button, Escape or the close box can set stop_, which SearchProgress and
 * SearchLog both read by reference. While searching_ is set, accept is ignored and reject only
 * sets stop_.
 */
#include "app/instrument/com_port_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/busy_cursor.h"
#include "app/instrument/port_list.h"
#include "instrument/link.h"
#include "instrument/port_search.h"
#include "platform/port_access.h"
#include "text/catalogue.h"
#include "text/text_with.h"

namespace kor::app {

namespace {

using kor::instrument::PortChoice;

QString text(const char* key) {
    return QString::fromStdString(kor::text::Text(key));
}
// Group captions stand one blank off the frame on each side.
QString framed(const char* key) {
    return QLatin1Char(' ') + text(key) + QLatin1Char(' ');
}

// What the dialog shows for the instrument before a search has found one.
constexpr char kDefaultInstrument[] = "HALVOR - KOR";

// The port list is refilled whenever it is dropped down: adapters come and go.
class PortComboBox final : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set by build() to ListSerialPorts; left empty, the popup opens without a refill.
    std::function<void()> beforePopup;
    void showPopup() override {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};

// The search shows no progress window: its waits keep the dialog alive and end at the stop button.
class SearchProgress final : public kor::instrument::SilentProgress {
public:
    explicit SearchProgress(const bool& stop) : stop_(stop) {}
    // Lets the dialog repaint and handle clicks, the stop button among them, while the link waits.
    void pump() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    // A cancel that the base class reports also ends the search.
    bool cancelled() const override { return stop_ || SilentProgress::cancelled(); }

private:
    // Refers to the dialog's stop_ member, so this object must not outlive the dialog;
    // AutoFindPort keeps it on its own stack frame.
    const bool& stop_;
};

class SearchLog final : public kor::instrument::PortSearchListener {
public:
    SearchLog(QPlainTextEdit& memo, const bool& stop) : memo_(memo), stop_(stop) {}
    void log(const std::string& line) override { memo_.appendPlainText(QString::fromStdString(line)); }
    bool stopRequested() override { return stop_; }

private:
    QPlainTextEdit& memo_;
    const bool& stop_;
};

}  // namespace

// The list is filled before the settings load, because LoadPortSettings matches the stored choice
// against the listed ports.
TfrmCOM_Port::TfrmCOM_Port(const PortDialogContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    build();
    ListSerialPorts();
    LoadPortSettings();
}

TfrmCOM_Port::~TfrmCOM_Port() = default;

void TfrmCOM_Port::build() {
    setObjectName(QStringLiteral("frmCOM_Port"));
    setWindowTitle(text("frmCOMPort_35"));
    auto* layout = new QVBoxLayout(this);

    auto* choices = new QHBoxLayout;
    rgComPort_ = new QGroupBox(framed("rgComPort_10"), this);
    rgComPort_->setObjectName(QStringLiteral("rgComPort"));
    auto* portLayout = new QVBoxLayout(rgComPort_);
    auto* combo = new PortComboBox(rgComPort_);
    combo->beforePopup = [this] { ListSerialPorts(); };
    cbCOMPort_ = combo;
    cbCOMPort_->setObjectName(QStringLiteral("cbCOMPort"));
    // Pseudo-terminals and some adapters are not listed by the system: their path can be typed.
    cbCOMPort_->setEditable(true);
    // NoInsert keeps a typed path out of the list; it stays only as edit text until select()
    // appends it.
    cbCOMPort_->setInsertPolicy(QComboBox::NoInsert);
    cbCOMPort_->setMinimumContentsLength(18);
    portLayout->addWidget(cbCOMPort_);
    portLayout->addStretch();
    choices->addWidget(rgComPort_);

    rgBaudRate_ = new QGroupBox(framed("rgBaudRate_15"), this);
    rgBaudRate_->setObjectName(QStringLiteral("rgBaudRate"));
    auto* baudLayout = new QVBoxLayout(rgBaudRate_);
    baudGroup_ = new QButtonGroup(this);
    // The button id equals the index into kBaudRates, which choice() and select() rely on.
    for (int index = 0; index < kor::instrument::kBaudRateCount; ++index) {
        auto* radio = new QRadioButton(QString::number(kor::instrument::kBaudRates[index]), rgBaudRate_);
        radio->setObjectName(QStringLiteral("rbBaud%1").arg(index));
        baudGroup_->addButton(radio, index);
        baudLayout->addWidget(radio);
    }
    choices->addWidget(rgBaudRate_);
    layout->addLayout(choices);

    auto* model = new QHBoxLayout;
    lbInstrModel1_ = new QLabel(text("InstrModel_25"), this);
    lbInstrModel1_->setObjectName(QStringLiteral("lbInstrModel1"));
    lbInstrModel_ = new QLabel(QString::fromLatin1(kDefaultInstrument), this);
    lbInstrModel_->setObjectName(QStringLiteral("lbInstrModel"));
    model->addWidget(lbInstrModel1_);
    model->addWidget(lbInstrModel_, 1);
    layout->addLayout(model);

    lbAutoFinding_ = new QLabel(text("AutoFinding_50"), this);
    lbAutoFinding_->setObjectName(QStringLiteral("lbAutoFinding"));
    lbAutoFinding_->setVisible(false);
    layout->addWidget(lbAutoFinding_);

    Memo1_ = new QPlainTextEdit(this);
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setReadOnly(true);
    // Caps the log at 2000 blocks so a long search cannot grow it without bound.
    Memo1_->setMaximumBlockCount(2000);
    Memo1_->setMinimumHeight(90);
    layout->addWidget(Memo1_, 1);

    auto* buttons = new QHBoxLayout;
    btnAutoFind_ = new QPushButton(text("btnAutoFind_12"), this);
    btnAutoFind_->setObjectName(QStringLiteral("btnAutoFind"));
    btnAutoFind_->setAutoDefault(false);
    buttons->addWidget(btnAutoFind_);
    buttons->addStretch();
    btnOK_ = new QPushButton(text("btnOK_8"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    buttons->addWidget(btnOK_);
    btnCancel_ = new QPushButton(text("btnCancel_8"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAutoDefault(false);
    buttons->addWidget(btnCancel_);
    // Stands in the Cancel button's place while a search runs.
    btnCancelAF_ = new QPushButton(text("btnCancel_8"), this);
    btnCancelAF_->setObjectName(QStringLiteral("btnCancelAF"));
    btnCancelAF_->setAutoDefault(false);
    btnCancelAF_->setVisible(false);
    buttons->addWidget(btnCancelAF_);
    layout->addLayout(buttons);

    connect(btnOK_, &QPushButton::clicked, this, &TfrmCOM_Port::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmCOM_Port::reject);
    connect(btnAutoFind_, &QPushButton::clicked, this, &TfrmCOM_Port::AutoFindPort);
    // Only raises the flag; the search notices it the next time SearchProgress or SearchLog is
    // asked.
    connect(btnCancelAF_, &QPushButton::clicked, this, [this] { stop_ = true; });
}

std::vector<std::string> TfrmCOM_Port::listedPorts() const {
    std::vector<std::string> ports;
    for (int i = 0; i < cbCOMPort_->count(); ++i) ports.push_back(cbCOMPort_->itemText(i).toStdString());
    return ports;
}

void TfrmCOM_Port::ListSerialPorts() {
    // The shown text is read before clear() wipes it, so the same entry can be chosen again after
    // the refill.
    const std::string current = cbCOMPort_->currentText().trimmed().toStdString();
    std::vector<std::string> ports = context_.listPorts ? context_.listPorts() : std::vector<std::string>{};
    // The system list passes through portList twice: first with the stored COMDevice setting, then
    // with the text shown before the refill.
    ports = portList(portList(std::move(ports), context_.settings.text("COMDevice")), current);
    cbCOMPort_->clear();
    for (const std::string& port : ports) {
        cbCOMPort_->addItem(QString::fromStdString(port));
        // A port this user may not open stays in the list, marked, with the way to get the right.
        if (const auto failure = kor::platform::DescribeOpenFailure(port); failure.permissionDenied) {
            const int at = cbCOMPort_->count() - 1;
            cbCOMPort_->setItemIcon(at, style()->standardIcon(QStyle::SP_MessageBoxWarning));
            cbCOMPort_->setItemData(
                at, QString::fromStdString(kor::text::TextWith("msgPortPermission_35", {port, failure.group, failure.user})),
                Qt::ToolTipRole);
        }
    }
    // The order of choice is: the previous text if it is still listed, else the first entry, else
    // an empty list keeps the typed text.
    const int again = cbCOMPort_->findText(QString::fromStdString(current));
    if (again >= 0) {
        cbCOMPort_->setCurrentIndex(again);
    } else if (cbCOMPort_->count() > 0) {
        cbCOMPort_->setCurrentIndex(0);
    } else {
        // A typed path that does not exist (yet) is kept as typed.
        cbCOMPort_->setEditText(QString::fromStdString(current));
    }
}

void TfrmCOM_Port::LoadPortSettings() {
    select(kor::instrument::LoadPortSettings(context_.settings, listedPorts()));
}

void TfrmCOM_Port::SavePortSettings() {
    kor::instrument::SavePortSettings(context_.settings, choice());
}

PortChoice TfrmCOM_Port::choice() const {
    PortChoice chosen;
    // Taken from the edit text, so a typed path that is not in the list is used as it stands.
    chosen.device = cbCOMPort_->currentText().trimmed().toStdString();
    const int checked = baudGroup_->checkedId();
    // With no radio button checked, for example a stored index without a button, the default baud
    // index is used.
    chosen.baudIndex = checked >= 0 ? checked : kor::instrument::kDefaultBaudIndex;
    return chosen;
}

void TfrmCOM_Port::select(const PortChoice& chosen) {
    const QString device = QString::fromStdString(chosen.device);
    if (!device.isEmpty()) {
        int index = cbCOMPort_->findText(device);
        // A device that is not listed is appended so that it can be selected.
        if (index < 0) {
            cbCOMPort_->addItem(device);
            index = cbCOMPort_->count() - 1;
        }
        cbCOMPort_->setCurrentIndex(index);
    }
    // An index with no button leaves the current baud choice unchanged.
    if (QAbstractButton* radio = baudGroup_->button(chosen.baudIndex)) radio->setChecked(true);
}

void TfrmCOM_Port::showEvent(QShowEvent* event) {
    // Each showing outside a search refills the list, reloads the stored settings and resets the
    // model label. A choice left unsaved by an earlier cancelled showing therefore does not carry
    // over.
    if (!searching_) {
        lbAutoFinding_->setVisible(false);
        ListSerialPorts();
        LoadPortSettings();
        lbInstrModel_->setText(QString::fromLatin1(kDefaultInstrument));
    }
    QDialog::showEvent(event);
}

void TfrmCOM_Port::accept() {
    // Ignored while searching, so nothing from a half-finished search is saved.
    if (searching_) return;
    SavePortSettings();
    QDialog::accept();
}

void TfrmCOM_Port::reject() {
    // Escape and the window's close box also end up here; during a search they only request the
    // stop.
    if (searching_) {
        stop_ = true;
        return;
    }
    QDialog::reject();
}

void TfrmCOM_Port::setSearching(bool on) {
    searching_ = on;
    lbAutoFinding_->setVisible(on);
    // Disables everything that could change the choice or start another search, and puts the stop
    // button where Cancel was.
    for (QWidget* control :
         std::initializer_list<QWidget*>{cbCOMPort_, rgComPort_, rgBaudRate_, btnOK_, btnAutoFind_}) {
        control->setEnabled(!on);
    }
    btnCancel_->setVisible(!on);
    btnCancelAF_->setVisible(on);
}

void TfrmCOM_Port::AutoFindPort() {
    // A second start delivered by the events pumped during a search returns at once.
    if (searching_) return;
    const BusyCursor busy;
    // The list is refreshed so the search tries the ports present now.
    ListSerialPorts();
    // The choice shown before the search; it is passed to the search and shown again when nothing
    // is found.
    const PortChoice remembered = choice();
    // Cleared before SearchProgress and SearchLog bind to it, so an old stop request does not end
    // the new search.
    stop_ = false;
    Memo1_->clear();
    setSearching(true);

    SearchProgress progress(stop_);
    SearchLog log(*Memo1_, stop_);
    kor::instrument::Link link(context_.port, context_.clock, progress, context_.prompter);
    // The link's debug output is on when the first command-line argument is "debug".
    link.setDebug(QCoreApplication::arguments().value(1) == QLatin1String("debug"));
    const kor::instrument::PortSearchResult result =
        kor::instrument::AutoFindPort(link, context_.selection, listedPorts(), remembered, log);
    // The port is closed whatever the result.
    link.closePort();

    lbAutoFinding_->setVisible(false);
    // After a failure or a stop, the earlier choice is shown again. Either way nothing is saved
    // until OK.
    select(result.found ? result.choice : remembered);
    // The model label changes only when an instrument was found and reported a non-empty label.
    if (result.found && !result.label.empty()) lbInstrModel_->setText(QString::fromStdString(result.label));
    setSearching(false);
    stop_ = false;
}

}  // namespace kor::app
