#pragma once
// Shared pieces of the project-window tests: a prompter that answers from a script, the German
// catalogue, a private copy of "StructureNames.ini" and tree helpers.

#include <QDir>
#include <QFile>
#include <QModelIndex>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/project/child_form.h"
#include "app/project/structure_model.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "core/tree.h"
#include "text/catalogue.h"

namespace kor::test {

class TestPrompter final : public kor::core::Prompter {
public:
    struct Message {
        std::string text;
        std::string caption;
        kor::core::Buttons buttons = kor::core::Buttons::Ok;
        bool question = false;
    };

    void answer(kor::core::Answer a) { answers_.push_back(a); }
    void info(const std::string& text) override { messages.push_back({text, {}, kor::core::Buttons::Ok, false}); }
    kor::core::Answer question(const std::string& text, const std::string& caption,
                               kor::core::Buttons buttons) override {
        messages.push_back({text, caption, buttons, true});
        if (answers_.empty()) {
            ++unexpected;
            return kor::core::Answer::Cancel;
        }
        const auto a = answers_.front();
        answers_.pop_front();
        return a;
    }
    size_t pending() const { return answers_.size(); }

    std::vector<Message> messages;
    int unexpected = 0;

private:
    std::deque<kor::core::Answer> answers_;
};

// Loads the built German catalogue once; every caption and default name comes from it.
inline void loadGermanCatalogue() {
    auto catalogue = std::make_shared<kor::text::Catalogue>();
    catalogue->load(std::string(KOR_BUILD_DATA_DIR) + "/Deutsch.ini");
    kor::text::setCurrentCatalogue(catalogue);
}

inline std::string text(const char* key) { return kor::text::Text(key); }

// A window with its own settings and its own copy of "StructureNames.ini".
struct WindowFixture {
    QTemporaryDir dir;
    kor::core::MemorySettings settings;
    TestPrompter prompter;

    QString namesFile() const { return dir.filePath(QStringLiteral("StructureNames.ini")); }

    WindowFixture() {
        QFile::copy(QStringLiteral(KOR_BUILD_DATA_DIR "/StructureNames.ini"), namesFile());
        QFile(namesFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    std::unique_ptr<kor::app::TfrmChildForm> makeWindow(const QString& language = QStringLiteral("DEUTSCH")) {
        kor::app::ChildFormContext context{prompter, settings, QStringLiteral(KOR_BUILD_DATA_DIR), namesFile(),
                                           language};
        auto w = std::make_unique<kor::app::TfrmChildForm>(context);
        w->resize(900, 700);
        w->show();
        return w;
    }
};

// The node whose name is `name` (depth first); null when there is none.
inline kor::core::StructNode* find(kor::app::TfrmChildForm& w, const std::string& name) {
    kor::core::StructNode* found = nullptr;
    w.project().tree.top().forEach([&](kor::core::StructNode& n) {
        if (!found && n.parent() && n.data().Name == name) found = &n;
    });
    return found;
}

// The tree as text, one "name:kind" per item in tree order, children in brackets.
inline std::string shape(const kor::core::StructNode& n) {
    std::string out;
    for (const auto& c : n.children()) {
        out += c->data().Name + ":" + std::to_string(c->data().Type);
        if (c->childCount()) out += "[" + shape(*c) + "]";
        out += " ";
    }
    return out;
}

}  // namespace kor::test
