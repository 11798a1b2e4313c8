/*
 * Builds the application-modal progress window used as the link's Progress: a text line, the
 * overall gauge, a record gauge and Cancel. Cancel, Escape and closing the window all set the
 * cancelled flag and hide it; the flag stays set until clearCancel. setBusy keeps the wait cursor
 * pushed at most once.
 */
#include "app/instrument/transfer_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "text/catalogue.h"

namespace kor::app {

namespace {
QString text(std::string_view key) {
    return QString::fromStdString(kor::text::Text(key));
}

QProgressBar* makeGauge(const char* name, QWidget* parent) {
    auto* gauge = new QProgressBar(parent);
    gauge->setObjectName(QString::fromLatin1(name));
    // Both gauges work in percent.
    gauge->setRange(0, 100);
    gauge->setValue(0);
    return gauge;
}
}  // namespace

TfrmTransfering::TfrmTransfering(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTransfering"));
    setWindowTitle(text("frmTransfering_35"));
    // While a transfer runs the waits pump events: no other command may start meanwhile.
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(420);

    auto* layout = new QVBoxLayout(this);
    lbDownLoading_ = new QLabel(this);
    lbDownLoading_->setObjectName(QStringLiteral("lbDownLoading"));
    layout->addWidget(lbDownLoading_);
    Gauge_ = makeGauge("Gauge", this);
    layout->addWidget(Gauge_);
    GaugeGr_ = makeGauge("GaugeGr", this);
    // The record gauge stays hidden until graphGauge is given a value.
    GaugeGr_->setVisible(false);
    layout->addWidget(GaugeGr_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnCancel_ = new QPushButton(text("btnCancel_8"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAutoDefault(false);
    buttons->addWidget(btnCancel_);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(btnCancel_, &QPushButton::clicked, this, &TfrmTransfering::onCancel);
}

TfrmTransfering::~TfrmTransfering() {
    // A window destroyed mid-transfer still restores the cursor.
    setBusy(false);
}

void TfrmTransfering::show(std::string_view textKey) {
    lbDownLoading_->setText(text(textKey));
    QDialog::show();
    // Brought to the front so the user sees it and can reach Cancel.
    raise();
    activateWindow();
}

void TfrmTransfering::hide() {
    QDialog::hide();
}

void TfrmTransfering::gauge(int percent) {
    // Out-of-range values are clamped: 150 shows 100, -5 shows 0.
    Gauge_->setValue(std::clamp(percent, 0, 100));
}

void TfrmTransfering::setGaugeVisible(bool visible) {
    Gauge_->setVisible(visible);
}

void TfrmTransfering::graphGauge(std::optional<int> percent) {
    // nullopt hides the record gauge rather than setting it.
    if (!percent) {
        GaugeGr_->setVisible(false);
        return;
    }
    GaugeGr_->setValue(std::clamp(*percent, 0, 100));
    GaugeGr_->setVisible(true);
}

void TfrmTransfering::setCancelVisible(bool visible) {
    btnCancel_->setVisible(visible);
}

void TfrmTransfering::setBusy(bool busy) {
    // The override cursor is a stack: push and pop exactly once per busy period.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void TfrmTransfering::pump() {
    // Handles pending events, a press of Cancel among them.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TfrmTransfering::onCancel() {
    cancel();
    hide();
}

// Escape lands here instead of in QDialog's own reject.
void TfrmTransfering::reject() {
    onCancel();
}

void TfrmTransfering::closeEvent(QCloseEvent* event) {
    onCancel();
    // Accepting lets the window close after cancelling.
    event->accept();
}

}  // namespace kor::app
