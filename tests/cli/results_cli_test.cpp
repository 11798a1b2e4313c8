// kor-cli results: the result lines of every measurement, regenerated from its records.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

using kor::testing::CliRun;
using kor::testing::korCli;

// A board with one measurement whose stored presentation line is stale: it must be replaced.
// Its name line carries the download's flag, which is not shown.
fs::path writeProject() {
    // The process ID makes the name unique per run; each test removes the file right after the CLI
    // ran, before any ASSERT can return.
    const fs::path file = fs::temp_directory_path() / ("kor_results_cli_" + std::to_string(::getpid()) + ".QTL");
    std::ofstream out(file, std::ios::binary);
    // The project text uses CRLF line ends; the third ResText is the stale presentation line that
    // results must not show.
    out << "Version: 7\r\nCodePage: 1252\r\n\r\n\r\n\r\n\r\n$InstrumentData%\r\n------\r\n\r\n"
           "$HeaderOperator%\r\n------\r\n\r\n$HeaderInstrData%\r\n------\r\n\r\n$EndTableData%\r\n------\r\n\r\n"
           "$ReportComments%\r\n------\r\n\r\n$StructureItems%\r\n"
           "ID: 1\r\nPID: -1\r\nBID: -1\r\nName: UV 1\r\nType: 2\r\n----------1\r\n"
           "ID: 2\r\nPID: 1\r\nBID: -1\r\nName: M1\r\nType: 23\r\nResText: D;12;05;09;14;35;\r\n"
           "ResText: X#PNN;Dose Flur;\r\nResText: X#PR#L1stale\r\nFP_String: F;56;0;2;2.00;2.45;\r\n----------2\r\n";
    return file;
}

TEST(KorCliResults, JsonGivesEachLineAsMarkupAndText) {
    const fs::path file = writeProject();
    const CliRun run = korCli("results --json '" + file.string() + "'");
    fs::remove(file);
    ASSERT_EQ(run.exitCode, 0);
    const auto j = nlohmann::json::parse(run.out);
    ASSERT_EQ(j["measurements"].size(), 1u);
    const auto& m = j["measurements"][0];
    EXPECT_EQ(m["path"], "UV 1");
    EXPECT_EQ(m["name"], "M1");
    const auto& lines = m["lines"];
    // Five lines are generated: the date, the name line, a level-1 heading and two level-2 lines
    // of kinds R and L.
    ASSERT_EQ(lines.size(), 5u);
    // The date line is rebuilt from "D;12;05;09;14;35;" as "12.05.09  14:35", with two spaces
    // before the time.
    EXPECT_EQ(lines[0]["markup"], "X#PD12.05.09  14:35");
    EXPECT_EQ(lines[1]["markup"], "X#PNN;Dose Flur;");
    // text is the line without its markup, the name between the separators.
    EXPECT_EQ(lines[1]["text"], "Dose Flur");
    const std::string heading = lines[2]["markup"];
    // The heading starts with its level marker and ends with the fixed markup checked here, so the
    // stale text is gone.
    EXPECT_EQ(heading.substr(0, 7), "X#PR#L1");
    EXPECT_EQ(heading.substr(heading.size() - 11), "#CR#AR#K020");
    EXPECT_EQ(lines[2]["level"], 1);
    // The R line takes the record's last value, 2.45.
    EXPECT_EQ(lines[3]["markup"], "X#PR#L2R: 2.45#S258");
    EXPECT_EQ(lines[3]["kind"], "R");
    EXPECT_EQ(lines[3]["level"], 2);
    EXPECT_EQ(lines[4]["kind"], "L");
}

TEST(KorCliResults, TextShowsPathNameAndIndentedLines) {
    const fs::path file = writeProject();
    const CliRun run = korCli("results '" + file.string() + "'");
    fs::remove(file);
    ASSERT_EQ(run.exitCode, 0);
    // The text output opens each measurement with its path and name joined by " / ".
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "UV 1 / M1");
    // Level-2 lines are indented by four spaces, the name line by two.
    EXPECT_NE(run.out.find("\n    R: 2.45"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("stale"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  Dose Flur\n"), std::string::npos) << run.out;
}

TEST(KorCliResults, WrongArgumentsAndMissingFiles) {
    // No file or an unknown option is exit 1; a path that cannot be read is exit 2.
    EXPECT_EQ(korCli("results").exitCode, 1);
    EXPECT_EQ(korCli("results --yaml x.QTL").exitCode, 1);
    EXPECT_EQ(korCli("results /nonexistent/dir/none.QTL").exitCode, 2);
}

// A line impedance record of an OMBRIX instrument (hardware version ending in "-Q"): its eighth
// field is the limit impedance, on screen and in the summaries, exactly as "parse --variant".
TEST(KorCliResults, OmbrixProjectShowsTheLimitImpedance) {
    const fs::path file = fs::temp_directory_path() / ("kor_results_ombrix_" + std::to_string(::getpid()) + ".QTL");
    {
        std::ofstream out(file, std::ios::binary);
        // The hardware version HW1-Q in the instrument data, ending in "-Q", marks the project's
        // instrument as OMBRIX.
        out << "Version: 7\r\nCodePage: 1252\r\n\r\n$InstrumentData%\r\n1: 80\r\n3: QT 213\r\n5: HW1-Q\r\n------\r\n\r\n"
               "$HeaderOperator%\r\n------\r\n\r\n$HeaderInstrData%\r\n------\r\n\r\n$EndTableData%\r\n------\r\n\r\n"
               "$ReportComments%\r\n------\r\n\r\n$StructureItems%\r\n"
               "ID: 1\r\nPID: -1\r\nBID: -1\r\nName: F1\r\nType: 5\r\n----------1\r\n"
               "ID: 2\r\nPID: 1\r\nBID: -1\r\nName: M1\r\nType: 23\r\nResText: D;12;05;09;14;35;\r\n"
               "FP_String: F;52;0;0;B;16;0.4;1.20;0.35;657;;;;\r\n----------2\r\n";
    }
    const CliRun results = korCli("results '" + file.string() + "'");
    // The same record parsed with the OMBRIX variant, to compare with what results shows.
    const CliRun parsed = korCli("parse --variant OMBRIX 'F;52;0;0;B;16;0.4;1.20;0.35;657;;;;'");
    const CliRun summary = korCli("summary '" + file.string() + "' --item 1 --key Line_TyCuTi_IscLim --mode Non");
    fs::remove(file);
    ASSERT_EQ(results.exitCode, 0);
    // The eighth field, 1.20, shows as Z_lim and never with the unit A.
    EXPECT_NE(results.out.find("Z_lim: 1.20"), std::string::npos) << results.out;
    EXPECT_EQ(results.out.find("1.20A"), std::string::npos) << "not a current limit: " << results.out;
    ASSERT_EQ(summary.exitCode, 0);
    // The limit impedance is no prospective current limit: the summary's last part stays empty.
    EXPECT_EQ(summary.out.substr(0, summary.out.find('\n')), "B / 16 / 0.4 / ");
    // Parsing with the variant yields the same value 1.20 that results shows.
    EXPECT_NE(parsed.out.find("1.20"), std::string::npos) << parsed.out;
}

}  // namespace
