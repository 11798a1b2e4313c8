#pragma once
// How the core asks and tells the user: message boxes in the program, stderr and
// command-line switches in kor-cli, scripted answers in the tests.
// Texts are already looked up in the catalogue by the caller.

#include <string>

namespace kor::core {

enum class Answer { Ok, Yes, No, Cancel };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void info(const std::string& text) = 0;
    virtual Answer question(const std::string& text, const std::string& caption, Buttons buttons) = 0;
};

}  // namespace kor::core
