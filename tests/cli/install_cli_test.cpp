// What the installed program brings besides itself: desktop and AppStream metadata, file types,
// manual pages and completion made from the programs' own help, and the message for a serial
// port the user may not open.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "cli/cli_run.h"
#include "common/temp_dir.h"

namespace fs = std::filesystem;
using kor::testing::CliRun;
using kor::testing::runCommand;
using kor::testing::shellQuoted;

namespace {

// Metadata is checked in the source tree, before any install step copies it.
const fs::path kDesktop = fs::path(KOR_SOURCE_DIR) / "data" / "desktop";
const fs::path kBin = fs::path(KOR_BIN_DIR);

std::string englishCli(const std::string& args) {
    // Forcing English makes help and error text comparable to the English strings in these tests;
    // the arguments are appended unquoted.
    return "KOR_LANGUAGE=ENGLISH " + shellQuoted((kBin / "kor-cli").string()) + " " + args;
}

// Needs desktop-file-validate and appstreamcli on PATH; the desktop file must pass with no output
// at all, so warnings fail too, while AppStream is judged only by its exit code.
TEST(InstallMetadata, DesktopEntryAndAppStreamDescriptionValidate) {
    const CliRun desktop = runCommand("desktop-file-validate " + shellQuoted((kDesktop / "kor-software.desktop").string()));
    EXPECT_EQ(desktop.exitCode, 0) << desktop.out << desktop.err;
    EXPECT_EQ(desktop.out + desktop.err, "");
    const CliRun appstream =
        runCommand("appstreamcli validate --no-net " + shellQuoted((kDesktop / "kor-software.metainfo.xml").string()));
    EXPECT_EQ(appstream.exitCode, 0) << appstream.out << appstream.err;
}

TEST(InstallMetadata, FileTypesMatchWithoutRegardToCaseAndAreHandledByTheProgram) {
    const kor::testing::TempDir dir;
    const fs::path packages = dir.path() / "mime" / "packages";
    fs::create_directories(packages);
    fs::copy_file(kDesktop / "kor-software.xml", packages / "kor-software.xml");
    // A private MIME database is built in the temp folder from the shipped XML, so the system
    // database is neither needed nor touched.
    const CliRun update = runCommand("update-mime-database " + shellQuoted((dir.path() / "mime").string()));
    ASSERT_EQ(update.exitCode, 0) << update.err;
    std::ifstream globs(dir.path() / "mime" / "globs2");
    std::stringstream text;
    text << globs.rdbuf();
    for (const char* line : {"application/x-kor-project:*.qtl", "application/x-kor-packed-project:*.qtlx",
                             "application/x-kor-capture:*.qpu"}) {
        const std::size_t at = text.str().find(line);
        ASSERT_NE(at, std::string::npos) << line << "\n" << text.str();
        // A case-sensitive glob carries ":cs" after the pattern.
        const std::string rest = text.str().substr(at + std::string(line).size(), 3);
        EXPECT_NE(rest, ":cs") << line;
    }
    std::ifstream entry(kDesktop / "kor-software.desktop");
    std::stringstream desktop;
    desktop << entry.rdbuf();
    // Each type must appear followed by ';' as in the entry's MimeType list, so the program is
    // offered for every file type it registers.
    for (const char* type : {"application/x-kor-project;", "application/x-kor-packed-project;", "application/x-kor-capture;"})
        EXPECT_NE(desktop.str().find(type), std::string::npos) << type;
}

TEST(InstallHelp, ProgramAnswersHelpAndVersionWithoutADisplay) {
    const std::string program = shellQuoted((kBin / "kor-software").string());
    // With DISPLAY and QT_QPA_PLATFORM unset, --help and --version must be answered without a
    // display; --version is run without forcing English and only its prefix is checked.
    const CliRun help = runCommand("env -u DISPLAY -u QT_QPA_PLATFORM KOR_LANGUAGE=ENGLISH " + program + " --help");
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with("Usage: kor-software")) << help.out;
    const CliRun version = runCommand("env -u DISPLAY -u QT_QPA_PLATFORM " + program + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("KOR - Software ")) << version.out;
}

