// The printing side with real fonts: the structure print's counting pass equals the pages it
// draws (for the print and for sheet 4 of the inspection protocol), the light report's "No."
// column fits its largest number, long header values and comments stay on the paper, and a
// PDF that cannot be written leaves nothing behind.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPrinter>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "common/temp_dir.h"
#include "core/item_kind.h"
#include "print_test_support.h"
#include "printing/cell_renderer.h"
#include "printing/light_report_print.h"
#include "printing/print_device.h"
#include "printing/protocol_painter.h"
#include "printing/result_fonts.h"
#include "printing/structure_print.h"
#include "reports/light_report.h"
#include "reports/protocol_layout.h"
#include "reports/protocol_pages.h"
#include "results/table_test_support.h"

namespace kor::print {
namespace {

namespace fs = std::filesystem;
using results::testing::addItem;
using results::testing::addMeasurement;
namespace kind = core::kind;

[[maybe_unused]] ::testing::Environment* const kGui =
    ::testing::AddGlobalTestEnvironment(new kor::testing::GuiEnvironment);

class Printing : public ::testing::Test {
protected:
    kor::testing::TempDir dir_;
};

core::Project manyMeasurements(int n) {
    core::Project p;
    auto* fuse = addItem(*addItem(*addItem(p.tree.top(), kind::Object, "House"), kind::Block, "Board"), kind::Fuse, "F1");
    for (int i = 0; i < n; ++i) addMeasurement(*fuse, "M", {"X#PR#L1Voltage#Cb#AR#K023", "X#PR#L2Uln: 230V"}, 0);
    return p;
}

TEST_F(Printing, StructureCountingPassEqualsTheDrawnPages) {
    core::StructTree tree;
    auto* object = addItem(tree.top(), kind::Object, "House");
    for (int b = 0; b < 6; ++b) {
        auto* block = addItem(*object, kind::Block, "Board " + std::to_string(b));
        for (int f = 0; f < 25; ++f) addItem(*block, kind::Fuse, "F" + std::to_string(f));
    }
    const StructureCount count = countStructurePages(tree.top(), false);
    StructurePrint print(tree.top(), false, "House");
    EXPECT_GT(count.pages, 2);
    EXPECT_EQ(print.pageCount(), count.pages);
    ASSERT_EQ(count.firstRows.size(), static_cast<size_t>(count.pages));
    EXPECT_EQ(count.firstRows.front(), 1);
    ASSERT_TRUE(WritePdf(QString::fromStdString((dir_ / "tree.pdf").string()), print));
    EXPECT_GT(fs::file_size(dir_ / "tree.pdf"), 0u);
}

std::string pdfPageText(const fs::path& pdf, int page) {
    const std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
    return kor::testing::runCommand("pdftotext" + pages + kor::testing::shellQuoted(pdf.string()) + " -").out;
}

// Sheet 4 is counted by the structure print's own counting pass and shows its pages: as many
// sheets as the structure print of the object has pages, each with that page's items.
TEST_F(Printing, ProtocolSheetFourShowsThePagesOfTheStructurePrint) {
    core::StructTree tree;
    auto* object = addItem(tree.top(), kind::Object, "House");
    for (int b = 0; b < 4; ++b) {
        auto* block = addItem(*object, kind::Block, "Board " + std::to_string(b));
        for (int f = 0; f < 30; ++f) {
            auto* fuse = addItem(*block, kind::Fuse, "Circuit " + std::to_string(b) + "-" + std::to_string(f));
            addMeasurement(*fuse, "Loop " + std::to_string(b) + "-" + std::to_string(f), {"X#PR#L1Zs: 0.4"});
        }
    }
    const StructurePrint drawing(*object, true, "House", StructureVariant::Protocol);
    ASSERT_GT(drawing.pageCount(), 2);
    const auto list = reports::buildPageList(tree, *object, reports::PageListMode::Create, protocolDrawingCounter());
    std::vector<const reports::TPageData_DE*> sheetFour;
    for (const auto& page : list.pages) {
        if (page.sheet == 3) sheetFour.push_back(&page);
    }
    ASSERT_EQ(sheetFour.size(), static_cast<size_t>(drawing.pageCount()));
    for (size_t k = 0; k < sheetFour.size(); ++k) {
        EXPECT_EQ(sheetFour[k]->drawingPage, static_cast<int>(k) + 1);
        EXPECT_EQ(sheetFour[k]->drawingFirstRow, drawing.layout().pages[k].firstTreeRow);
    }

    reports::ProtocolLayout layout;
    ASSERT_TRUE(reports::loadProtocolLayout(KOR_BUILD_DATA_DIR, layout, nullptr));
    const ProtocolPainter painter(layout, {});
    const fs::path pdf = dir_ / "protocol.pdf";
    ASSERT_TRUE(writeProtocolPdf(pdf, painter, list, {}, nullptr));
    for (size_t k = 0; k < sheetFour.size(); ++k) {
        const std::string text = pdfPageText(pdf, sheetFour[k]->position);
        // Every item new on this drawing page is on its sheet, no item of the next page is.
        for (const auto& row : drawing.layout().pages[k].rows) {
            if (row.continuation) continue;
            EXPECT_NE(text.find(row.node->data().Name), std::string::npos) << row.node->data().Name;
        }
        if (k + 1 < sheetFour.size()) {
            const std::string& next = drawing.layout().pages[k + 1].rows.back().node->data().Name;
            EXPECT_EQ(text.find(next), std::string::npos) << next;
        }
    }
}

TEST_F(Printing, StructureMetricsFollowTheLetterHeight) {
    const StructureMetrics m = measureStructure();
    EXPECT_GT(m.rowHeight, 0);
    EXPECT_EQ(m.indent, static_cast<int>(std::lround(1.5 * m.rowHeight)));
    EXPECT_EQ(m.detail, m.pageHeight - m.title - m.pageHeader - m.pageFooter);
    // A4 less 20 mm at 1200 dots per inch, within the rounding of sizes to whole points.
    EXPECT_NEAR(m.pageHeight, (842.0 / 72 - 20 / 25.4) * 1200, 1200 / 72);
}

TEST_F(Printing, TopNodeOnlyAndTenLevelsPrint) {
    core::StructTree empty;
    EXPECT_EQ(countStructurePages(empty.top(), false).pages, 1);
    core::StructTree deep;
    core::StructNode* node = &deep.top();
    for (int level = 1; level <= 10; ++level) node = addItem(*node, kind::Room, "Level " + std::to_string(level));
    StructurePrint print(deep.top(), false, "Deep");
    EXPECT_EQ(print.pageCount(), 1);
    EXPECT_TRUE(WritePdf(QString::fromStdString((dir_ / "deep.pdf").string()), print));
}

TEST_F(Printing, NumberColumnFitsTheLargestRowNumber) {
    const core::Project p = manyMeasurements(1000);
    LightReport report(reports::CollectLightReport(p, results::Detail::Full, ""));
    const auto printer = makeMeasuringPrinter(kLightReportMarginsMm);
    const CellRenderer renderer(printer.get());
    const QFontMetrics table(tableFont(), printer.get());
    // The number cell writes from a quarter line in and keeps two dots free at its right.
    EXPECT_GE(report.numberColumnWidth(), renderer.lineHeight() / 4 + table.horizontalAdvance(QStringLiteral("1000")) + 2);
    LightReport one(reports::CollectLightReport(manyMeasurements(1), results::Detail::Full, ""));
    EXPECT_LT(one.numberColumnWidth(), report.numberColumnWidth() + 1);
    EXPECT_GT(report.pageCount(), 10);
}

struct PdfWord {
    double xMin, yMin, xMax;
    std::string text;
};

// The words of a page with their boxes in points, as pdftotext -bbox finds them.
std::vector<PdfWord> pdfWords(const fs::path& pdf, int page, double& pageWidth) {
    const std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page) + " ";
    const std::string html =
        kor::testing::runCommand("pdftotext -bbox" + pages + kor::testing::shellQuoted(pdf.string()) + " -").out;
    std::smatch m;
    pageWidth = std::regex_search(html, m, std::regex(R"re(<page width="([0-9.]+)")re")) ? std::stod(m[1]) : 0;
    std::vector<PdfWord> words;
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
    }
    return words;
}

