// The header dialog with the light report's real fonts and bands: comment lines and the footer
// refused while typing, OK's check and its messages, Cancel, defaults, and no project window.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/common/prompter.h"
#include "app/reports/header_dialog.h"
#include "printing/light_report_print.h"
#include "project_test_support.h"
#include "reports/report_header.h"

using kor::app::TfrmHeader;
using kor::reports::HeaderField;
using namespace kor::test;
namespace rep = kor::reports;

namespace {

// A text of 'x' whose printed width is above `low` and at most `high` of the band.
QString textBetween(const kor::results::FontSpec& font, double low, double high) {
    // Widths come from the same measure the report printing uses, so the text is sized in print
    // units and not in widget pixels.
    const kor::print::ReportTextMeasure measure;
    // Both limits are fractions of the footer band width, whichever font the caller passes.
    const int band = kor::print::lightReportHeaderBands().footerBandWidth;
    std::string s;
    while (measure.width(s, font) <= low * band) s += 'x';
    // The loop stops at the first length past `low`; if that length already exceeds `high`, no
    // text fits the range and an empty string comes back. Callers test for that with isEmpty.
    if (measure.width(s, font) > high * band) return {};
    return QString::fromStdString(s);
}

QString lines(int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i) l << QStringLiteral("Line %1").arg(i);
    return l.join(QLatin1Char('\n'));
}

}  // namespace

class ReportsHeaderTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all slots, so every dialog built below uses the same loaded catalogue as
    // the message comparison against text().
    void initTestCase() { loadGermanCatalogue(); }

    // Fourteen lines fill the memo, so a Return at the end would start a fifteenth line. The text
    // must stay unchanged and the refusal counter must reach exactly one. The "!" typed afterwards
    // shows that only new lines are blocked, not typing within the last line.
    void fifteenthCommentLineIsRefused() {
        WindowFixture f;
        TfrmHeader dialog(f.settings, {});
        // A null window means the dialog has no project and works only from the settings.
        dialog.prepare(nullptr);
        dialog.show();
        QPlainTextEdit* memo = dialog.commentsEdit();
        memo->setPlainText(lines(14));
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(memo->toPlainText(), lines(14));
        QCOMPARE(dialog.refusals(), 1);
        // Typing in a line goes on.
        QTest::keyClicks(memo, QStringLiteral("!"));
        QCOMPARE(memo->toPlainText(), lines(14) + QStringLiteral("!"));
    }

    // A single insert that brings the memo from one line to fifteen is undone as a whole, back to
    // "kept", and counts as one refusal. The dialog is not shown here, so the check also runs on a
    // hidden dialog.
    void pastedFifteenLinesAreReverted() {
        WindowFixture f;
        TfrmHeader dialog(f.settings, {});
        dialog.prepare(nullptr);
        QPlainTextEdit* memo = dialog.commentsEdit();
        memo->setPlainText(QStringLiteral("kept"));
        memo->moveCursor(QTextCursor::End);
        memo->insertPlainText(QStringLiteral("\n") + lines(14));
        QCOMPARE(memo->toPlainText(), QStringLiteral("kept"));
        QCOMPARE(dialog.refusals(), 1);
    }

    void commentLineWiderThan85PercentIsRefused() {
        WindowFixture f;
        TfrmHeader dialog(f.settings, {});
        dialog.prepare(nullptr);
        dialog.show();
        const auto bands = kor::print::lightReportHeaderBands();
        // The text starts between 80% and 85% of the band, so a few typed x's are enough to cross
        // the 85% limit.
        const QString wide = textBetween(bands.commentFont, 0.80, 0.85);
        QVERIFY(!wide.isEmpty());
        QPlainTextEdit* memo = dialog.commentsEdit();
        memo->setPlainText(wide);
        memo->moveCursor(QTextCursor::End);
        int typed = 0;
        // Keys are typed until the first refusal. The cap of 200 makes a dialog that never refuses
        // fail the count check instead of looping forever.
        while (dialog.refusals() == 0 && typed < 200) {
            QTest::keyClick(memo, Qt::Key_X);
            ++typed;
        }
        QCOMPARE(dialog.refusals(), 1);
        const kor::print::ReportTextMeasure measure;
        // What remains after the refusal must still measure at most 85% of the summary band in the
        // comment font.
        QVERIFY(measure.width(memo->toPlainText().toStdString(), bands.commentFont) <= 0.85 * bands.summaryBandWidth);
    }

    void footerTypedPast80PercentLosesItsLastCharacter() {
        WindowFixture f;
        auto window = f.makeWindow();
        TfrmHeader dialog(f.settings, {});
        dialog.prepare(window.get());
        dialog.show();
        // This is cleared after prepare(), so the final isModified check can only pass because of
        // the typing.
        window->setModified(false);
        QLineEdit* footer = dialog.footerEdit();
        footer->setFocus();
        int typed = 0;
        while (dialog.refusals() == 0 && typed < 300) {
            QTest::keyClick(footer, Qt::Key_W);
            ++typed;
        }
        QCOMPARE(dialog.refusals(), 1);
        // Every key before the refused one was kept, so the footer holds typed − 1 characters, for
        // example 40 keys give 39 characters.
        QCOMPARE(static_cast<int>(footer->text().size()), typed - 1);
        // The refused character is removed without moving the caret away from the end of the text.
        QCOMPARE(footer->cursorPosition(), static_cast<int>(footer->text().size()));
        QVERIFY(window->isModified());
    }

    // The 80% limit applies only to typing. A stored footer between 82% and 90% loads whole and
    // passes OK with no message, and OK writes it and Operator1 into the settings.
    void footerFromFileBetween80And90PercentPassesOk() {
        WindowFixture f;
        auto window = f.makeWindow();
        const QString footer = textBetween(kor::print::lightReportHeaderBands().footerFont, 0.82, 0.90);
        QVERIFY(!footer.isEmpty());
        window->project().header.Footer = footer.toStdString();
        window->project().header.Operator1 = "Anna";
        TestPrompter prompter;
        // For as long as this object lives, messages go to the test prompter, which records them
        // instead of showing a box.
        kor::app::PrompterOverride use(prompter);
        TfrmHeader dialog(f.settings, {});
        dialog.prepare(window.get());
        QCOMPARE(dialog.footerEdit()->text(), footer);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QVERIFY(prompter.messages.empty());
        QVERIFY(!dialog.textsTooLong());
        QCOMPARE(QString::fromStdString(f.settings.text("Footer")), footer);
        QCOMPARE(f.settings.text("Operator1"), std::string("Anna"));
    }

    // A footer of 95–120% and a comment line of 92–120% are both too long for OK. Together they
    // give only one combined message, and textsTooLong reports the failed check.
    void okWithTooLongFooterAndCommentShowsOneMessage() {
        WindowFixture f;
        auto window = f.makeWindow();
        const auto bands = kor::print::lightReportHeaderBands();
        window->project().header.Footer = textBetween(bands.footerFont, 0.95, 1.2).toStdString();
        window->project().comments = {"ok", textBetween(bands.commentFont, 0.92, 1.2).toStdString()};
        TestPrompter prompter;
        kor::app::PrompterOverride use(prompter);
        TfrmHeader dialog(f.settings, {});
        dialog.prepare(window.get());
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(prompter.messages.size(), size_t{1});
        QCOMPARE(prompter.messages[0].text, text("msgFotComLong_35"));
        QVERIFY(dialog.textsTooLong());
        // The project keeps the texts; the settings are not written.
        QCOMPARE(window->project().comments.size(), size_t{2});
        // Because OK was refused, no Footer key exists in the settings at all.
        QVERIFY(!f.settings.value("Footer").has_value());
    }

    // Cancel undoes an edit made by typing (" Berg") and one made by setText, both in the widgets
    // and in the project.
    void cancelRestoresTheProjectTexts() {
        WindowFixture f;
        auto window = f.makeWindow();
        window->project().header.Operator1 = "Anna";
        window->project().comments = {"first"};
        TfrmHeader dialog(f.settings, {});
        dialog.prepare(window.get());
        dialog.show();
        QLineEdit* op = dialog.field(HeaderField::Operator1);
        op->setFocus();
        QTest::keyClicks(op, QStringLiteral(" Berg"));
        dialog.commentsEdit()->setPlainText(QStringLiteral("changed"));
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        QCOMPARE(op->text(), QStringLiteral("Anna"));
        QCOMPARE(dialog.commentsEdit()->toPlainText(), QStringLiteral("first"));
        QCOMPARE(window->project().header.Operator1, std::string("Anna"));
    }

    void okCopiesToTheProjectAndMarksItModified() {
        WindowFixture f;
        auto window = f.makeWindow();
        window->project().instrument.InstrumentName = "QT 213";
        window->project().instrument.SerialNumber = "12345";
        window->setModified(false);
        TfrmHeader dialog(f.settings, {});
        dialog.prepare(window.get());
        dialog.show();
        // Index 0 shows the instrument name and index 2 shows the serial number.
        QCOMPARE(dialog.instrumentText(0), QStringLiteral("QT 213"));
        QCOMPARE(dialog.instrumentText(2), QStringLiteral("12345"));
        // Operator1 gets a 36-character limit, and the Operator3 field is not shown.
        QCOMPARE(dialog.field(HeaderField::Operator1)->maxLength(), 36);
        QVERIFY(dialog.field(HeaderField::Operator3)->isHidden());
        QLineEdit* site = dialog.field(HeaderField::TestSite1);
        site->setFocus();
        QTest::keyClicks(site, QStringLiteral("Hall 2"));
        dialog.commentsEdit()->setPlainText(QStringLiteral("a\nb"));
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(window->project().header.TestSite1, std::string("Hall 2"));
        // On OK the memo's lines are split at '\n' into one project comment per line.
        QCOMPARE(window->project().comments, (std::vector<std::string>{"a", "b"}));
        QVERIFY(window->isModified());
    }

    // The limits are for typing: a longer stored text stays whole through OK, and once it is
    // edited down to the limit the limit holds again.
    void longerStoredTextsStayWholeOnOk() {
        WindowFixture f;
        auto window = f.makeWindow();
        const std::string address = "Elektro Huber GmbH, Sendlinger Str. 1, 80331 München";  // 52 characters
        window->project().header.Operator2 = address;
        TfrmHeader dialog(f.settings, {});
        dialog.prepare(window.get());
        dialog.show();
        QLineEdit* op = dialog.field(HeaderField::Operator2);
        // All 52 characters load, even though the limit checked at the end is 45.
        QCOMPARE(op->text().toStdString(), address);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(window->project().header.Operator2, address);
        op->setFocus();
        op->selectAll();
        QTest::keyClicks(op, QStringLiteral("Elektro Huber"));
        QCOMPARE(op->maxLength(), 45);
    }

    // With no project, the fields load from the settings and the instrument text stays empty. OK
    // writes both the unchanged Operator1 and the edited Operator2 back to the settings.
    void withoutProjectTheLastConfirmedTextsComeFromTheSettings() {
        WindowFixture f;
        f.settings.setValue("Operator1", "Stored");
        f.settings.setValue("Footer", "Stored footer");
        TestPrompter prompter;
        kor::app::PrompterOverride use(prompter);
        TfrmHeader dialog(f.settings, {});
        dialog.prepare(nullptr);
        QCOMPARE(dialog.field(HeaderField::Operator1)->text(), QStringLiteral("Stored"));
        QCOMPARE(dialog.footerEdit()->text(), QStringLiteral("Stored footer"));
        QVERIFY(dialog.instrumentText(0).isEmpty());
        dialog.field(HeaderField::Operator2)->setText(QStringLiteral("Second"));
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(f.settings.text("Operator1"), std::string("Stored"));
        QCOMPARE(f.settings.text("Operator2"), std::string("Second"));
    }

    void defaultsAreSavedAndLoaded() {
        WindowFixture f;
        auto window = f.makeWindow();
        TfrmHeader dialog(f.settings, {});
        dialog.prepare(window.get());
        dialog.field(HeaderField::Operator1)->setText(QStringLiteral("Default op"));
        dialog.footerEdit()->setText(QStringLiteral("Default foot"));
        // Saving defaults writes each field under its key with "Def" appended.
        QTest::mouseClick(dialog.saveDefaultButton(), Qt::LeftButton);
        QCOMPARE(f.settings.text("Operator1Def"), std::string("Default op"));
        dialog.field(HeaderField::Operator1)->setText(QStringLiteral("other"));
        dialog.commentsEdit()->setPlainText(QStringLiteral("gone"));
        // This is cleared after the edits, so the final check shows that loading the defaults
        // marks the project modified.
        window->setModified(false);
        QTest::mouseClick(dialog.loadDefaultButton(), Qt::LeftButton);
        QCOMPARE(dialog.field(HeaderField::Operator1)->text(), QStringLiteral("Default op"));
        QCOMPARE(dialog.footerEdit()->text(), QStringLiteral("Default foot"));
        // Loading the defaults empties the comments memo instead of keeping "gone".
        QVERIFY(dialog.commentsEdit()->toPlainText().isEmpty());
        QVERIFY(window->isModified());
    }
};

QTEST_MAIN(ReportsHeaderTest)
#include "reports_header_test.moc"
