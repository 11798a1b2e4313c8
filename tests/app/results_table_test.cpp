// The result table as the user sees it: rows drawn with their runs, symbols and graphs, row
// heights by detail level, the first row kept across a view change, the copy, the export with
// its dialogs, and the time-series window.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <memory>

#include "app/common/data_paths.h"
#include "app/common/file_chooser.h"
#include "app/common/prompter.h"
#include "printing/cell_renderer.h"
#include "app/results/export_dialog.h"
#include "app/results/result_table.h"
#include "app/results/table_commands.h"
#include "app/results/time_series_window.h"
#include "core/item_kind.h"
#include "core/prompter.h"
#include "core/tree.h"
#include "results/rebuild.h"
#include "results/table_export.h"
#include "results/table_rows.h"
#include "text/catalogue.h"

using kor::app::ResultTable;
using kor::core::StructNode;
using kor::results::Detail;
namespace kind = kor::core::kind;

namespace {

// Records every text shown through info or question in the order it arrives, and answers every
// question with Cancel, so a test can count and compare what the user would have seen without any
// dialog opening.
class RecordingPrompter final : public kor::core::Prompter {
public:
    void info(const std::string& text) override { messages.push_back(text); }
    kor::core::Answer question(const std::string& text, const std::string&, kor::core::Buttons) override {
        messages.push_back(text);
        return kor::core::Answer::Cancel;
    }
    std::vector<std::string> messages;
};

// Adds a child node of the given type and name under parent and returns the new child; every other
// field keeps its default.
StructNode* addItem(StructNode& parent, int32_t type, const std::string& name) {
    kor::core::TStructItemData d;
    d.Type = type;
    d.Name = name;
    return parent.addChild(std::move(d));
}

// A measurement whose lines are built from its function records as the project reader does.
StructNode* addMeasurement(StructNode& parent, const std::string& name, const std::vector<std::string>& records,
                           uint8_t status = 5) {
    kor::core::TStructItemData d;
    d.Type = kind::Measurement;
    d.Name = name;
    d.Status = status;
    // The copy test expects this date, without its leading marker, as the second line of the cell.
    d.ResText = {"X#PD12.03.24  09:41"};
    d.FP_String = records;
    bool unknown = false;
    // The read hook works on the data before it is added to the tree; the unknown flag it gets is
    // not checked here.
    kor::results::makeReadHook()(d, unknown);
    return parent.addChild(std::move(d));
}

// Clips the area to the image first, so a rectangle reaching past the grabbed picture, such as a
// row lower than the viewport, reads no pixel outside it; QRect's bottom and right are inclusive,
// hence the <= bounds.
int countPixels(const QImage& image, const QRect& area, bool (*match)(QRgb)) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (match(image.pixel(x, y))) ++n;
        }
    }
    return n;
}

// Below mid-grey counts as drawn text or lines on the white background.
bool dark(QRgb p) {
    return qGray(p) < 128;
}
// Strong red with weak green and blue, so grey or black antialiased text never counts as red.
bool red(QRgb p) {
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}
// Strong blue with weak red and green, matched the same way as red.
bool blue(QRgb p) {
    return qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 90;
}

}  // namespace

// The project is built once in initTestCase and its five measurement pointers in rows_ are shared,
// read-only, by every test.
class ResultsTableTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsResultsWithVerdictsAndGraphs();
    void rowHeightsFollowTheDetailLevel();
    void viewChangeKeepsTheFirstVisibleRow();
    void anotherListStartsAtTheTop();
    void copiesOneCellAsThreeLines();
    void selectAllCopiesTheWholeTable();
    void copyOfEveryRowReadsAsTheExport();
    void exportWithoutTableTellsTheUser();
    void exportWritesWhatTheDialogsChose();
    void exportDialogDefaultsToTabAndCrLf();
    void largeTableOpensAndScrolls();
    void printerResolutionDrawsTheSameCells();
    void emptyProjectShowsOnlyTheHeading();
    void corruptCurveShowsTheMessageInstead();
    void timeSeriesWindowListsThePoints();

private:
    void buildProject();

    // Owns all nodes; the pointers in rows_ point into it, so it must stay unchanged while the
    // tests run.
    kor::core::StructTree tree_;
    std::vector<const StructNode*> rows_;
};