// Header values longer than their columns keep to them (set smaller, then cut with "…"), a
// comment line wider than the page goes on in further lines, and more comments than a page
// holds go on over the next pages: nothing runs off the paper or over its neighbour, and every
// word of the comments is printed once, in order.
TEST_F(Printing, LongHeaderValuesKeepToTheirColumnsAndLongCommentsWrap) {
    core::Project p = manyMeasurements(2);
    p.header.Operator1 = "Elektro Brandl GmbH und Co. KG Meisterbetrieb für Elektrotechnik und Photovoltaik";
    p.header.Operator2 = "Lindenstraße 12, 80331 München, Telefon 089 1234567-0, Telefax 089 1234567-99";
    p.header.TestSite1 = "Baustelle Einfamilienhaus Huber, Am Sonnenhang 17a, 82031 Grünwald-Geiselgasteig";
    p.instrument.FirmwareData = "15.01.2024 (c) Halvor Messtechnik GmbH Werk Süd";
    p.instrument.SerialNumber = "21319047-2024-Werksnummer-Halvor-Messtechnik";
    std::string comment = "Die";
    for (int i = 1; i <= 60; ++i) comment += " Wort" + std::to_string(i);
    p.comments = {comment, "Zweite Zeile."};
    // More comment lines than a page holds go on over the next pages.
    for (int i = 1; i <= 120; ++i) p.comments.push_back("Bemerkung " + std::to_string(i));
    LightReport report(reports::CollectLightReport(p, results::Detail::Full, "14.12.2026"));
    const fs::path pdf = dir_ / "long.pdf";
    ASSERT_TRUE(WritePdf(QString::fromStdString(pdf.string()), report));

    double pageWidth = 0;
    std::vector<PdfWord> all;
    for (int page = 1; page <= report.pageCount(); ++page) {
        for (PdfWord& w : pdfWords(pdf, page, pageWidth)) {
            EXPECT_LE(w.xMax, pageWidth - 20) << w.text;
            all.push_back(std::move(w));
        }
    }
    ASSERT_GT(pageWidth, 500);
    // The comment words in print order (the page headers and footers between them left out).
    std::string comments;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& w = all[i].text;
        const bool number = i > 0 && all[i - 1].text == "Bemerkung" && !w.empty() && w.find_first_not_of("0123456789") == std::string::npos;
        if (w == "Die" || w.starts_with("Wort") || w == "Zweite" || w == "Zeile." || w == "Bemerkung" || number) {
            comments += (comments.empty() ? "" : " ") + w;
        }
    }
    std::string expected = comment + " Zweite Zeile.";
    for (int i = 1; i <= 120; ++i) expected += " Bemerkung " + std::to_string(i);
    EXPECT_EQ(comments, expected);

    const std::vector<PdfWord> first = pdfWords(pdf, 1, pageWidth);
    const auto site = std::find_if(first.begin(), first.end(), [](const PdfWord& w) { return w.text == "Baustelle"; });
    ASSERT_NE(site, first.end());
    const auto serial = std::find_if(first.begin(), first.end(), [](const PdfWord& w) { return w.text.starts_with("2131"); });
    ASSERT_NE(serial, first.end());
    const auto date = std::find_if(first.begin(), first.end(), [](const PdfWord& w) { return w.text == "14.12.2026"; });
    ASSERT_NE(date, first.end());
    for (const PdfWord& w : first) {
        EXPECT_LE(w.xMax, pageWidth - 20) << w.text;
        // Operator 1 ends before the test site begins on its line, the serial number before the date.
        if (std::abs(w.yMin - site->yMin) < 1 && w.xMin < site->xMin) {
            EXPECT_LT(w.xMax, site->xMin) << w.text;
        }
        if (std::abs(w.yMin - date->yMin) < 1 && w.xMin >= serial->xMin && w.xMin < date->xMin) {
            EXPECT_LT(w.xMax, date->xMin) << w.text;
        }
    }
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const PdfWord& w) { return w.text.ends_with("…"); }));
}

