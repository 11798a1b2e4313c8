// The comparison window: one row per circuit and quantity, the worse ones marked, "only worse"
// hides the rest, and the PDF holds the rows with both projects named.

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/common/file_chooser.h"
#include "app/reports/compare_window.h"
#include "core/item_kind.h"
#include "core/settings.h"
#include "core/tree.h"
#include "project_test_support.h"

namespace kind = kor::core::kind;

namespace {

// An object with a board of two fuses, each with one loop measurement of the given impedance.
std::unique_ptr<kor::core::StructTree> installation(const char* z1, const char* z2) {
    // Builds the object, board and fuse path shown as "Haus / UV1 / F1" in the window. Each fuse
    // gets one measurement record in which only the impedance field varies, taken from z1 or z2.
    auto tree = std::make_unique<kor::core::StructTree>();
    kor::core::TStructItemData object;
    object.Type = kind::Object;
    object.Name = "Haus";
    kor::core::StructNode* o = tree->top().addChild(std::move(object));
    kor::core::TStructItemData board;
    board.Type = kind::Block;
    board.Name = "UV1";
    kor::core::StructNode* b = o->addChild(std::move(board));
    for (const auto& [name, z] : {std::pair{"F1", z1}, std::pair{"F2", z2}}) {
        kor::core::TStructItemData fuse;
        fuse.Type = kind::Fuse;
        fuse.Name = name;
        kor::core::StructNode* f = b->addChild(std::move(fuse));
        kor::core::TStructItemData m;
        m.Type = kind::Measurement;
        m.FP_String.push_back(std::string("F;53;1;0;B;16;0.4;80;") + z + ";0.44k;");
        f->addChild(std::move(m));
    }
    return tree;
}

}  // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsRowsMarksWorseAndFiltersThem() {
        // Only F1 changes, from 0.50 to 0.71. That is a rise of (0.71 - 0.50) / 0.50 = 42 %, so
        // F1's Zs row is the single worse row and shows "+42.0 %" in column 5.
        const auto before = installation("0.50", "0.50");
        const auto after = installation("0.71", "0.50");
        const kor::results::CompareRules rules;
        kor::app::TfrmCompare window(kor::results::CompareInspections(before->top(), after->top(), rules), rules,
                                     QStringLiteral("Alt.QTL (01.02.2022)"), QStringLiteral("Neu.QTL (14.12.2026)"));
        QTableWidget* table = window.table();
        // Two circuits with Zs and Ik each.
        QCOMPARE(table->rowCount(), 4);
        int bold = 0;
        for (int r = 0; r < table->rowCount(); ++r) {
            // The first column is bold only on rows marked worse.
            if (table->item(r, 0)->font().bold()) {
                ++bold;
                QCOMPARE(table->item(r, 0)->text(), QStringLiteral("Haus / UV1 / F1"));
                QCOMPARE(table->item(r, 1)->text(), QStringLiteral("Zs"));
                QCOMPARE(table->item(r, 5)->text(), QStringLiteral("+42.0 %"));
            }
        }
        QCOMPARE(bold, 1);
        // Checking the box filters the same table at once, leaving only the F1 impedance row.
        window.onlyWorse()->setChecked(true);
        QCOMPARE(table->rowCount(), 1);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("vergleich.pdf"));
        // The chooser is scripted so that saveAsPdf writes to the temporary path without asking.
        kor::app::ScriptedFileChooser files;
        files.answer(pdf);
        kor::app::FileChooserOverride filesOverride(files);
        window.saveAsPdf();
        QVERIFY(QFile::exists(pdf));
        QProcess text;
        // With "-" as output, pdftotext writes the extracted text to standard output. The checks
        // search that text for both project labels and the circuit path.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("Alt.QTL (01.02.2022)")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Neu.QTL (14.12.2026)")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Haus / UV1 / F1")), qPrintable(out));
    }

    // The date is the program language's, not the system's ("01.02.2022", never "1 Feb 2022").
    void projectsAreNamedWithTheirDateInTheProgramsLanguage() {
        // The German catalogue fixes the program language, whose date format shows 1 February 2022
        // as 01.02.2022.
        kor::test::loadGermanCatalogue();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Alt.QTL"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        // setFileTime needs an open file, so it is reopened after writing. The modification time
        // set here is the date the label is expected to show.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(QDateTime(QDate(2022, 2, 1), QTime(9, 30)), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(kor::app::compareProjectLabel(path), QStringLiteral("Alt.QTL (01.02.2022)"));
    }

    void rulesComeFromTheSettingsWhereTheyAreNumbers() {
        kor::core::MemorySettings settings;
        // One setting is a number and one is not. The number is taken, while "viel" leaves rcdRise
        // at 0.5, the value the test expects when the setting is unusable.
        settings.setValue("CompareImpedanceRise", "0.3");
        settings.setValue("CompareRcdRise", "viel");
        const kor::results::CompareRules rules = kor::app::compareRulesFromSettings(settings);
        QCOMPARE(rules.impedanceRise, 0.3);
        QCOMPARE(rules.rcdRise, 0.5);
    }
};

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