// The English catalogue is installed before the project is built, and KOR_DATA_DIR is set only
// when empty so a value from the environment wins.
void ResultsTableTest::initTestCase() {
    auto catalogue = std::make_shared<kor::text::Catalogue>();
    QVERIFY(catalogue->load(std::string(KOR_BUILD_DATA_DIR) + "/English.ini"));
    kor::text::setCurrentCatalogue(catalogue);
    if (qEnvironmentVariableIsEmpty("KOR_DATA_DIR")) qputenv("KOR_DATA_DIR", KOR_BUILD_DATA_DIR);
    buildProject();
}

// One chain House, Main board, F1 kitchen holding five measurements; the Zs record at row 3 is the
// one later expected in red.
void ResultsTableTest::buildProject() {
    StructNode* object = addItem(tree_.top(), kind::Object, "House");
    StructNode* block = addItem(*object, kind::Block, "Main board");
    StructNode* fuse = addItem(*block, kind::Fuse, "F1 kitchen");
    addMeasurement(*fuse, "U", {"F;51;0;0;1;0;230;229;-;50.0;"});
    addMeasurement(*fuse, "Riso", {"F;55;2;0;500;1.0M;>999M;512;"}, 0);
    addMeasurement(*fuse, "Zs", {"F;53;1;2;B;16;0.4;;1.87;123;1.80;0.2;"}, 1);
    addMeasurement(*fuse, "RCD", {"F;54;3;0;30m;A;50;18.2m;12.5m;24.1m;20.0m;8.1m;9.2m;14.0m;15.1m;21.5m;22.0m;"}, 0);
    addMeasurement(*fuse, "Harm",
                   {"F;65;3;0;2.1;14.0;12;230.0;1.2;4.1;0.8;3.0;0.4;1.9;0.3;1.1;0.2;0.6;0.1;10.0;2.5;6.1;1.0;3.2;0.6;"
                    "2.0;0.3;1.2;0.2;0.7;0.1;"});
    // The tests rely on the rows keeping the order in which the measurements were added, row 3
    // being Zs.
    rows_ = kor::results::TableMeasurements(&tree_.top(), true);
    QCOMPARE(rows_.size(), size_t{5});
}

// Grabs the drawn viewport; row 0 is the heading, so measurement n lies below the heading plus the
// heights of rows 1 to n-1.
void ResultsTableTest::drawsResultsWithVerdictsAndGraphs() {
    ResultTable table;
    table.resize(760, 900);
    table.setMeasurements(rows_, Detail::Full);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const QImage image = table.viewport()->grab().toImage();
    // Setting KOR_RESULT_TABLE_IMAGE saves the grab for inspection by eye.
    if (const QByteArray out = qgetenv("KOR_RESULT_TABLE_IMAGE"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out));

    const int heading = table.rowHeight(0);
    const int numberWidth = table.columnWidth(kor::results::kNumberColumn);
    // Heading texts, the number of row 1 and its result lines are drawn where they belong.
    QVERIFY(countPixels(image, QRect(0, 0, numberWidth, heading), dark) > 10);
    QVERIFY(countPixels(image, QRect(0, heading, numberWidth, table.rowHeight(1)), dark) > 5);
    const QRect firstResults(numberWidth, heading, table.columnWidth(kor::results::kResultColumn), table.rowHeight(1));
    QVERIFY(countPixels(image, firstResults, dark) > 200);
    // The failed loop measurement (row 3) shows its verdict in red.
    int top = heading + table.rowHeight(1) + table.rowHeight(2);
    const QRect thirdRow(numberWidth, top, table.columnWidth(kor::results::kResultColumn), table.rowHeight(3));
    QVERIFY(countPixels(image, thirdRow, red) > 20);
    // The passed insulation measurement has no red.
    const QRect secondRow(numberWidth, heading + table.rowHeight(1), table.columnWidth(1), table.rowHeight(2));
    QCOMPARE(countPixels(image, secondRow, red), 0);
}