// Names longer than their room in the structure print (a file can carry any length) end in a
// visible "…" before the verdict of their row and before the page's edge.
TEST_F(Printing, LongNamesInTheStructurePrintEndBeforeTheVerdictAndTheEdge) {
    core::StructTree tree;
    std::string board;
    for (int i = 0; i < 8; ++i) board += "Hauptverteilung";
    auto* object = addItem(tree.top(), kind::Object, "House");
    auto* block = addItem(*object, kind::Block, board);
    auto* fuse = addItem(*block, kind::Fuse, "Sicherung" + board);
    fuse->data().Status = 1;  // a verdict note at three quarters of the width
    StructurePrint print(tree.top(), false, "House");
    const fs::path pdf = dir_ / "names.pdf";
    ASSERT_TRUE(WritePdf(QString::fromStdString(pdf.string()), print));

    double pageWidth = 0;
    std::vector<PdfWord> words = pdfWords(pdf, 1, pageWidth);
    ASSERT_GT(pageWidth, 500);
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::abs(a.yMin - b.yMin) < 1 ? a.xMin < b.xMin : a.yMin < b.yMin;
    });
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_LE(words[i].xMax, pageWidth - 20) << words[i].text;
        if (i + 1 < words.size() && std::abs(words[i].yMin - words[i + 1].yMin) < 1) {
            EXPECT_LE(words[i].xMax, words[i + 1].xMin) << words[i].text << " | " << words[i + 1].text;
        }
    }
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text.ends_with("…"); }), 2);
}

