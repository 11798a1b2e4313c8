// The Structure Names dialog over its ini file and stored names, and the Installation dialog.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

#include "app/project/installation_dialog.h"
#include "app/project/settings_panel.h"
#include "app/project/structure_names_dialog.h"
#include "core/item_kind.h"
#include "core/structure_names.h"
#include "project_test_support.h"
#include "text/ini_file.h"

using kor::app::TfrmInstallation;
using kor::app::TfrmStructNames;
using namespace kor::test;
namespace kind = kor::core::kind;

namespace {
// Collects every entry text of the box in index order, so a test can check whether a name is
// present wherever it sits; an empty box gives an empty list.
QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Reads the names file from disk again on each call, so the checks see what the dialog actually
// wrote, not what the model holds in memory.
std::vector<std::string> iniKeys(const QString& file, const char* section) {
    return kor::text::IniFile::read(file.toStdString())->keys(section);
}
}  // namespace

class ProjectDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. The German defaults such as "Objekt" and every text(...) lookup
    // below depend on this catalogue being loaded.
    void initTestCase() { loadGermanCatalogue(); }

    void structureNamesShowsListsAndStoredNames() {
        WindowFixture f;
        kor::core::StructureNames model(f.namesFile().toStdString(), f.settings);
        model.create();
        TfrmStructNames dialog(model);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString::fromStdString(text("frmStructNames_30")));
        QComboBox* object = dialog.box(kind::Object);
        // The edit shows the stored name "Objekt", while item 0 is the upper-case default
        // "OBJEKT".
        QCOMPARE(object->currentText(), QStringLiteral("Objekt"));
        QCOMPARE(object->itemText(0), QStringLiteral("OBJEKT"));
        QCOMPARE(object->lineEdit()->maxLength(), 13);
        // Labels are the upper-case default names; the PV boxes are hidden; two tabs.
        const auto labels = dialog.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* l) { return l->text() == QStringLiteral("OBJEKT :"); }));
        QVERIFY(dialog.box(kind::Inverter)->isHidden());
        QCOMPARE(dialog.tabs()->count(), 2);
    }

    void addNameAndOkStoreListsAndNames() {
        WindowFixture f;
        kor::core::StructureNames model(f.namesFile().toStdString(), f.settings);
        model.create();
        TfrmStructNames dialog(model);
        dialog.show();
        QComboBox* block = dialog.box(kind::Block);
        // Add Name is enabled only while the typed text is not yet in the list: disabled on an
        // empty edit, enabled for "HAUPTVERT", and disabled again once that name is added at index
        // 0.
        QVERIFY(!dialog.addNameButton()->isEnabled());
        typeInto(block, QStringLiteral("HAUPTVERT"));
        QVERIFY(dialog.addNameButton()->isEnabled());
        QTest::mouseClick(dialog.addNameButton(), Qt::LeftButton);
        QVERIFY(!dialog.addNameButton()->isEnabled());
        QCOMPARE(block->itemText(0), QStringLiteral("HAUPTVERT"));
        // A name already listed cannot be added again.
        typeInto(block, QStringLiteral("HV"));
        QVERIFY(!dialog.addNameButton()->isEnabled());
        typeInto(block, QStringLiteral("HAUPTVERT"));
        // OK is pressed with "HAUPTVERT" typed, so it becomes both the first key of the BLOCK
        // section in the file and the stored BLOCK setting.
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(iniKeys(f.namesFile(), "BLOCK").front(), std::string("HAUPTVERT"));
        QCOMPARE(f.settings.text("BLOCK"), std::string("HAUPTVERT"));
        // Other sections of the file are kept.
        QVERIFY(!iniKeys(f.namesFile(), "PHASE").empty());

        // A project window now names new blocks after it.
        kor::app::ChildFormContext context{f.prompter, f.settings, QStringLiteral(KOR_BUILD_DATA_DIR), f.namesFile(),
                                           QStringLiteral("DEUTSCH"), &model};
        // The window gets the same model through its context, so a block added under the first
        // object is named after the stored name plus a running number, here "HAUPTVERT1".
        kor::app::TfrmChildForm window(context);
        window.newStructure(QStringLiteral("S"));
        window.selectNode(window.project().tree.top().child(0));
        window.addItem(kind::Block);
        QCOMPARE(window.project().tree.top().child(0)->child(0)->data().Name, std::string("HAUPTVERT1"));
        window.selectNode(window.project().tree.top().child(0)->child(0));
        // The settings panel's name box for that block also lists the stored name first.
        QCOMPARE(window.settingsPanel()->nameBox()->itemText(0), QStringLiteral("HAUPTVERT"));
    }

    void cancelDropsTheEdits() {
        WindowFixture f;
        kor::core::StructureNames model(f.namesFile().toStdString(), f.settings);
        model.create();
        // The FUSE keys are taken before any edit, so the check after Cancel can show that the
        // file is unchanged.
        const auto before = iniKeys(f.namesFile(), "FUSE");
        TfrmStructNames dialog(model);
        dialog.show();
        typeInto(dialog.box(kind::Fuse), QStringLiteral("SI"));
        QTest::mouseClick(dialog.addNameButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.defaultNamesButton(), Qt::LeftButton);
        // Default Names replaces the current texts with the upper-case defaults right away, though
        // only in the dialog until OK is pressed.
        QCOMPARE(dialog.box(kind::Object)->currentText(), QStringLiteral("OBJEKT"));
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(iniKeys(f.namesFile(), "FUSE"), before);
        // Cancel leaves the stored OBJECT setting at the catalogue name, even though the defaults
        // button had changed the edit.
        QCOMPARE(f.settings.text("OBJECT"), std::string("Objekt"));
        // Showing again brings back what is stored.
        dialog.show();
        // Showing the dialog again reloads the stored names and lists, dropping "SI" and the
        // upper-case edit.
        QCOMPARE(dialog.box(kind::Object)->currentText(), QStringLiteral("Objekt"));
        QVERIFY(!items(dialog.box(kind::Fuse)).contains(QStringLiteral("SI")));
    }

    void defaultNamesAndOkStoreUpperCaseNames() {
        WindowFixture f;
        kor::core::StructureNames model(f.namesFile().toStdString(), f.settings);
        model.create();
        TfrmStructNames dialog(model);
        dialog.show();
        QTest::mouseClick(dialog.defaultNamesButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        // After Default Names and OK, the settings hold the upper-case defaults, such as "ETAGE"
        // under the key "FLOR".
        QCOMPARE(f.settings.text("OBJECT"), std::string("OBJEKT"));
        QCOMPARE(f.settings.text("FLOR"), std::string("ETAGE"));
    }

    void installationListsComeFromTheCatalogueUntilStored() {
        WindowFixture f;
        TfrmInstallation dialog(f.settings);
        dialog.show();
        QTableWidget* grid = dialog.grid();
        // The grid has 25 rows. Column 0 holds the 1-based row number, column 1 the connections
        // and column 2 the locations.
        QCOMPARE(grid->rowCount(), 25);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(grid->item(0, 1)->text(), QString::fromStdString(text("Connect_1")));
        // Catalogue keys are 1-based: row 18 shows Location_19. Row 19 is empty, because the
        // catalogue offers fewer locations than there are rows.
        QCOMPARE(grid->item(18, 2)->text(), QString::fromStdString(text("Location_19")));
        QCOMPARE(grid->item(19, 2)->text(), QString());
        // The number column and row 22 of column 1 cannot be selected, while the empty location
        // cell in row 24 can still be edited.
        QVERIFY(!(grid->item(0, 0)->flags() & Qt::ItemIsSelectable));
        QVERIFY(!(grid->item(22, 1)->flags() & Qt::ItemIsSelectable));
        QVERIFY(grid->item(24, 2)->flags() & Qt::ItemIsEditable);

        grid->item(0, 1)->setText(QStringLiteral("Steckdose Küche"));
        grid->item(24, 2)->setText(QStringLiteral("Dachboden"));
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        // Stored keys are 0-based. Row 0 goes to Connect_0 and row 24 to Location_24, so the
        // unedited row 1 stores under Connect_1 the catalogue text of Connect_2.
        QCOMPARE(f.settings.text("Connect_0"), std::string("Steckdose Küche"));
        QCOMPARE(f.settings.text("Location_24"), std::string("Dachboden"));
        QCOMPARE(f.settings.text("Connect_1"), text("Connect_2"));

        // Cancel leaves the stored lists; the next showing brings them back.
        dialog.show();
        grid->item(0, 1)->setText(QStringLiteral("verworfen"));
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        // Cancel leaves the stored value, and showing the dialog again puts it back in the grid in
        // place of the discarded edit.
        QCOMPARE(f.settings.text("Connect_0"), std::string("Steckdose Küche"));
        dialog.show();
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Steckdose Küche"));
        // A new dialog reads the stored lists; Load Original brings the built-in ones back.
        TfrmInstallation second(f.settings);
        // A new dialog reads the stored lists when it is built. Load Original refills the grid
        // from the catalogue, which makes row 24 empty again.
        QCOMPARE(second.grid()->item(24, 2)->text(), QStringLiteral("Dachboden"));
        QTest::mouseClick(second.loadOriginalButton(), Qt::LeftButton);
        QCOMPARE(second.grid()->item(0, 1)->text(), QString::fromStdString(text("Connect_1")));
        QCOMPARE(second.grid()->item(24, 2)->text(), QString());
    }
};

QTEST_MAIN(ProjectDialogsTest)
#include "project_dialogs_test.moc"
