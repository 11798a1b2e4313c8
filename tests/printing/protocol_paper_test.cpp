// The inspection protocol as the customer receives it, read back from the PDF: every text of
// every box is printed whole or visibly cut, values stand in their column's unit with the
// language's decimal comma and failed ones are marked, the document names itself, sheet 4
// carries one page number, and the light report names the circuit of every row.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "cli/cli_run.h"
#include "common/temp_dir.h"
#include "core/item_kind.h"
#include "print_test_support.h"
#include "printing/light_report_print.h"
#include "printing/protocol_painter.h"
#include "printing/structure_print.h"
#include "printing/text_fit.h"
#include "reports/light_report.h"
#include "reports/protocol_commands.h"
#include "reports/protocol_data.h"
#include "reports/protocol_layout.h"
#include "reports/protocol_print.h"
#include "text/catalogue.h"

namespace kor::print {
namespace {

namespace fs = std::filesystem;
namespace kind = core::kind;
constexpr double kA4Short = 210;
constexpr double kA4Long = 297;
using kor::testing::runCommand;
using kor::testing::shellQuoted;

[[maybe_unused]] ::testing::Environment* const kGui =
    ::testing::AddGlobalTestEnvironment(new kor::testing::GuiEnvironment);

using kor::testing::GermanCatalogue;

core::StructNode* add(core::StructNode& parent, int32_t type, const std::string& name,
                      std::initializer_list<const char*> records = {}) {
    core::TStructItemData d;
    d.Type = type;
    d.Name = name;
    core::StructNode* node = parent.addChild(std::move(d));
    if (records.size() > 0) {
        core::TStructItemData m;
        m.Type = kind::Measurement;
        m.Name = "M";
        for (const char* r : records) m.FP_String.push_back(r);
        node->addChild(std::move(m));
    }
    return node;
}

std::string pageText(const fs::path& pdf, int page) {
    const std::string range = " -f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
    return runCommand("pdftotext" + range + shellQuoted(pdf.string()) + " -").out;
}

reports::ProtocolLayout loadLayout() {
    reports::ProtocolLayout layout;
    EXPECT_TRUE(reports::loadProtocolLayout(KOR_BUILD_DATA_DIR, layout, nullptr));
    return layout;
}

// Word n of box b: "x<b>y<n>z", a word no other box has (nor contains).
std::string word(int box, int n) { return "x" + std::to_string(box) + "y" + std::to_string(n) + "z"; }

std::string longText(int box, int words) {
    std::string text;
    for (int n = 1; n <= words; ++n) text += (n > 1 ? " " : "") + word(box, n);
    return text;
}

// A word of a PDF page with its box in millimetres from the paper's corner.
struct PrintedWord {
    QRectF rect;
    std::string text;
};

std::vector<PrintedWord> pageWords(const fs::path& pdf, int page) {
    const std::string range = " -f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
    const std::string html = runCommand("pdftotext -bbox" + range + shellQuoted(pdf.string()) + " -").out;
    static const std::regex wordTag(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<PrintedWord> words;
    constexpr double kMmPerPoint = 25.4 / 72;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), wordTag); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const QPointF from(std::stod(m[1]) * kMmPerPoint, std::stod(m[2]) * kMmPerPoint);
        const QPointF to(std::stod(m[3]) * kMmPerPoint, std::stod(m[4]) * kMmPerPoint);
        words.push_back({QRectF(from, to), m[5]});
    }
    return words;
}

// One filled box: where it stands on which page, and how many words it holds.
struct FilledBox {
    int page;
    int box;
    int words;
    QRectF rect;  // millimetres from the paper's corner
};

// Every word of the box stands inside it, or a word inside it carries the cut mark.
std::string checkBox(const std::vector<PrintedWord>& page, const FilledBox& f) {
    int found = 0;
    bool marked = false;
    for (const PrintedWord& w : page) {
        if (!f.rect.adjusted(-0.3, -0.3, 0.3, 0.3).contains(w.rect.center())) continue;
        marked = marked || w.text.ends_with("\u2026");
        for (int n = 1; n <= f.words; ++n) found += w.text == word(f.box, n);
    }
    if (found == f.words || marked) return {};
    return "box " + std::to_string(f.box) + ": " + std::to_string(found) + " of " + std::to_string(f.words) +
           " words inside and no cut mark";
}

