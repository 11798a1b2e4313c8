/*
 * Builds and runs the instrument-data dialog, which reads the connected instrument's identity into
 * its fields and writes the clock, user text and, in the service modes, serial number, firmware
 * text and calibration date back. Receive and Send each mark the port busy, prepare the session
 * and run one conversation through reachWhateverAnswers, so another answering model can be tried
 * when the configured one is not reached. The service modes, fixed when the dialog is made, decide
 * which fields are editable and what a send writes. The model selected at exec decides whether
 * Send is enabled, and a timer keeps the date box on the current time.
 */
#include "app/instrument/instrument_data_dialog.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "app/common/prompter.h"
#include "app/instrument/instrument_session.h"
#include "app/instrument/port_in_use.h"
#include "app/instrument/transfer_window.h"
#include "app/instrument/whatever_answers.h"
#include "app/main/main_form.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {

// Looks a key up in the text catalogue, for the widgets and the messages alike.
QString text(const char* key) { return QString::fromStdString(kor::text::Text(key)); }

// Models whose instrument data cannot be written from here.
constexpr std::array<std::string_view, 8> kNoSendModels = {"QT205", "QT205H", "QT231B", "QT202",
                                                           "QT222", "QT214",  "QT215",  "QT237"};

// The date of the calibration-date edit with the time of now.
std::optional<kor::instrument::DateTimeFields> CalibrationDate(const QString& edited) {
    // The trimmed text must match day, month and four-digit year exactly; anything else, such as a
    // day past its month's end, gives nullopt, and then no calibration date is written.
    const QDate date = QDate::fromString(edited.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid()) return std::nullopt;
    // Starting from the local now keeps the time of day current while only the date fields are
    // replaced.
    kor::instrument::DateTimeFields when = kor::instrument::LocalNow();
    when.year = date.year();
    when.month = date.month();
    when.day = date.day();
    return when;
}

// The memo's text with the line breaks the instrument knows: CR LF.
std::string MemoText(const QPlainTextEdit& memo) {
    QString plain = memo.toPlainText();
    // Qt's plain text separates lines with a bare LF; each becomes CR LF, so two lines "a" and "b"
    // go out as "a\r\nb".
    plain.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return plain.toStdString();
}

// One format for the running clock box and for the written time in the send confirmation, so both
// read alike.
constexpr char kShownDateTime[] = "dd.MM.yyyy hh:mm:ss";

QString Shown(const kor::instrument::DateTimeFields& when) {
    return QDateTime(QDate(when.year, when.month, when.day), QTime(when.hour, when.minute, when.second))
        .toString(QString::fromLatin1(kShownDateTime));
}

// One line of the confirmation: the field's label and what was written, a memo's lines indented.
QString WrittenLine(const char* labelKey, QString value) {
    // Every line break gains four spaces after it, so a memo's following lines sit indented under
    // its label.
    value.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    return QStringLiteral("\n") + text(labelKey) + QStringLiteral(": ") + value;
}

