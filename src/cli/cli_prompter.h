#pragma once
// Messages and questions of the core on the command line: the text goes to stderr, and a
// question is answered with the answer chosen beforehand by a command-line switch.

#include "core/prompter.h"

namespace kor::cli {

class CliPrompter final : public core::Prompter {
public:
    // yes: the answer to Yes/No questions (Ok/Cancel questions get Ok or Cancel).
    explicit CliPrompter(bool yes) : yes_(yes) {}

    void info(const std::string& text) override;
    core::Answer question(const std::string& text, const std::string& caption, core::Buttons buttons) override;

private:
    bool yes_;
};

}  // namespace kor::cli