void ResultsTableTest::rowHeightsFollowTheDetailLevel() {
    ResultTable table;
    table.resize(600, 400);
    // The renderer measures on the table's own viewport, so its heights use the same font metrics
    // as the table.
    kor::print::CellRenderer renderer(table.viewport());
    std::vector<int> heights;
    for (const Detail d : {Detail::Full, Detail::Medium, Detail::Low}) {
        table.setMeasurements(rows_, d);
        // Table rows count from 1 while rows_ counts from 0, hence row - 1.
        for (int row = 1; row <= table.rowCount(); ++row) {
            QCOMPARE(table.rowHeight(row),
                     renderer.rowHeight(kor::results::CountShownLines(*rows_[static_cast<size_t>(row - 1)], d)));
        }
        // Row 2's height is kept per level to check it shrinks strictly from Full to Medium to
        // Low.
        heights.push_back(table.rowHeight(2));
    }
    QVERIFY(heights[0] > heights[1]);
    QVERIFY(heights[1] > heights[2]);
    // Low: the first line, the date (two lines) and the heading.
    QCOMPARE(heights[2], renderer.rowHeight(4));
}

// Forty copies of the five rows make 200 rows, enough to scroll to row 57 in a 300-pixel view; row
// 57 must stay first both after setDetail and after setMeasurements with the same list, even
// though every row height changes.
void ResultsTableTest::viewChangeKeepsTheFirstVisibleRow() {
    std::vector<const StructNode*> many;
    for (int i = 0; i < 40; ++i) many.insert(many.end(), rows_.begin(), rows_.end());
    ResultTable table;
    table.resize(600, 300);
    table.show();
    table.setMeasurements(many, Detail::Full);
    table.scrollToRow(57);
    QCOMPARE(table.firstVisibleRow(), 57);
    table.setDetail(Detail::Low);
    QCOMPARE(table.firstVisibleRow(), 57);
    table.setMeasurements(many, Detail::Medium);
    QCOMPARE(table.firstVisibleRow(), 57);
}

// Giving the table a different list, unlike the same list again, returns to row 1 and drops the
// selection made on the old list.
void ResultsTableTest::anotherListStartsAtTheTop() {
    std::vector<const StructNode*> many;
    for (int i = 0; i < 40; ++i) many.insert(many.end(), rows_.begin(), rows_.end());
    ResultTable table;
    table.resize(600, 300);
    table.show();
    table.setMeasurements(many, Detail::Full);
    table.scrollToRow(30);
    table.selectCells({2, 3, 0, 1});
    table.setMeasurements(rows_, Detail::Full);
    QCOMPARE(table.firstVisibleRow(), 1);
    QVERIFY(!table.hasSelection());
}

// One result cell at Low detail copies as three CR LF separated lines: the path of names joined by
// " / ", the date, and one result heading, with no line break after the last.
void ResultsTableTest::copiesOneCellAsThreeLines() {
    ResultTable table;
    table.resize(600, 400);
    table.setMeasurements(rows_, Detail::Low);
    table.selectCells({2, 2, kor::results::kResultColumn, kor::results::kResultColumn});
    kor::app::copySelectionToClipboard(table);
    const QString text = QApplication::clipboard()->text();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("House / Main board / F1 kitchen")));
    QCOMPARE(lines[1], QStringLiteral("12.03.24  09:41"));
    QVERIFY(!text.endsWith(QLatin1Char('\n')));
}

// Ctrl+A selects down to row 5, the last of five; Ctrl+C puts the number column first,
// tab-separated, and joins rows with CR LF, hence "\r\n5\t".
void ResultsTableTest::selectAllCopiesTheWholeTable() {
    ResultTable table;
    table.resize(600, 400);
    table.setMeasurements(rows_, Detail::Full);
    table.setFocus();
    QTest::keyClick(&table, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(table.selection().lastRow, 5);
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    const QString text = QApplication::clipboard()->text();
    QVERIFY(text.startsWith(QStringLiteral("1\t")));
    QVERIFY(text.contains(QStringLiteral("\r\n5\t")));
}

// The table on screen, its copy and its export show the same lines at every detail level.
void ResultsTableTest::copyOfEveryRowReadsAsTheExport() {
    ResultTable table;
    table.resize(600, 400);
    for (const Detail d : {Detail::Full, Detail::Medium, Detail::Low}) {
        table.setMeasurements(rows_, d);
        table.selectAll();
        kor::app::copySelectionToClipboard(table);
        // Tab and CR LF with the same detail level must give exactly the clipboard text, at each
        // of the three levels.
        const std::string exported = kor::results::TableText(rows_, {kor::results::Delimiter::Tab,
                                                                     kor::results::EndOfLine::CrLf, d});
        QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(exported));
    }
}

