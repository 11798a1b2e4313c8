// Moving items by drag and drop inside one project window, in move mode and into another
// window; saving a project and reading it back.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QTest>
#include <QUndoStack>

#include "app/project/child_form.h"
#include "app/project/settings_panel.h"
#include "app/project/structure_model.h"
#include "app/project/structure_view.h"
#include "core/item_kind.h"
#include "project_test_support.h"

using kor::app::TfrmChildForm;
using kor::core::Answer;
using kor::core::StructNode;
using namespace kor::test;
namespace kind = kor::core::kind;

namespace {
struct House {
    StructNode* object;
    StructNode* block;
    StructNode* fuse1;
    StructNode* fuse2;
    StructNode* floor;
    StructNode* room;
    StructNode* table;
};

House buildHouse(TfrmChildForm& w) {
    w.newStructure(QStringLiteral("Haus"));
    House h{};
    h.object = w.project().tree.top().child(0);
    h.block = addUnder(w, h.object, kind::Block);
    h.fuse1 = addUnder(w, h.block, kind::Fuse);
    h.fuse2 = addUnder(w, h.block, kind::Fuse);
    addUnder(w, h.fuse1, kind::Connection);
    h.floor = addUnder(w, h.object, kind::Floor);
    h.room = addUnder(w, h.floor, kind::Room);
    h.table = addUnder(w, h.room, kind::Table);
    return h;
}
}  // namespace

class ProjectDragDropTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        loadGermanCatalogue();
        TfrmChildForm::setDropPause(0);
    }

    void dropsFollowTheDropRule() {
        WindowFixture f;
        auto w = f.makeWindow();
        House h = buildHouse(*w);
        const std::string before = shape(w->project().tree.top());
        w->setModified(false);
        // A room may be added under a block but not dropped there; a table likewise on a floor.
        QVERIFY(!dragAndDrop(*w, h.room, *w, h.block));
        QVERIFY(!dragAndDrop(*w, h.table, *w, h.floor));
        // Not onto its own parent, itself, or into its own subtree.
        QVERIFY(!dragAndDrop(*w, h.fuse2, *w, h.block));
        QVERIFY(!dragAndDrop(*w, h.fuse1, *w, h.fuse1));
        QVERIFY(!dragAndDrop(*w, h.block, *w, h.fuse1));
        QCOMPARE(shape(w->project().tree.top()), before);
        QVERIFY(!w->isModified());

        // A fuse onto another fuse: it becomes its last child and keeps its ID.
        const int32_t id = h.fuse2->data().ID;
        QVERIFY(dragAndDrop(*w, h.fuse2, *w, h.fuse1));
        QCOMPARE(h.fuse2->parent(), h.fuse1);
        QCOMPARE(h.fuse1->child(h.fuse1->childCount() - 1), h.fuse2);
        QCOMPARE(h.fuse2->data().ID, id);
        QVERIFY(w->isModified());
        // Every item is numbered in tree order afterwards.
        int32_t expected = 0;
        bool inOrder = true;
        w->project().tree.top().forEach([&](const StructNode& n) { inOrder = inOrder && n.data().ShowIndex.DE == expected++; });
        QVERIFY(inOrder);
    }

    void moveModeReordersSiblingsOnly() {
        WindowFixture f;
        auto w = f.makeWindow();
        House h = buildHouse(*w);
        StructNode* fuse3 = addUnder(*w, h.block, kind::Fuse);
        w->setMoveMode(true);
        QVERIFY(!dragAndDrop(*w, fuse3, *w, h.room));
        QVERIFY(dragAndDrop(*w, fuse3, *w, h.fuse1));
        QCOMPARE(shape(*h.block), std::string("Sicherung3:5 Sicherung1:5[Anschluss1:14 ] Sicherung2:5 "));
        QVERIFY(dragAndDrop(*w, fuse3, *w, h.fuse2));
        QCOMPARE(shape(*h.block), std::string("Sicherung1:5[Anschluss1:14 ] Sicherung2:5 Sicherung3:5 "));
        // Move mode does not move between windows.
        WindowFixture g;
        auto other = g.makeWindow();
        House o = buildHouse(*other);
        other->setMoveMode(true);
        QVERIFY(!dragAndDrop(*w, fuse3, *other, o.fuse1));
    }

    void dropBelowLevelTenIsRefused() {
        WindowFixture f;
        auto w = f.makeWindow();
        House h = buildHouse(*w);
        StructNode* deep = h.block;
        while (deep->level() < 9) deep = addUnder(*w, deep, kind::Block);
        // fuse1 carries a connection: placed under a level-9 block it would reach level 11.
        const std::string before = shape(w->project().tree.top());
        QVERIFY(dragAndDrop(*w, h.fuse1, *w, deep));
        QCOMPARE(shape(w->project().tree.top()), before);
        QCOMPARE(f.prompter.messages.back().text, text("msgMaxLevel_35"));
        // Without the connection it fits exactly.
        QVERIFY(dragAndDrop(*w, h.fuse2, *w, deep));
        QCOMPARE(h.fuse2->level(), 10);
    }

    void dropIntoAnotherWindowMovesTheItems() {
        WindowFixture f;
        auto source = f.makeWindow();
        House a = buildHouse(*source);
        WindowFixture g;
        auto target = g.makeWindow();
        House b = buildHouse(*target);
        source->setModified(false);
        target->setModified(false);
        const int32_t counter = target->project().idCounter;

        QVERIFY(dragAndDrop(*source, a.fuse1, *target, b.block));
        QVERIFY(!find(*source, "Anschluss1"));
        QCOMPARE(shape(*a.block), std::string("Sicherung2:5 "));
        StructNode* moved = b.block->child(b.block->childCount() - 1);
        QCOMPARE(shape(*b.block), std::string("Sicherung1:5[Anschluss1:14 ] Sicherung2:5 Sicherung1:5[Anschluss1:14 ] "));
        // The copies are numbered from the target's counter, parent first.
        QCOMPARE(moved->data().ID, counter + 1);
        QCOMPARE(moved->child(0)->data().ID, counter + 2);
        QCOMPARE(target->project().idCounter, counter + 2);
        QVERIFY(target->isModified());
        QVERIFY(source->isModified());
        // The kind rule holds between windows as well.
        QVERIFY(!dragAndDrop(*source, a.room, *target, b.block));
    }

    void savedProjectReadsBackTheSame() {
        WindowFixture f;
        auto w = f.makeWindow();
        House h = buildHouse(*w);
        w->selectNode(h.fuse1);
        w->addItem(kind::Rcd);
        const QString file = f.dir.filePath(QStringLiteral("Haus.QTL"));
        QVERIFY(w->saveFile(file));
        QVERIFY(!w->isModified());
        QVERIFY(w->hasFile());
        QCOMPARE(w->filePath(), file);
        QVERIFY(w->confirmClose());
        QVERIFY(f.prompter.messages.empty());

        auto again = f.makeWindow();
        QVERIFY2(again->openFile(file), qPrintable(again->lastReadError()));
        QCOMPARE(shape(again->project().tree.top()), shape(w->project().tree.top()));
        QVERIFY(again->hasFile());
        QVERIFY(!again->isModified());
        // IDs run 1, 2, 3, ... in tree order after reading.
        int32_t id = 1;
        bool sequential = true;
        for (const StructNode* n : again->project().tree.itemsInTreeOrder()) sequential = sequential && n->data().ID == id++;
        QVERIFY(sequential);
        QCOMPARE(again->selectedKind(), kind::Top);
        // New items continue after the last ID read.
        again->selectNode(again->project().tree.top().child(0));
        again->addItem(kind::Block);
        QCOMPARE(again->project().tree.top().child(0)->child(2)->data().ID, id);
    }

    // Attachment files follow their items: markers, rename, a move into another project, delete.
    void attachmentsFollowTheirItems() {
        WindowFixture f;
        const QString fileA = f.dir.filePath(QStringLiteral("A.QTL"));
        const QString fileB = f.dir.filePath(QStringLiteral("B.QTL"));
        const QString folderA = f.dir.filePath(QStringLiteral(".A.QTL_data"));
        const QString folderB = f.dir.filePath(QStringLiteral(".B.QTL_data"));
        int32_t fuseId = 0;
        {
            auto w = f.makeWindow();
            buildHouse(*w);
            QVERIFY(w->saveFile(fileA));
            fuseId = find(*w, "Sicherung1")->data().ID;
            auto b = f.makeWindow();
            buildHouse(*b);
            QVERIFY(b->saveFile(fileB));
        }
        QDir().mkpath(folderA);
        QFile(folderA + QStringLiteral("/Sicherung1_%1_foto.jpg").arg(fuseId)).open(QIODevice::WriteOnly);

        auto a = f.makeWindow();
        QVERIFY(a->openFile(fileA));
        QVERIFY(a->project().hasAttachments);
        StructNode* fuse = find(*a, "Sicherung1");
        QVERIFY(fuse->marker() == kor::core::AttachmentMarker::HasAttachment);
        QVERIFY(find(*a, "Sicherung2")->marker() == kor::core::AttachmentMarker::NoAttachment);

        // Leaving the name box renames the item's files.
        a->selectNode(fuse);
        QLineEdit* name = a->settingsPanel()->nameBox()->lineEdit();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, QStringLiteral("Licht"));
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(a->settingsPanel()->nameBox(), &leave);
        QCOMPARE(QDir(folderA).entryList(QDir::Files), QStringList{QStringLiteral("Licht_%1_foto.jpg").arg(fuseId)});

        // A new structure has no folder to take the files: the drop is refused.
        auto unsaved = f.makeWindow();
        unsaved->newStructure(QStringLiteral("Neu"));
        StructNode* unsavedBlock = addUnder(*unsaved, unsaved->project().tree.top().child(0), kind::Block);
        QVERIFY(!dragAndDrop(*a, fuse, *unsaved, unsavedBlock));
        // A saved project takes them under the item's new ID. The source keeps its files until
        // it is saved (its undo could bring the item back); then the emptied folder goes.
        auto b = f.makeWindow();
        QVERIFY(b->openFile(fileB));
        StructNode* blockB = find(*b, "Verteiler1");
        QVERIFY(dragAndDrop(*a, fuse, *b, blockB));
        const int32_t newId = blockB->child(blockB->childCount() - 1)->data().ID;
        QCOMPARE(QDir(folderB).entryList(QDir::Files), QStringList{QStringLiteral("Licht_%1_foto.jpg").arg(newId)});
        QCOMPARE(QDir(folderA).entryList(QDir::Files), QStringList{QStringLiteral("Licht_%1_foto.jpg").arg(fuseId)});
        QVERIFY(b->project().hasAttachments);
        QVERIFY(a->saveFile(fileA));
        QVERIFY(!QDir(folderA).exists());
        QVERIFY(!a->project().hasAttachments);

        // Deleting the item keeps its files until the save: undo finds them again.
        StructNode* moved = blockB->child(blockB->childCount() - 1);
        b->selectNode(moved);
        f.prompter.answer(Answer::Yes);
        b->deleteSelected();
        QVERIFY(QDir(folderB).exists());
        b->undoStack()->undo();
        QCOMPARE(blockB->child(blockB->childCount() - 1), moved);
        QVERIFY(moved->marker() == kor::core::AttachmentMarker::HasAttachment);
        b->undoStack()->redo();
        QVERIFY(b->saveFile(fileB));
        QVERIFY(!QDir(folderB).exists());
        QVERIFY(!b->project().hasAttachments);
    }

    void unreadableFileIsReported() {
        WindowFixture f;
        auto w = f.makeWindow();
        QVERIFY(!w->openFile(f.dir.filePath(QStringLiteral("fehlt.QTL"))));
        QVERIFY(!w->lastReadError().isEmpty());
        QVERIFY(!w->hasFile());
    }
};

QTEST_MAIN(ProjectDragDropTest)
#include "project_dragdrop_test.moc"
