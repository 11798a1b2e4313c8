#pragma once
// The progress window every transfer shows: what is being done, the overall gauge, the gauge of
// one long record and a Cancel button. The link's waits call pump() on every turn, so the window
// repaints and Cancel can be pressed while the user-interface thread waits for the instrument.

#include <QDialog>
#include <optional>
#include <string_view>

#include "instrument/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kor::app {

class TfrmTransfering final : public QDialog, public kor::instrument::Progress {
    Q_OBJECT
public:
    explicit TfrmTransfering(QWidget* parent = nullptr);
    ~TfrmTransfering() override;

    // ---- Progress ------------------------------------------------------------------------
    void show(std::string_view textKey) override;
    void hide() override;
    void gauge(int percent) override;
    void setGaugeVisible(bool visible) override;
    void graphGauge(std::optional<int> percent) override;
    void setCancelVisible(bool visible) override;
    void setBusy(bool busy) override;
    void pump() override;
    bool cancelled() const override { return cancelled_; }
    void cancel() override { cancelled_ = true; }
    void clearCancel() override { cancelled_ = false; }

    // ---- parts (for the tests) -----------------------------------------------------------
    QProgressBar* overallGauge() const { return Gauge_; }
    QProgressBar* recordGauge() const { return GaugeGr_; }
    QLabel* textLabel() const { return lbDownLoading_; }
    QPushButton* cancelButton() const { return btnCancel_; }

    // Escape and the window's close button are the Cancel button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onCancel();

    QProgressBar* Gauge_ = nullptr;
    QProgressBar* GaugeGr_ = nullptr;
    QLabel* lbDownLoading_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    bool cancelled_ = false;
    bool busy_ = false;
};

}  // namespace kor::app
