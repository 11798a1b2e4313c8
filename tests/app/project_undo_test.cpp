// Undo and redo in a project window: every kind of change is done, undone and redone, and the
// file written after each is compared; the modified mark follows the undo stack; Edit > Undo
// and its keys in the main window; changes inside a completed object ask first.

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QUndoStack>
#include <algorithm>
#include <string_view>

#include "app/main/main_form.h"
#include "app/project/child_form.h"
#include "app/project/settings_controls.h"
#include "app/project/settings_panel.h"
#include "core/item_kind.h"
#include "core/protocol_seal.h"
#include "main_window_sandbox.h"
#include "project_test_support.h"

using kor::app::TfrmChildForm;
using kor::core::Answer;
using kor::core::StructNode;
using namespace kor::test;
namespace kind = kor::core::kind;

namespace {
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An object with ZVEH protocol data, so that adds, deletes and moves also change protocol rows
// and numbers: a board with two fuses (one with a connection), a floor with a room, and an
// item of the unknown kind at level 3 for Redefine All.
struct Site {
    StructNode* object;
    StructNode* block;
    StructNode* fuse1;
    StructNode* fuse2;
    StructNode* room;
    StructNode* unknown;

    explicit Site(TfrmChildForm& w) {
        w.newStructure(QStringLiteral("Haus"));
        object = w.project().tree.top().child(0);
        object->data().Created.DE = true;
        block = addUnder(w, object, kind::Block);
        fuse1 = addUnder(w, block, kind::Fuse);
        fuse2 = addUnder(w, block, kind::Fuse);
        addUnder(w, fuse1, kind::Connection);
        StructNode* floor = addUnder(w, object, kind::Floor);
        room = addUnder(w, floor, kind::Room);
        kor::core::TStructItemData record;
        record.ID = w.project().newId();
        record.Type = kind::Location;
        record.Name = "Ort";
        unknown = w.model()->insertNode(room, std::make_unique<StructNode>(std::move(record)));
    }
};

struct Change {
    const char* name;
    std::function<void(WindowFixture&, TfrmChildForm&, Site&)> apply;
};

// Every kind of change the tree offers, each on the site's object.
const std::vector<Change>& everyChange() {
    static const std::vector<Change> changes{
        {"add", [](WindowFixture&, TfrmChildForm& w, Site& s) { addUnder(w, s.block, kind::Fuse); }},
        {"delete",
         [](WindowFixture& f, TfrmChildForm& w, Site& s) {
             w.selectNode(s.fuse1);
             f.prompter.answer(Answer::Yes);
             w.deleteSelected();
         }},
        {"delete everything",
         [](WindowFixture& f, TfrmChildForm& w, Site&) {
             w.selectNode(&w.project().tree.top());
             f.prompter.answer(Answer::Yes);
             w.deleteSelected();
         }},
        {"rename",
         [](WindowFixture&, TfrmChildForm& w, Site& s) {
             w.selectNode(s.fuse2);
             typeInto(w.settingsPanel()->nameBox(), QStringLiteral("Herd"));
         }},
        {"kind", [](WindowFixture&, TfrmChildForm& w, Site& s) {
             w.selectNode(s.fuse2);
             w.convertSelected(kind::Rcd);
         }},
        {"drop", [](WindowFixture&, TfrmChildForm& w, Site& s) { QVERIFY(dragAndDrop(w, s.fuse2, w, s.fuse1)); }},
        {"move mode",
         [](WindowFixture&, TfrmChildForm& w, Site& s) {
             w.setMoveMode(true);
             QVERIFY(dragAndDrop(w, s.fuse2, w, s.fuse1));
             w.setMoveMode(false);
         }},
        {"redefine all", [](WindowFixture&, TfrmChildForm& w, Site&) { w.redefineAll(); }},
    };
    return changes;
}
}  // namespace

class ProjectUndoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        loadGermanCatalogue();
        TfrmChildForm::setDropPause(0);
    }

    // Per kind of change: do, undo, redo; the file after undo is the file before, the file
    // after redo the file after the change; the modified mark follows the stack.
    void everyChangeUndoesAndRedoesToTheSameFile() {
        for (const Change& change : everyChange()) {
            WindowFixture f;
            auto w = f.makeWindow();
            Site site(*w);
            const QString path = f.dir.filePath(QStringLiteral("Haus.QTL"));
            QVERIFY(w->saveFile(path));
            const QByteArray original = bytesOf(path);
            const QString before = QString::fromStdString(shape(w->project().tree.top()));
            QUndoStack* stack = w->undoStack();
            const int steps = stack->count();

            change.apply(f, *w, site);
            QVERIFY2(stack->count() == steps + 1, change.name);
            QVERIFY2(w->isModified(), change.name);
            const QString after = QString::fromStdString(shape(w->project().tree.top()));
            QVERIFY2(after != before, change.name);
            // Undo back to the saved state clears the mark; redo sets it again.
            stack->undo();
            QVERIFY2(!w->isModified(), change.name);
            QCOMPARE(QString::fromStdString(shape(w->project().tree.top())), before);
            stack->redo();
            QVERIFY2(w->isModified(), change.name);
            QCOMPARE(QString::fromStdString(shape(w->project().tree.top())), after);

            QVERIFY(w->saveFile(path));
            const QByteArray changed = bytesOf(path);
            QVERIFY2(changed != original, change.name);
            stack->undo();
            QVERIFY2(w->isModified(), change.name);
            QVERIFY(w->saveFile(path));
            QVERIFY2(bytesOf(path) == original, change.name);
            stack->redo();
            QVERIFY(w->saveFile(path));
            QVERIFY2(bytesOf(path) == changed, change.name);
            QCOMPARE(f.prompter.unexpected, 0);
        }
    }

    // A change inside a completed object asks first. No leaves the tree, the undo stack and the
    // seal as they were (a typed name goes back to the stored one); Yes makes the change, and
    // later changes to that object go on without asking again. Deleting the whole tree takes
    // the object with its seal and asks only the delete question.
    void changesInsideACompletedObjectAskFirst() {
        const auto sealQuestions = [](const TestPrompter& prompter) {
            return std::count_if(prompter.messages.begin(), prompter.messages.end(), [](const auto& m) {
                return m.question && m.text.starts_with("Die Prüfung von „Objekt1“ wurde am ");
            });
        };
        for (const Change& change : everyChange()) {
            const bool inside = std::string_view(change.name) != "delete everything";
            for (const Answer answer : {Answer::No, Answer::Yes}) {
                WindowFixture f;
                auto w = f.makeWindow();
                Site site(*w);
                QCOMPARE(site.object->data().Name, std::string("Objekt1"));
                kor::core::completeInspection(*site.object, kor::core::sealTimeNow(), "Erika Prüfer");
                const std::string before = shape(w->project().tree.top());
                const int steps = w->undoStack()->count();
                if (inside) f.prompter.answer(answer);
                change.apply(f, *w, site);
                QCoreApplication::processEvents();
                const QString what = QStringLiteral("%1, %2").arg(change.name, answer == Answer::Yes ? "yes" : "no");
                if (!inside) {
                    QVERIFY2(sealQuestions(f.prompter) == 0, qPrintable(what));
                    continue;
                }
                QVERIFY2(sealQuestions(f.prompter) >= 1, qPrintable(what));
                if (answer == Answer::No) {
                    QVERIFY2(shape(w->project().tree.top()) == before, qPrintable(what));
                    QVERIFY2(w->undoStack()->count() == steps, qPrintable(what));
                    QVERIFY2(kor::core::checkSeal(*site.object) == kor::core::SealState::Intact, qPrintable(what));
                    if (std::string_view(change.name) == "rename") {
                        QCOMPARE(w->settingsPanel()->nameBox()->currentText(),
                                 QString::fromStdString(site.fuse2->data().Name));
                    }
                    continue;
                }
                QVERIFY2(sealQuestions(f.prompter) == 1, qPrintable(what));
                QVERIFY2(shape(w->project().tree.top()) != before, qPrintable(what));
                QVERIFY2(w->undoStack()->count() == steps + 1, qPrintable(what));
                QVERIFY2(kor::core::checkSeal(*site.object) == kor::core::SealState::Changed, qPrintable(what));
                QVERIFY(addUnder(*w, site.block, kind::Fuse));
                QVERIFY2(sealQuestions(f.prompter) == 1, qPrintable(what));
                QCOMPARE(f.prompter.unexpected, 0);
            }
        }
    }

    // Settings-panel values and the measurement list live in memory only: undo and redo show
    // them in the panel again. Typing a value letter by letter is one step.
    void settingsAndMeasuresUndoInThePanel() {
        WindowFixture f;
        auto w = f.makeWindow();
        Site site(*w);
        w->setModified(false);
        auto* panel = w->settingsPanel();
        auto* phase = qobject_cast<QComboBox*>(panel->control(kor::app::kTagPhase));
        w->selectNode(site.fuse1);
        const int steps = w->undoStack()->count();
        typeInto(phase, QStringLiteral("L2"));
        QCOMPARE(w->undoStack()->count(), steps + 1);
        QListWidgetItem* entry = panel->measureList()->item(2);
        const bool measured = site.fuse1->data().measure(2);
        entry->setCheckState(measured ? Qt::Unchecked : Qt::Checked);
        QCOMPARE(w->undoStack()->count(), steps + 2);

        w->undoStack()->undo();
        QCOMPARE(site.fuse1->data().measure(2), measured);
        QCOMPARE(entry->checkState() == Qt::Checked, measured);
        w->undoStack()->undo();
        QCOMPARE(site.fuse1->data().settings().Phase, std::string());
        QCOMPARE(phase->currentText(), QString());
        QVERIFY(!w->isModified());
        w->undoStack()->redo();
        QCOMPARE(site.fuse1->data().settings().Phase, std::string("L2"));
        QCOMPARE(phase->currentText(), QStringLiteral("L2"));
    }

    // A move between windows is a step in each: the source undoes the removal (its items come
    // back with their IDs), the target undoes the arrival; each file goes back to what it was.
    void moveBetweenWindowsIsUndoneInEach() {
        WindowFixture f;
        auto a = f.makeWindow();
        Site siteA(*a);
        auto b = f.makeWindow();
        Site siteB(*b);
        const QString fileA = f.dir.filePath(QStringLiteral("A.QTL"));
        const QString fileB = f.dir.filePath(QStringLiteral("B.QTL"));
        QVERIFY(a->saveFile(fileA));
        QVERIFY(b->saveFile(fileB));
        const QByteArray originalA = bytesOf(fileA);
        const QByteArray originalB = bytesOf(fileB);
        const int32_t id = siteA.fuse1->data().ID;

        QVERIFY(dragAndDrop(*a, siteA.fuse1, *b, siteB.block));
        QVERIFY(a->isModified());
        QVERIFY(b->isModified());
        QVERIFY(!a->project().tree.findById(id));
        a->undoStack()->undo();
        QCOMPARE(siteA.block->child(0), siteA.fuse1);
        QCOMPARE(siteA.fuse1->data().ID, id);
        QVERIFY(!a->isModified());
        b->undoStack()->undo();
        QVERIFY(!b->isModified());
        QVERIFY(a->saveFile(fileA));
        QVERIFY(b->saveFile(fileB));
        QCOMPARE(bytesOf(fileA), originalA);
        QCOMPARE(bytesOf(fileB), originalB);
        // Redone in both, the items stand in the target only, as after the drop.
        a->undoStack()->redo();
        b->undoStack()->redo();
        QVERIFY(!siteA.fuse1->parent());
        QCOMPARE(siteB.block->childCount(), size_t{3});
    }

    // What a protocol window session changes in the records (the protocol created, texts typed)
    // is one step; undone, the file is what it was.
    void protocolSessionIsOneStep() {
        WindowFixture f;
        auto w = f.makeWindow();
        Site site(*w);
        const QString path = f.dir.filePath(QStringLiteral("Haus.QTL"));
        QVERIFY(w->saveFile(path));
        const QByteArray original = bytesOf(path);
        const int steps = w->undoStack()->count();
        {
            const kor::app::RecordSession session(*w, QStringLiteral("Protokoll"));
            site.object->data().de().Page1Texts[0] = "Kunde";
            w->setModified(true);  // as the protocol window reports each edit
            site.block->data().de().Page2Texts[0] = "UV 1";
            w->setModified(true);
        }
        QCOMPARE(w->undoStack()->count(), steps + 1);
        QCOMPARE(w->undoStack()->undoText(), QStringLiteral("Protokoll"));
        QVERIFY(w->isModified());
        QVERIFY(w->saveFile(path));
        const QByteArray changed = bytesOf(path);
        QVERIFY(changed != original);
        w->undoStack()->undo();
        QVERIFY(w->saveFile(path));
        QCOMPARE(bytesOf(path), original);
        w->undoStack()->redo();
        QCOMPARE(site.block->data().DE->Page2Texts[0], std::string("UV 1"));

        // A session that changed nothing leaves no step and the mark as it was.
        QVERIFY(w->saveFile(path));
        { const kor::app::RecordSession nothing(*w, QStringLiteral("Protokoll")); }
        QCOMPARE(w->undoStack()->count(), steps + 1);
        QVERIFY(!w->isModified());
    }

    // Changes made outside the stack (the report header) keep the mark: no undo reaches the
    // saved state any more. Reading a file starts a fresh stack.
    void outsideChangesAndReadingFiles() {
        WindowFixture f;
        auto w = f.makeWindow();
        Site site(*w);
        const QString path = f.dir.filePath(QStringLiteral("Haus.QTL"));
        QVERIFY(w->saveFile(path));
        addUnder(*w, site.block, kind::Fuse);
        w->setModified(true);
        w->undoStack()->undo();
        QVERIFY(w->isModified());

        auto again = f.makeWindow();
        QVERIFY(again->openFile(path));
        QCOMPARE(again->undoStack()->count(), 0);
        QVERIFY(!again->isModified());
    }

    // Edit > Undo names the step; Ctrl+Z undoes it, Ctrl+Shift+Z and Ctrl+Y redo it.
    void editMenuAndKeysInTheMainWindow() {
        MainWindowSandbox box;
        kor::app::TfrmMainForm w;
        w.resize(1200, 800);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TfrmChildForm* form = w.newStructure();
        QTRY_VERIFY(w.activeProject() == form);
        QAction* undo = w.findChild<QAction*>(QStringLiteral("mmEditUndo"));
        QAction* redo = w.findChild<QAction*>(QStringLiteral("mmEditRedo"));
        QVERIFY(undo && redo);
        QVERIFY(!undo->isEnabled());
        StructNode* object = form->project().tree.top().child(0);
        addUnder(*form, object, kind::Block);
        const QString name = QString::fromStdString(object->child(0)->data().Name);
        QCOMPARE(undo->text(), QString::fromStdString(text("mmEditUndo_15") + " " + text("undoAdd_15")) +
                                    QStringLiteral(" \"") + name + QLatin1Char('"'));
        form->treeView()->setFocus();
        QTest::keySequence(form->treeView(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(object->childCount(), size_t{0});
        QVERIFY(redo->isEnabled());
        QTest::keySequence(form->treeView(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(object->childCount(), size_t{1});
        QTest::keySequence(form->treeView(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QTest::keySequence(form->treeView(), QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(object->childCount(), size_t{1});
        QCOMPARE(box.prompter.unexpectedQuestions(), 0);
    }
};

QTEST_MAIN(ProjectUndoTest)
#include "project_undo_test.moc"
