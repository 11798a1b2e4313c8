// kor-cli report and structure: PDFs without a display, checked with pdftotext for the texts
// that must be on the pages; the counting pass as JSON; an unwritable output leaves nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_run.h"
#include "common/temp_dir.h"
#include "core/item_kind.h"
#include "core/project_writer.h"

namespace {

namespace fs = std::filesystem;
namespace kind = kor::core::kind;

// KOR_TEST_DATA_DIR comes from the build; this stored project is used wherever no generated one is
// needed.
const fs::path kFixture = fs::path(KOR_TEST_DATA_DIR) / "projects" / "roundtrip.QTL";

// Runs a command without a display; returns its exit code and standard output.
int run(const std::string& command, std::string* out = nullptr) {
    // Unsetting DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM makes the CLI produce its PDFs with
    // no display to fall back on.
    const kor::testing::CliRun result = kor::testing::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + command);
    if (out) *out = result.out;
    return result.exitCode;
}

// Builds the command line only, with the binary's path single-quoted; run() executes it.
std::string korCli(const std::string& args) { return "'" + (fs::path(KOR_BIN_DIR) / "kor-cli").string() + "' " + args; }
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string pdfText(const fs::path& pdf) {
    std::string text;
    // -layout keeps columns side by side, so row numbers and labels can be found as they stand on
    // the page.
    run("pdftotext -layout " + quoted(pdf) + " -", &text);
    return text;
}

int pdfPages(const fs::path& pdf) {
    std::string info;
    run("pdfinfo " + quoted(pdf), &info);
    const auto pos = info.find("Pages:");
    // Gives -1 when pdfinfo printed no page line, e.g. for a missing file; stoi skips the spaces
    // after the six characters of "Pages:".
    return pos == std::string::npos ? -1 : std::stoi(info.substr(pos + 6));
}

// n measurements with a voltage record below one fuse of one block.
fs::path generatedProject(const fs::path& file, int measurements) {
    kor::core::Project p;
    int id = 0;
    // IDs are handed out from 1 in the order of adding: House 1, Board 2, F1 3, measurements from
    // 4 on; the --item 2 call below relies on this.
    auto add = [&id](kor::core::StructNode& parent, int32_t type, std::string name) {
        kor::core::TStructItemData d;
        d.ID = ++id;
        d.Type = type;
        d.Name = std::move(name);
        return parent.addChild(std::move(d));
    };
    auto* fuse = add(*add(*add(p.tree.top(), kind::Object, "House"), kind::Block, "Board"), kind::Fuse, "F1");
    for (int i = 0; i < measurements; ++i) {
        auto* m = add(*fuse, kind::Measurement, "M");
        m->data().ResText = {"X#PNN;Messung;", "X#PD12.05.09  14:35"};
        m->data().FP_String = {"F;51;0;0;1;0;230;229;-;50.0;"};
    }
    // idCounter takes the highest ID handed out.
    p.idCounter = id;
    p.header.Operator1 = "Elektro Test";
    EXPECT_TRUE(kor::core::writeProject(p, file));
    return file;
}

class ReportCli : public ::testing::Test {
protected:
    kor::testing::TempDir dir_;
};

