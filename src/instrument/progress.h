#pragma once
// The progress window every transfer shows: a text line, the overall gauge, the gauge of one long
// record, a Cancel button and its flag. The program shows a window and pumps its event loop,
// kor-cli draws a text bar, the tests record the calls.

#include <optional>
#include <string_view>

namespace kor::instrument {

class Progress {
public:
    virtual ~Progress() = default;
    // Shows the window with the catalogue text of textKey (it stays shown until hide()).
    virtual void show(std::string_view textKey) = 0;
    virtual void hide() = 0;
    // Gauge: overall progress in percent.
    virtual void gauge(int percent) = 0;
    virtual void setGaugeVisible(bool visible) = 0;
    // GaugeGr: progress of one long record; nullopt hides it.
    virtual void graphGauge(std::optional<int> percent) = 0;
    virtual void setCancelVisible(bool visible) = 0;
    // Hourglass cursor while a search runs.
    virtual void setBusy(bool busy) = 0;
    // Lets the window repaint and its Cancel button be pressed; called on every turn of every wait.
    virtual void pump() = 0;
    virtual bool cancelled() const = 0;
    // Sets the flag as the Cancel button does (also used to stop a send).
    virtual void cancel() = 0;
    virtual void clearCancel() = 0;
};

// A progress without a window: keeps the cancel flag and nothing else.
class SilentProgress : public Progress {
public:
    void show(std::string_view) override {}
    void hide() override {}
    void gauge(int) override {}
    void setGaugeVisible(bool) override {}
    void graphGauge(std::optional<int>) override {}
    void setCancelVisible(bool) override {}
    void setBusy(bool) override {}
    void pump() override {}
    bool cancelled() const override { return cancelled_; }
    void cancel() override { cancelled_ = true; }
    void clearCancel() override { cancelled_ = false; }

private:
    bool cancelled_ = false;
};

}  // namespace kor::instrument
