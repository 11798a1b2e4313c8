// kor-cli saves under faults: targets that are no regular file, a full disk (a file size limit
// stands in for it), no usable temporary folder. A failing save exits 2 with one line on stderr
// and leaves what was there; a successful one says nothing on stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "cli_run.h"
#include "common/temp_dir.h"
#include "core/attachments.h"
#include "core/item_kind.h"
#include "core/project_writer.h"

namespace {

namespace fs = std::filesystem;
using kor::testing::CliRun;
using kor::testing::shellQuoted;

// Project file that every save in these tests reads as its input.
const fs::path kFixture = fs::path(KOR_TEST_DATA_DIR) / "projects" / "roundtrip.QTL";

// The path is quoted because it is pasted into a `sh -c` script, so a build folder whose path
// contains blanks still resolves.
std::string korCliPath() { return shellQuoted((fs::path(KOR_BIN_DIR) / "kor-cli").string()); }

// kor-cli without a display and without a runtime folder, each file it writes limited to
// `blocks` 512-byte blocks (0: no limit); the limit's signal is ignored, so a write that
// crosses it fails as on a full disk.
CliRun run(const std::string& args, int blocks = 0, const std::string& environment = {}) {
    // `trap ''` makes the shell ignore SIGXFSZ, and ignored signals stay ignored across `exec`. A
    // write past the size limit then returns an error to kor-cli instead of killing it.
    std::string script = "trap '' XFSZ; ";
    // `ulimit -f` counts 512-byte blocks, so for example `blocks` = 8 caps every file kor-cli
    // writes at 4096 bytes.
    if (blocks > 0) script += "ulimit -f " + std::to_string(blocks) + "; ";
    // `exec` replaces the shell, so kor-cli keeps the limit and the ignored signal, and the exit
    // code seen is kor-cli's own.
    script += "exec " + korCliPath() + " " + args;
    // `environment` goes after the `-u` options and before `sh`, so its assignments reach kor-cli
    // while the display and runtime variables stay removed.
    return kor::testing::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR " +
                                    environment + " sh -c " + shellQuoted(script));
}

// Top-level names only, as a set so their order does not matter. The tests use it to show that no
// temporary or partial file was left beside a target.
std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Relies on `pdfinfo` being on PATH; a nonzero exit, including "not found", counts as not a PDF.
bool isPdf(const fs::path& file) {
    return kor::testing::runCommand("pdfinfo " + shellQuoted(file.string()) + " >/dev/null").exitCode == 0;
}

// Counts newline characters, so a message counts as one line only if it ends in '\n'; text without
// any newline counts as 0.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Each test gets its own fresh folder, which TempDir removes with its contents afterwards.
class SaveCli : public ::testing::Test {
protected:
    kor::testing::TempDir dir_;
};