TEST(InstallHelp, ManualPageOfKorCliHoldsEveryCommandsHelp) {
    const fs::path page = fs::path(KOR_BIN_DIR).parent_path() / "man" / "kor-cli.1.gz";
    // The page exists beside bin only when help2man was found, so its absence skips instead of
    // failing.
    if (!fs::exists(page)) GTEST_SKIP() << "no help2man in this build";
    const CliRun manual = runCommand("gzip -dc " + shellQuoted(page.string()));
    ASSERT_EQ(manual.exitCode, 0);
    const CliRun overview = runCommand(englishCli("--help"));
    std::istringstream lines(overview.out);
    int commands = 0;
    for (std::string line; std::getline(lines, line);) {
        // Command lines in the overview are indented by exactly two spaces; deeper indentation is
        // continuation text. A line with no later space gives npos - 2 as length, so substr takes
        // the rest of the line.
        if (!line.starts_with("  ") || line.size() < 3 || line[2] == ' ') continue;
        const std::string command = line.substr(2, line.find(' ', 2) - 2);
        ++commands;
        EXPECT_NE(manual.out.find(".SS " + command + "\n"), std::string::npos) << command;
    }
    // More than ten commands must be found, so a help layout this parsing misses fails instead of
    // passing with no checks.
    EXPECT_GT(commands, 10);
}

// What bash completes after "kor-cli" followed by words, the last being the one completed.
std::string complete(const std::string& words) {
    const std::string script = (kDesktop / "kor-cli.bash-completion").string();
    // COMP_CWORD is set to the last index, e.g. complete("download --po") gives
    // COMP_WORDS=(kor-cli download --po) and COMP_CWORD=2; each COMPREPLY entry is printed on its
    // own line.
    const std::string body = "source " + shellQuoted(script) + "; COMP_WORDS=(kor-cli " + words +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]}-1)); _kor_cli kor-cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
    // The build's bin folder goes first on PATH so the completion script, which reads the
    // program's help, runs the kor-cli under test.
    return runCommand("PATH=" + shellQuoted(kBin.string()) + ":$PATH bash -c " + shellQuoted(body)).out;
}

TEST(InstallCompletion, CommandsAndOptionsComeFromTheProgramsHelp) {
    EXPECT_EQ(complete("dow"), "download\n");
    EXPECT_EQ(complete("results"), "results\nresults-table\n");
    EXPECT_NE(complete("download --po").find("--port\n"), std::string::npos);
    EXPECT_NE(complete("unpack --ov").find("--overwrite\n"), std::string::npos);
}

// A port that exists but may not be opened names its group and the command that gives the right.
TEST(SerialPermission, PortWithoutTheRightNamesItsGroupAndTheCommand) {
    const kor::testing::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    const fs::path device = dir.path() / "ttyUSB7";
    // A regular file with a port-like name; only its permissions matter here.
    std::ofstream(device).put('\0');
    std::string runAs;
    std::string groupName;
    if (geteuid() == 0) {
        // root may open anything: ask as the unprivileged user instead.
        const struct group* dialout = getgrnam("dialout");
        // Without a dialout group, gid 20 is used and then expected by number.
        const gid_t gid = dialout != nullptr ? dialout->gr_gid : 20;
        ASSERT_EQ(chown(device.c_str(), 0, gid), 0);
        fs::permissions(device, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::group_write);
        groupName = dialout != nullptr ? "dialout" : "20";
        // The run switches to uid and gid 65534 with no supplementary groups, so the 0660 file
        // owned by root and that group cannot be opened.
        runAs = "setpriv --reuid=65534 --regid=65534 --clear-groups env ";
    } else {
        // Mode none denies even the owner, and the expected group is the user's effective group,
        // by name or else by number.
        fs::permissions(device, fs::perms::none);
        const struct group* own = getgrgid(getegid());
        groupName = own != nullptr ? own->gr_name : std::to_string(getegid());
    }
    const CliRun run = runCommand(runAs + englishCli("instrument-data --port " + shellQuoted(device.string())));
    EXPECT_NE(run.exitCode, 0);
    // stderr must name the path, the group in double quotes, and a usermod command adding the user
    // to that group.
    EXPECT_NE(run.err.find(device.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"" + groupName + "\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sudo usermod -aG " + groupName + " "), std::string::npos) << run.err;
}

}  // namespace
