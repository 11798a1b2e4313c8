#pragma once
// A prompter that answers from a script and records what it was asked. Tests put it in force
// with PrompterOverride, so a dialog answer never depends on timing.

#include <deque>
#include <string>
#include <vector>

#include "core/prompter.h"

namespace kor::app {

class ScriptedPrompter final : public kor::core::Prompter {
public:
    struct Message {
        std::string text;
        std::string caption;  // empty for an information box
        bool isQuestion = false;
    };

    // Queues the answer to the next question.
    void answer(kor::core::Answer a) { answers_.push_back(a); }
    void info(const std::string& text) override;
    // Questions beyond the script are answered Cancel (or No where there is no Cancel), the
    // answer that changes nothing, and counted as unexpected.
    kor::core::Answer question(const std::string& text, const std::string& caption,
                               kor::core::Buttons buttons) override;

    const std::vector<Message>& messages() const { return messages_; }
    int unexpectedQuestions() const { return unexpected_; }
    size_t pendingAnswers() const { return answers_.size(); }
    // True when some message contains the text.
    bool saw(const std::string& text) const;
    void clear();

private:
    std::deque<kor::core::Answer> answers_;
    std::vector<Message> messages_;
    int unexpected_ = 0;
};

}  // namespace kor::app
