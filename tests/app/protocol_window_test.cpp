// The protocol window driven as a user would: page navigation, typing into boxes with the
// Enter limits, header numbers, grid copy and paste, the column-label editor, the ÖVE wording,
// the Options dialog, page setup, the logo, the E-CHECK picture, printed values, printing and
// completing the inspection. With KOR_SCREENSHOT_DIR set, the sheets are saved as PNG.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/common/file_chooser.h"
#include "app/common/prompter.h"
#include "app/protocol/protocol_sheet.h"
#include "app/protocol/protocol_window.h"
#include "core/installation_lists.h"
#include "core/protocol_seal.h"
#include "core/item_kind.h"
#include "printing/protocol_painter.h"
#include "printing/structure_print.h"
#include "project_test_support.h"
#include "reports/protocol_commands.h"
#include "reports/protocol_data.h"

using kor::app::ProtocolSheet;
using kor::app::TfrmOptions;
using kor::app::TfrmProtocols_DE;
using kor::core::StructNode;
using namespace kor::test;
namespace kind = kor::core::kind;
namespace reports = kor::reports;

namespace {

// The name the instrument gives a measurement of the record's function code.
std::string measurementName(const std::string& record) {
    // Characters 2 and 3 of the record hold the function code. Codes 54 and 53 get their own
    // names, and any other code gets the third name. A record shorter than 2 characters makes
    // substr throw std::out_of_range.
    const std::string code = record.substr(2, 2);
    return code == "54" ? "RCD Auslösezeit" : code == "53" ? "Schleifenimpedanz" : "Netzinnenimpedanz";
}

// Adds a child of the given kind and name under parent. When a record is given, it also adds a
// measurement holding that record in FP_String under the new node. Returns the item node, not the
// measurement.
StructNode* add(StructNode& parent, int32_t type, const std::string& name, const char* record = nullptr) {
    kor::core::TStructItemData d;
    d.Type = type;
    d.Name = name;
    StructNode* n = parent.addChild(std::move(d));
    if (record) {
        kor::core::TStructItemData m;
        m.Type = kind::Measurement;
        m.Name = measurementName(record);
        m.FP_String.push_back(record);
        n->addChild(std::move(m));
    }
    return n;
}

// Builds a project with two objects, each holding a block, and gives only the first block
// circuits. German protocols are created for both objects, and the pages of the first one are kept
// for the window.
struct Fixture {
    kor::core::Project project;
    kor::core::MemorySettings settings;
    reports::ProtocolLayout layout;
    reports::TFileProtData_DE pages;
    StructNode* house = nullptr;
    StructNode* board = nullptr;
    StructNode* garage = nullptr;
    StructNode* garageBoard = nullptr;
    // Counts calls of the change callback handed to the window. Tests check that it rose above
    // zero.
    int modified = 0;

    // The circuits alternate: odd numbers are fuses with a function-53 record, and even numbers
    // are RCDs with a function-54 record.
    explicit Fixture(int circuits = 3) {
        reports::loadProtocolLayout(KOR_BUILD_DATA_DIR, layout, nullptr);
        project.instrument.ModelName = "QT 213";
        project.instrument.SerialNumber = "21130042";
        house = add(project.tree.top(), kind::Object, "Haus Müller");
        board = add(*house, kind::Block, "UV Keller", "F;52;0;0;B;16;0.4;230;0.52;442;1.2%;");
        for (int i = 1; i <= circuits; ++i) {
            add(*board, i % 2 ? kind::Fuse : kind::Rcd, "Stromkreis " + std::to_string(i),
                i % 2 ? "F;53;1;0;B;16;0.4;80;0.81;0.28k;" : "F;54;1;0;30m;#S316#S310;x1;50;24.5m;3.2;");
        }
        garage = add(project.tree.top(), kind::Object, "Garage");
        garageBoard = add(*garage, kind::Block, "UV Garage");
        const auto lists = kor::core::originalInstallationLists();
        const reports::StructureLayoutCounter drawing = kor::print::protocolDrawingCounter();
        // The garage's protocol is created first and its pages are dropped. It lets the tests see
        // header numbers spread to the other object.
        reports::createProtocol(project, garage, {&project.instrument, &lists, nullptr}, drawing, nullptr);
        pages = reports::createProtocol(project, house, {&project.instrument, &lists, nullptr}, drawing, nullptr).pages;
    }

