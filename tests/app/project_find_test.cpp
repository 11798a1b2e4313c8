// Find in a project window: Ctrl+F opens the filter bar over the tree, typing filters the tree
// (case and umlauts folded), F3 / Shift+F3 select the next and previous match, the switch shows
// only failed measurements with their locations, Escape shows the whole tree again.

#include <QCheckBox>
#include <QLabel>

#include "app/project/child_form.h"
#include "app/project/find_bar.h"
#include "core/item_kind.h"
#include "core/tree_find.h"
#include "project_test_support.h"

using kor::app::TfrmChildForm;
using kor::core::StructNode;
using namespace kor::test;
namespace kind = kor::core::kind;

namespace {
StructNode* addMeasurement(TfrmChildForm& w, StructNode* parent, const std::string& name, uint8_t status) {
    kor::core::TStructItemData record;
    record.ID = w.project().newId();
    record.Type = kind::Measurement;
    record.Name = name;
    record.Status = status;
    return w.model()->insertNode(parent, std::make_unique<StructNode>(std::move(record)));
}

bool shown(TfrmChildForm& w, const StructNode* node) {
    const QModelIndex index = w.model()->indexOf(node);
    return !w.treeView()->isRowHidden(index.row(), index.parent());
}

const StructNode* current(TfrmChildForm& w) { return w.model()->node(w.treeView()->currentIndex()); }
}  // namespace

class ProjectFindTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { loadGermanCatalogue(); }

    void filterStepAndFailedMeasurements() {
        WindowFixture f;
        auto w = f.makeWindow();
        w->newStructure(QStringLiteral("Haus"));
        StructNode* object = w->project().tree.top().child(0);
        StructNode* buero = addUnder(*w, object, kind::Block);
        buero->data().Name = "UV Büro";
        StructNode* fuse = addUnder(*w, buero, kind::Fuse);
        StructNode* passed = addMeasurement(*w, fuse, "Messung 1", 0);
        StructNode* failed = addMeasurement(*w, fuse, "Messung 2", kor::core::kItemStatusFailed);
        StructNode* keller = addUnder(*w, object, kind::Block);
        keller->data().Name = "UV Keller";
        StructNode* kellerFuse = addUnder(*w, keller, kind::Fuse);
        StructNode* failedKeller = addMeasurement(*w, kellerFuse, "Messung 3", kor::core::kItemStatusFailed2);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->treeView()->setFocus();

        kor::app::FindBar* bar = w->findBar();
        QVERIFY(bar->isHidden());
        QTest::keySequence(w->treeView(), QKeySequence::Find);
        QVERIFY(bar->isVisible());
        QVERIFY(bar->textBox()->hasFocus());

        // "buro" finds "UV Büro", shows its place and what lies below it, hides the rest.
        QTest::keyClicks(bar->textBox(), QStringLiteral("BURO"));
        QCOMPARE(bar->hits().size(), size_t{1});
        QVERIFY(shown(*w, buero));
        QVERIFY(shown(*w, passed));
        QVERIFY(!shown(*w, keller));
        QCOMPARE(bar->countLabel()->text(), QStringLiteral("1 ") + QString::fromStdString(text("findMatches_15")));

        // F3 and Shift+F3 walk the matches in tree order, wrapping around.
        bar->textBox()->clear();
        QTest::keyClicks(bar->textBox(), QStringLiteral("messung"));
        QCOMPARE(bar->hits().size(), size_t{3});
        QTest::keyClick(bar->textBox(), Qt::Key_F3);
        QCOMPARE(current(*w), passed);
        QTest::keyClick(w->treeView(), Qt::Key_F3);
        QCOMPARE(current(*w), failed);
        QTest::keyClick(w->treeView(), Qt::Key_F3, Qt::ShiftModifier);
        QTest::keyClick(w->treeView(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(current(*w), failedKeller);

        // Only failed measurements, with their locations.
        bar->textBox()->clear();
        bar->failedSwitch()->click();
        QCOMPARE(bar->hits().size(), size_t{2});
        QVERIFY(shown(*w, failed));
        QVERIFY(shown(*w, kellerFuse));
        QVERIFY(!shown(*w, passed));
        // The filter follows edits of the tree.
        StructNode* later = addMeasurement(*w, fuse, "Messung 4", kor::core::kItemStatusFailed);
        QTRY_COMPARE(bar->hits().size(), size_t{3});
        QVERIFY(shown(*w, later));

        // Escape closes the bar and shows every item again.
        QTest::keyClick(bar->textBox(), Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QVERIFY(shown(*w, passed));
        QVERIFY(shown(*w, keller));
    }
};

QTEST_MAIN(ProjectFindTest)
#include "project_find_test.moc"
