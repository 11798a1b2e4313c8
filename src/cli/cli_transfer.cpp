/*
 * Couples the command line to the instrument link. A signal handler records Ctrl-C or SIGTERM in a
 * flag that TextProgress::pump turns into Cancel during the link's waits. Progress is redrawn in
 * place on a terminal, and HeldPrompter collects messages and answers questions from a list.
 * CliLink builds the port, clock, progress and prompter the link works with.
 */
#include "cli_transfer.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "text/catalogue.h"

namespace kor::cli {

namespace {

volatile std::sig_atomic_t gInterrupt = 0;

extern "C" void OnInterrupt(int signal) { gInterrupt = signal; }

}  // namespace

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND puts the default action back after the first signal, so a second one ends the
    // process; SA_RESTART resumes the system calls the signal broke into.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int InterruptSignal() { return gInterrupt; }

void EndByInterrupt() {
    const int signal = gInterrupt;
    // Raising with the default action lets the exit status report the signal; _Exit(128 + signal)
    // is the shell's form of the same, reached only if raise returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

void TextProgress::pump() {
    if (gInterrupt != 0) cancel();
}

TextProgress::TextProgress(bool quiet) : quiet_(quiet), terminal_(::isatty(STDERR_FILENO) == 1) {}

void TextProgress::show(std::string_view key) {
    text_ = text::Text(key);
    shown_ = true;
    draw();
}

void TextProgress::hide() {
    // Erased, not left behind: the command's own message is the one line it leaves.
    if (shown_ && !quiet_ && terminal_) std::cerr << "\r\033[K" << std::flush;
    shown_ = false;
}

void TextProgress::gauge(int percent) {
    if (percent == percent_) return;
    percent_ = percent;
    draw();
}

void TextProgress::draw() const {
    if (!shown_ || quiet_ || !terminal_) return;
    // The trailing blanks cover the tail of a longer previous line, e.g. "100 %" followed by "5
    // %".
    std::cerr << "\r" << text_ << " " << percent_ << " %   " << std::flush;
}

bool TakeLinkOption(const Args& args, std::size_t& i, LinkOptions& options, bool& bad) {
    const std::string& a = args[i];
    if (a != "--port" && a != "--model" && a != "--baud") return false;
    // A missing value still counts as this option, with bad set and i left on it.
    if (i + 1 >= args.size()) {
        bad = true;
        return true;
    }
    const std::string& value = args[++i];
    if (a == "--port") {
        options.port = value;
    } else if (a == "--model") {
        options.model = value;
    } else {
        try {
            // std::stoi reads a leading number, so "9600x" gives 9600. A value that is none of the
            // offered rates sets bad, and a bad set earlier stays set.
            options.baud = std::stoi(value);
        } catch (const std::exception&) {
            bad = true;
            return true;
        }
        bool offered = false;
        for (int rate : instrument::kBaudRates) offered = offered || rate == options.baud;
        bad = bad || !offered;
    }
    return true;
}

bool LinkOptionsComplete(const LinkOptions& options) {
    return !options.port.empty() && instrument::FindModel(options.model) != nullptr;
}

core::Answer HeldPrompter::question(const std::string&, const std::string&, core::Buttons buttons) {
    // Every question uses up one turn, an Ok question too. With answers {Yes, No} the first
    // question gets Yes and the second and any later one No; an empty list gives No.
    const core::Answer given = answers_.empty() ? core::Answer::No : answers_[std::min(asked_, answers_.size() - 1)];
    ++asked_;
    switch (buttons) {
        case core::Buttons::Ok:
            return core::Answer::Ok;
        case core::Buttons::OkCancel:
            return given == core::Answer::Yes ? core::Answer::Ok : core::Answer::Cancel;
        case core::Buttons::YesNo:
        case core::Buttons::YesNoCancel:
            break;
    }
    return given;
}

std::string HeldPrompter::takeLine() {
    std::string line;
    for (const std::string& message : messages_) {
        if (!line.empty()) line += ' ';
        line += message;
    }
    messages_.clear();
    // A message of several lines ("§" in the catalogue) is said on one.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

// Members are built in declaration order: the application first, then port, clock, progress and
// prompter, which link_ takes by reference, and settings_ before selection_.
CliLink::CliLink(const LinkOptions& options, bool quiet, std::vector<core::Answer> answers)
    : progress_(quiet), prompter_(std::move(answers)), link_(port_, clock_, progress_, prompter_), selection_(settings_) {
    link_.setPortSettings(options.port, options.baud);
    selection_.SelectModel(options.model);
}

CliLink::~CliLink() {
    if (const std::string line = prompter_.takeLine(); !line.empty()) std::cerr << line << "\n" << std::flush;
}

int WriteInstrumentData(const LinkOptions& options, const instrument::InstrumentDataWrite& write) {
    CliLink cli(options, false);
    const instrument::DataStatus status = instrument::SendInstrumentData(cli.link(), cli.selection(), write, 0);
    if (status == instrument::DataStatus::Done) return kExitOk;
    return status == instrument::DataStatus::Failed ? kExitFileError : kExitInstrument;
}

}  // namespace kor::cli