QString FromInstrument(const std::string& value) {
    QString text = QString::fromStdString(value);
    // CR LF is replaced before lone CR: the other order would turn each CR LF into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

TfrmInstrData::TfrmInstrData(TfrmMainForm& main, kor::instrument::ServiceModes modes)
    : QDialog(&main), main_(main), modes_(modes) {
    build();
}

void TfrmInstrData::build() {
    setObjectName(QStringLiteral("frmInstrData"));
    setWindowTitle(text("frmInstrData_25"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto label = [&](const char* name, const char* key, int row) {
        // A null key gives an empty label.
        auto* l = new QLabel(key ? text(key) : QString(), this);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, 0, Qt::AlignTop);
        return l;
    };
    auto memo = [&](const char* name, int row) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        // Tab moves to the next field instead of typing a tab into the memo.
        m->setTabChangesFocus(true);
        grid->addWidget(m, row, 1);
        return m;
    };
    auto edit = [&](const char* name, int row) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        grid->addWidget(e, row, 1);
        return e;
    };
    label("labInstrument", "labInstrument_25", 0);
    memInstrument_ = memo("memInstrument", 0);
    memInstrument_->setMinimumHeight(110);
    label("labSerialNum", "labSerialNum_25", 1);
    edtSerialNum_ = edit("edtSerialNum", 1);
    // Only digits: anything else leaves the number as it was.
    edtSerialNum_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtSerialNum_));
    btnIncrement_ = new QPushButton(text("btnIncrement_25"), this);
    btnIncrement_->setObjectName(QStringLiteral("btnIncrement"));
    // Not auto-default, like the buttons below, so Enter in a field does not press it.
    btnIncrement_->setAutoDefault(false);
    grid->addWidget(btnIncrement_, 1, 2);
    label("labFirmData", "labFirmData_25", 2);
    memFirmData_ = memo("memFirmData", 2);
    label("labUserData", "labUserData_25", 3);
    memUserData_ = memo("memUserData", 3);
    label("labDatTime", "labDatTime_25", 4);
    edtDatTime_ = edit("edtDatTime", 4);
    edtDatTime_->setReadOnly(true);
    labCalDate_ = label("labCalDate", "labCalDate_25", 5);
    edtCalDate_ = edit("edtCalDate", 5);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    btnReceive_ = new QPushButton(text("btnReceive_10"), this);
    btnReceive_->setObjectName(QStringLiteral("btnReceive"));
    btnSend_ = new QPushButton(text("btnSend_8"), this);
    btnSend_->setObjectName(QStringLiteral("btnSend"));
    btnCancel_ = new QPushButton(text("btnCancel_8"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    // With no auto-default button, Enter typed in a field presses none of the dialog's buttons.
    for (QPushButton* b : {btnReceive_, btnSend_, btnCancel_}) b->setAutoDefault(false);
    buttons->addWidget(btnReceive_);
    buttons->addWidget(btnSend_);
    buttons->addStretch();
    buttons->addWidget(btnCancel_);
    layout->addLayout(buttons);

    // The service modes open the factory fields.
    memInstrument_->setReadOnly(!modes_.calibration);
    edtSerialNum_->setReadOnly(!modes_.calibration);
    memFirmData_->setReadOnly(!modes_.calibration);
    btnIncrement_->setVisible(modes_.calibration);
    labCalDate_->setVisible(modes_.inspection);
    edtCalDate_->setVisible(modes_.inspection);

    connect(btnReceive_, &QPushButton::clicked, this, &TfrmInstrData::ReceiveInstrumentData);
    connect(btnSend_, &QPushButton::clicked, this, &TfrmInstrData::SendInstrumentData);
    connect(btnIncrement_, &QPushButton::clicked, this, &TfrmInstrData::IncrementSerialNumber);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmInstrData::reject);
    // The date box shows the time a send writes, so it runs with the clock.
    clock_ = new QTimer(this);
    // A quarter-second tick keeps the seconds shown within that much of the real clock.
    clock_->setInterval(250);
    connect(clock_, &QTimer::timeout, this, &TfrmInstrData::showClock);
    // Starts with the empty identity summary in place of an instrument's.
    clear();
}

int TfrmInstrData::exec() {
    const std::string key = main_.selectedModel().toStdString();
    // Recomputed on each exec from the model selected then: with "QT214" selected the find reaches
    // a match, sendAllowed_ becomes false and Send stays disabled. This also undoes a block set by
    // an earlier receive.
    sendAllowed_ = std::find(kNoSendModels.begin(), kNoSendModels.end(), key) == kNoSendModels.end();
    btnSend_->setEnabled(sendAllowed_);
    // Fills the box at once instead of leaving it empty until the first tick.
    showClock();
    clock_->start();
    // In inspection mode the calibration date defaults to today; a successful receive replaces it
    // with the instrument's.
    if (modes_.inspection) edtCalDate_->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    const int result = QDialog::exec();
    // The timer only runs while the dialog is shown.
    clock_->stop();
    return result;
}

void TfrmInstrData::showClock() {
    edtDatTime_->setText(QDateTime::currentDateTime().toString(QString::fromLatin1(kShownDateTime)));
}

void TfrmInstrData::setButtonsEnabled(bool enabled) {
    btnReceive_->setEnabled(enabled);
    btnCancel_->setEnabled(enabled);
    // Enabling never overrides a model for which sending is blocked.
    btnSend_->setEnabled(enabled && sendAllowed_);
}

void TfrmInstrData::clear() {
    memInstrument_->setPlainText(QString::fromStdString(kor::instrument::EmptyIdentitySummary()));
    edtSerialNum_->clear();
    memFirmData_->clear();
    memUserData_->clear();
}

void TfrmInstrData::fill(const kor::core::TInstrumentData& identity) {
    memInstrument_->setPlainText(QString::fromStdString(kor::instrument::IdentitySummary(identity)));
    edtSerialNum_->setText(QString::fromStdString(identity.SerialNumber));
    // Puts the view at the number's start when it is longer than the edit.
    edtSerialNum_->setCursorPosition(0);
    memFirmData_->setPlainText(FromInstrument(identity.FirmwareData));
    memUserData_->setPlainText(FromInstrument(identity.UserData));
    if (modes_.inspection) edtCalDate_->setText(QString::fromStdString(identity.CalibrationDate));
}

