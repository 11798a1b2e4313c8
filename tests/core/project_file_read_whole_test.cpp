// Project files as other programs leave them (editors saving UTF-8, LibreOffice Writer, blanks
// at line ends, a copy cut off), and the settings-panel values of a save: each is read whole,
// or read with a warning that names file, line and what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "common/param_name.h"
#include "core/project_reader.h"
#include "core/project_writer.h"
#include "core/protocol_lines.h"
#include "text/encoding.h"

namespace kor::core {
namespace {

namespace fs = std::filesystem;

const fs::path kProjects = fs::path(KOR_TEST_DATA_DIR) / "projects";

std::string bytesOf(const fs::path& file) { return text::readFileBytes(file).value_or(""); }

std::string roundTripBytes() { return bytesOf(kProjects / "roundtrip.QTL"); }

// The sections before the items, with `operatorLines` in the report header.
std::string head(int version, const std::string& operatorLines = "") {
    return "Version: " + std::to_string(version) + "\r\nCodePage: 1252\r\n$InstrumentData%\r\n------\r\n" +
           "$HeaderOperator%\r\n" + operatorLines + "------\r\n$HeaderInstrData%\r\n------\r\n";
}

std::vector<std::string> warningKeys(const ReadResult& result) {
    std::vector<std::string> keys;
    for (const auto& w : result.warnings) keys.push_back(w.key);
    return keys;
}

class EditorEncoding : public ::testing::TestWithParam<const char*> {};

// Saved by an editor in another encoding, the file reads as the original and a save writes the
// original's Windows-1252 bytes again, with nothing to warn about.
TEST_P(EditorEncoding, ReadsAsTheOriginalAndSavesItsBytes) {
    const fs::path file = kProjects / GetParam();
    Project fromFile;
    const ReadResult read = readProject(file, fromFile);
    ASSERT_TRUE(read.ok) << read.error.message();
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.version, 7);
    EXPECT_EQ(projectFileBytes(fromFile), roundTripBytes());