// Each of the three commands that write a file is run against a FIFO and against a symlink to that
// FIFO; both must stay untouched.
TEST_F(SaveCli, TargetsThatAreNoRegularFileAreRefusedAndLeftAlone) {
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The relative target "pipe" resolves inside `dir_`, so the link points at the FIFO.
    fs::create_symlink("pipe", dir_ / "link");
    for (const char* target : {"pipe", "link"}) {
        const std::string out = shellQuoted((dir_ / target).string());
        for (const std::string& command : {"resave " + shellQuoted(kFixture.string()) + " " + out,
                                           "report " + shellQuoted(kFixture.string()) + " --pdf " + out,
                                           "structure " + shellQuoted(kFixture.string()) + " --pdf " + out}) {
            // No size limit here, so the refusal comes only from the kind of target.
            const CliRun result = run(command);
            EXPECT_EQ(result.exitCode, 2) << command;
            EXPECT_EQ(lines(result.err), 1) << result.err;
            // In the user's language throughout (German here), the reason included.
            EXPECT_NE(result.err.find("kann nicht ersetzt werden: keine gewöhnliche Datei"), std::string::npos) << result.err;
        }
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    // `symlink_status` looks at the link itself; `is_symlink` on a followed status would see the
    // FIFO instead.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "link")));
    // Both names remain and nothing else appeared, so no temporary file was left behind by any of
    // the six runs.
    EXPECT_EQ(entries(dir_.path()), (std::set<std::string>{"pipe", "link"}));
}

TEST_F(SaveCli, PdfOnAFullDiskFailsAndLeavesNothing) {
    for (const char* command : {"report", "structure"}) {
        const fs::path pdf = dir_ / "out.pdf";
        // 8 blocks cap each written file at 4096 bytes, and the test expects the PDF write to fail
        // at that size.
        const CliRun result = run(std::string(command) + " " + shellQuoted(kFixture.string()) + " --pdf " +
                                      shellQuoted(pdf.string()),
                                  8);
        EXPECT_EQ(result.exitCode, 2) << command << ": " << result.out << result.err;
        EXPECT_EQ(lines(result.err), 1) << result.err;
        // Not even a partial `out.pdf` may remain, so each pass of the loop starts from an empty
        // folder.
        EXPECT_TRUE(entries(dir_.path()).empty()) << command;
    }
}

TEST_F(SaveCli, PdfIsWrittenBesideItsTargetWithNothingOnStderr) {
    const fs::path pdf = dir_ / "out.pdf";
    for (const char* command : {"report", "structure"}) {
        const CliRun result = run(std::string(command) + " " + shellQuoted(kFixture.string()) + " --pdf " +
                                      shellQuoted(pdf.string()),
                                  0, "TMPDIR=" + shellQuoted((dir_ / "missing").string()));
        EXPECT_EQ(result.exitCode, 0) << command << ": " << result.err;
        EXPECT_EQ(result.err, "") << command;
        EXPECT_TRUE(isPdf(pdf)) << command;
        // On the second pass `out.pdf` already exists and is replaced; still exactly one entry may
        // be present.
        EXPECT_EQ(entries(dir_.path()), (std::set<std::string>{"out.pdf"}));
    }
}

TEST_F(SaveCli, ResaveThatCannotCarryItsAttachmentsFailsAndKeepsTheOldState) {
    const fs::path source = dir_ / "a" / "Anlage.QTL";
    fs::create_directories(source.parent_path());
    fs::copy_file(kFixture, source);
    // The attachment folder belonging to the source project, as the core library derives it; one
    // 300000-byte attachment is placed in it.
    const fs::path data = kor::core::attachments::folderOf(source);
    fs::create_directories(data);
    std::ofstream(data / "Objekt_1_plan.pdf", std::ios::binary) << std::string(300000, 'p');
    const fs::path target = dir_ / "b" / "Anlage.QTL";
    fs::create_directories(target.parent_path());
    // An existing target with known content, so the test can check that a failed save does not
    // replace or truncate it.
    std::ofstream(target, std::ios::binary) << "vorher";

    // 256 blocks = 131072 bytes, less than the 300000-byte attachment, so copying it must fail
    // while the project file itself fits.
    const CliRun failed = run("resave " + shellQuoted(source.string()) + " " + shellQuoted(target.string()), 256);
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(lines(failed.err), 1) << failed.err;
    // The one error line names the attachment that could not be carried.
    EXPECT_NE(failed.err.find("plan.pdf"), std::string::npos) << failed.err;
    // Nothing besides the old project appears in the target's folder, whether attachment data or
    // temporary files.
    EXPECT_EQ(entries(target.parent_path()), (std::set<std::string>{"Anlage.QTL"}));
    std::ifstream kept(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "vorher");

    // The same resave without a limit succeeds and brings the single attachment along.
    const CliRun saved = run("resave " + shellQuoted(source.string()) + " " + shellQuoted(target.string()));
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(kor::core::attachments::filesIn(kor::core::attachments::folderOf(target)).size(), 1U);
}

}  // namespace
