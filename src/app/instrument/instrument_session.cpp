/*
 * Keeps one instrument session per main window as its child object, found again by object name,
 * and refreshes the link's port, baud rate and model before each conversation.
 */
#include "app/instrument/instrument_session.h"

#include <QCoreApplication>

#include "app/common/prompter.h"
#include "app/instrument/port_list.h"
#include "app/instrument/transfer_window.h"
#include "app/main/main_form.h"

namespace kor::app {

InstrumentSession::InstrumentSession(TfrmMainForm& main)
    : QObject(&main),
      main_(main),
      window_(new TfrmTransfering(&main)),
      selection_(main.settings(), [this] { main_.selectModel(QString::fromStdString(selection_.checkedKey())); }) {
    setObjectName(QStringLiteral("InstrumentSession"));
    // The model choice is restored from settings before the link is made; the callback passes
    // later changes on to the main window.
    selection_.Restore();
    link_ = std::make_unique<kor::instrument::Link>(line_, clock_, *window_, currentPrompter());
}

InstrumentSession::~InstrumentSession() {
    // The serial port is closed when the main window destroys the session.
    port_.close();
}

InstrumentSession* InstrumentSession::find(const TfrmMainForm& main) {
    // Relies on the object name set in the constructor.
    return main.findChild<InstrumentSession*>(QStringLiteral("InstrumentSession"), Qt::FindDirectChildrenOnly);
}

InstrumentSession& InstrumentSession::of(TfrmMainForm& main) {
    if (InstrumentSession* session = find(main)) return *session;
    // Owned by the main window as its Qt parent.
    return *new InstrumentSession(main);
}

void InstrumentSession::useClock(kor::instrument::Clock& clock) {
    clockInUse_ = &clock;
    // A new link, so the identity of the instrument identified last is lost.
    link_ = std::make_unique<kor::instrument::Link>(line_, clock, *window_, currentPrompter());
}

TfrmTransfering& InstrumentSession::progressWindow() {
    return *window_;
}

void InstrumentSession::prepareConversation() {
    const kor::instrument::PortChoice choice = storedPortChoice(main_.settings());
    // An invalid stored baud index falls back to the default rate.
    link_->setPortSettings(choice.device,
                           kor::instrument::BaudRateOfIndex(choice.baudIndex)
                               .value_or(kor::instrument::kBaudRates[kor::instrument::kDefaultBaudIndex]));
    // The main window stores every model choice; read it back rather than keep a second copy.
    selection_.Restore();
    // Debug only when the first start argument is exactly "debug".
    link_->setDebug(QCoreApplication::arguments().value(1) == QLatin1String("debug"));
}

}  // namespace kor::app
