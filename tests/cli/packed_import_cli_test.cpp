// kor-cli unpack and import on files from outside: what they would replace or cannot use is
// refused on one line of stderr, and nothing is left in the temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cli_run.h"
#include "common/temp_dir.h"
#include "text/encoding.h"

namespace {

namespace fs = std::filesystem;

using kor::testing::CliRun;
using kor::testing::korCli;
using kor::testing::runCommand;

const fs::path kData = KOR_TEST_DATA_DIR;

std::string quoted(const fs::path& path) { return kor::testing::shellQuoted(path.string()); }

size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(KorCliUnpack, ExistingFilesAreReplacedOnlyWithOverwrite) {
    kor::testing::TempDir dir;
    fs::copy_file(kData / "archives" / "bsdtar.QTLX", dir / "Board.QTLX");
    // An attachments folder without its project: the files are nobody's to replace unasked.
    fs::create_directories(dir / "sites" / ".Board.QTL_data");
    dir.write("sites/.Board.QTL_data/RCD_4_note.txt", "mine");
    const std::string unpack = "unpack " + quoted(dir / "Board.QTLX") + " --to " + quoted(dir / "sites");

    const CliRun refused = korCli(unpack);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(lineCount(refused.err), 1U) << refused.err;
    EXPECT_NE(refused.err.find(".Board.QTL_data/RCD_4_note.txt"), std::string::npos) << refused.err;
    EXPECT_EQ(kor::text::readFileBytes(dir / "sites" / ".Board.QTL_data" / "RCD_4_note.txt"), "mine");
    EXPECT_FALSE(fs::exists(dir / "sites" / "Board.QTL"));

    const CliRun replaced = korCli(unpack + " --overwrite");
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(kor::text::readFileBytes(dir / "sites" / ".Board.QTL_data" / "RCD_4_note.txt"), "Sicherung pruefen\r\n");
}

// An unpack killed after its commit left the new project in its staging folder: opening the
// project completes it first.
TEST(KorCliUnpack, OpeningAProjectCompletesAnInterruptedUnpack) {
    kor::testing::TempDir dir;
    const fs::path projects = kData / "projects";
    fs::copy_file(projects / "version1.QTL", dir / "Board.QTL");
    const fs::path staging = dir / ".kor-unpack-Xy12Zq";
    fs::create_directories(staging / "new" / ".Board.QTL_data");
    fs::create_directories(staging / "old");
    fs::copy_file(projects / "roundtrip.QTL", staging / "new" / "Board.QTL");
    dir.write(".kor-unpack-Xy12Zq/new/.Board.QTL_data/Fuse_3_a.txt", "a");
    dir.write(".kor-unpack-Xy12Zq/committed", "");

    const CliRun tree = korCli("tree " + quoted(dir / "Board.QTL"));
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    EXPECT_EQ(tree.out, korCli("tree " + quoted(projects / "roundtrip.QTL")).out);
    EXPECT_TRUE(fs::exists(dir / ".Board.QTL_data" / "Fuse_3_a.txt"));
    EXPECT_FALSE(fs::exists(staging));
}

TEST(KorCliImport, WhatHoldsNoCaptureIsRefused) {
    kor::testing::TempDir dir;
    for (const std::string& bytes : {std::string(), std::string("\x8f\x01\xfe\x7f\x00\x9c", 6), std::string(64, '\r')}) {
        const fs::path capture = dir.write("odd.QPU", bytes);
        const CliRun run = korCli("import " + quoted(capture) + " -o " + quoted(dir / "out.QTL"));
        EXPECT_EQ(run.exitCode, 2) << bytes.size();
        EXPECT_EQ(lineCount(run.err), 1U) << run.err;
        EXPECT_NE(run.err.find(capture.string()), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir / "out.QTL"));
    }
}

// The conversion needs no temporary folder: with TMPDIR unusable (a file) and with an empty one
// the import works, and the empty one stays empty.
TEST(KorCliImport, UsesNoTemporaryFolder) {
    kor::testing::TempDir dir;
    const fs::path capture = fs::path(KOR_SOURCE_DIR) / "fuzz" / "corpus" / "capture_import" / "full.QPU";
    const fs::path cli = fs::path(KOR_BIN_DIR) / "kor-cli";
    fs::create_directories(dir / "tmp");
    dir.write("not-a-folder", "");
    for (const char* tmp : {"tmp", "not-a-folder"}) {
        const CliRun run = runCommand("TMPDIR=" + quoted(dir / tmp) + " " + quoted(cli) + " import " + quoted(capture) +
                                      " -o " + quoted(dir / "out.QTL"));
        EXPECT_EQ(run.exitCode, 0) << tmp << ": " << run.err;
    }
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

}  // namespace
