// kor-cli protocol and verify: the inspection protocol as JSON and as PDF, its completion and
// the check of its seal, as a user would run them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"
#include "cli_tree.h"
#include "common/temp_dir.h"
#include "core/item_kind.h"
#include "core/project.h"
#include "core/project_reader.h"
#include "core/project_writer.h"
#include "reports/protocol_data.h"
#include "reports/protocol_edit.h"

namespace {

using kor::testing::CliRun;
using kor::testing::korCli;
using kor::testing::runCommand;
using kor::testing::shellQuoted;
namespace kind = kor::core::kind;

using kor::testing::addItem;

// A house with one board, two circuits and a second, never created object.
std::filesystem::path writeHouse(const kor::testing::TempDir& dir, bool typed) {
    // Model name and serial number go into the project's instrument data, so the JSON checks below
    // can find them among sheet 1's texts as boxes 11 and 12.
    kor::core::Project project;
    project.instrument.ModelName = "QT 213";
    project.instrument.SerialNumber = "21130042";
    // Each record string given to addItem ends up in a child of the new item (the change test
    // reaches the Küche record as child(0)), and the tests address the house as object 1 and the
    // garage, added last, as object 8.
    auto* house = addItem(project.tree.top(), kind::Object, "Haus Müller");
    // The board carries a record of its own; it becomes circuit row 0, which the printed table
    // leaves unnumbered.
    auto* board = addItem(*house, kind::Block, "UV Keller", {"F;52;0;0;B;16;0.4;230;0.52;442;1.2%;"});
    addItem(*board, kind::Fuse, "Küche", {"F;53;1;0;B;16;0.4;80;0.81;0.28k;"});
    addItem(*board, kind::Rcd, "FI Bad", {"F;54;1;0;30m;#S316#S310;x1;50;24.5m;3.2;"});
    addItem(project.tree.top(), kind::Object, "Garage");
    if (typed) {
        // A protocol created before: typed values on sheets 1 to 3.
        house->data().Created.DE = true;
        house->data().ShowIndex.DE = 1;
        *kor::reports::boxText(house->data().de(), 1, 6) = "Einfamilienhaus";
        board->data().Created.DE = true;
        board->data().ShowIndex.DE = 2;
        auto& b = board->data().de();
        *kor::reports::boxText(b, 2, 5) = "UV Keller";
        // Row 0 belongs to the board itself, so the fuse's typed columns go into row 1, and resize
        // makes room for it.
        b.Page2Rows.resize(2);
        kor::reports::circuitColumn(b.Page2Rows[1], 1) = "Küche Steckdosen";
        kor::reports::circuitColumn(b.Page2Rows[1], 2) = "NYM-J";
        *kor::reports::boxText(b, 3, 6) = "Z-998877";
        // This header number is written through setBoxText with the tree, unlike the boxes above;
        // the PDF test expects it on sheet 2 as well as sheet 1.
        kor::reports::setBoxText(project.tree, *house, 1, 1, "K-4711");
    }
    const auto file = dir / "house.QTL";
    // EXPECT and not ASSERT, since gtest's ASSERT needs a void function; a failed write still
    // fails the calling test.
    EXPECT_TRUE(kor::core::writeProject(project, file));
    return file;
}

TEST(KorCliProtocol, JsonOfAFreshProtocol) {
    kor::testing::TempDir dir;
    const auto file = writeHouse(dir, false);
    // Without --object the protocol is built for object 1, the house, as json["object"] confirms.
    const CliRun run = korCli("protocol --json " + shellQuoted(file.string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["object"], 1);
    ASSERT_EQ(json["pages"].size(), 4u);
    // Each page entry names its sheet, the item it shows, a continuation index and a drawing-page
    // number; sheet 1 belongs to the house itself.
    EXPECT_EQ(json["pages"][0], (nlohmann::json{{"sheet", 1}, {"item", 1}, {"continuation", 0}, {"drawingPage", 0}}));
    EXPECT_EQ(json["pages"][1]["sheet"], 2);
    EXPECT_EQ(json["pages"][1]["item"], 2);
    // Four pages for one board: sheet 1 for the house, sheet 2 for the board, pages[2] unchecked,
    // and sheet 4 as drawing page 1.
    EXPECT_EQ(json["pages"][3]["sheet"], 4);
    EXPECT_EQ(json["pages"][3]["drawingPage"], 1);
    ASSERT_EQ(json["boards"].size(), 1u);
    const auto& board = json["boards"][0];
    EXPECT_EQ(board["name"], "UV Keller");
    ASSERT_EQ(board["circuits"].size(), 3u);
    // Each circuit row holds 20 columns; column 1 is the item's name and column 11 joins two
    // record fields with " / ", here 0.81 and 0.28k from the Küche record.
    EXPECT_EQ(board["circuits"][1].size(), 20u);
    EXPECT_EQ(board["circuits"][1][1], "Küche");
    EXPECT_EQ(board["circuits"][1][11], "0.81 / 0.28k");
    // Column 16 of the RCD row keeps the record's 24.5m exactly as stored.
    EXPECT_EQ(board["circuits"][2][16], "24.5m");
    // Beside the stored texts, the printed ones: numbers in the column's unit, the board's row
    // unnumbered and its circuits from 1.
    ASSERT_EQ(board["printed"].size(), 3u);
    EXPECT_EQ(board["printed"][0][0], "");
    EXPECT_EQ(board["printed"][1][0], "1");
    // The printed form uses a decimal comma and scales to the column's unit: 0.28k becomes 280
    // while 0.81 stays, giving "0,81 / 280".
    EXPECT_EQ(board["printed"][1][11], "0,81 / 280");
    EXPECT_EQ(board["printed"][2][16], "24,5");
    EXPECT_EQ(board["circuits"][0][12], "0.52 / 442 / ");  // no voltage drop measured
    // The stored text keeps an empty last part after its separator; the printed one drops both.
    EXPECT_EQ(board["printed"][0][12], "0,52 / 442");
    // texts is keyed by sheet, then box, both as strings: sheet 1's boxes 11 and 12 hold the
    // instrument data, sheet 2's box 34 the board's name.
    EXPECT_EQ(json["texts"]["1"]["11"], "QT 213");
    EXPECT_EQ(json["texts"]["1"]["12"], "21130042");
    EXPECT_EQ(json["texts"]["2"]["34"], "UV Keller");

    // The garage, picked by its ID, has no board, so only sheet 1 and the drawing page remain.
    const CliRun garage = korCli("protocol --json --object 8 " + shellQuoted(file.string()));
    ASSERT_EQ(garage.exitCode, 0) << garage.err;
    EXPECT_EQ(nlohmann::json::parse(garage.out)["pages"].size(), 2u);  // sheet 1 and the drawing
}

// The page list holds 500 pages; a larger protocol is cut, and the user is told how much.
TEST(KorCliProtocol, ProtocolBeyondFiveHundredPagesSaysWhatIsLeftOut) {
    kor::testing::TempDir dir;
    kor::core::Project project;
    auto* house = addItem(project.tree.top(), kind::Object, "Wohnanlage");
    // Three hundred boards without records under one object push the protocol past the 500-page
    // limit.
    for (int b = 0; b < 300; ++b) addItem(*house, kind::Block, "UV " + std::to_string(b));
    const auto file = dir / "large.QTL";
    ASSERT_TRUE(kor::core::writeProject(project, file));
    const CliRun run = korCli("protocol --json " + shellQuoted(file.string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["pages"].size(), 500u);
    EXPECT_NE(run.err.find("500"), std::string::npos) << run.err;
    // After the first "500" in stderr a nonzero digit must follow somewhere, i.e. a count of what
    // was cut.
    const auto leftOut = run.err.substr(run.err.find("500") + 3);
    EXPECT_NE(leftOut.find_first_of("123456789"), std::string::npos) << run.err;
}

TEST(KorCliProtocol, StoredProtocolIsKeptUnlessRecreated) {
    kor::testing::TempDir dir;
    const auto file = writeHouse(dir, true);
    // Without --recreate the stored sheets are read back, so the typed header number and cable
    // type survive.
    const auto kept = nlohmann::json::parse(korCli("protocol --json " + shellQuoted(file.string())).out);
    EXPECT_EQ(kept["texts"]["1"]["1"], "K-4711");
    EXPECT_EQ(kept["boards"][0]["circuits"][1][2], "NYM-J");
    // --recreate ignores the stored protocol and builds it from the tree again, leaving every
    // typed box empty.
    const auto fresh = nlohmann::json::parse(korCli("protocol --json --recreate " + shellQuoted(file.string())).out);
    EXPECT_EQ(fresh["texts"]["1"]["1"], "");
    EXPECT_EQ(fresh["boards"][0]["circuits"][1][2], "");
}

TEST(KorCliProtocol, PdfHoldsTheTypedValuesOnTheirSheets) {
    kor::testing::TempDir dir;
    const auto file = writeHouse(dir, true);
    const auto pdf = dir / "protocol.pdf";
    const auto saved = dir / "saved.QTL";
    // One call writes the PDF and, through -o, a copy of the project holding the protocol, which
    // is read back below.
    const CliRun run = korCli("protocol " + shellQuoted(file.string()) + " --pdf " + shellQuoted(pdf.string()) + " -o " +
                              shellQuoted(saved.string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // pdfinfo with -f and -l lists each page's size in points; 595 x 842 is A4 portrait, 842 x 595
    // the same sheet turned to landscape.
    const CliRun info = runCommand("pdfinfo -f 1 -l 4 " + shellQuoted(pdf.string()));
    EXPECT_NE(info.out.find("Pages:           4"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Page    1 size:  595 x 842"), std::string::npos) << info.out;  // portrait
    EXPECT_NE(info.out.find("Page    2 size:  842 x 595"), std::string::npos) << info.out;  // sheet 2 landscape
    EXPECT_NE(info.out.find("Page    3 size:  595 x 842"), std::string::npos) << info.out;
    // pdftotext on a single page, written to stdout through "-", so each sheet's text is checked
    // on its own.
    auto page = [&](int n) {
        return runCommand("pdftotext -f " + std::to_string(n) + " -l " + std::to_string(n) + " " +
                          shellQuoted(pdf.string()) + " -")
            .out;
    };
    const std::string one = page(1), two = page(2), three = page(3);
    EXPECT_NE(one.find("K-4711"), std::string::npos);
    EXPECT_NE(one.find("Einfamilienhaus"), std::string::npos);
    // The page counter on sheet 1 counts all four pages of this protocol.
    EXPECT_NE(one.find("1/4"), std::string::npos);
    EXPECT_NE(two.find("Küche Steckdosen"), std::string::npos);
    EXPECT_NE(two.find("NYM-J"), std::string::npos);
    EXPECT_NE(two.find("K-4711"), std::string::npos);  // the header number reached every sheet
    // The cable type belongs to sheet 2 only and must not show on sheet 1.
    EXPECT_EQ(one.find("NYM-J"), std::string::npos);
    EXPECT_NE(three.find("Z-998877"), std::string::npos);
    // Without --cert the sheets carry the default standard's wording.
    EXPECT_NE(one.find("Gemäß ZVEH"), std::string::npos);

    kor::core::Project back;
    ASSERT_TRUE(kor::core::readProject(saved, back).ok);
    // The first item in tree order is the house; its stored sheet 1, box 1 must hold the header
    // number, showing that -o saved the protocol.
    EXPECT_EQ(*kor::reports::boxText(*back.tree.itemsInTreeOrder()[0]->data().DE, 1, 1), "K-4711");

    const auto ove = dir / "ove.pdf";
    // --cert ove swaps the standards text: the ÖVE reference appears and the VDE one does not.
    ASSERT_EQ(korCli("protocol " + shellQuoted(file.string()) + " --cert ove --pdf " + shellQuoted(ove.string())).exitCode, 0);
    const std::string oveOne = runCommand("pdftotext -f 1 -l 1 " + shellQuoted(ove.string()) + " -").out;
    EXPECT_NE(oveOne.find("ÖVE E 8001-1/ÖVE E 8001-6-61"), std::string::npos);
    EXPECT_EQ(oveOne.find("VDE 0105-100"), std::string::npos);
}

// --load-last fills the new protocol with what the program remembered; --logo and --echeck
// put the chosen pictures on the sheets; the PDF names the project, the object and the tester.
TEST(KorCliProtocol, RememberedContentsPicturesAndDocumentInformation) {
    kor::testing::TempDir dir;
    const auto file = writeHouse(dir, false);
    const auto config = dir / "config";
    std::filesystem::create_directories(config);
    {
        // Remembered box contents are read from this ini under XDG_CONFIG_HOME; as the assertions
        // below show, P1_7 and P1_5 map to sheet 1, boxes 7 and 5.
        std::ofstream ini(config / "KOR - Software.ini");
        ini << "[General]\nreEditBoxDE_P1_7=Max Pruefer\nreEditBoxDE_P1_5=Elektro Huber GmbH\n";
    }
    // The old value is kept and set back before any ASSERT can return early, so later tests run in
    // the environment they started with.
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = before ? before : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const auto loaded = nlohmann::json::parse(korCli("protocol --json --load-last " + shellQuoted(file.string())).out);
    // Only --load-last reads the remembered values; this plain call leaves box 7 empty.
    const auto plain = nlohmann::json::parse(korCli("protocol --json " + shellQuoted(file.string())).out);
    const auto picture = dir / "mark.ppm";
    // A 2 x 2 plain-text PPM; the temporary stream closes at the end of the statement, so the file
    // is complete before the CLI reads it.
    std::ofstream(picture) << "P3\n2 2\n255\n0 0 255 0 0 255\n0 0 255 0 0 255\n";
    const auto pdf = dir / "protocol.pdf";
    // The same picture serves as logo and as e-check mark; this run's result is checked only after
    // the environment is restored.
    const CliRun run = korCli("protocol --load-last --logo " + shellQuoted(picture.string()) + " --echeck " +
                              shellQuoted(picture.string()) + " " + shellQuoted(file.string()) + " --pdf " +
                              shellQuoted(pdf.string()));
    // A picture path that does not exist must fail as a file error with exit 2 and name the file
    // on stderr.
    const CliRun missing = korCli("protocol --echeck " + shellQuoted((dir / "none.png").string()) + " " +
                                  shellQuoted(file.string()) + " --pdf " + shellQuoted(pdf.string()));
    setenv("XDG_CONFIG_HOME", previous.c_str(), 1);

    EXPECT_EQ(loaded["texts"]["1"]["7"], "Max Pruefer");
    EXPECT_EQ(loaded["texts"]["1"]["5"], "Elektro Huber GmbH");
    EXPECT_EQ(plain["texts"]["1"]["7"], "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string info = runCommand("pdfinfo " + shellQuoted(pdf.string())).out;
    // The PDF title joins the file's stem and the object's name; the author comes from the
    // remembered sheet 1, box 7.
    EXPECT_NE(info.find("Title:           Prüfprotokoll – house – Haus Müller"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Max Pruefer"), std::string::npos) << info;
    EXPECT_NE(runCommand("pdfimages -list " + shellQuoted(pdf.string())).out.find("image"), std::string::npos);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("none.png"), std::string::npos) << missing.err;
}

TEST(KorCliProtocol, UsageAndFileErrors) {
    kor::testing::TempDir dir;
    const auto file = writeHouse(dir, false);
    // Exit 1 marks usage errors: no output chosen, an unknown certificate, or object 0.
    EXPECT_EQ(korCli("protocol " + shellQuoted(file.string())).exitCode, 1);  // neither --json nor --pdf
    EXPECT_EQ(korCli("protocol --json --cert xyz " + shellQuoted(file.string())).exitCode, 1);
    EXPECT_EQ(korCli("protocol --json --object 0 " + shellQuoted(file.string())).exitCode, 1);
    // A PDF path inside a missing folder is a file error: exit 2 with a message on stderr.
    const CliRun unwritable = korCli("protocol " + shellQuoted(file.string()) + " --pdf " +
                                     shellQuoted((dir / "missing" / "out.pdf").string()));
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_FALSE(unwritable.err.empty());
    EXPECT_EQ(korCli("protocol --json " + shellQuoted((dir / "none.QTL").string())).exitCode, 2);
}

// The number of times `part` occurs in `text`.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search resumes after the end of each match, so overlapping hits are not counted: "aa"
    // occurs twice in "aaaa", not three times.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Completing seals the object; verify tells intact, changed and never completed apart by its
// exit code and its JSON, and every printed sheet carries the completion or the change.
TEST(KorCliProtocol, CompletedInspectionIsVerifiedAndPrinted) {
    kor::testing::TempDir dir;
    const auto file = writeHouse(dir, false);
    const std::string house = shellQuoted(file.string());
    // verify exits 7 when an object was never completed, and its text lists each object by ID and
    // name.
    const CliRun open = korCli("verify " + house);
    EXPECT_EQ(open.exitCode, 7) << open.err;
    EXPECT_NE(open.out.find("1 Haus Müller: nicht abgeschlossen"), std::string::npos) << open.out;

    const auto sealed = dir / "sealed.QTL";
    // The single quotes keep the tester name with its space as one shell argument; -o writes the
    // sealed project to a new file and leaves the original as it was.
    const CliRun complete =
        korCli("protocol " + house + " --complete --tester 'Erika Prüfer' -o " + shellQuoted(sealed.string()));
    ASSERT_EQ(complete.exitCode, 0) << complete.err;

    const CliRun intact = korCli("verify " + shellQuoted(sealed.string()));
    // Exit 0 although the garage is still open; with --object 8 below the same file yields 7.
    EXPECT_EQ(intact.exitCode, 0) << intact.err;
    EXPECT_NE(intact.out.find("von Erika Prüfer, unverändert"), std::string::npos) << intact.out;
    EXPECT_NE(intact.out.find("8 Garage: nicht abgeschlossen"), std::string::npos) << intact.out;
    const auto json = nlohmann::json::parse(korCli("verify --json " + shellQuoted(sealed.string())).out);
    ASSERT_EQ(json["objects"].size(), 2u);
    const auto& first = json["objects"][0];
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["name"], "Haus Müller");
    EXPECT_EQ(first["completed"]["tester"], "Erika Prüfer");
    EXPECT_EQ(first["completed"]["at"].get<std::string>().size(), 19u);  // YYYY-MM-DD HH:MM:SS
    EXPECT_EQ(first["intact"], true);
    const std::string seal = first["seal"];
    // The seal has 64 characters, and its first 16 appear in every printed footer.
    ASSERT_EQ(seal.size(), 64u);
    // For an object never completed, both completed and intact are null, not false.
    EXPECT_TRUE(json["objects"][1]["completed"].is_null());
    EXPECT_TRUE(json["objects"][1]["intact"].is_null());
    EXPECT_EQ(korCli("verify --object 8 " + shellQuoted(sealed.string())).exitCode, 7);  // the garage alone

    const auto pdf = dir / "sealed.pdf";
    ASSERT_EQ(korCli("protocol " + shellQuoted(sealed.string()) + " --pdf " + shellQuoted(pdf.string())).exitCode, 0);
    const std::string sheets = runCommand("pdftotext " + shellQuoted(pdf.string()) + " -").out;
    // Four pages, each carrying the completion in its footer, give four occurrences.
    EXPECT_EQ(occurrences(sheets, "abgeschlossen am"), 4u) << sheets;  // every sheet's footer
    EXPECT_EQ(occurrences(sheets, "von Erika Prüfer · Prüfsiegel " + seal.substr(0, 16)), 4u);

    // One measured value changed after completion.
    kor::core::Project project;
    ASSERT_TRUE(kor::core::readProject(sealed, project).ok);
    for (kor::core::StructNode* n : project.tree.itemsInTreeOrder()) {
        // Only the Küche record's value 0.81 becomes 0.18; names and structure stay, so only the
        // seal check can notice.
        if (n->data().Name == "Küche") n->child(0)->data().FP_String[0] = "F;53;1;0;B;16;0.4;80;0.18;0.28k;";
    }
    const auto changed = dir / "changed.QTL";
    ASSERT_TRUE(kor::core::writeProject(project, changed));
    const CliRun broken = korCli("verify " + shellQuoted(changed.string()));
    // Exit 6 means a completed object changed after completion; its line still states when it was
    // completed.
    EXPECT_EQ(broken.exitCode, 6) << broken.err;
    EXPECT_NE(broken.out.find("1 Haus Müller: abgeschlossen am "), std::string::npos) << broken.out;
    EXPECT_NE(broken.out.find("NACH ABSCHLUSS GEÄNDERT"), std::string::npos) << broken.out;
    EXPECT_EQ(nlohmann::json::parse(korCli("verify --json " + shellQuoted(changed.string())).out)["objects"][0]["intact"],
              false);
    // The garage was never completed, so the change in the house leaves its result at 7.
    EXPECT_EQ(korCli("verify --object 8 " + shellQuoted(changed.string())).exitCode, 7);
    const auto changedPdf = dir / "changed.pdf";
    ASSERT_EQ(korCli("protocol " + shellQuoted(changed.string()) + " --pdf " + shellQuoted(changedPdf.string())).exitCode, 0);
    // The changed state reaches the footer of each of the four printed pages.
    EXPECT_EQ(occurrences(runCommand("pdftotext " + shellQuoted(changedPdf.string()) + " -").out, "nach Abschluss geändert"), 4u);
}

TEST(KorCliProtocol, CompletionNeedsATesterAndASavedFile) {
    kor::testing::TempDir dir;
    const std::string house = shellQuoted(writeHouse(dir, false).string());
    const std::string out = shellQuoted((dir / "out.QTL").string());
    // Each argument set is refused as a usage error before anything is written, which the absent
    // out.QTL confirms below.
    const std::vector<std::string> refused = {
        "--complete -o " + out,                          // who completed it?
        "--complete --tester Erika --json",              // kept nowhere
        "--tester Erika --json",                         // a tester without completion
        "--complete --tester Erika --json --pdf " + out  // JSON or PDF, not both
    };
    for (const std::string& args : refused) {
        SCOPED_TRACE(args);
        EXPECT_EQ(korCli("protocol " + house + " " + args).exitCode, 1);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.QTL"));
    // verify without a file and with object 0 are usage errors, a missing file a file error.
    EXPECT_EQ(korCli("verify").exitCode, 1);
    EXPECT_EQ(korCli("verify --object 0 " + house).exitCode, 1);
    EXPECT_EQ(korCli("verify " + shellQuoted((dir / "missing.QTL").string())).exitCode, 2);
}

}  // namespace
