/*
 * Records every info and question as a Message in call order, and answers questions from a
 * first-in, first-out queue of scripted answers. Once the queue is empty, each question counts as
 * unexpected and gets Ok, No for YesNo, or Cancel otherwise.
 */
#include "app/common/scripted_prompter.h"

namespace kor::app {

using kor::core::Answer;
using kor::core::Buttons;

void ScriptedPrompter::info(const std::string& text) { messages_.push_back({text, {}, false}); }

Answer ScriptedPrompter::question(const std::string& text, const std::string& caption, Buttons buttons) {
    messages_.push_back({text, caption, true});
    if (!answers_.empty()) {
        const Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    ++unexpected_;
    switch (buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo: return Answer::No;
        case Buttons::YesNoCancel:
        case Buttons::OkCancel: return Answer::Cancel;
    }
    return Answer::Cancel;
}

bool ScriptedPrompter::saw(const std::string& text) const {
    for (const auto& m : messages_) {
        // A substring match on the message text only; captions are not searched.
        if (m.text.find(text) != std::string::npos) return true;
    }
    return false;
}

void ScriptedPrompter::clear() {
    answers_.clear();
    messages_.clear();
    unexpected_ = 0;
}

}  // namespace kor::app
