#pragma once
// What the kor-cli commands that talk to an instrument share: the --port / --baud / --model
// options, a one-line progress display, and the link to the instrument with its model selection.

#include <QCoreApplication>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli_common.h"
#include "core/prompter.h"
#include "commands.h"
#include "core/settings.h"
#include "instrument/clock.h"
#include "instrument/instrument_data.h"
#include "instrument/link.h"
#include "instrument/models.h"
#include "instrument/port_settings.h"
#include "instrument/progress.h"
#include "platform/serial_port.h"

namespace kor::cli {

// A one-line progress display on a terminal's stderr: the current text and the gauge, redrawn
// when they change and erased at the end. When stderr is no terminal (a log, a script) nothing is
// shown, so that a failing command leaves exactly its one line there.
class TextProgress final : public instrument::SilentProgress {
public:
    explicit TextProgress(bool quiet);
    ~TextProgress() override { hide(); }

    void show(std::string_view key) override;
    void hide() override;
    void gauge(int percent) override;
    // Every wait of the link pumps: an interrupt (CatchInterrupts) is taken as Cancel there.
    void pump() override;

private:
    void draw() const;
    bool quiet_;
    bool terminal_;
    bool shown_ = false;
    int percent_ = 0;
    std::string text_;
};

// The first Ctrl-C or SIGTERM after this stops a transfer as its Cancel button does, so the
// instrument hears the end of the conversation and what arrived is kept; a second one ends
// kor-cli at once.
void CatchInterrupts();
// The signal that asked the transfer to stop; 0 while none came.
int InterruptSignal();
// Ends kor-cli by the signal that interrupted it, so the calling shell or script sees it so.
[[noreturn]] void EndByInterrupt();

// The core's messages and questions for a command that talks to an instrument. Messages are held
// and said at the end on one line, so that a command says why it failed on exactly one line of
// stderr; questions are answered in the order given (the last answer again for any further one).
class HeldPrompter final : public core::Prompter {
public:
    explicit HeldPrompter(std::vector<core::Answer> answers) : answers_(std::move(answers)) {}

    void info(const std::string& text) override { messages_.push_back(text); }
    core::Answer question(const std::string& text, const std::string& caption, core::Buttons buttons) override;
    // The held messages on one line (empty without any), forgotten from then on.
    std::string takeLine();

private:
    std::vector<core::Answer> answers_;
    std::size_t asked_ = 0;
    std::vector<std::string> messages_;
};

struct LinkOptions {
    std::string port;
    int baud = instrument::kBaudRates[instrument::kDefaultBaudIndex];
    std::string model = "QT213";
};

// Takes "--port DEV", "--baud N" (one of the offered rates) or "--model KEY" at args[i] (moving i
// past its value). Returns false when args[i] is none of them or its value is wrong; sets bad then.
bool TakeLinkOption(const Args& args, std::size_t& i, LinkOptions& options, bool& bad);
// A port is given and the model is known.
bool LinkOptionsComplete(const LinkOptions& options);

// The link to the instrument of the options, as the program sets it up. Questions get the answers
// in order (No when none is given); messages still held at the end are written on one line of stderr.
class CliLink {
public:
    CliLink(const LinkOptions& options, bool quiet, std::vector<core::Answer> answers = {core::Answer::No});
    ~CliLink();
    CliLink(const CliLink&) = delete;
    CliLink& operator=(const CliLink&) = delete;

    instrument::Link& link() { return link_; }
    instrument::ModelSelection& selection() { return selection_; }
    // The messages of the transfer so far on one line; a command that says it its own way takes them.
    std::string takeMessages() { return prompter_.takeLine(); }

private:
    int argc_ = 1;
    char name_[8] = "kor-cli";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication application_{argc_, argv_};
    platform::SerialPort port_;
    instrument::SystemClock clock_;
    TextProgress progress_;
    HeldPrompter prompter_;
    instrument::Link link_;
    core::MemorySettings settings_;
    instrument::ModelSelection selection_;
};

// Writes the filled parts of `write` to the instrument (set-clock, user-text): kExitOk when
// written, kExitFileError when the instrument refused it, kExitInstrument without instrument.
int WriteInstrumentData(const LinkOptions& options, const instrument::InstrumentDataWrite& write);

}  // namespace kor::cli