// A test fills every box, label and grid cell of every sheet with a long text: each prints
// every one of its words inside its box, or shows where it was cut.
TEST(ProtocolPaper, EveryBoxPrintsItsWordsOrTheCutMark) {
    core::Project project;
    core::StructNode* object = add(project.tree.top(), kind::Object, "Haus");
    core::StructNode* board = add(*object, kind::Block, "UV");
    for (int c = 1; c <= 21; ++c) add(*board, kind::Fuse, "F" + std::to_string(c));
    const reports::FillContext fill{&project.instrument, nullptr, nullptr};
    const reports::ProtocolRun run = reports::createProtocol(project, object, fill, protocolDrawingCounter(), nullptr);
    ASSERT_EQ(run.outcome, reports::ProtocolOutcome::Ready);
    const reports::ProtocolLayout layout = loadLayout();

    std::vector<FilledBox> filled;
    int box = 0;
    for (const auto& page : run.pages.pages) {
        const int sheet = page.sheet + 1;
        if (page.continuation > 0 || (sheet == 4 && page.drawingPage > 1)) continue;
        const reports::SheetLayout& l = layout.sheet(sheet);
        const reports::SheetPlacement place = reports::placeSheet(l.width, l.height, l.landscape, reports::ProtocolMargins{});
        const auto onPaper = [&place](double x, double y, double w, double h) {
            return QRectF(place.left + x * place.scale, place.top + y * place.scale, w * place.scale, h * place.scale);
        };
        auto& de = page.item->data().de();
        for (const auto& e : l.elements) {
            if (e.kind == reports::ElementKind::Box || e.kind == reports::ElementKind::ColumnLabel) {
                *reports::boxText(de, sheet, e.tag) = longText(++box, 30);
                filled.push_back({page.position, box, 30, onPaper(e.x, e.y, e.width, e.height)});
            }
            if (e.kind != reports::ElementKind::Grid) continue;
            const double rowHeight = e.height / e.rows;
            for (int r = 0; r < e.rows; ++r) {
                for (int c = 0; c < e.columns; ++c) {
                    std::string& cell = sheet == 2 ? reports::circuitColumn(de.Page2Rows[static_cast<size_t>(r)], c)
                                                   : reports::matrixCell(de, c, r);
                    cell = longText(++box, 8);
                    const double x = e.x + reports::SheetLayout::columnLeft(e, c);
                    filled.push_back({page.position, box, 8,
                                      onPaper(x, e.y + r * rowHeight, reports::SheetLayout::columnWidth(e, c), rowHeight)});
                }
            }
        }
    }
    ASSERT_GT(filled.size(), 1000u);

    kor::testing::TempDir dir;
    const fs::path pdf = dir / "full.pdf";
    ASSERT_TRUE(writeProtocolPdf(pdf, ProtocolPainter(layout, {}), run.pages, {}, nullptr));
    std::map<int, std::vector<PrintedWord>> pages;
    std::vector<std::string> failures;
    for (const FilledBox& f : filled) {
        if (!pages.count(f.page)) pages[f.page] = pageWords(pdf, f.page);
        const std::string failure = checkBox(pages[f.page], f);
        if (!failure.empty()) failures.push_back("page " + std::to_string(f.page) + ", " + failure);
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " boxes lost words, first: " << failures.front();

    // A defect note of two lines' length fits the remarks box whole, without a cut.
    const std::string remark =
        "Isolationswiderstand im Stromkreis F3 (Küche) mit 0,38 MΩ unter dem Grenzwert; Mängel beseitigen und "
        "Messung wiederholen: R_iso >= 1 MOhm in allen Stromkreisen.";
    const auto* remarks = layout.sheet(1).find("reEditBoxDE_P1_28");
    ASSERT_NE(remarks, nullptr);
    const FittedText fitted = fitText(QString::fromStdString(remark), {QStringLiteral("Arial"), remarks->fontSize},
                                      QSizeF(remarks->width - 1.2, remarks->height - 0.4));
    EXPECT_FALSE(fitted.cut);
    EXPECT_GT(fitted.lines.size(), 1);
    EXPECT_EQ(fitted.lines.join(QLatin1Char(' ')).toStdString(), remark);
}

// A board whose circuits carry realistic measurements, one insulation reading failed by the
// instrument, an RCD with a set type, and an earthing item below the object.
struct MeasuredHouse {
    core::Project project;
    core::StructNode* object;
    core::StructNode* board;
    reports::ProtocolRun run;

    MeasuredHouse() {
        project.filePath = "/tmp/Mehrfamilienhaus.QTL";
        object = add(project.tree.top(), kind::Object, "Haus Müller");
        board = add(*object, kind::Block, "HV1");
        add(*board, kind::Fuse, "Küche", {"F;55;2;2;500;1.0M;0.38M;509;"});
        add(*board, kind::Fuse, "Bad", {"F;55;2;0;500;1.0M;1.2G;512;"});
        // Trip time 23.1 ms at the rated residual current.
        core::StructNode* rcd = add(*board, kind::Rcd, "FI 1", {"F;54;1;0;30m;#S316#S310;x1;50;23.1m;3.2;"});
        rcd->data().mutableSettings().RcdType = "A";
        add(*object, kind::Earthing, "Erder", {"F;57;0;0;;10;7.90;"});
        const reports::FillContext fill{&project.instrument, nullptr, nullptr};
        run = reports::createProtocol(project, object, fill, protocolDrawingCounter(), nullptr);
        *reports::boxText(object->data().de(), 1, 7) = "Max Prüfer";
        *reports::boxText(object->data().de(), 1, 6) = "Wohnanlage Größenweg 5";
    }
};

TEST(ProtocolPaper, ValuesInTheColumnsUnitFailedOnesMarked) {
    GermanCatalogue german;
    MeasuredHouse house;
    ASSERT_EQ(house.run.outcome, reports::ProtocolOutcome::Ready);
    kor::testing::TempDir dir;
    const fs::path pdf = dir / "house.pdf";
    ASSERT_TRUE(writeProtocolPdf(pdf, ProtocolPainter(loadLayout(), {}), house.run.pages,
                                 protocolPdfInfo(house.project, *house.object), nullptr));
    const std::string one = pageText(pdf, 1);
    const std::string two = pageText(pdf, 2);
    EXPECT_NE(one.find("7,90"), std::string::npos) << one;  // Erdungswiderstand
    EXPECT_NE(two.find("0,38 !"), std::string::npos) << two;  // failed, marked
    EXPECT_NE(two.find("1200"), std::string::npos);            // 1.2 GΩ under MΩ
    EXPECT_EQ(two.find("1.2k"), std::string::npos);
    EXPECT_EQ(two.find("1,2k"), std::string::npos);
    EXPECT_NE(two.find("23,1"), std::string::npos);            // ms, not "23.1m"
    EXPECT_EQ(two.find("23.1m"), std::string::npos);
    EXPECT_NE(two.find("500"), std::string::npos);             // U Prüf
    EXPECT_NE(two.find("bestanden"), std::string::npos);       // the mark is explained
    EXPECT_EQ(two.find("1,2 !"), std::string::npos);

    // The document names itself: title with project and object, the tester, the installation.
    const std::string info = runCommand("pdfinfo " + shellQuoted(pdf.string())).out;
    EXPECT_NE(info.find("Prüfprotokoll \u2013 Mehrfamilienhaus \u2013 Haus Müller"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Max Prüfer"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         Wohnanlage Größenweg 5"), std::string::npos) << info;
    EXPECT_EQ(runCommand("qpdf --check " + shellQuoted(pdf.string()) + " >/dev/null 2>&1; echo $?").out, "0\n");
}

// Sheet 4 numbers its page once ("n/m" of the protocol), not the drawing's pages again.
TEST(ProtocolPaper, SheetFourHasOnePageNumber) {
    GermanCatalogue german;
    MeasuredHouse house;
    kor::testing::TempDir dir;
    const fs::path pdf = dir / "house.pdf";
    ASSERT_TRUE(writeProtocolPdf(pdf, ProtocolPainter(loadLayout(), {}), house.run.pages, {}, nullptr));
    const std::string four = pageText(pdf, house.run.pages.pageCount());
    EXPECT_NE(four.find("4/4"), std::string::npos) << four;
    EXPECT_EQ(four.find(text::Text("qrlPage_12")), std::string::npos) << four;
}

// The light report's path line keeps the circuit's name when the path is wider than the page.
TEST(ProtocolPaper, LightReportNamesTheCircuitOfEveryRow) {
    core::Project project;
    core::StructNode* object = add(project.tree.top(), kind::Object, "Mehrfamilienhaus Müller-Lüdenscheidt, Größenweg 5");
    core::StructNode* board = add(*object, kind::Block, "Hauptverteilung HV1 im Keller neben dem Hausanschlussraum");
    core::StructNode* rcd = add(*board, kind::Rcd, "FI 1 40A/30mA Typ A für Küche und Bad im Erdgeschoss links");
    for (int c = 1; c <= 3; ++c) {
        core::StructNode* fuse = add(*rcd, kind::Fuse, "Stromkreis F" + std::to_string(c));
        core::TStructItemData m;
        m.Type = kind::Measurement;
        m.Name = "M";
        m.ResText = {"X#PR#L1Zs: 0.4"};
        fuse->addChild(std::move(m));
    }
    LightReport report(reports::CollectLightReport(project, results::Detail::Full, ""));
    kor::testing::TempDir dir;
    const fs::path pdf = dir / "report.pdf";
    ASSERT_TRUE(WritePdf(QString::fromStdString(pdf.string()), report));
    const std::string text = pageText(pdf, 1);
    for (int c = 1; c <= 3; ++c) EXPECT_NE(text.find("Stromkreis F" + std::to_string(c)), std::string::npos) << text;
    EXPECT_NE(text.find("\u2026 /"), std::string::npos) << text;
}

// A blank sheet can be filled in by hand: every editable box without a frame has a line to
// write on.
TEST(ProtocolPaper, BlankBoxesHaveALineToWriteOn) {
    MeasuredHouse house;
    const reports::ProtocolLayout layout = loadLayout();
    ProtocolPaintOptions options;
    options.margins = {0, 0, 0, 0};
    const ProtocolPainter painter(layout, options);
    constexpr double kDotsPerMm = 4;
    QImage image(static_cast<int>(kA4Short * kDotsPerMm), static_cast<int>(kA4Long * kDotsPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        painter.paintPage(p, house.run.pages, 1, kDotsPerMm);
    }
    int boxes = 0;
    for (const auto& e : layout.sheet(1).elements) {
        if (e.kind != reports::ElementKind::Box || e.framed) continue;
        ++boxes;
        const int x = static_cast<int>((e.x + e.width / 2) * kDotsPerMm);
        const int y = static_cast<int>((e.y + e.height) * kDotsPerMm);
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy) darkest = std::min(darkest, qGray(image.pixel(x, y + dy)));
        EXPECT_LT(darkest, 230) << e.name;
    }
    EXPECT_GT(boxes, 20);
}

// The date of a report follows the program's language, not the system's locale.
TEST(ProtocolPaper, ReportDateInTheProgramsLanguage) {
    GermanCatalogue german;
    EXPECT_EQ(formatReportDate(QDate(2026, 12, 14)), "14.12.2026");
}

// The outermost items of a structure print hang on nothing: no line above the first picture.
TEST(ProtocolPaper, NoConnectorAboveTheFirstItem) {
    core::StructTree tree;
    add(tree.top(), kind::Object, "Haus");
    const StructurePrint print(tree.top(), false, "Haus");
    const StructureMetrics m = measureStructure();
    QImage image(m.pageWidth / 10, m.pageHeight / 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        print.paintPicture(p, 0, QRectF(0, 0, image.width(), image.height()));
    }
    // Left of the first picture, from the top of the detail band down to the first row: white.
    const double scale = static_cast<double>(image.width()) / m.pageWidth;
    const int top = static_cast<int>((m.title + m.pageHeader) * scale) + 1;
    const int bottom = static_cast<int>((m.title + m.pageHeader + m.rowHeight * 1.5) * scale);
    const int right = static_cast<int>(m.indent * scale);
    int dark = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < right; ++x) dark += qGray(image.pixel(x, y)) < 128;
    }
    EXPECT_EQ(dark, 0);
}

}  // namespace
}  // namespace kor::print
