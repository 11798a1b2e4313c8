#pragma once
// How the program asks and tells the user. Every window asks through prompter(): message
// boxes in the program, a script of answers in the tests (PrompterOverride).


#include "core/prompter.h"

namespace kor::app {

// Modal message boxes captioned with the application title; questions carry their own caption.
class MessageBoxPrompter final : public kor::core::Prompter {
public:
    void info(const std::string& text) override;
    kor::core::Answer question(const std::string& text, const std::string& caption,
                               kor::core::Buttons buttons) override;
};

// The prompter in force.
kor::core::Prompter& prompter();
// A prompter that always asks the one in force; for windows that keep a prompter reference.
kor::core::Prompter& currentPrompter();

// Puts another prompter in force for its lifetime (tests); the previous one returns after.
class PrompterOverride {
public:
    explicit PrompterOverride(kor::core::Prompter& replacement);
    ~PrompterOverride();
    PrompterOverride(const PrompterOverride&) = delete;
    PrompterOverride& operator=(const PrompterOverride&) = delete;

private:
    kor::core::Prompter* previous_;
};

// Shorthand for the common information box with a catalogue text.
void informKey(const char* key);

}  // namespace kor::app
