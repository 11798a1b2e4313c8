/*
 * Answers the core's questions from the yes flag given at construction. Each message and question
 * is echoed to stderr, and the chosen answer follows any question that offers a choice.
 */
#include "cli_prompter.h"

#include <iostream>

#include "cli_common.h"
#include "text/catalogue.h"

namespace kor::cli {

void CliPrompter::info(const std::string& text) {
    std::cerr << text << "\n";
}

core::Answer CliPrompter::question(const std::string& text, const std::string& caption, core::Buttons buttons) {
    core::Answer answer = core::Answer::Ok;
    switch (buttons) {
        case core::Buttons::Ok:
            answer = core::Answer::Ok;
            break;
        case core::Buttons::OkCancel:
            answer = yes_ ? core::Answer::Ok : core::Answer::Cancel;
            break;
        case core::Buttons::YesNo:
        case core::Buttons::YesNoCancel:
            answer = yes_ ? core::Answer::Yes : core::Answer::No;
            break;
    }
    if (!caption.empty()) std::cerr << caption << ": ";
    std::cerr << text << "\n";
    // Only questions with a choice echo the answer, and it is said as yes or no even for OkCancel;
    // YesNoCancel never gets Cancel.
    if (buttons != core::Buttons::Ok) {
        std::cerr << textWith("cliAnswered_90", kor::text::Text(yes_ ? "cliYes_90" : "cliNo_90")) << "\n";
    }
    return answer;
}

}  // namespace kor::cli