    Project fromMemory;
    ASSERT_TRUE(readProjectBytes(bytesOf(file), fromMemory).ok);
    EXPECT_EQ(projectFileBytes(fromMemory), roundTripBytes());
}

INSTANTIATE_TEST_SUITE_P(ProjectFile, EditorEncoding, ::testing::Values("utf8_bom.QTL", "utf8.QTL", "utf16.QTL"),
                         [](const auto& c) { return kor::testing::ParamName(c.param); });

TEST(ProjectFile, BrokenUtf16IsRefusedByName) {
    Project project;
    const ReadResult odd = readProjectBytes(std::string("\xFF\xFEV\0e", 5), project, {}, "halb.QTL");
    EXPECT_FALSE(odd.ok);
    EXPECT_EQ(odd.error.key, "msgFileBadUtf16_35");
    EXPECT_EQ(odd.error.file, "halb.QTL");
    EXPECT_FALSE(readProjectBytes(std::string("\xFF\xFE\x00\xDC", 4), project).ok);  // a lone low surrogate
}

// Text that is not valid UTF-8 stays Windows-1252, even where most of it would decode.
TEST(ProjectFile, Windows1252TextIsNotTakenForUtf8) {
    Project project;
    const std::string file = head(7, "1: B\xC3\xBCro \xFC" "ber\r\n");
    ASSERT_TRUE(readProjectBytes(file, project).ok);
    EXPECT_EQ(project.header.Operator1, "BÃ¼ro über");
}

// A UTF-8 file may hold characters that Windows-1252 lacks: a save writes them in a substitute
// form, so the reader says which line holds the first of them.
TEST(ProjectFile, Utf8CharactersThatASaveCannotWriteAreNamed) {
    Project project;
    const std::string file = head(7, "1: Bäckerei\r\n2: Čapek Ω\r\n3: Čapek\r\n");
    const ReadResult read = readProjectBytes(file, project, {}, "x.QTL");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(project.header.Operator2, "Čapek Ω");
    ASSERT_EQ(warningKeys(read), std::vector<std::string>{"msgFileNotWindows1252_35"});
    EXPECT_EQ(read.warnings[0].lineNumber, 7);
    EXPECT_EQ(read.warnings[0].line, "2: Čapek Ω");
}

// LibreOffice Writer's UTF-8 copy: its byte-order mark is skipped and its umlauts are read, but
// the separators of every protocol line became "#": each such line holds one value where there
// were dozens, and the reader says so instead of filling text 1 with everything.
TEST(ProjectFile, WriterCopyReadsItsTreeAndReportsItsProtocolLines) {
    Project project;
    const fs::path file = kProjects / "writer_utf8.QTL";
    const ReadResult read = readProject(file, project);
    ASSERT_TRUE(read.ok) << read.error.message();
    ASSERT_EQ(project.tree.top().childCount(), 2U);
    EXPECT_EQ(project.tree.top().child(0)->data().Name, "Büro Süd");
    EXPECT_EQ(project.header.Operator2, "Hauptstraße 1");

    ASSERT_EQ(read.warnings.size(), 11U);  // ten shown and one that counts the rest
    const ReadWarning& first = read.warnings[0];
    EXPECT_EQ(first.key, "msgProtocolValueCount_35");
    EXPECT_EQ(first.file, file.string());
    EXPECT_EQ(first.lineNumber, 50);
    EXPECT_EQ(first.line, "Büro Süd");
    EXPECT_EQ(first.more, (std::vector<std::string>{"EditBox_DE_P1", "1", "1", "29"}));
    EXPECT_EQ(read.warnings[4].more, (std::vector<std::string>{"CheckBox_DE_P2", "2", "1", "2"}));
    EXPECT_EQ(read.warnings[10].key, "msgFileMoreWarnings_35");
    EXPECT_EQ(read.warnings[10].more, std::vector<std::string>{"3"});
}

// Blanks an editor leaves at the end of markers, keys with numbers and flags change nothing:
// the file reads and saves as without them.
TEST(ProjectFile, BlanksAtTheEndOfMarkersKeysAndFlagsAreIgnored) {
    const std::string original = roundTripBytes();
    std::string blanked;
    for (size_t start = 0; start < original.size();) {
        const size_t end = original.find("\r\n", start);
        const std::string line = original.substr(start, end - start);
        blanked += line;
        for (const char* key : {"$", "------", "Version:", "CodePage:", "ID:", "PID:", "BID:", "Type:", "ProtVer:",
                                "ShowIndex:", "Created:"}) {
            if (line.starts_with(key)) {
                blanked += "  ";
                break;
            }
        }
        blanked += "\r\n";
        start = end + 2;
    }
    ASSERT_NE(blanked.find("------  \r\n\r\n$ReportComments%  \r\n"), std::string::npos);
    ASSERT_NE(blanked.find("Created: True  \r\n"), std::string::npos);
    Project project;
    ASSERT_TRUE(readProjectBytes(blanked, project).ok);
    EXPECT_EQ(projectFileBytes(project), original);

    // Check marks and row kinds of the legacy protocol too.
    Project legacy;
    const std::string v3 = head(3) + "$EndTableData%\r\n------ \r\n\r\n$ReportComments%\r\nNotiz\r\n------\r\n" +
                           "$StructureItems%\r\nID: 1\r\nType: 2\r\n"
                           "B_Checks: 1 ;\x14" "0;\x14\r\nProArrVals0: ;\x14;\x14;\x14;\x14;\x14;\x14;\x14;\x14;\x14;"
                           "\x14;\x14;\x14;\x14;\x14;\x14;\x14;\x14;\x14" "7;\x14rtFuse ;\x14\r\n----------1\r\n";
    ASSERT_TRUE(readProjectBytes(v3, legacy).ok);
    EXPECT_EQ(legacy.comments, std::vector<std::string>{"Notiz"});
    const auto& general = legacy.tree.top().child(0)->data().General;
    ASSERT_TRUE(general);
    EXPECT_EQ(general->BlockChecks, (std::vector<bool>{true, false}));
    ASSERT_EQ(general->BlockRows.size(), 1U);
    EXPECT_EQ(general->BlockRows[0].Kind, 2);
}

struct Cut {
    const char* name;
    std::string at;         // the file is cut right after the first occurrence of this text
    std::string key;        // the warning, none when empty
    int64_t lineNumber;     // of the last line read
    std::vector<std::string> more;
};

void PrintTo(const Cut& cut, std::ostream* out) { *out << cut.name; }

class CutOffFile : public ::testing::TestWithParam<Cut> {};

// What `head -c` leaves of a project: a file that ends inside an item block or a section is read
// as far as it goes, with a warning that it may be incomplete.
TEST_P(CutOffFile, IsReadWithAWarningWhereItEnds) {
    const Cut& cut = GetParam();
    const std::string whole = roundTripBytes();
    const size_t at = whole.find(cut.at);
    ASSERT_NE(at, std::string::npos);
    Project project;
    const ReadResult read = readProjectBytes(whole.substr(0, at + cut.at.size()), project, {}, "cut.QTL");
    ASSERT_TRUE(read.ok);
    if (cut.key.empty()) {
        EXPECT_TRUE(read.warnings.empty());
        return;
    }
    ASSERT_EQ(read.warnings.size(), 1U);
    EXPECT_EQ(read.warnings[0].key, cut.key);
    EXPECT_EQ(read.warnings[0].file, "cut.QTL");
    EXPECT_EQ(read.warnings[0].lineNumber, cut.lineNumber);
    EXPECT_EQ(read.warnings[0].more, cut.more);
}

INSTANTIATE_TEST_SUITE_P(
    ProjectFile, CutOffFile,
    ::testing::Values(Cut{"InsideAMeasurement", "F;54;0;1;0;30;0,5;25,1;\r\n", "msgFileEndsInItem_35", 96, {"5"}},
                      Cut{"InsideALine", "ResText: X#P", "msgFileEndsInItem_35", 85, {"4"}},
                      Cut{"AfterABlockEnd", "----------5\r\n", "", 0, {}},
                      Cut{"InsideTheComments", "Erste Bemerkung\r\n", "msgFileEndsInSection_35", 39,
                          {"$ReportComments%"}},
                      Cut{"InsideTheHeader", "1: Elektro Meier", "msgFileEndsInSection_35", 19,
                          {"$HeaderOperator%"}}),
    [](const auto& c) { return std::string(c.param.name); });

// The settings-panel values and the ticked measurements are written in lines of their own and
// read back; every reader version takes the file as before (the lines are unknown to it).
TEST(ProjectFile, SettingsPanelValuesSurviveASave) {
    Project project;
    auto* rcd = project.tree.top().addChild({});
    rcd->data().Type = kind::Rcd;
    rcd->data().Name = "RCD 1";
    ItemSettings& s = rcd->data().mutableSettings();
    s.Phase = "L2";
    s.Number = "3";
    s.CrossSection = "2,5 mm²";
    s.RcdType = "A";
    s.NominalCurrent = "40 A";
    s.DiffCurrent = "30 mA";
    s.Comment = "Küche\r\nzweite Zeile";
    rcd->data().setMeasure(0, true);
    rcd->data().setMeasure(9, true);
    rcd->data().setMeasure(39, true);
    auto* fuse = rcd->addChild({});
    fuse->data().Type = kind::Fuse;
    fuse->data().Name = "F1";
    fuse->data().mutableSettings().CircuitBreaker = "B";

    const std::string bytes = projectFileBytes(project);
    EXPECT_NE(bytes.find("Setting_Phase: L2\r\nSetting_Number: 3\r\nSetting_CrossSection: 2,5 mm\xB2\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("Setting_Comment: K\xFC" "che\x12\x11zweite Zeile\r\nSetting_Measures: 0;9;39\r\n"),
              std::string::npos);
    EXPECT_EQ(bytes.find("Setting_Wiring"), std::string::npos);  // defaults are not written

    Project back;
    ASSERT_TRUE(readProjectBytes(bytes, back).ok);
    const auto& readRcd = back.tree.top().child(0)->data();
    ASSERT_TRUE(readRcd.Settings);
    EXPECT_EQ(*readRcd.Settings, s);
    EXPECT_EQ(readRcd.Measures, rcd->data().Measures);
    const auto& readFuse = back.tree.top().child(0)->child(0)->data();
    ASSERT_TRUE(readFuse.Settings);
    EXPECT_EQ(readFuse.Settings->CircuitBreaker, "B");
    EXPECT_EQ(readFuse.Measures, MeasureSet{});
    EXPECT_EQ(projectFileBytes(back), bytes);

    // Without the settings lines, every version reads the same tree, names and kinds (those
    // without a comment section find no items in a file of this layout, with or without them).
    std::string withoutSettings;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find("\r\n", start) + 2;
        if (bytes.compare(start, 8, "Setting_") != 0) withoutSettings += bytes.substr(start, end - start);
        start = end;
    }
    for (int version = 1; version <= 32; ++version) {
        const std::string head = "Version: " + std::to_string(version) + "\r\n";
        Project with;
        Project without;
        ASSERT_TRUE(readProjectBytes(head + bytes.substr(12), with).ok) << version;
        ASSERT_TRUE(readProjectBytes(head + withoutSettings.substr(12), without).ok) << version;
        for (auto* p : {&with, &without}) {
            for (auto* n : p->tree.itemsInTreeOrder()) {
                n->data().Settings.reset();
                n->data().Measures = {};
            }
        }
        EXPECT_EQ(projectFileBytes(with), projectFileBytes(without)) << version;
    }

    // A measurement list that holds no entry number stops the reading like any bad number.
    std::string badList = bytes;
    const size_t at = badList.find("0;9;39");
    badList.replace(at, 6, "0;x");
    Project bad;
    const ReadResult r = readProjectBytes(badList, bad);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.lineNumber, std::count(badList.begin(), badList.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1);
}

}  // namespace
}  // namespace kor::core