TEST_F(Printing, UnwritablePdfLeavesNothingBehind) {
    const core::Project p = manyMeasurements(3);
    LightReport report(reports::CollectLightReport(p, results::Detail::Full, ""));
    QString error;
    EXPECT_FALSE(WritePdf(QString::fromStdString((dir_ / "missing" / "r.pdf").string()), report, &error));
    EXPECT_FALSE(error.isEmpty());
    // A folder of that name cannot become a file (and the tests may run as root, whom folder
    // permissions do not stop).
    fs::create_directory(dir_ / "taken.pdf");
    EXPECT_FALSE(WritePdf(QString::fromStdString((dir_ / "taken.pdf").string()), report, &error));
    EXPECT_TRUE(fs::is_empty(dir_ / "taken.pdf"));
    fs::remove(dir_ / "taken.pdf");
    // An existing file is replaced whole.
    const fs::path target = dir_ / "r.pdf";
    { std::ofstream(target) << "old"; }
    EXPECT_TRUE(WritePdf(QString::fromStdString(target.string()), report, &error));
    EXPECT_GT(fs::file_size(target), 3u);
    // Nothing but the PDF: no temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);

    // A full disk (here a file size limit) loses the printer's writes without a word from Qt:
    // the PDF is refused with the system's reason, in the user's language, and the file there
    // stays as it was.
    const kor::testing::GermanCatalogue german;
    const std::string before = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool written = WritePdf(QString::fromStdString(target.string()), report, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(error.toStdString().find(std::strerror(EFBIG)), std::string::npos) << error.toStdString();
    EXPECT_NE(error.toStdString().find(target.string() + " konnte nicht"), std::string::npos) << error.toStdString();
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kor::print
