#pragma once
// Shared pieces of the project-window tests: a prompter that answers from a script, the German
// catalogue, a private copy of "StructureNames.ini" and tree helpers.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QModelIndex>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/project/child_form.h"
#include "app/project/structure_model.h"
#include "app/project/structure_view.h"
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

// Replaces the text of an editable box by typing, as the user does.
inline void typeInto(QComboBox* box, const QString& text) {
    QLineEdit* edit = box->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Selects parent, adds an item of kind k and returns it; null when nothing was added.
inline kor::core::StructNode* addUnder(kor::app::TfrmChildForm& w, kor::core::StructNode* parent, int k) {
    w.selectNode(parent);
    const size_t before = parent->childCount();
    w.addItem(k);
    return parent->childCount() > before ? parent->child(parent->childCount() - 1) : nullptr;
}

// Drags `dragged` of `source` over `target` of `into` and drops it when the tree accepts it.
// Returns whether the tree accepted the drop.
inline bool dragAndDrop(kor::app::TfrmChildForm& source, kor::core::StructNode* dragged, kor::app::TfrmChildForm& into,
                        kor::core::StructNode* target) {
    auto* view = into.treeView();
    view->expandAll();
    const QModelIndex index = into.model()->indexOf(target);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    kor::app::StructureDragData data(&source, dragged);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted();
}

}  // namespace kor::test
