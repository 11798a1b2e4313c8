// The project window driven as a user would: adding by tag, renaming in the name box, the
// settings panel, kind changes, deleting with its question, views and the close questions.

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <set>

#include "app/project/child_form.h"
#include "app/project/result_table_placeholder.h"
#include "app/project/settings_controls.h"
#include "app/project/settings_panel.h"
#include "app/project/structure_model.h"
#include "core/item_kind.h"
#include "core/measure_list.h"
#include "core/protocol_seal.h"
#include "project_test_support.h"

using kor::app::TfrmChildForm;
using kor::core::Answer;
using kor::core::StructNode;
using namespace kor::test;
namespace kind = kor::core::kind;

namespace {
// Asks canAdd about each tag from 1 to 17 under the current selection and returns the tags it
// accepts. The tests compare this set with the exact set they expect, so any tag outside 1 to 17
// is never asked about.
std::set<int> offeredKinds(TfrmChildForm& w) {
    std::set<int> out;
    for (int tag = 1; tag <= 17; ++tag) {
        if (w.canAdd(tag)) out.insert(tag);
    }
    return out;
}

}  // namespace

// Each private slot runs as its own test under QTEST_MAIN, after initTestCase. Every test builds
// its own WindowFixture, so no window, prompter or settings state carries over from one test to
// the next.
class ProjectWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Loads the German text catalogue once, before any test runs. The text(key) lookups and the
    // German default names checked below, such as Objekt1, Verteiler1 and Sicherung1, depend on
    // it.
    void initTestCase() { loadGermanCatalogue(); }

    // A fresh structure shows one top row in the model and holds one object under the top node. It
    // has no file yet, counts as modified and has the top node selected.
    void newStructureHasTopNodeAndOneObject() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("Neue Struktur1"));
        const auto& top = w->project().tree.top();
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(w->model()->index(0, 0).data().toString(), QString::fromStdString(text("AllItems_15")));
        QCOMPARE(shape(top), std::string("Objekt1:1 "));
        // With no file and the modified flag already set, closing a new structure asks a question
        // (see closeQuestions).
        QVERIFY(!w->hasFile());
        QVERIFY(w->isModified());
        QCOMPARE(w->selectedKind(), kind::Top);
        // The top node took the first ID, the object the next.
        QCOMPARE(top.data().ID, 1);
        // IDs are handed out in creation order, starting at 1.
        QCOMPARE(top.child(0)->data().ID, 2);
        QCOMPARE(w->model()->headerData(0, Qt::Horizontal).toString(), QString::fromStdString(text("Structure_15")));
    }

    // The add commands offer a kind only where it may stand; each offered add lands there.
    void addCommandsOfferKindsWhereTheyMayStand() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        auto& top = w->project().tree.top();
        StructNode* object = top.child(0);
        // addUnder comes from the support header and returns the added node. The loop below checks
        // every result for null.
        StructNode* block = addUnder(*w, object, kind::Block);
        StructNode* fuse = addUnder(*w, block, kind::Fuse);
        StructNode* rcd = addUnder(*w, block, kind::Rcd);
        StructNode* rod = addUnder(*w, object, kind::LightningRod);
        StructNode* mpe = addUnder(*w, object, kind::Mpe);
        StructNode* floor = addUnder(*w, object, kind::Floor);
        StructNode* room = addUnder(*w, floor, kind::Room);
        StructNode* table = addUnder(*w, room, kind::Table);
        StructNode* connection = addUnder(*w, fuse, kind::Connection);
        StructNode* electrode = addUnder(*w, rod, kind::Electrode);
        // A null here means the kind was refused under its parent.
        for (StructNode* n : {block, fuse, rcd, rod, mpe, floor, room, table, connection, electrode}) QVERIFY(n);

        // Each case pairs a selected node with the exact set of tags that canAdd must allow under
        // it. The top node allows a single tag. The kinds with an empty set accept no children at
        // all.
        const std::vector<std::pair<StructNode*, std::set<int>>> cases{
            {&top, {1}},
            {object, {2, 3, 4, 11, 15}},
            {block, {2, 5, 6, 12, 13}},
            {fuse, {2, 5, 6, 14}},
            {rcd, {2, 5, 6}},
            {rod, {7, 8}},
            {mpe, {9, 10}},
            {floor, {12, 13}},
            {room, {13}},
            {table, {}},
            {connection, {}},
            {electrode, {}},
        };
        for (const auto& [node, expected] : cases) {
            w->selectNode(node);
            QCOMPARE(offeredKinds(*w), expected);
        }
        // With nothing selected, no add is offered.
        w->selectNode(nullptr);
        QVERIFY(offeredKinds(*w).empty());

        // A new item gets its kind's default name followed by a running number that starts at 1.
        QCOMPARE(block->data().Name, std::string("Verteiler1"));
        QCOMPARE(fuse->data().Name, std::string("Sicherung1"));
        QCOMPARE(room->parent(), floor);
        QCOMPARE(connection->parent(), fuse);
        // A newly added fuse carries the default measurement set of its kind.
        QCOMPARE(fuse->data().Measures, kor::core::defaultMeasureSet(kind::Fuse));
    }

    void objectGoesUnderTopNodeAndNumbersRun() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        auto& top = w->project().tree.top();
        StructNode* block = addUnder(*w, top.child(0), kind::Block);
        StructNode* f1 = addUnder(*w, block, kind::Fuse);
        StructNode* f2 = addUnder(*w, block, kind::Fuse);
        addUnder(*w, block, kind::Fuse);
        QCOMPARE(f2->data().Name, std::string("Sicherung2"));
        // FUSE2 removed from FUSE1..3: the next fuse is FUSE4.
        w->selectNode(f2);
        // The Yes answer is queued before deleteSelected, because deleting asks first (see
        // deleteAsksFirst).
        f.prompter.answer(Answer::Yes);
        w->deleteSelected();
        // The fuses that remain end in 1 and 3, so the next number is 3 + 1 = 4. The freed 2 is
        // not used again.
        StructNode* f4 = addUnder(*w, block, kind::Fuse);
        QCOMPARE(f4->data().Name, std::string("Sicherung4"));
        // An object added while a fuse is selected goes under the top node.
        w->selectNode(f1);
        // addItem uses the current selection as the context. The checks below show where the
        // object lands.
        w->addItem(kind::Object);
        QCOMPARE(top.childCount(), size_t{2});
        QCOMPARE(top.child(1)->data().Type, kind::Object);
        // The selected fuse still has no children, so the object was not put under it.
        QCOMPARE(f1->childCount(), size_t{0});
    }

    void addingBelowLevelTenIsRefused() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        StructNode* deepest = addUnder(*w, w->project().tree.top().child(0), kind::Block);
        while (deepest->level() < kor::core::kMaxLevel) deepest = addUnder(*w, deepest, kind::Block);
        // Blocks are nested until the deepest one reaches kMaxLevel, which this test pins at 10.
        // Any further add must leave the tree size unchanged.
        QCOMPARE(deepest->level(), 10);
        const size_t size = w->project().tree.size();
        w->selectNode(deepest);
        w->addItem(kind::Fuse);
        QCOMPARE(w->project().tree.size(), size);
        // The refused add records exactly one message, with the max-level text.
        QCOMPARE(f.prompter.messages.size(), size_t{1});
        QCOMPARE(f.prompter.messages[0].text, text("msgMaxLevel_35"));
    }

    void typingInTheNameBoxRenamesAtOnce() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        StructNode* block = addUnder(*w, w->project().tree.top().child(0), kind::Block);
        // The modified flag is cleared first, so the later isModified check proves that the typed
        // rename set it.
        w->setModified(false);
        w->selectNode(block);
        QComboBox* name = w->settingsPanel()->nameBox();
        QVERIFY(name->isEnabled());
        // The list offers the kind's default names.
        QCOMPARE(name->itemText(0), QStringLiteral("VERTEILER"));
        // typeInto comes from the support header. The block's data and the model's row text change
        // while typing, without the box ever losing focus.
        typeInto(name, QStringLiteral("Keller UV"));
        QCOMPARE(block->data().Name, std::string("Keller UV"));
        QCOMPARE(w->model()->indexOf(block).data().toString(), QStringLiteral("Keller UV"));
        // A typed name that is not a list entry does not become the kind's default. The next check
        // reads the BLOCK setting and finds it empty.
        QVERIFY(w->isModified());
        // A name that is no list entry leaves the default name alone.
        QCOMPARE(f.settings.text("BLOCK"), std::string());
        // Leaving the box remembers the name; it is offered with the next selection.
        QFocusEvent leave(QEvent::FocusOut);
        // The focus-out event is sent by hand, so the recent-name list is updated without a real
        // focus change.
        QApplication::sendEvent(name, &leave);
        QCOMPARE(w->recentNames(), QStringList{QStringLiteral("Keller UV")});
        // Selecting the parent and then the block again refills the combo box, and the refilled
        // box must contain the remembered name.
        w->selectNode(block->parent());
        w->selectNode(block);
        QVERIFY(name->findText(QStringLiteral("Keller UV")) >= 0);
        // The name box takes at most 16 characters.
        typeInto(name, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        // Twenty letters were typed but only the first 16 are kept, so the name runs from A to P.
        QCOMPARE(block->data().Name, std::string("ABCDEFGHIJKLMNOP"));
    }

    // An existing name longer than the 16 characters that typing allows is shown whole and
    // edited where the user edits it, never cut behind the user's back.
    void aLongExistingNameIsNeverCut() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        StructNode* object = w->project().tree.top().child(0);
        StructNode* block = addUnder(*w, object, kind::Block);
        StructNode* other = addUnder(*w, object, kind::Block);
        // The name is set straight on the data, past the box, and is longer than the 16 characters
        // that typing allows.
        const std::string longName = "Stromkreis K\xC3\xBC" "che links";
        block->data().Name = longName;
        w->selectNode(block);
        QComboBox* name = w->settingsPanel()->nameBox();
        // Selecting the block loads the whole name into the box, uncut.
        QCOMPARE(name->currentText(), QString::fromStdString(longName));
        QLineEdit* edit = name->lineEdit();
        // End followed by Backspace removes only the last character, and the item's data follows
        // at once.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(block->data().Name, std::string("Stromkreis K\xC3\xBC" "che link"));
        // What was taken away may be typed back, but the name grows no longer than it was.
        QTest::keyClicks(edit, QStringLiteral("sX"));
        // The name was one character short after the backspace. Of the two characters typed, only
        // the s fits back, which restores the original length; the X is refused.
        QCOMPARE(block->data().Name, longName);
        // Chosen from the recent names for another item, the long name is taken whole.
        QFocusEvent leave(QEvent::FocusOut);
        // Focus-out records the long name among the recent names, so the other block's box offers
        // it.
        QApplication::sendEvent(name, &leave);
        w->selectNode(other);
        const int recent = name->findText(QString::fromStdString(block->data().Name));
        QVERIFY(recent >= 0);
        // setCurrentIndex alone does not emit activated, which is the signal for a user's choice.
        // The test emits it itself to act as a pick from the list.
        name->setCurrentIndex(recent);
        emit name->activated(recent);
        QCOMPARE(other->data().Name, block->data().Name);
        QCOMPARE(name->currentText(), QString::fromStdString(block->data().Name));
        // A short name is again limited to 16 typed characters.
        typeInto(name, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        // Once the other block holds a name no longer than 16 characters, typing is limited to 16
        // characters again.
        QCOMPARE(other->data().Name, std::string("ABCDEFGHIJKLMNOP"));
    }

    void aListedNameBecomesTheDefaultName() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        StructNode* object = w->project().tree.top().child(0);
        StructNode* block = addUnder(*w, object, kind::Block);
        w->selectNode(block);
        QComboBox* name = w->settingsPanel()->nameBox();
        // HV must be one of the block kind's listed names. Picking a listed entry renames the item
        // and also stores HV as the kind's default under the BLOCK setting.
        const int hv = name->findText(QStringLiteral("HV"));
        QVERIFY(hv >= 0);
        name->setCurrentIndex(hv);
        emit name->activated(hv);
        QCOMPARE(block->data().Name, std::string("HV"));
        QCOMPARE(f.settings.text("BLOCK"), std::string("HV"));
        StructNode* next = addUnder(*w, object, kind::Block);
        // The next block takes the stored default with the running number appended, giving HV1.
        QCOMPARE(next->data().Name, std::string("HV1"));
    }

    void settingsPanelFollowsTheSelectedKind() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        StructNode* object = w->project().tree.top().child(0);
        StructNode* block = addUnder(*w, object, kind::Block);
        StructNode* fuse = addUnder(*w, block, kind::Fuse);
        StructNode* rod = addUnder(*w, object, kind::LightningRod);
        StructNode* electrode = addUnder(*w, rod, kind::Electrode);
        auto* panel = w->settingsPanel();
        // The panel hands out its controls by tag. The phase control is enabled for the fuse and
        // disabled for the electrode.
        auto* phase = panel->control(kor::app::kTagPhase);
        auto* measures = panel->measureList();

        w->selectNode(fuse);
        QVERIFY(phase->isEnabled());
        // For a fuse, list entries 0 to 7 are enabled and checked, and every later entry is
        // disabled and unchecked. The loop runs over the whole list, so any added entry is held to
        // the same rule.
        for (int entry = 0; entry < measures->count(); ++entry) {
            const bool fuseEntry = entry <= 7;
            QCOMPARE(bool(measures->item(entry)->flags() & Qt::ItemIsEnabled), fuseEntry);
            QCOMPARE(measures->item(entry)->checkState() == Qt::Checked, fuseEntry);
        }
        // For the electrode, the phase control and its label are disabled while the name box stays
        // enabled. List entry 10 is enabled and entry 0 is not.
        w->selectNode(electrode);
        QVERIFY(!phase->isEnabled());
        QVERIFY(!panel->label(kor::app::kTagPhase)->isEnabled());
        QVERIFY(panel->nameBox()->isEnabled());
        QVERIFY(measures->item(10)->flags() & Qt::ItemIsEnabled);
        QVERIFY(!(measures->item(0)->flags() & Qt::ItemIsEnabled));
        // The top node's name cannot be edited: its name box is disabled.
        w->selectNode(&w->project().tree.top());
        QVERIFY(!panel->nameBox()->isEnabled());
    }

    void onlyUserEditsWriteTheItem() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        StructNode* block = addUnder(*w, w->project().tree.top().child(0), kind::Block);
        StructNode* f1 = addUnder(*w, block, kind::Fuse);
        StructNode* f2 = addUnder(*w, block, kind::Fuse);
        auto* panel = w->settingsPanel();
        // The controls are cast to their concrete widget types. A failed cast gives null, and the
        // first use below would then fail.
        auto* phase = qobject_cast<QComboBox*>(panel->control(kor::app::kTagPhase));
        auto* number = qobject_cast<QSpinBox*>(panel->control(kor::app::kTagNumber));
        w->selectNode(f1);
        // Typing the phase and setting the number through the widgets count as user edits, so both
        // reach the fuse's settings. The number is stored as text.
        typeInto(phase, QStringLiteral("L2"));
        number->setValue(3);
        QCOMPARE(f1->data().settings().Phase, std::string("L2"));
        QCOMPARE(f1->data().settings().Number, std::string("3"));
        // Showing another item fills the boxes without writing anything back.
        w->selectNode(f2);
        // f2 has no phase, so its box is empty and its data stays empty. This shows that filling
        // the boxes did not write f1's value into f2.
        QCOMPARE(phase->currentText(), QString());
        QCOMPARE(f2->data().settings().Phase, std::string());
        w->selectNode(f1);
        QCOMPARE(phase->currentText(), QStringLiteral("L2"));
        QCOMPARE(number->value(), 3);
        // A new item takes the enabled boxes of the selected one.
        StructNode* f3 = addUnder(*w, f1, kind::Fuse);
        // The new fuse is added under f1 while f1 is selected and copies its phase and number.
        QCOMPARE(f3->data().settings().Phase, std::string("L2"));
        QCOMPARE(f3->data().settings().Number, std::string("3"));
        // A measurement entry sets its bit.
        w->selectNode(f1);
        QListWidgetItem* entry = panel->measureList()->item(2);
        // List entry 2 maps to measure bit 2, and unchecking the entry clears the bit on the
        // selected item.
        entry->setCheckState(Qt::Unchecked);
        QVERIFY(!f1->data().measure(2));
    }

    void kindMenuOffersWhatTheItemMayBecome() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        StructNode* object = w->project().tree.top().child(0);
        StructNode* block = addUnder(*w, object, kind::Block);
        StructNode* inner = addUnder(*w, block, kind::Block);
        StructNode* fuse = addUnder(*w, inner, kind::Fuse);
        auto* panel = w->settingsPanel();
        // Emitting aboutToShow makes the panel refresh which kind actions are enabled for the
        // current selection. The lambda then collects the kind stored in the data of each enabled
        // action.
        const auto enabledKinds = [&] {
            emit panel->kindMenu()->aboutToShow();
            std::set<int> out;
            for (QAction* a : panel->kindMenu()->actions()) {
                if (a->isEnabled()) out.insert(a->data().toInt());
            }
            return out;
        };
        w->selectNode(fuse);
        // A fuse inside the inner block may become a block or an RCD.
        QCOMPARE(enabledKinds(), (std::set<int>{kind::Block, kind::Rcd}));
        // A block inside a block, holding a fuse, may become a fuse or an RCD; under the object
        // it may not, and neither anything else its fuse could not stand under.
        w->selectNode(inner);
        QCOMPARE(enabledKinds(), (std::set<int>{kind::Fuse, kind::Rcd}));
        w->selectNode(block);
        // The outer block sits under the object and holds a block, and it may become none of the
        // kinds in the menu.
        QVERIFY(enabledKinds().empty());
        w->selectNode(&w->project().tree.top());
        QVERIFY(enabledKinds().empty());

        w->selectNode(fuse);
        w->setModified(false);
        // The menu is refreshed for the fuse before the trigger; the result itself is not needed.
        enabledKinds();
        // Triggering the action changes the fuse's kind and marks the project modified. The flag
        // was cleared just before, so the check proves the change set it.
        panel->kindAction(kind::Rcd)->trigger();
        QCOMPARE(fuse->data().Type, kind::Rcd);
        QVERIFY(w->isModified());
        // Converting to a kind the rule forbids does nothing.
        w->convertSelected(kind::Table);
        // The kind is still RCD, so the refused conversion changed nothing.
        QCOMPARE(fuse->data().Type, kind::Rcd);
        // Only kinds 1 to 14 are shown in the menu.
        QVERIFY(panel->kindAction(kind::Table)->isVisible());
        // Actions for kinds outside the menu's range exist but stay hidden.
        QVERIFY(!panel->kindAction(kind::Inverter)->isVisible());
        QVERIFY(!panel->kindAction(kind::AnDistBoard)->isVisible());
    }

    void deleteAsksFirst() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        StructNode* block = addUnder(*w, w->project().tree.top().child(0), kind::Block);
        addUnder(*w, block, kind::Fuse);
        w->selectNode(block);
        // Answering No keeps the block. The question reads: the item name, two spaces, the German
        // confirm text, then " ?".
        f.prompter.answer(Answer::No);
        w->deleteSelected();
        QVERIFY(find(*w, "Verteiler1"));
        QCOMPARE(f.prompter.messages.back().text, "Verteiler1  " + text("msgDelItemConfirm_3") + " ?");
        QCOMPARE(f.prompter.messages.back().caption, text("mbcConfirmation_20"));
        QVERIFY(f.prompter.messages.back().buttons == kor::core::Buttons::YesNo);

        // With Yes the block is removed together with its fuse, so deleting takes the whole
        // subtree.
        f.prompter.answer(Answer::Yes);
        w->deleteSelected();
        QVERIFY(!find(*w, "Verteiler1"));
        QVERIFY(!find(*w, "Sicherung1"));
        QCOMPARE(f.prompter.unexpected, 0);
    }

    void deleteQuestionPutsTheNameLastOutsideGerman() {
        WindowFixture f;
        // makeWindow takes a language name. With ENGLISH the question text comes first and the
        // name last, the reverse of the German order in deleteAsksFirst.
        auto w = f.makeWindow(QStringLiteral("ENGLISH"));
        w->newStructure(QStringLiteral("S"));
        w->selectNode(w->project().tree.top().child(0));
        f.prompter.answer(Answer::No);
        w->deleteSelected();
        QCOMPARE(f.prompter.messages.back().text, text("msgDelItemConfirm_3") + "  Objekt1 ?");
    }

    void deletingTheTopNodeLeavesAFreshOne() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        // A second object is added so the top node has more than one child to lose.
        w->addItem(kind::Object);
        w->selectNode(&w->project().tree.top());
        f.prompter.answer(Answer::Yes);
        w->deleteSelected();
        // After the top node is deleted, the model still shows exactly one row: a top node with no
        // children. The project is marked modified.
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(w->project().tree.top().childCount(), size_t{0});
        QVERIFY(w->isModified());
        w->selectNode(&w->project().tree.top());
        w->addItem(kind::Object);
        // Numbering starts again from 1 after the reset, so the new object's shape matches that of
        // a fresh structure.
        QCOMPARE(shape(w->project().tree.top()), std::string("Objekt1:1 "));
    }

    // Circuits of a block whose protocol exists get a number and a row; deleting drops the row.
    void protocolRowsFollowAddAndDelete() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        StructNode* object = w->project().tree.top().child(0);
        // The object's German protocol is marked as created, so a block added beneath it is marked
        // created too and gets a ShowIndex above zero.
        object->data().Created.DE = true;
        StructNode* block = addUnder(*w, object, kind::Block);
        QVERIFY(block->data().Created.DE);
        QVERIFY(block->data().ShowIndex.DE > 0);
        StructNode* fuse = addUnder(*w, block, kind::Fuse);
        StructNode* rcd = addUnder(*w, block, kind::Rcd);
        // Circuits get consecutive ShowIndex values in the order they are added, so the RCD's
        // index is the fuse's plus 1.
        QCOMPARE(rcd->data().ShowIndex.DE, fuse->data().ShowIndex.DE + 1);
        // rows refers into the block's German protocol data, so the later checks see the window's
        // changes without reading the rows again.
        auto& rows = block->data().DE->Page2Rows;
        // There is one row per circuit, 2 here. The first value of each row is the circuit name,
        // and the row's ShowIndex equals that circuit's.
        QCOMPARE(rows.size(), size_t{2});
        QCOMPARE(rows[0].Values[0], std::string("Sicherung1"));
        QCOMPARE(rows[0].ShowIndex, fuse->data().ShowIndex.DE);
        // Renaming the circuit renames its row.
        w->selectNode(fuse);
        // Renaming the fuse in the name box also renames its protocol row.
        typeInto(w->settingsPanel()->nameBox(), QStringLiteral("Licht"));
        QCOMPARE(rows[0].Values[0], std::string("Licht"));
        f.prompter.answer(Answer::Yes);
        w->deleteSelected();
        // Deleting the fuse drops its row, and the RCD's row moves to the front.
        QCOMPARE(rows.size(), size_t{1});
        QCOMPARE(rows[0].Values[0], std::string("RCD1"));
    }

    void redefineAllGivesLocationNodesKindsByLevel() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        auto* model = w->model();
        kor::core::TStructItemData location;
        location.Type = kind::Location;
        // The model's insertNode places the location nodes directly, five deep under the top node,
        // without going through addItem and its rules.
        StructNode* l1 = model->insertNode(&w->project().tree.top(), std::make_unique<StructNode>(location));
        StructNode* l2 = model->insertNode(l1, std::make_unique<StructNode>(location));
        StructNode* l3 = model->insertNode(l2, std::make_unique<StructNode>(location));
        StructNode* l4 = model->insertNode(l3, std::make_unique<StructNode>(location));
        StructNode* l5 = model->insertNode(l4, std::make_unique<StructNode>(location));
        // redefineAll assigns kinds by depth. Depths 1 to 4 become object, block, fuse and
        // connection, and the fifth node stays a location.
        w->redefineAll();
        QCOMPARE(l1->data().Type, kind::Object);
        QCOMPARE(l2->data().Type, kind::Block);
        QCOMPARE(l3->data().Type, kind::Fuse);
        QCOMPARE(l4->data().Type, kind::Connection);
        QCOMPARE(l5->data().Type, kind::Location);
    }

    void viewsAreStoredAndCountMeasurementRows() {
        WindowFixture f;
        {
            // The first window lives in this inner scope, so it is destroyed, and its view
            // settings written, before the second window is made from the same fixture.
            auto w = f.makeWindow();
            w->newStructure(QStringLiteral("S"));
            StructNode* block = addUnder(*w, w->project().tree.top().child(0), kind::Block);
            StructNode* fuse = addUnder(*w, block, kind::Fuse);
            kor::core::TStructItemData m;
            m.Type = kind::Measurement;
            // Each measurement has an L1Count of 2. The result table reports 3 rows with the fuse
            // selected and 6 with the block selected.
            m.L1Count = 2;
            w->model()->insertNode(fuse, std::make_unique<StructNode>(m));
            // The second measurement is a copy of m placed directly under the block.
            w->model()->insertNode(block, std::make_unique<StructNode>(kor::core::TStructItemData(m)));
            w->selectNode(fuse);
            QCOMPARE(w->resultTable()->totalRows(), 3);
            w->selectNode(block);
            QCOMPARE(w->resultTable()->rows().size(), size_t{2});
            QCOMPARE(w->resultTable()->totalRows(), 6);

            // The window must hold exactly three radio buttons. Clicking the third stores 2 under
            // FML_State.
            const auto radios = w->findChildren<QRadioButton*>();
            QCOMPARE(radios.size(), 3);
            QTest::mouseClick(radios[2], Qt::LeftButton);
            QCOMPARE(f.settings.integer("FML_State", -1), 2);
            // In that view the block's total falls from 6 to 4.
            QCOMPARE(w->resultTable()->totalRows(), 4);
            // The window's only check box controls sub-items and starts checked. Clicking it
            // stores SUB_State as false and leaves a single row.
            auto* sub = w->findChild<QCheckBox*>();
            QVERIFY(sub->isChecked());
            QTest::mouseClick(sub, Qt::LeftButton);
            QCOMPARE(f.settings.boolean("SUB_State", true), false);
            QCOMPARE(w->resultTable()->rows().size(), size_t{1});
        }
        // The new window reads both settings back: the view is Low and sub-items are off.
        auto again = f.makeWindow();
        QCOMPARE(again->view(), kor::app::ResultView::Low);
        QVERIFY(!again->subItems());
    }

    // Taking the window down moves the focus out of the name box; that must not reach the window.
    void windowGoesWhileTheNameBoxHasTheFocus() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("S"));
        w->selectNode(w->project().tree.top().child(0));
        // The window has to be active for setFocus to give the name box real focus. qWaitFor polls
        // until the box has it.
        QApplication::setActiveWindow(w.get());
        w->settingsPanel()->nameBox()->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w->settingsPanel()->nameBox()->hasFocus(); }));
        // Destroying the window sends the focus-out. The test has no further checks; it must
        // simply get through the destruction.
        w.reset();
    }

    void closeQuestions_data() {
        // Each row sets whether the project has a file, whether it is modified, the queued answer,
        // whether the save handler succeeds, whether confirmClose returns true, and the key of the
        // question's text.
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");  // -1: no question expected
        QTest::addColumn<bool>("saveSucceeds");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("questionKey");

        const int yes = int(Answer::Yes), no = int(Answer::No), cancel = int(Answer::Cancel);
        QTest::newRow("new structure, Yes, saved") << false << true << yes << true << true << "msgWantSaveFile_50";
        // Yes on a new structure calls the save handler. When its save-as is cancelled,
        // confirmClose returns false and the window stays.
        QTest::newRow("new structure, Yes, Save As cancelled")
            << false << true << yes << false << false << "msgWantSaveFile_50";
        QTest::newRow("new structure, No") << false << true << no << true << true << "msgWantSaveFile_50";
        QTest::newRow("new structure, Cancel") << false << true << cancel << true << false << "msgWantSaveFile_50";
        QTest::newRow("changed file, Yes") << true << true << yes << true << true << "msgWantSaveChanges_50";
        QTest::newRow("changed file, No") << true << true << no << true << true << "msgWantSaveChanges_50";
        QTest::newRow("changed file, Cancel") << true << true << cancel << true << false << "msgWantSaveChanges_50";
        // An unchanged file closes without any question, so its key is empty.
        QTest::newRow("unchanged file") << true << false << -1 << true << true << "";
    }

    void closeQuestions() {
        QFETCH(bool, hasFile);
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, saveSucceeds);
        QFETCH(bool, closes);
        QFETCH(QString, questionKey);

        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("Neue Struktur1"));
        // An auxiliary file is created on disk and registered with the window. Whether the file
        // still exists afterwards shows how the close was handled.
        const QString download = f.dir.filePath(QStringLiteral("#DownLoad1#"));
        QFile(download).open(QIODevice::WriteOnly);
        w->addAuxiliaryFile(download);
        if (hasFile) {
            w->project().hasFile = true;
            w->project().filePath = f.dir.filePath(QStringLiteral("Anlage.QTL")).toStdString();
        }
        w->setModified(modified);
        int saves = 0;
        // The handler counts its calls, reports the row's outcome through setSaveAsCancelled and
        // its return value, and clears the modified flag only when the save succeeds.
        w->setSaveHandler([&](TfrmChildForm& form) {
            ++saves;
            form.setSaveAsCancelled(!saveSucceeds);
            if (saveSucceeds) form.setModified(false);
            return saveSucceeds;
        });
        // Only rows that expect a question queue an answer. pending must be zero afterwards, so
        // every queued answer was used.
        if (answer >= 0) f.prompter.answer(Answer(answer));

        QCOMPARE(w->confirmClose(), closes);
        QCOMPARE(f.prompter.unexpected, 0);
        QCOMPARE(f.prompter.pending(), size_t{0});
        if (answer < 0) {
            QVERIFY(f.prompter.messages.empty());
            return;
        }
        const std::string name = hasFile ? "Anlage" : "Neue Struktur1";
        // The question is the key's text, six spaces, and the name in single quotes. For a saved
        // file the name is the file's base name without extension; for a new structure it is the
        // structure name.
        QCOMPARE(f.prompter.messages.back().text, text(questionKey.toLatin1().constData()) + "      '" + name + "'");
        QVERIFY(f.prompter.messages.back().buttons == kor::core::Buttons::YesNoCancel);
        // The save handler runs exactly once when the answer is Yes, and never otherwise.
        QCOMPARE(saves, answer == int(Answer::Yes) ? 1 : 0);
        // No on a never-saved structure deletes the auxiliary file and clears the modified flag.
        // Every other answer keeps the file.
        const bool noOnNewStructure = !hasFile && answer == int(Answer::No);
        QCOMPARE(QFile::exists(download), !noOnNewStructure);
        if (noOnNewStructure) QVERIFY(!w->isModified());
        if (closes) {
            // The window closes now without asking again.
            QVERIFY(w->close());
            // Closing after the question does not ask again, so the message count stays at 1.
            QCOMPARE(f.prompter.messages.size(), size_t{1});
        }
    }

    // A file read with a warning (here: cut off inside an item block) is shown with the warning,
    // and saving over it asks first; No leaves the file as it was. Once saved it is whole.
    // A completed object says in the tree's tip when and by whom, and whether it changed since.
    void completedObjectSaysSoInItsTip() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("Haus"));
        StructNode* object = w->project().tree.top().child(0);
        const QModelIndex index = w->model()->indexOf(object);
        // Before completion the tip is an invalid QVariant, not an empty string.
        QVERIFY(!w->model()->data(index, Qt::ToolTipRole).isValid());
        // completeInspection seals the object with a time and a tester. The tip shows the time as
        // day.month.year and hours:minutes, without seconds.
        kor::core::completeInspection(*object, "2026-12-14 18:30:05", "Erika Prüfer");
        QString tip = w->model()->data(index, Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(QStringLiteral("abgeschlossen am 14.12.2026 18:30")), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("Erika Prüfer")), qPrintable(tip));
        // Changing the name after completion switches the tip to the changed-since-completion
        // text.
        object->data().Name = "Anders";
        tip = w->model()->data(index, Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(QStringLiteral("nach Abschluss geändert")), qPrintable(tip));
    }

    void fileReadWithWarningsAsksBeforeSavingOverIt() {
        WindowFixture f;
        QFile source(QStringLiteral(KOR_TEST_DATA_DIR "/projects/roundtrip.QTL"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        // The sample project is cut to its first 3000 bytes and written under a new name in the
        // fixture's folder.
        const QByteArray cut = source.read(3000);
        const QString file = f.dir.filePath(QStringLiteral("Anlage.QTL"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(cut);
        }
        auto w = f.makeWindow();
        QVERIFY(w->openFile(file));
        // Opening succeeds but shows one message: the warning text, with the file path somewhere
        // in it.
        QCOMPARE(f.prompter.messages.size(), size_t{1});
        const std::string shown = f.prompter.messages[0].text;
        QVERIFY(shown.starts_with(text("msgFileReadWarnings_35")));
        QVERIFY(shown.find(file.toStdString()) != std::string::npos);

        // No declines the overwrite. saveFile returns false, saveDeclined is set, and the file
        // still holds exactly the cut bytes.
        f.prompter.answer(Answer::No);
        QVERIFY(!w->saveFile(file));
        QVERIFY(w->saveDeclined());
        QCOMPARE(f.prompter.messages.back().text, text("msgSaveOverWarned_35"));
        QVERIFY(f.prompter.messages.back().buttons == kor::core::Buttons::YesNo);
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), cut);
        kept.close();

        // Yes saves; from then on the file is whole and saves ask nothing.
        const size_t asked = f.prompter.messages.size();
        // asked holds the message count before the Yes, so the checks below can prove that only
        // one more question was asked.
        const QString other = f.dir.filePath(QStringLiteral("Kopie.QTL"));
        f.prompter.answer(Answer::Yes);
        QVERIFY(w->saveFile(file));
        QVERIFY(!w->saveDeclined());
        QCOMPARE(f.prompter.messages.size(), asked + 1);
        // Two saves to another path ask nothing, because the successful save cleared the warned
        // state.
        QVERIFY(w->saveFile(other));
        QVERIFY(w->saveFile(other));
        QCOMPARE(f.prompter.messages.size(), asked + 1);
        QCOMPARE(f.prompter.unexpected, 0);
    }

};

QTEST_MAIN(ProjectWindowTest)
#include "project_window_test.moc"