    // Opens the house's pages in a fresh window, shows it and waits until it is active, because
    // several tests send keys that need focus. A window that fails to become active only produces
    // a warning.
    std::unique_ptr<TfrmProtocols_DE> window() {
        auto w = std::make_unique<TfrmProtocols_DE>(layout, settings);
        w->open(project, pages, [this] { ++modified; });
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get())) qWarning("protocol window not active");
        return w;
    }
};

// Returns the page-number text of the sheet on screen, in the form shown/total.
QString pageNumber(TfrmProtocols_DE& w) { return w.shownSheet()->pageNumberBox()->text(); }

// Selects columns left to right and rows top to bottom. QTableWidgetSelectionRange takes top,
// left, bottom, right, so the arguments are reordered. Focus goes to the grid so that copy and
// paste act on it.
void select(QTableWidget* grid, int left, int top, int right, int bottom) {
    grid->clearSelection();
    grid->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
    grid->setFocus();
}

}  // namespace

class ProtocolWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { loadGermanCatalogue(); }

    void navigatesThePagesWithNofM() {
        Fixture f;
        auto w = f.window();
        // With three circuits, the house has four pages, showing sheets 1 to 4.
        QCOMPARE(w->pageCount(), 4);
        QCOMPARE(w->shownSheet()->sheet(), 1);
        QCOMPARE(pageNumber(*w), QStringLiteral("1/4"));
        // On the first page only the forward commands are enabled.
        QVERIFY(!w->action(QStringLiteral("pmPagePrev"))->isEnabled());
        QVERIFY(w->action(QStringLiteral("pmPageNext"))->isEnabled());
        // Box 11 of sheet 1 shows the instrument model name set in the fixture.
        QCOMPARE(w->shownSheet()->box(11)->toPlainText(), QStringLiteral("QT 213"));
        w->action(QStringLiteral("pmPageNext"))->trigger();
        QCOMPARE(w->shownSheet()->sheet(), 2);
        QCOMPARE(pageNumber(*w), QStringLiteral("2/4"));
        QTableWidget* grid = w->shownSheet()->grid();
        // Row 0 is the board's own row, and rows 1 to 3 hold its circuits.
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("UV Keller"));
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("1"));  // circuits count from 1, the board's row has none
        QCOMPARE(grid->item(1, 11)->text(), QStringLiteral("0,81 / 280"));  // in the column's units, German comma
        QVERIFY(!(grid->item(4, 1)->flags() & Qt::ItemIsEditable));  // beyond the last circuit
        w->action(QStringLiteral("pmPageLast"))->trigger();
        QCOMPARE(w->shownSheet()->sheet(), 4);
        // On the last page, the command to go to the last page is disabled.
        QVERIFY(!w->action(QStringLiteral("pmPageLast"))->isEnabled());
        w->action(QStringLiteral("pmPageFirst"))->trigger();
        QCOMPARE(w->currentPage(), 1);
    }

    void secondSheetTwoShowsTheFollowingRows() {
        Fixture f(30);  // 31 rows: two sheets 2
        auto w = f.window();
        // The second copy of sheet 2 begins at circuit 22, so the first copy held the board and
        // circuits 1 to 21: 22 of the 31 rows. The remaining circuits 22 to 30 fill grid rows 0 to
        // 8, and row 9 is not editable.
        w->showPage(3);
        QCOMPARE(w->shownSheet()->sheet(), 2);
        QTableWidget* grid = w->shownSheet()->grid();
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("22"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Stromkreis 22"));
        QVERIFY(grid->item(8, 1)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(grid->item(9, 1)->flags() & Qt::ItemIsEditable));
        // Grid row 8 is circuit 30, stored at Page2Rows index 30 because index 0 is the board's
        // row. Column 2 keeps the typed text as it is.
        grid->item(8, 2)->setText(QStringLiteral("NYM-J"));
        QCOMPARE(reports::circuitColumn(f.board->data().DE->Page2Rows[30], 2), std::string("NYM-J"));
        QVERIFY(f.modified > 0);
    }

    void typedBoxesStoreAndHeaderNumbersSpread() {
        Fixture f;
        auto w = f.window();
        w->showPage(2);
        // Box 1 holds a header number that appears on several sheets.
        QPlainTextEdit* customer = w->shownSheet()->box(1);
        customer->setFocus();
        QTest::keyClicks(customer, QStringLiteral("K-4711"));
        // The typed number lands in box 1 of pages 1 and 4 of both objects' protocols, and in box
        // 1 of page 3 of the garage's board.
        for (StructNode* o : {f.house, f.garage}) {
            QCOMPARE(*reports::boxText(*o->data().DE, 1, 1), std::string("K-4711"));
            QCOMPARE(*reports::boxText(*o->data().DE, 4, 1), std::string("K-4711"));
        }
        QCOMPARE(*reports::boxText(*f.garageBoard->data().DE, 3, 1), std::string("K-4711"));
        w->showPage(1);
        // Sheet 1 shows the same number without it being typed again.
        QCOMPARE(w->shownSheet()->box(1)->toPlainText(), QStringLiteral("K-4711"));

        QCheckBox* neuanlage = w->shownSheet()->check(1);
        // Check boxes are numbered from 1 and Page1Checks from 0, so clicking check 1 sets entry
        // 0.
        neuanlage->click();
        QVERIFY(f.house->data().DE->Page1Checks[0]);

        QPlainTextEdit* contractor = w->shownSheet()->box(5);  // remembered as typed
        contractor->setFocus();
        QTest::keyClicks(contractor, QStringLiteral("Elektro Meier"));
        // Box 5's text is remembered in the settings under its own key. Box 6 has no stored entry.
        QCOMPARE(f.settings.text("reEditBoxDE_P1_5"), std::string("Elektro Meier"));
        QVERIFY(!f.settings.value("reEditBoxDE_P1_6"));
    }

    void enterIsLimitedPerBox() {
        Fixture f;
        auto w = f.window();
        QPlainTextEdit* network = w->shownSheet()->box(17);
        network->setFocus();
        // Box 17 allows one line break. The first Return is taken and the second refused.
        QTest::keyClicks(network, QStringLiteral("230/400 V"));
        QTest::keyClick(network, Qt::Key_Return);
        QTest::keyClicks(network, QStringLiteral("50 Hz"));
        QTest::keyClick(network, Qt::Key_Return);  // refused: one line break only
        QCOMPARE(network->toPlainText(), QStringLiteral("230/400 V\n50 Hz"));
        QPlainTextEdit* plant = w->shownSheet()->box(6);
        plant->setFocus();
        // Box 6 allows no line break, so Return leaves it empty.
        QTest::keyClick(plant, Qt::Key_Return);
        QCOMPARE(plant->toPlainText(), QString());
        // Only the accepted text reaches the stored page-1 box 17.
        QCOMPARE(*reports::boxText(*f.house->data().DE, 1, 17), std::string("230/400 V\n50 Hz"));
    }

    void pasteRepeatsTheCopiedBlock() {
        Fixture f;
        // The TestPrompter is installed for this test's scope, so the paste warning is recorded
        // instead of shown.
        TestPrompter prompter;
        kor::app::PrompterOverride use(prompter);
        auto w = f.window();
        w->showPage(3);  // sheet 3 of the house's board
        QTableWidget* grid = w->shownSheet()->grid();
        grid->item(0, 0)->setText(QStringLiteral("1"));
        grid->item(0, 1)->setText(QStringLiteral("2"));
        grid->item(1, 0)->setText(QStringLiteral("3"));
        grid->item(1, 1)->setText(QStringLiteral("4 / 12"));
        // Copies the 2 by 2 block from the top-left corner.
        select(grid, 0, 0, 1, 1);
        w->copyCells();
        select(grid, 5, 10, 8, 14);  // 4 x 5
        w->pasteCells();
        const auto& de = *f.board->data().DE;
        // Column 7 repeats column 5, so the block is repeated across the 4 columns. Row 12 stays
        // empty, so it is not repeated down the 5 rows.
        QCOMPARE(reports::matrixCell(de, 5, 10), std::string("1"));
        QCOMPARE(reports::matrixCell(de, 7, 10), std::string("1"));
        QCOMPARE(reports::matrixCell(de, 8, 11), std::string("4 / 12"));
        QCOMPARE(reports::matrixCell(de, 5, 12), std::string(""));  // 5 rows: the block once down
        QVERIFY(prompter.messages.empty());
        select(grid, 3, 3, 3, 6);  // one column: narrower than the block
        w->pasteCells();
        // A target narrower than the copied block is refused with one message.
        QCOMPARE(prompter.messages.size(), size_t(1));
        QCOMPARE(prompter.messages[0].text, text("msgPasteDifer_35"));
    }

    void columnLabelEditorStoresTheLabel() {
        Fixture f;
        auto w = f.window();
        w->showPage(3);
        ProtocolSheet* sheet = w->shownSheet();
        const auto& labels = sheet->columnLabels();
        // Sheet 3 has 25 column labels, and the first one shows the location text.
        QCOMPARE(labels.size(), size_t(25));
        QCOMPARE(labels[0]->label(), QString::fromStdString(text("Location_1")));
        QTest::mouseClick(labels[20], Qt::LeftButton);  // label 51: the editor opens on its left
        QVERIFY(sheet->labelEditor()->isVisible());
        QVERIFY(labels[20]->highlighted());
        // For a label near the right edge, the editor lies wholly left of it; for one near the
        // left edge, wholly right of it.
        QVERIFY(sheet->labelEditor()->geometry().right() < labels[20]->geometry().left());
        sheet->labelEditor()->selectAll();
        QTest::keyClicks(sheet->labelEditor(), QStringLiteral("Sauna"));
        // The typed text is stored on page 3 under the label's own number, 51.
        QCOMPARE(*reports::boxText(*f.board->data().DE, 3, 51), std::string("Sauna"));
        QTest::mouseClick(labels[2], Qt::LeftButton);  // label 33: on its right
        // Clicking another label takes the highlight off the first one.
        QVERIFY(!labels[20]->highlighted());
        QVERIFY(sheet->labelEditor()->geometry().left() > labels[2]->geometry().right());
    }

    void oveAndBackRestoresTheSheets() {
        Fixture f;
        auto w = f.window();
        TfrmOptions options(f.settings);
        // Connecting certificateChosen to setCertificate lets the test change the certificate
        // through the options dialog.
        QObject::connect(&options, &TfrmOptions::certificateChosen, w.get(), &TfrmProtocols_DE::setCertificate);
        options.setCertificate(kor::reports::CertType::OVE);
        // With OVE, checks 9 and 10 of sheet 1 are hidden. isVisibleTo judges this relative to the
        // sheet, whether or not the sheet is on screen.
        QVERIFY(!w->sheet(1)->check(9)->isVisibleTo(w->sheet(1)));
        QVERIFY(!w->sheet(1)->check(10)->isVisibleTo(w->sheet(1)));
        options.setCertificate(kor::reports::CertType::ZVEH);
        // Switching back to ZVEH shows the checks again, and the window reports ZVEH.
        QVERIFY(w->sheet(1)->check(9)->isVisibleTo(w->sheet(1)));
        QCOMPARE(w->certificate(), kor::reports::CertType::ZVEH);
    }

    // Page setup stores the margins in hundredths of millimetres and the E-CHECK state; the
    // logo goes onto the sheets and into "LogoImage_Z", and clearing it empties both.
    void pageSetupAndLogoAreKeptInTheSettings() {
        Fixture f;
        auto w = f.window();
        // The page-setup dialog is modal, so a zero-time timer is queued before pageSetup starts.
        // It fires inside the dialog's event loop, sets the second spin box to 25.40, ticks the
        // E-CHECK box and accepts.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            const auto spins = dialog->findChildren<QDoubleSpinBox*>();
            if (spins.size() == 4) spins[1]->setValue(25.40);  // top, left, right, bottom
            if (auto* echeck = dialog->findChild<QCheckBox*>()) echeck->setChecked(true);
            dialog->accept();
        });
        w->pageSetup();
        // 25.40 mm is stored as 2540 hundredths, and marginMillimetres turns the margin back into
        // 25 whole millimetres.
        QCOMPARE(f.settings.integer("MrgLeft", 0), 2540);
        QCOMPARE(reports::marginMillimetres(w->margins().left), 25);
        QVERIFY(f.settings.boolean("E_CHECK", false));

        // Counts pure red pixels in a grab of the sheet, sampling every second pixel in each
        // direction. The first count must be 0, so any red found later comes from the logo.
        auto redPixels = [&w] {
            const QImage shot = w->shownSheet()->grab().toImage();
            int red = 0;
            for (int y = 0; y < shot.height(); y += 2) {
                for (int x = 0; x < shot.width(); x += 2) red += shot.pixel(x, y) == qRgb(255, 0, 0);
            }
            return red;
        };
        QCOMPARE(redPixels(), 0);
        QTemporaryDir dir;
        const QString logo = dir.filePath(QStringLiteral("logo.png"));
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(logo));
        // The scripted chooser, installed for this scope, answers the file dialog with the saved
        // logo's path.
        kor::app::ScriptedFileChooser files;
        kor::app::FileChooserOverride use(files);
        files.answer(logo);
        w->insertLogo();
        QCOMPARE(f.settings.text("LogoImage_Z"), logo.toStdString());
        QVERIFY(redPixels() > 0);
        w->clearLogo();
        // The fallback "unset" is not returned, so the key holds empty text rather than being
        // missing.
        QCOMPARE(f.settings.text("LogoImage_Z", "unset"), std::string());
        QCOMPARE(redPixels(), 0);
    }

    void printsEveryPageWithoutFailure() {
        Fixture f;
        TestPrompter prompter;
        kor::app::PrompterOverride use(prompter);
        auto w = f.window();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
        // Pages 2 to 3 are printed to a PDF. The printer's layout afterwards is that of the last
        // page printed.
        QVERIFY(w->printPages(printer, 2, 3));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);  // the last job, sheet 3
        QVERIFY(prompter.messages.empty());
        QVERIFY(w->isEnabled());
        // A path inside a folder that does not exist makes printing fail. The window reports one
        // message and is enabled again.
        printer.setOutputFileName(dir.filePath(QStringLiteral("missing/page.pdf")));
        QVERIFY(!w->printPages(printer, 1, 1));
        QCOMPARE(prompter.messages.size(), size_t(1));
        QCOMPARE(prompter.messages[0].text, std::string("Printer error!    Please restart the program."));
        QVERIFY(w->isEnabled());
    }

    // Print to a PDF file: every page of the range in one job (sheet 2 in landscape), named
    // after the project and the object.
    void printsTheProtocolAsOneJob() {
        TestPrompter prompter;
        kor::app::PrompterOverride usePrompter(prompter);
        Fixture f;
        // The project path supplies the base name that the PDF title joins with the object name.
        f.project.filePath = "/tmp/Wohnanlage.QTL";
        auto w = f.window();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("protocol.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // A last page of 0 prints to the end, which the page-count check below confirms.
        QVERIFY(w->printPages(printer, 1, 0));
        QVERIFY(prompter.messages.empty());
        QProcess pdfinfo;
        // The pdfinfo tool must be on the path. With -f 1 -l 3 it lists the sizes of pages 1 to 3.
        pdfinfo.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("3"), pdf});
        QVERIFY(pdfinfo.waitForFinished());
        const std::string info = pdfinfo.readAllStandardOutput().toStdString();
        QVERIFY2(info.find("Pages:           " + std::to_string(w->pageCount())) != std::string::npos, info.c_str());
        // Page 1 is 595 points wide, which is A4 portrait. Page 2 is 841 or 842 wide, which is A4
        // landscape, allowing for rounding.
        QVERIFY2(info.find("Page    1 size:  595") != std::string::npos, info.c_str());
        QVERIFY2(info.find("Page    2 size:  841") != std::string::npos || info.find("Page    2 size:  842") != std::string::npos,
                 info.c_str());
        // The title joins the project base name and the object name with an en dash.
        QVERIFY2(info.find("Wohnanlage \u2013 Haus Müller") != std::string::npos, info.c_str());
    }

    // Completing from the window asks for the tester (offered from sheet 1's "Prüfer:"); the
    // completion then shows above the sheets and under every printed sheet with the seal's
    // first 16 digits. An edit asks first: declined, the page shows the stored values again;
    // made, screen and paper say the protocol changed after completion.
    void completingSealsTheObjectOnScreenAndOnPaper() {
        TestPrompter prompter;
        kor::app::PrompterOverride use(prompter);
        Fixture f;
        *reports::boxText(f.house->data().de(), 1, 7) = "Erika Prüfer";
        // Box 7 of sheet 1 was given the tester's name before the window opened. The completion
        // dialog must offer it.
        auto w = f.window();
        QVERIFY(!w->sealLabel()->isVisibleTo(w.get()));
        QString offered;
        // The input dialog is modal, so its answer is scripted by a zero-time timer. The timer
        // records the offered text, replaces it with a padded version that has a doubled inner
        // space, and accepts.
        QTimer::singleShot(0, [&offered] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            offered = dialog->textValue();
            dialog->setTextValue(QStringLiteral("  Erika   Prüfer "));
            dialog->accept();
        });
        w->action(QStringLiteral("pmComplete"))->trigger();
        QCOMPARE(offered, QStringLiteral("Erika Prüfer"));
        const kor::core::ProtocolSeal* seal = kor::core::sealOf(*f.house);
        QVERIFY(seal);
        // The padding and the doubled inner space are gone from the name stored in the seal.
        QCOMPARE(seal->Tester, std::string("Erika Prüfer"));
        // The seal is intact right after completion, and the change callback has fired.
        QCOMPARE(kor::core::checkSeal(*f.house), kor::core::SealState::Intact);
        QVERIFY(f.modified > 0);
        QVERIFY(w->sealLabel()->isVisibleTo(w.get()));
        QVERIFY2(w->sealLabel()->text().startsWith(QStringLiteral("abgeschlossen am ")), qPrintable(w->sealLabel()->text()));

        QTemporaryDir dir;
        // Prints every page to a PDF and returns its text as extracted by the pdftotext tool, or
        // an empty string if printing failed.
        auto printed = [&w, &dir](const QString& name) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(name));
            if (!w->printPages(printer, 1, 0)) return QString();
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {dir.filePath(name), QStringLiteral("-")});
            text.waitForFinished();
            return QString::fromUtf8(text.readAllStandardOutput());
        };
        // The footer holds the tester's name and the first 16 characters of the seal's digest.
        const QString footer = QStringLiteral("von Erika Prüfer · Prüfsiegel ") + QString::fromStdString(seal->Digest.substr(0, 16));
        const QString sealed = printed(QStringLiteral("sealed.pdf"));
        // Every printed page carries the completion line and the footer once.
        QCOMPARE(sealed.count(QStringLiteral("abgeschlossen am ")), w->pageCount());
        QCOMPARE(sealed.count(footer), w->pageCount());

        QPlainTextEdit* plant = w->shownSheet()->box(6);
        // The first key into box 6 of the completed object asks first. The question names the
        // object in German quotation marks.
        prompter.answer(kor::core::Answer::No);
        QTest::keyClicks(plant, QStringLiteral("X"));
        QCOMPARE(prompter.messages.size(), size_t(1));
        QVERIFY(prompter.messages[0].text.find("„Haus Müller“") != std::string::npos);
        // After No, the box shows the stored empty text again. QTRY retries, so the restore may
        // arrive after the key event.
        QTRY_COMPARE(w->shownSheet()->box(6)->toPlainText(), QString());
        QCOMPARE(*reports::boxText(*f.house->data().DE, 1, 6), std::string());
        // A declined edit leaves the seal intact.
        QCOMPARE(kor::core::checkSeal(*f.house), kor::core::SealState::Intact);

        prompter.answer(kor::core::Answer::Yes);
        QTest::keyClicks(w->shownSheet()->box(6), QStringLiteral("Neubau"));
        QCOMPARE(prompter.messages.size(), size_t(2));  // asked once, not per key
        QCOMPARE(*reports::boxText(*f.house->data().DE, 1, 6), std::string("Neubau"));
        // After an accepted edit, the label and every printed page report a change since
        // completion, and the seal footer is gone.
        QVERIFY2(w->sealLabel()->text().startsWith(QStringLiteral("nach Abschluss geändert")), qPrintable(w->sealLabel()->text()));
        const QString changed = printed(QStringLiteral("changed.pdf"));
        QCOMPARE(changed.count(QStringLiteral("nach Abschluss geändert")), w->pageCount());
        QCOMPARE(changed.count(footer), 0);
        QCOMPARE(prompter.unexpected, 0);
    }

    // Sheet 2 shows what the paper prints: values in the column's unit with the decimal comma,
    // the board's row unnumbered and its circuits from 1, failed values marked; a value typed
    // in the column's unit prints as typed.
    void sheetTwoShowsThePrintedValues() {
        Fixture f;
        // A fourth circuit with a function-55 record is added and the house protocol is rebuilt,
        // so sheet 2 shows a marked value.
        add(*f.board, kind::Fuse, "Bad", "F;55;2;2;500;1.0M;0.38M;509;");
        const auto lists = kor::core::originalInstallationLists();
        f.pages = reports::createProtocol(f.project, f.house, {&f.project.instrument, &lists, nullptr},
                                          kor::print::protocolDrawingCounter(), nullptr).pages;
        auto w = f.window();
        w->showPage(2);
        QTableWidget* grid = w->shownSheet()->grid();
        // The board's own row has no number.
        QCOMPARE(grid->item(0, 0)->text(), QString());
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("1"));
        QCOMPARE(grid->item(1, 11)->text(), QStringLiteral("0,81 / 280"));
        QCOMPARE(grid->item(2, 16)->text(), QStringLiteral("24,5"));
        // The marked value in row 4 ends in " !" and is bold.
        QCOMPARE(grid->item(4, 7)->text(), QStringLiteral("0,38 !"));
        QVERIFY(grid->item(4, 7)->font().bold());
        // Typing 26 in column 15 stores 26m.
        grid->item(2, 15)->setText(QStringLiteral("26"));
        QCOMPARE(reports::circuitColumn(f.board->data().DE->Page2Rows[2], 15), std::string("26m"));
    }

    // The Options command is in the window's Page menu; the E-CHECK emblem is the picture the
    // user chooses, and stays off when none is chosen.
    void optionsAndTheChosenECheckPicture() {
        Fixture f;
        auto w = f.window();
        int options = 0;
        // setOptionsCommand sets what pmOptions runs, and the counter shows that the trigger runs
        // it once.
        w->setOptionsCommand([&options] { ++options; });
        QVERIFY(w->action(QStringLiteral("pmOptions")));
        w->action(QStringLiteral("pmOptions"))->trigger();
        QCOMPARE(options, 1);

        kor::app::ScriptedFileChooser files;
        kor::app::FileChooserOverride use(files);
        QAction* echeck = w->action(QStringLiteral("pmECheck"));
        echeck->trigger();  // no picture chosen
        QVERIFY(!echeck->isChecked());
        // When no picture is chosen, the action stays unchecked and E_CHECK stays false.
        QVERIFY(!f.settings.boolean("E_CHECK", false));
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("echeck.png"));
        QImage blue(30, 30, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(picture));
        // Once a picture is chosen, the action becomes checked, E_CHECK and the picture path are
        // stored, and the picture's blue shows on the sheet.
        files.answer(picture);
        echeck->trigger();
        QVERIFY(echeck->isChecked());
        QVERIFY(f.settings.boolean("E_CHECK", false));
        QCOMPARE(f.settings.text("ECheckImage_Z"), picture.toStdString());
        const QImage shot = w->shownSheet()->grab().toImage();
        int bluePixels = 0;
        for (int y = 0; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2) bluePixels += shot.pixel(x, y) == qRgb(0, 0, 255);
        }
        QVERIFY(bluePixels > 0);
    }

    // Pictures of the four sheets for the documentation (only when asked for).
    void screenshots() {
        const QByteArray folder = qgetenv("KOR_SCREENSHOT_DIR");
        // Without the variable the test is skipped, so ordinary runs write no files.
        if (folder.isEmpty()) QSKIP("KOR_SCREENSHOT_DIR not set");
        Fixture f;
        *reports::boxText(*f.house->data().DE, 1, 4) = "Familie Müller\nGartenweg 3\n12345 Musterstadt";
        *reports::boxText(*f.house->data().DE, 1, 6) = "Einfamilienhaus, Baujahr 1978";
        // Two sheet-1 checks are set, after the text boxes were filled, so the pictures show
        // content.
        f.house->data().DE->Page1Checks[1] = true;
        f.house->data().DE->Page1Checks[6] = true;
        auto w = f.window();
        w->setECheck(true);
        for (int page = 1; page <= w->pageCount(); ++page) {
            w->showPage(page);
            // Each file is named after the sheet number shown on that page.
            w->shownSheet()->grab().save(QString::fromUtf8(folder) + QStringLiteral("/protocol-sheet%1.png").arg(w->shownSheet()->sheet()));
        }
        // The PDF is painted by ProtocolPainter from the fixture's pages with E-CHECK on, without
        // going through the window.
        kor::print::ProtocolPaintOptions options;
        options.eCheck = true;
        const kor::print::ProtocolPainter painter(f.layout, options);
        QVERIFY(kor::print::writeProtocolPdf(folder.toStdString() + "/protocol.pdf", painter, f.pages,
                                             kor::print::protocolPdfInfo(f.project, *f.house), nullptr));
    }
};

QTEST_MAIN(ProtocolWindowTest)
#include "protocol_window_test.moc"
