// The result table inside the project window: a project file opened with its result lines
// built, the table following the selected item, the view choice and the "SUB Items" switch.
// With KOR_RESULT_WINDOW_IMAGE set the window is saved there as a picture (docs/result-table.png).

#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QTest>

#include "app/results/result_table.h"
#include "core/project_writer.h"
#include "project_test_support.h"

using kor::core::StructNode;
using namespace kor::test;
namespace kind = kor::core::kind;

namespace {

StructNode* add(StructNode& parent, int32_t type, const std::string& name, int32_t& id) {
    kor::core::TStructItemData d;
    d.ID = ++id;
    d.Type = type;
    d.Name = name;
    return parent.addChild(std::move(d));
}

void measurement(StructNode& parent, const std::string& name, const std::string& date, const std::string& record,
                 int32_t& id) {
    StructNode* m = add(parent, kind::Measurement, name, id);
    m->data().ResText = {"X#PD" + date};
    m->data().FP_String = {record};
}

// House > main board > fuse F1 with five measurements of different functions, and an RCD with
// one more.
kor::core::Project sampleProject() {
    kor::core::Project p;
    p.instrument.InstrumentName = "QT 213";
    int32_t id = 0;
    StructNode* house = add(p.tree.top(), kind::Object, "Haus", id);
    StructNode* board = add(*house, kind::Block, "Hauptverteiler", id);
    StructNode* fuse = add(*board, kind::Fuse, "F1 Küche", id);
    measurement(*fuse, "U", "12.03.24  09:41", "F;51;0;0;1;0;231;230;-;50.0;", id);
    measurement(*fuse, "Riso", "12.03.24  09:43", "F;55;2;0;500;1.0M;>999M;512;", id);
    measurement(*fuse, "Zs", "12.03.24  09:45", "F;53;1;2;B;16;0.4;80;3.10;74;3.05;0.3;", id);
    measurement(*fuse, "RPE", "12.03.24  09:46", "F;56;0;0;1.00;0.12;", id);
    StructNode* rcd = add(*board, kind::Rcd, "RCD 30 mA", id);
    measurement(*rcd, "RCD", "12.03.24  09:50",
                "F;54;3;0;30m;#S319;50;18.2m;12.5m;8.1m;9.2m;>300m;>300m;21.0m;21.5m;4.3;", id);
    return p;
}

}  // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        loadGermanCatalogue();
        if (qEnvironmentVariableIsEmpty("KOR_DATA_DIR")) qputenv("KOR_DATA_DIR", KOR_BUILD_DATA_DIR);
    }

    void tableFollowsSelectionViewAndSubItems() {
        WindowFixture f;
        const QString file = f.dir.filePath(QStringLiteral("sample.QTL"));
        auto project = sampleProject();
        QVERIFY(kor::core::writeProject(project, file.toStdString()));

        // The window rebuilds every measurement's result lines from its records as it reads.
        auto w = f.makeWindow();
        QVERIFY(w->openFile(file));
        kor::app::ResultTable* table = w->resultTable();
        QVERIFY(table != nullptr);

        w->setSubItems(true);
        w->selectNode(find(*w, "Haus"));
        QCOMPARE(table->rowCount(), 5);
        w->selectNode(find(*w, "F1 Küche"));
        QCOMPARE(table->rowCount(), 4);
        w->selectNode(find(*w, "Haus"));
        w->setSubItems(false);
        QCOMPARE(table->rowCount(), 0);
        w->setSubItems(true);
        QCOMPARE(table->rowCount(), 5);

        // The view choice sets the detail level of the table; the first row stays.
        table->scrollToRow(2);
        const int full = table->rowHeight(3);
        w->findChildren<QRadioButton*>().at(2)->click();
        QCOMPARE(table->detail(), kor::results::Detail::Low);
        QVERIFY(table->rowHeight(3) < full);
        w->findChildren<QRadioButton*>().at(0)->click();
        QCOMPARE(table->detail(), kor::results::Detail::Full);
        QCOMPARE(table->rowHeight(3), full);

        table->scrollToRow(1);
        w->resize(1100, 760);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QImage image = w->grab().toImage();
        QVERIFY(!image.isNull());
        if (const QByteArray out = qgetenv("KOR_RESULT_WINDOW_IMAGE"); !out.isEmpty()) {
            QVERIFY(image.save(QString::fromLocal8Bit(out)));
        }
    }

    // A visual-inspection checklist wraps into the width of the result panel: a narrower panel
    // gives more lines, a wider one fewer again.
    void checklistFollowsThePanelWidth() {
        WindowFixture f;
        const QString file = f.dir.filePath(QStringLiteral("checklist.QTL"));
        kor::core::Project project;
        int32_t id = 0;
        StructNode* board = add(project.tree.top(), kind::Block, "UV 1", id);
        measurement(*board, "Sichtprüfung", "12.03.24  10:02", "F;22;0;0;0123456789;1;", id);
        QVERIFY(kor::core::writeProject(project, file.toStdString()));

        auto w = f.makeWindow();
        w->resize(1600, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->openFile(file));
        const StructNode* item = find(*w, "Sichtprüfung");
        QVERIFY(item != nullptr);
        const size_t wide = item->data().ResText.size();
        const int wideHeight = w->resultTable()->rowHeight(1);
        w->resize(700, 700);
        QTRY_VERIFY(item->data().ResText.size() > wide);
        QVERIFY(w->resultTable()->rowHeight(1) > wideHeight);
        w->resize(1600, 700);
        QTRY_COMPARE(item->data().ResText.size(), wide);
    }
};

QTEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"
