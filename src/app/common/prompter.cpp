/*
 * Sends every user prompt through one replaceable pointer. prompter() returns the override put in
 * force by PrompterOverride, or else a shared MessageBoxPrompter that shows modal Qt message boxes
 * over the active window. Their button captions come from the text catalogue. currentPrompter()
 * hands out a forwarding object that looks up the prompter in force on each call, so a reference a
 * window keeps follows later overrides.
 */
#include "app/common/prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "app/common/product.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {
using kor::core::Answer;
using kor::core::Buttons;

MessageBoxPrompter& messageBoxes() {
    static MessageBoxPrompter instance;
    return instance;
}

// Returns a reference to the pointer itself so PrompterOverride can assign it; null means no
// override is in force.
kor::core::Prompter*& current() {
    static kor::core::Prompter* instance = nullptr;
    return instance;
}

QMessageBox::StandardButtons standardButtons(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok: return QMessageBox::Ok;
        case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    }
    // Reached only for a value outside the enum; falls back to a single Ok button.
    return QMessageBox::Ok;
}

Answer answerOf(int button) {
    switch (button) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Ok: return Answer::Ok;
        // Any other exec result counts as Cancel.
        default: return Answer::Cancel;
    }
}

// The buttons carry the catalogue's words, so a German user reads "Ja" / "Nein".
void translateButtons(QMessageBox& box) {
    struct Caption {
        QMessageBox::StandardButton button;
        const char* key;
    };
    static constexpr Caption kCaptions[] = {
        {QMessageBox::Ok, "btnOK_8"},
        {QMessageBox::Cancel, "btnCancel_8"},
        {QMessageBox::Yes, "btnYes_8"},
        {QMessageBox::No, "btnNo_8"},
    };
    for (const auto& c : kCaptions) {
        if (auto* b = box.button(c.button)) {
            const std::string text = kor::text::Text(c.key);
            // A key the catalogue lacks leaves Qt's own caption in place.
            if (text != kor::text::kMissingText) b->setText(QString::fromStdString(text));
        }
    }
}
}  // namespace

void MessageBoxPrompter::info(const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kApplicationTitle), QString::fromStdString(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    translateButtons(box);
    box.exec();
}

Answer MessageBoxPrompter::question(const std::string& text, const std::string& caption, Buttons buttons) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    standardButtons(buttons), QApplication::activeWindow());
    translateButtons(box);
    return answerOf(box.exec());
}

namespace {
class ForwardingPrompter final : public kor::core::Prompter {
public:
    void info(const std::string& text) override { prompter().info(text); }
    Answer question(const std::string& text, const std::string& caption, Buttons buttons) override {
        return prompter().question(text, caption, buttons);
    }
};
}  // namespace

kor::core::Prompter& currentPrompter() {
    static ForwardingPrompter instance;
    return instance;
}

kor::core::Prompter& prompter() {
    auto* p = current();
    return p ? *p : messageBoxes();
}

// Remembers the pointer it found, which may be another override, and the destructor puts it back;
// nested overrides must therefore end in reverse order of creation.
PrompterOverride::PrompterOverride(kor::core::Prompter& replacement) : previous_(current()) {
    current() = &replacement;
}

PrompterOverride::~PrompterOverride() { current() = previous_; }

void informKey(const char* key) { prompter().info(kor::text::Text(key)); }

}  // namespace kor::app