// A table never shown and no table at all both refuse the export and each show one message to the
// user, the first being the no-data text.
void ResultsTableTest::exportWithoutTableTellsTheUser() {
    RecordingPrompter prompter;
    kor::app::PrompterOverride over(prompter);
    ResultTable hidden;
    hidden.setMeasurements(rows_, Detail::Full);
    QVERIFY(!kor::app::exportResultTable(nullptr, &hidden));
    QVERIFY(!kor::app::exportResultTable(nullptr, nullptr));
    QCOMPARE(prompter.messages.size(), size_t{2});
    QCOMPARE(prompter.messages[0], kor::text::Text("msgNoDatToExp_50"));
}

// The scripted chooser answers a name without extension and the file appears as table.txt, so the
// export adds the extension.
void ResultsTableTest::exportWritesWhatTheDialogsChose() {
    QTemporaryDir dir;
    RecordingPrompter prompter;
    kor::app::PrompterOverride over(prompter);
    kor::app::ScriptedFileChooser chooser;
    chooser.answer(dir.filePath(QStringLiteral("table")));
    kor::app::FileChooserOverride overChooser(chooser);
    ResultTable table;
    table.resize(600, 400);
    table.setMeasurements(rows_, Detail::Low);
    table.show();
    // The zero timer fires inside the modal dialog's event loop, which exportResultTable waits in;
    // it picks semicolon and LF by the buttons' object names and accepts.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<kor::app::TfrmExport*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        dialog->findChild<QRadioButton*>(QStringLiteral("DelimSem"))->setChecked(true);
        dialog->findChild<QRadioButton*>(QStringLiteral("EOLSignLF"))->setChecked(true);
        dialog->accept();
    });
    QVERIFY(kor::app::exportResultTable(nullptr, &table));
    QVERIFY(prompter.messages.empty());
    // The name proposed to the chooser starts in the test results folder.
    QVERIFY(chooser.lastProposed().startsWith(kor::app::testResultsDir()));
    QFile file(dir.filePath(QStringLiteral("table.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("1;House / Main board / F1 kitchen"));
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(!bytes.endsWith('\n'));
    // Low detail: per row the heading line, the date and one result heading.
    QCOMPARE(bytes.count('\n'), 5 * 3 - 1);
}

// A dialog built without arguments starts with Tab and CR LF, the same pair the copy uses, and its
// title comes from the catalogue.
void ResultsTableTest::exportDialogDefaultsToTabAndCrLf() {
    kor::app::TfrmExport dialog;
    QCOMPARE(dialog.delimiter(), kor::results::Delimiter::Tab);
    QCOMPARE(dialog.endOfLine(), kor::results::EndOfLine::CrLf);
    QCOMPARE(dialog.windowTitle(), QString::fromStdString(kor::text::Text("frmExport_25")));
}

// Ten thousand copies of the five rows give 50000 rows; reserve matches that count so the inserts
// do not reallocate.
void ResultsTableTest::largeTableOpensAndScrolls() {
    std::vector<const StructNode*> many;
    many.reserve(50000);
    for (int i = 0; i < 10000; ++i) many.insert(many.end(), rows_.begin(), rows_.end());
    ResultTable table;
    table.resize(700, 500);
    table.show();
    table.setMeasurements(many, Detail::Full);
    QCOMPARE(table.rowCount(), 50000);
    table.scrollToRow(49990);
    QCOMPARE(table.firstVisibleRow(), 49990);
    const QImage image = table.viewport()->grab().toImage();
    // A 60-pixel strip under the heading must still hold dark number text after scrolling near the
    // end.
    QVERIFY(countPixels(image, QRect(0, table.rowHeight(0), 60, 100), dark) > 5);
}

void ResultsTableTest::printerResolutionDrawsTheSameCells() {
    QImage page(2480, 1200, QImage::Format_RGB32);
    page.setDotsPerMeterX(11811);  // 300 dpi, as a printer
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    ResultTable table;
    table.setMeasurements(rows_, Detail::Full);
    kor::print::CellRenderer renderer(&page);
    // Built on the 300 dpi page, the renderer scales its heights with it, so a line takes more
    // than 30 pixels.
    QVERIFY(renderer.lineHeight() > 30);
    {
        QPainter painter(&page);
        table.paintTable(painter, page.rect(), 1, renderer);
    }
    // The area under the heading, four lines high and 1500 pixels wide, must hold drawn results,
    // and the Zs verdict must appear in red somewhere on the page.
    QVERIFY(countPixels(page, QRect(300, renderer.headingHeight(), 1500, renderer.lineHeight() * 4), dark) > 500);
    QVERIFY(countPixels(page, page.rect(), red) > 100);
}

// With no measurements there are no rows, a missing row reports height 0, the first visible row is
// 0 instead of 1, and select all selects nothing, so the selection text is empty.
void ResultsTableTest::emptyProjectShowsOnlyTheHeading() {
    ResultTable table;
    table.resize(600, 300);
    table.setMeasurements({}, Detail::Full);
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.rowHeight(1), 0);
    QCOMPARE(table.firstVisibleRow(), 0);
    table.selectAll();
    QVERIFY(!table.hasSelection());
    QCOMPARE(table.selectionText(), QString());
}

void ResultsTableTest::corruptCurveShowsTheMessageInstead() {
    const std::vector<std::string> lines = {
        "X#PS1",
        "X#PV",
        "X#PR#L1I-U",
        "X#PR#L2Uoc",
        "X#PR#L2Isc",
        "X#PR#L2Umpp",
        "X#PR#L2Impp",
        "X#PR#L2Pmpp",
        "X#PM9.0;40.0;8.5;38.0;0;8.5;20;8.2;30;6.0;38;0;",  // standard conditions: inside its axes
        "X#PK9.0;40.0;8.5;38.0;0;8.5;45;0;",                // measured: a voltage beyond 40 V
    };
    // One result cell is rendered straight onto an image, with no table involved.
    QImage image(900, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    kor::print::CellRenderer renderer(&image);
    {
        QPainter painter(&image);
        renderer.renderCell(painter, kor::results::kResultColumn, image.rect(), lines, Detail::Full);
    }
    // The first curve is drawn in blue, the second gives way to the red message right of it.
    int blueRight = -1;
    int redLeft = image.width();
    int blueCount = 0;
    int redCount = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (blue(image.pixel(x, y))) {
                ++blueCount;
                blueRight = std::max(blueRight, x);
            }
            if (red(image.pixel(x, y))) {
                ++redCount;
                redLeft = std::min(redLeft, x);
            }
        }
    }
    QVERIFY(blueCount > 20);
    QVERIFY(redCount > 20);
    QVERIFY(blueRight < redLeft);
    // At a detail level that hides the table the curves are not drawn at all.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        renderer.renderCell(painter, kor::results::kResultColumn, image.rect(), lines, Detail::Low);
    }
    // At Low detail not one blue pixel may be drawn.
    QCOMPARE(countPixels(image, image.rect(), blue), 0);
}

// The parsed series fills a grid of three rows and four columns; the first column is 50 pixels
// wide, the second heading is the catalogue text padded with four spaces and followed by the time
// unit, and the cells read as checked below.
void ResultsTableTest::timeSeriesWindowListsThePoints() {
    kor::app::TfrmTableGraph window;
    window.setPoints(kor::results::ReadTimeSeries("3;0;1200000;500;15;2500000;500;30;-;;"));
    QTableWidget* grid = window.grid();
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->columnCount(), 4);
    QCOMPARE(grid->columnWidth(0), 50);
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("    ") +
                                                        QString::fromStdString(kor::text::Text("BootmAxis_15")) +
                                                        QStringLiteral("  [hh:mm:ss]"));
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("2.50 MOhm"));
    QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("    ----"));
    QCOMPARE(window.windowTitle(), QString::fromStdString(kor::text::Text("frmTableCapt_25")));
}

// QTEST_MAIN creates the application and runs initTestCase before the other slots, in declaration
// order.
QTEST_MAIN(ResultsTableTest)
#include "results_table_test.moc"
