// kor-cli on project files, run as a user would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "cli_run.h"
#include "text/encoding.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = KOR_TEST_DATA_DIR;

using kor::testing::CliRun;
using kor::testing::korCli;

std::string quoted(const std::string& s) { return kor::testing::shellQuoted(s); }


// Returns the fixture path already shell-quoted, ready to paste into a command line.
std::string project(const char* name) {
    return quoted((kData / "projects" / name).string());
}

TEST(KorCli, TreeJsonOfRoundTripFixture) {
    const CliRun run = korCli("tree --json " + project("roundtrip.QTL"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path golden = kData / "cli" / "roundtrip.tree.json";
    // With KOR_UPDATE_GOLDEN set, the golden file is rewritten from this run before the
    // comparison, which then passes; the JSON checks below still apply.
    if (std::getenv("KOR_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << run.out;
    EXPECT_EQ(run.out, kor::text::readFileBytes(golden).value_or("")) << "differs from " << golden;

    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["version"], 7);
    EXPECT_EQ(json["instrument"]["InstrumentName"], "Prüfgerät");
    ASSERT_EQ(json["items"].size(), 9U);
    // Item 4 is checked field by field and has no "de" block, while item 0's second p1 text keeps
    // its embedded CRLF.
    const auto& m2 = json["items"][4];
    EXPECT_EQ(m2["name"], "Messung 2");
    EXPECT_EQ(m2["pid"], 3);
    EXPECT_EQ(m2["bid"], 4);
    EXPECT_EQ(m2["level"], 4);
    EXPECT_FALSE(m2.contains("de"));
    EXPECT_EQ(json["items"][0]["de"]["p1Texts"][1], "Zeile 1\r\nZeile 2");
}

TEST(KorCli, TreeTextAndInfo) {
    const CliRun tree = korCli("tree " + project("unordered.QTL"));
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    // In text form the item must appear on its own line indented by six spaces.
    EXPECT_NE(tree.out.find("\n      Messung A  ("), std::string::npos) << tree.out;
    const CliRun info = korCli("info " + project("roundtrip.QTL"));
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // info must contain a line ending in ": 7" and one with "[23]: 3".
    EXPECT_NE(info.out.find(": 7\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("[23]: 3\n"), std::string::npos) << info.out;
}

TEST(KorCli, ResaveWritesTheCurrentFormat) {
    // A random name under the system temp folder keeps parallel runs apart; the file is removed
    // before the checks so a failure leaves nothing behind.
    const fs::path out = fs::temp_directory_path() / ("kor-cli-resave-" + std::to_string(std::random_device{}()));
    const CliRun run = korCli("resave " + project("unordered.QTL") + " " + quoted(out.string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string written = kor::text::readFileBytes(out).value_or("");
    fs::remove(out);
    // The first 12 bytes are exactly "Version: 7" plus CRLF, whatever version unordered.QTL itself
    // held.
    EXPECT_EQ(written.substr(0, 12), "Version: 7\r\n");
    EXPECT_NE(written.find("Name: Kind der Waise\r\n"), std::string::npos);
}

// A file that holds no project is refused, and resave then leaves its target alone.
TEST(KorCli, NoProjectIsRefusedAndNothingIsOverwritten) {
    const fs::path dir = fs::temp_directory_path() / ("kor-cli-noproject-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const fs::path empty = dir / "leer.QTL";
    // An empty file and a FIFO both hold no project; the target holds one line that must survive
    // untouched.
    std::ofstream(empty, std::ios::binary).flush();
    const fs::path target = dir / "anlage.QTL";
    std::ofstream(target, std::ios::binary) << "Version: 7\r\n";
    const fs::path pipe = dir / "pipe.QTL";
    // The FIFO never gets a writer, so this test only finishes if tree returns without waiting on
    // it.
    ASSERT_EQ(std::system(("mkfifo " + quoted(pipe.string())).c_str()), 0);
    const CliRun resave = korCli("resave " + quoted(empty.string()) + " " + quoted(target.string()));
    const CliRun tree = korCli("tree " + quoted(pipe.string()));
    const std::string kept = kor::text::readFileBytes(target).value_or("");
    // Cleanup comes before the expectations, so the folder goes even when one of them fails.
    fs::remove_all(dir);
    EXPECT_EQ(resave.exitCode, 2);
    EXPECT_NE(resave.err.find("leer.QTL"), std::string::npos) << resave.err;
    EXPECT_EQ(kept, "Version: 7\r\n");
    EXPECT_EQ(tree.exitCode, 2);
    EXPECT_NE(tree.err.find("pipe.QTL"), std::string::npos) << tree.err;
}

// Exit 0 for help, 1 for usage errors such as no command, an unknown command or option, a missing
// or extra argument, or resave with one path, and 2 for files that cannot be read or written.
TEST(KorCli, ExitCodes) {
    const struct {
        std::string args;
        int exitCode;
    } cases[] = {
        {"", 1},
        {"--help", 0},
        {"gibtsnicht", 1},
        {"tree", 1},
        {"tree --json", 1},
        {"tree --xml " + project("roundtrip.QTL"), 1},
        {"tree a b", 1},
        {"tree --help", 0},
        {"info --help", 0},
        {"resave --help", 0},
        {"resave " + project("roundtrip.QTL"), 1},
        {"tree " + project("fehlt.QTL"), 2},
        {"info " + project("bad_number.QTL"), 2},
        {"resave " + project("roundtrip.QTL") + " /nonexistent-dir/x.QTL", 2},
    };
    // Every exit 2 must report on exactly one stderr line, and every exit 1 must print something
    // on stderr.
    for (const auto& c : cases) {
        const CliRun run = korCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.err;
        if (c.exitCode == 2) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
        if (c.exitCode == 1) {
            EXPECT_FALSE(run.err.empty()) << c.args;
        }
    }
    const CliRun bad = korCli("tree " + project("bad_number.QTL"));
    // The message for bad_number.QTL must contain 30 and quote the text "PID: eins".
    EXPECT_NE(bad.err.find("30"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("PID: eins"), std::string::npos) << bad.err;
}

}  // namespace

// ---- import, unpack and the PV module catalogue ----------------------------------------------

class KorCliFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own random folder, removed in TearDown whatever the outcome.
        dir_ = fs::temp_directory_path() / ("kor-cli-files-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(KorCliFiles, ImportConvertsACapture) {
    const fs::path capture = fs::path(KOR_SOURCE_DIR) / "fuzz" / "corpus" / "capture_import" / "full.QPU";
    const fs::path out = dir_ / "site.QTL";
    const CliRun run = korCli("import " + quoted(capture.string()) + " -o " + quoted(out.string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const CliRun tree = korCli("tree " + quoted(out.string()));
    // The converted project must be readable by tree and contain "Steckdose"; a missing capture
    // exits 2 and a missing -o exits 1.
    EXPECT_NE(tree.out.find("Steckdose"), std::string::npos) << tree.out;
    EXPECT_EQ(korCli("import " + quoted((dir_ / "none.QPU").string()) + " -o " + quoted(out.string())).exitCode, 2);
    EXPECT_EQ(korCli("import " + quoted(capture.string())).exitCode, 1);
}

TEST_F(KorCliFiles, UnpackRefusesEscapesAndAsksBeforeReplacing) {
    const fs::path corpus = fs::path(KOR_SOURCE_DIR) / "fuzz" / "corpus" / "packed_project";
    const fs::path target = dir_ / "sites";
    fs::copy_file(corpus / "good.QTLX", dir_ / "Board.QTLX");
    const std::string unpack = "unpack " + quoted((dir_ / "Board.QTLX").string()) + " --to " + quoted(target.string());
    const CliRun first = korCli(unpack);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // On success stdout is only the unpacked project's path; a second unpack finds existing files
    // and exits 2 until --overwrite is given.
    EXPECT_EQ(first.out, (target / "Board.QTL").string() + "\n");
    EXPECT_TRUE(fs::exists(target / ".Board.QTL_data" / "RCD_4_b.txt"));
    EXPECT_EQ(korCli(unpack).exitCode, 2);
    EXPECT_EQ(korCli(unpack + " --overwrite").exitCode, 0);

    fs::copy_file(corpus / "climb.QTLX", dir_ / "Evil.QTLX");
    // climb.QTLX holds an entry named "../evil.txt": the unpack exits 2, names that entry, writes
    // nothing outside, and does not even create the target folder.
    const CliRun evil = korCli("unpack " + quoted((dir_ / "Evil.QTLX").string()) + " --to " + quoted((dir_ / "e").string()));
    EXPECT_EQ(evil.exitCode, 2);
    EXPECT_NE(evil.err.find("../evil.txt"), std::string::npos) << evil.err;
    EXPECT_FALSE(fs::exists(dir_ / "evil.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "e"));
}

// A copy cut off by `head -c` is read and shown with a warning on stderr (exit 0); resave
// writes no file read with warnings unless told --force.
TEST_F(KorCliFiles, FilesReadWithWarningsAreShownButNotResavedUnlessForced) {
    const fs::path cut = dir_ / "cut.QTL";
    // head -c 3000 keeps only the start of the fixture; info must still exit 0 with output and one
    // warning line starting with the path and a space and containing " 88 ".
    ASSERT_EQ(std::system(("head -c 3000 " + project("roundtrip.QTL") + " > " + quoted(cut.string())).c_str()), 0);
    const CliRun info = korCli("info " + quoted(cut.string()));
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_FALSE(info.out.empty());
    EXPECT_EQ(std::count(info.err.begin(), info.err.end(), '\n'), 1) << info.err;
    EXPECT_NE(info.err.find(cut.string() + " "), std::string::npos) << info.err;
    EXPECT_NE(info.err.find(" 88 "), std::string::npos) << info.err;

    const fs::path out = dir_ / "out.QTL";
    const std::string resave = "resave " + project("writer_utf8.QTL") + " " + quoted(out.string());
    // writer_utf8.QTL reads with a warning about EditBox_DE_P1, so plain resave exits 2, its last
    // stderr line points to --force, and no file is written.
    const CliRun refused = korCli(resave);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("EditBox_DE_P1"), std::string::npos) << refused.err;
    EXPECT_NE(refused.lastErrorLine().find("--force"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(out));
    const CliRun forced = korCli("resave --force " + project("writer_utf8.QTL") + " " + quoted(out.string()));
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_TRUE(fs::exists(out));
}

TEST_F(KorCliFiles, PvModuleCatalogue) {
    const fs::path workbook = kData / "pv" / "privat_db.xls";
    // No language is forced here, so stderr is checked for a German message; the JSON reports 2
    // rejected and 7 modules.
    const CliRun run = korCli("pv-modules catalogue --json " + quoted(workbook.string()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["rejected"], 2);
    ASSERT_EQ(json["modules"].size(), 7U);
    EXPECT_EQ(json["modules"][1]["values"][3], "2000.00");
    EXPECT_NE(run.err.find("außerhalb des zulässigen Bereichs"), std::string::npos) << run.err;
    const CliRun text = korCli("pv-modules catalogue " + quoted(workbook.string()));
    // Text form writes one module per line, the name and its values separated by tabs, as this
    // first line shows.
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "Mono 250\t250.00\t37.50\t8.90\t30.20\t8.28\t45\t4.5\t-0.12\t-0.43\t0.5");
    // A missing workbook exits 2; list is not accepted as a pv-modules command and exits 1.
    EXPECT_EQ(korCli("pv-modules catalogue " + quoted((dir_ / "none.xls").string())).exitCode, 2);
    EXPECT_EQ(korCli("pv-modules list").exitCode, 1);
}

// Installed, the workbook reader is a helper out of the PATH, in libexec/kor-software beside bin.
TEST_F(KorCliFiles, InstalledLayoutFindsTheWorkbookReaderInLibexec) {
    const fs::path prefix = dir_ / "usr";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "libexec" / "kor-software");
    fs::copy_file(fs::path(KOR_BIN_DIR) / "kor-cli", prefix / "bin" / "kor-cli");
    // Only the installed layout is copied: kor-cli in bin and the reader in libexec/kor-software;
    // KOR_DATA_DIR points at the build's data.
    fs::copy_file(fs::path(KOR_BIN_DIR) / "kor-xls-reader", prefix / "libexec" / "kor-software" / "kor-xls-reader");
    const std::string workbook = quoted((kData / "pv" / "privat_db.xls").string());
    const std::string data = "KOR_DATA_DIR=" + quoted(KOR_BUILD_DATA_DIR) + " ";
    const CliRun run = kor::testing::runCommand(data + quoted((prefix / "bin" / "kor-cli").string()) + " pv-modules catalogue --json " + workbook);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["modules"].size(), 7U);
}

// The messages name the file, the cell and the reason (never the library that read the file).
TEST_F(KorCliFiles, PvModuleCatalogueMessagesNameFileCellAndReason) {
    const fs::path noValue = kData / "pv" / "workbooks" / "formula_without_value.xlsx";
    const CliRun formula = korCli("pv-modules catalogue " + quoted(noValue.string()));
    // A formula cell without a stored value is a warning, not an error: exit 0, with the file and
    // cell H3 named.
    EXPECT_EQ(formula.exitCode, 0) << formula.err;
    const fs::path text = dir_ / "modules.xls";
    // Semicolon text named .xls is refused with exit 2 and a message that mentions .xlsx.
    std::ofstream(text) << "Name;Pmax\n";
    const CliRun refused = korCli("pv-modules catalogue " + quoted(text.string()));
    EXPECT_EQ(refused.exitCode, 2);
    for (const CliRun& run : {formula, refused}) {
        // Both messages fit on one stderr line and never name FreeXL.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.find("FreeXL"), std::string::npos) << run.err;
    }
    EXPECT_NE(formula.err.find(noValue.string() + ": H3)"), std::string::npos) << formula.err;
    EXPECT_NE(refused.err.find(text.string() + ": "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(".xlsx"), std::string::npos) << refused.err;
}
