#pragma once
// The port dialog: which serial port and baud rate the transfers use, and the search that tries
// every port at every rate until an instrument answers, with its log.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/prompter.h"
#include "core/settings.h"
#include "instrument/clock.h"
#include "instrument/models.h"
#include "instrument/port.h"
#include "instrument/port_settings.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kor::app {

struct PortDialogContext {
    kor::core::Settings& settings;               // "COMPort", "COMDevice", "BaudRate"
    kor::instrument::ModelSelection& selection;  // the search selects the model it finds
    kor::instrument::Port& port;                 // the port the search probes
    kor::instrument::Clock& clock;
    kor::core::Prompter& prompter;
    // The system's serial devices; the dialog adds a device path typed earlier while it exists.
    std::function<std::vector<std::string>()> listPorts;
};

class TfrmCOM_Port final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCOM_Port(const PortDialogContext& context, QWidget* parent = nullptr);
    ~TfrmCOM_Port() override;

    // Refills the port list, keeping the chosen entry (a typed path that still exists stays).
    void ListSerialPorts();
    void LoadPortSettings();
    // Stores the choice (the OK button).
    void SavePortSettings();
    // The port and baud rate as the dialog shows them now.
    kor::instrument::PortChoice choice() const;
    void select(const kor::instrument::PortChoice& choice);
    // The search of the "Auto Find" button; the stop button ends it at its next look.
    void AutoFindPort();
    bool searching() const { return searching_; }

    // ---- parts (for the tests) -----------------------------------------------------------
    QComboBox* portBox() const { return cbCOMPort_; }
    QButtonGroup* baudButtons() const { return baudGroup_; }
    QPlainTextEdit* log() const { return Memo1_; }
    QPushButton* autoFindButton() const { return btnAutoFind_; }
    QPushButton* stopButton() const { return btnCancelAF_; }
    QLabel* modelLabel() const { return lbInstrModel_; }
    QLabel* searchingLabel() const { return lbAutoFinding_; }

    void accept() override;
    // During a search closing the dialog stops the search instead: the search still runs on the stack.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void setSearching(bool on);
    std::vector<std::string> listedPorts() const;

    PortDialogContext context_;
    QGroupBox* rgComPort_ = nullptr;
    QComboBox* cbCOMPort_ = nullptr;
    QGroupBox* rgBaudRate_ = nullptr;
    QButtonGroup* baudGroup_ = nullptr;
    QLabel* lbInstrModel1_ = nullptr;
    QLabel* lbInstrModel_ = nullptr;
    QLabel* lbAutoFinding_ = nullptr;
    QPlainTextEdit* Memo1_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnAutoFind_ = nullptr;
    QPushButton* btnCancelAF_ = nullptr;
    bool searching_ = false;
    bool stop_ = false;
};

}  // namespace kor::app
