#pragma once
// The instrument-data dialog (Instrument > Instrument data): reads the identity of the connected
// instrument and writes back its clock and user text; in the service modes also its serial
// number, firmware text and calibration date.

#include <QDialog>

#include "instrument/instrument_data.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kor::app {

class TfrmMainForm;

class TfrmInstrData final : public QDialog {
    Q_OBJECT
public:
    TfrmInstrData(TfrmMainForm& main, kor::instrument::ServiceModes modes);

    // Shows the dialog for the model selected now (the Send button follows it) and runs it.
    int exec() override;

    void ReceiveInstrumentData();
    void SendInstrumentData();
    void IncrementSerialNumber();

    // ---- parts (for the tests) -----------------------------------------------------------
    QPlainTextEdit* identityMemo() const { return memInstrument_; }
    QLineEdit* serialEdit() const { return edtSerialNum_; }
    QPlainTextEdit* userMemo() const { return memUserData_; }
    QPlainTextEdit* firmwareMemo() const { return memFirmData_; }
    QLineEdit* calibrationDateEdit() const { return edtCalDate_; }
    QPushButton* sendButton() const { return btnSend_; }
    QPushButton* receiveButton() const { return btnReceive_; }
    QPushButton* incrementButton() const { return btnIncrement_; }
    QLineEdit* dateTimeEdit() const { return edtDatTime_; }

private:
    void build();
    void setButtonsEnabled(bool enabled);
    void fill(const kor::core::TInstrumentData& identity);
    void clear();
    void showClock();

    TfrmMainForm& main_;
    kor::instrument::ServiceModes modes_;
    bool sendAllowed_ = true;
    QLabel* labCalDate_ = nullptr;
    QPlainTextEdit* memInstrument_ = nullptr;
    QLineEdit* edtSerialNum_ = nullptr;
    QPlainTextEdit* memFirmData_ = nullptr;
    QPlainTextEdit* memUserData_ = nullptr;
    QLineEdit* edtDatTime_ = nullptr;
    QLineEdit* edtCalDate_ = nullptr;
    QPushButton* btnSend_ = nullptr;
    QPushButton* btnReceive_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnIncrement_ = nullptr;
    QTimer* clock_ = nullptr;
};

// Instrument > Instrument data: the dialog in the service modes the program was started in.
void runInstrumentDataCommand(TfrmMainForm& main);
// Whether a start argument is one of the service-mode words (and so no file to open).
bool isServiceModeArgument(const kor::core::Settings& settings, const QString& argument);

}  // namespace kor::app
