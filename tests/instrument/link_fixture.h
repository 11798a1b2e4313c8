#pragma once
// What the link tests share: a virtual clock, a progress window that records what it was told
// (and can have its Cancel pressed at a given time) and a prompter that records messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/prompter.h"
#include "instrument/clock.h"
#include "instrument/link.h"
#include "instrument/progress.h"
#include "scripted_port.h"
#include "text/catalogue.h"

namespace kor::instrument::testing {

class RecordingProgress final : public Progress {
public:
    explicit RecordingProgress(const Clock& clock) : clock_(clock) {}

    void show(std::string_view key) override {
        shown = true;
        texts.emplace_back(key);
    }
    void hide() override { shown = false; }
    void gauge(int percent) override { gauges.push_back(percent); }
    void setGaugeVisible(bool visible) override { gaugeVisible = visible; }
    void graphGauge(std::optional<int> percent) override {
        if (percent) graphGauges.push_back(*percent);
        graphVisible = percent.has_value();
    }
    void setCancelVisible(bool visible) override { cancelVisible = visible; }
    void setBusy(bool isBusy) override { busy = isBusy; }
    void pump() override {
        ++pumps;
        if (cancelAt && clock_.now() >= *cancelAt) {
            cancelled_ = true;
            cancelAt.reset();
        }
    }
    bool cancelled() const override { return cancelled_; }
    void cancel() override { cancelled_ = true; }
    void clearCancel() override { cancelled_ = false; }

    // Presses Cancel at the first pump at or after this time.
    std::optional<Duration> cancelAt;
    bool shown = false;
    bool gaugeVisible = true;
    bool graphVisible = false;
    bool cancelVisible = false;
    bool busy = false;
    long pumps = 0;
    std::vector<std::string> texts;
    std::vector<int> gauges;
    std::vector<int> graphGauges;

private:
    const Clock& clock_;
    bool cancelled_ = false;
};

class RecordingPrompter final : public core::Prompter {
public:
    void info(const std::string& text) override { infos.push_back(text); }
    core::Answer question(const std::string& text, const std::string&, core::Buttons) override {
        questions.push_back(text);
        if (answers.empty()) return core::Answer::No;
        const core::Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> infos;
    std::vector<std::string> questions;
    std::deque<core::Answer> answers;
};

inline std::string Failure(std::string_view key, std::string_view code = {}) {
    return text::Text(key) + std::string(code);
}

inline double Seconds(Duration d) { return std::chrono::duration<double>(d).count(); }

// A link over a scripted port at 9600 baud on "/dev/ttyS0".
class LinkTest : public ::testing::Test {
protected:
    VirtualClock clock;
    ScriptedPort port{clock};
    RecordingProgress progress{clock};
    RecordingPrompter prompter;
    Link link{port, clock, progress, prompter};

    void SetUp() override { link.setPortSettings("/dev/ttyS0", 9600); }
    void openPort() { ASSERT_TRUE(ok(link.EnsurePortOpen())); }
    // Seconds from now until the call returns.
    template <typename F>
    double timed(F&& call) {
        const Duration start = clock.now();
        call();
        return Seconds(clock.now() - start);
    }
};

}  // namespace kor::instrument::testing
