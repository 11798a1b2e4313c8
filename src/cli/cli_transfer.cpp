#include "cli_transfer.h"

#include <unistd.h>

#include <iostream>

#include "text/catalogue.h"

namespace kor::cli {

TextProgress::TextProgress(bool quiet) : quiet_(quiet), terminal_(::isatty(STDERR_FILENO) == 1) {}

void TextProgress::show(std::string_view key) {
    std::string text = text::Text(key);
    const bool changed = !shown_ || text != text_;
    text_ = std::move(text);
    shown_ = true;
    if (terminal_) {
        draw();
    } else if (changed && !quiet_) {
        std::cerr << text_ << "\n" << std::flush;
    }
}

void TextProgress::hide() {
    if (shown_ && !quiet_ && terminal_) std::cerr << "\n";
    shown_ = false;
}

void TextProgress::gauge(int percent) {
    if (percent == percent_) return;
    percent_ = percent;
    draw();
}

void TextProgress::draw() const {
    if (!shown_ || quiet_ || !terminal_) return;
    std::cerr << "\r" << text_ << " " << percent_ << " %   " << std::flush;
}

bool TakeLinkOption(const Args& args, std::size_t& i, LinkOptions& options, bool& bad) {
    const std::string& a = args[i];
    if (a != "--port" && a != "--model" && a != "--baud") return false;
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

CliLink::CliLink(const LinkOptions& options, bool quiet, bool answerYes)
    : progress_(quiet), prompter_(answerYes), link_(port_, clock_, progress_, prompter_), selection_(settings_) {
    link_.setPortSettings(options.port, options.baud);
    selection_.SelectModel(options.model);
}

}  // namespace kor::cli