void TfrmInstrData::ReceiveInstrumentData() {
    // The conversation's waits pump events, so the buttons are disabled to keep a click from
    // starting a second conversation meanwhile.
    setButtonsEnabled(false);
    clear();
    InstrumentSession& session = InstrumentSession::of(main_);
    kor::instrument::DataStatus status = kor::instrument::DataStatus::NotConnected;
    {
        // Inner scope: the port is marked free again before the results are filled in or a message
        // appears.
        PortInUse busy(main_);
        session.prepareConversation();
        reachWhateverAnswers(session, [&](kor::instrument::ModelSelection& model) {
            status = kor::instrument::ReceiveInstrumentData(session.link(), model);
            // True means the instrument was not reached, which lets reachWhateverAnswers look for
            // another answering model and rerun this conversation, whose status then replaces the
            // first.
            return status == kor::instrument::DataStatus::NotConnected;
        });
        // The cancel flag is cleared so the next conversation does not start cancelled.
        session.progressWindow().hide();
        session.progressWindow().clearCancel();
    }
    // On any status but Done the fields stay as cleared at the start.
    if (status == kor::instrument::DataStatus::Done) fill(session.link().instrument());
    if (status == kor::instrument::DataStatus::NotAvailable) informKey("msgNotAvailable_35");
    // An instrument reporting this model name blocks Send until the next exec recomputes it.
    if (session.link().instrument().ModelName == "QT 237") sendAllowed_ = false;
    setButtonsEnabled(true);
}

void TfrmInstrData::SendInstrumentData() {
    setButtonsEnabled(false);
    kor::instrument::InstrumentDataWrite write;
    write.clockNow = true;
    // Serial number and firmware text are only written in calibration mode; otherwise they stay
    // unset and the confirmation leaves them out.
    if (modes_.calibration) {
        write.serialNumber = edtSerialNum_->text().toStdString();
        write.firmwareText = MemoText(*memFirmData_);
    }
    write.userText = MemoText(*memUserData_);
    // An unparsable calibration date leaves the optional empty, so no date is written or
    // confirmed.
    if (modes_.inspection) write.calibrationDate = CalibrationDate(edtCalDate_->text());
    InstrumentSession& session = InstrumentSession::of(main_);
    kor::instrument::DataStatus status = kor::instrument::DataStatus::NotConnected;
    // Receives the clock value of the send, shown as the written time in the confirmation.
    kor::instrument::DateTimeFields clockSent;
    {
        PortInUse busy(main_);
        session.prepareConversation();
        // The stored service settings supply the serial check constant passed to the send.
        const kor::instrument::ServiceSettings service = kor::instrument::LoadServiceSettings(main_.settings());
        reachWhateverAnswers(session, [&](kor::instrument::ModelSelection& model) {
            status = kor::instrument::SendInstrumentData(session.link(), model, write, service.serialCheckConstant, &clockSent);
            return status == kor::instrument::DataStatus::NotConnected;
        });
        session.progressWindow().hide();
        session.progressWindow().clearCancel();
    }
    if (status == kor::instrument::DataStatus::Done) {
        // Say what the instrument holds now, so the user need not read it back to be sure.
        QString written = text("msgInstrDataWritten_50") + WrittenLine("labDatTime_25", Shown(clockSent));
        // The confirmation is built from the dialog's fields, not read back from the instrument.
        if (write.serialNumber) written += WrittenLine("labSerialNum_25", edtSerialNum_->text());
        if (write.firmwareText) written += WrittenLine("labFirmData_25", memFirmData_->toPlainText());
        written += WrittenLine("labUserData_25", memUserData_->toPlainText());
        // Trimmed, as it was for parsing.
        if (write.calibrationDate) written += WrittenLine("labCalDate_25", edtCalDate_->text().trimmed());
        prompter().info(written.toStdString());
    }
    setButtonsEnabled(true);
}

void TfrmInstrData::IncrementSerialNumber() {
    // The edit's text is replaced by what IncrementSerialNumber returns for it.
    edtSerialNum_->setText(QString::fromStdString(kor::instrument::IncrementSerialNumber(edtSerialNum_->text().toStdString())));
}

namespace {

std::vector<std::string> StartArguments() {
    std::vector<std::string> out;
    const QStringList args = QCoreApplication::arguments();
    // Index 0 is the program itself, so only the start arguments are kept.
    for (qsizetype i = 1; i < args.size(); ++i) out.push_back(args.at(i).toStdString());
    return out;
}

}  // namespace

void runInstrumentDataCommand(TfrmMainForm& main) {
    const auto service = kor::instrument::LoadServiceSettings(main.settings());
    // The modes come from the start arguments matched against the stored service settings.
    TfrmInstrData dialog(main, kor::instrument::ServiceModesOf(StartArguments(), service));
    dialog.exec();
}

bool isServiceModeArgument(const kor::core::Settings& settings, const QString& argument) {
    const auto service = kor::instrument::LoadServiceSettings(settings);
    const std::string word = argument.toStdString();
    // Only this one word is matched, so the answer tells whether it alone opens either service
    // mode.
    const auto modes = kor::instrument::ServiceModesOf({word, word}, service);
    return modes.calibration || modes.inspection;
}

}  // namespace kor::app
