#pragma once
// The program's one link to an instrument: the serial port, the clock, the progress window, the
// identity record of the connected instrument and the download counter, kept for the whole run
// beside the main window.

#include <QObject>
#include <QPointer>
#include <memory>

#include "instrument/clock.h"
#include "instrument/link.h"
#include "instrument/models.h"
#include "app/instrument/counting_port.h"
#include "platform/serial_port.h"

namespace kor::app {

class TfrmMainForm;
class TfrmTransfering;

class InstrumentSession final : public QObject {
    Q_OBJECT
public:
    explicit InstrumentSession(TfrmMainForm& main);
    ~InstrumentSession() override;

    // The main window's session, made on first use.
    static InstrumentSession& of(TfrmMainForm& main);
    // The session when one was made, without making one.
    static InstrumentSession* find(const TfrmMainForm& main);

    // Before a conversation: the stored port and baud rate, the model checked in the main window,
    // and the "debug" start argument.
    void prepareConversation();

    kor::instrument::Link& link() { return *link_; }
    // The identity record of the instrument identified last.
    const kor::core::TInstrumentData& identity() const { return link_->instrument(); }
    kor::instrument::Port& port() { return port_; }
    // What arrived on the line, counted for the link's conversations.
    CountingPort& line() { return line_; }
    kor::instrument::Clock& clock() { return *clockInUse_; }
    // The clock the link waits on from now on (a virtual one in tests measures the link's own
    // waits apart from the machine's speed). The link is made anew, so the identity of the
    // instrument identified last is forgotten.
    void useClock(kor::instrument::Clock& clock);
    // Kept in step with the main window's Model menu both ways.
    kor::instrument::ModelSelection& selection() { return selection_; }
    TfrmTransfering& progressWindow();
    int& downloadCounter() { return downloadCounter_; }

private:
    TfrmMainForm& main_;
    kor::platform::SerialPort port_;
    CountingPort line_{port_};
    kor::instrument::SystemClock clock_;
    kor::instrument::Clock* clockInUse_ = &clock_;
    QPointer<TfrmTransfering> window_;
    kor::instrument::ModelSelection selection_;
    std::unique_ptr<kor::instrument::Link> link_;
    int downloadCounter_ = 0;
};

}  // namespace kor::app