TEST_F(ReportCli, LightReportOfAProjectCarriesItsHeaderRowsCommentsAndPageNumbers) {
    const fs::path pdf = dir_ / "report.pdf";
    std::string out;
    ASSERT_EQ(run("KOR_LANGUAGE=DEUTSCH " + korCli("report " + quoted(kFixture) + " --pdf " + quoted(pdf)), &out), 0);
    const std::string text = pdfText(pdf);
    for (const char* expected : {"Elektro Meier", "Wohnhaus", "Prüfbericht", "Prüfer:", "Prüfort:", "123456",
                                 "QT 213", "Seite:", "Bemerkungen:", "Nr.", "Ergebnisse"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    // The CLI's standard output states the page count, checked against pdfinfo's.
    EXPECT_NE(out.find(std::to_string(pdfPages(pdf))), std::string::npos);
}

TEST_F(ReportCli, ThousandRowsAreNumberedToTheEndAtEveryDetail) {
    const fs::path project = generatedProject(dir_ / "big.QTL", 1000);
    const fs::path full = dir_ / "full.pdf";
    const fs::path low = dir_ / "low.pdf";
    ASSERT_EQ(run(korCli("report " + quoted(project) + " --pdf " + quoted(full))), 0);
    ASSERT_EQ(run(korCli("report " + quoted(project) + " --pdf " + quoted(low) + " --detail low")), 0);
    const std::string text = pdfText(low);
    // Even at low detail the rows are numbered to the end: 999 and 1000 both appear.
    EXPECT_NE(text.find("1000"), std::string::npos);
    EXPECT_NE(text.find("999"), std::string::npos);
    // For the same 1000 rows, full detail needs more pages than low detail, and low detail still
    // more than one.
    EXPECT_GT(pdfPages(full), pdfPages(low));
    EXPECT_GT(pdfPages(low), 1);
}

TEST_F(ReportCli, StructurePrintAndItsCount) {
    const fs::path project = generatedProject(dir_ / "tree.QTL", 200);
    const fs::path pdf = dir_ / "tree.pdf";
    ASSERT_EQ(run(korCli("structure " + quoted(project) + " --pdf " + quoted(pdf))), 0);
    std::string json;
    // --count prints JSON and writes no PDF; its page count and one first row number per page must
    // agree with the printed structure.
    ASSERT_EQ(run(korCli("structure " + quoted(project) + " --count"), &json), 0);
    const auto count = nlohmann::json::parse(json);
    EXPECT_EQ(count["pages"].get<int>(), pdfPages(pdf));
    EXPECT_EQ(count["firstRows"].size(), count["pages"].get<size_t>());
    EXPECT_EQ(count["firstRows"][0].get<int>(), 1);
    const std::string text = pdfText(pdf);
    for (const char* expected : {"House", "Board", "F1", "tree.QTL"}) EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // The part of one item: the block (ID 2) with its fuse and measurements.
    ASSERT_EQ(run(korCli("structure " + quoted(project) + " --count --item 2"), &json), 0);
    EXPECT_EQ(nlohmann::json::parse(json)["firstRows"][0].get<int>(), 1);
    // An item ID absent from the project is a usage error.
    EXPECT_EQ(run(korCli("structure " + quoted(project) + " --count --item 999")), 1);
}

TEST_F(ReportCli, UnwritableOutputExitsTwoAndLeavesNoFile) {
    const fs::path missing = dir_ / "no" / "such" / "folder" / "r.pdf";
    EXPECT_EQ(run(korCli("report " + quoted(kFixture) + " --pdf " + quoted(missing))), 2);
    // A directory in place of the output file makes the write fail with exit 2; the directory
    // stays empty and the temp folder holds only it, so neither failed run left a file.
    fs::create_directory(dir_ / "taken.pdf");
    EXPECT_EQ(run(korCli("structure " + quoted(kFixture) + " --pdf " + quoted(dir_ / "taken.pdf"))), 2);
    EXPECT_TRUE(fs::is_empty(dir_ / "taken.pdf"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(ReportCli, WrongArgumentsAreUsageErrors) {
    // Exit 1 for usage: no --pdf, an unknown detail level, or --count together with --pdf; a
    // missing project gives exit 2.
    EXPECT_EQ(run(korCli("report " + quoted(kFixture))), 1);
    EXPECT_EQ(run(korCli("report " + quoted(kFixture) + " --pdf x.pdf --detail none")), 1);
    EXPECT_EQ(run(korCli("structure " + quoted(kFixture))), 1);
    EXPECT_EQ(run(korCli("structure " + quoted(kFixture) + " --count --pdf x.pdf")), 1);
    EXPECT_EQ(run(korCli("report " + quoted(dir_ / "missing.QTL") + " --pdf " + quoted(dir_ / "x.pdf"))), 2);
}

}  // namespace
