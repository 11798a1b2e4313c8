// Reading and writing project files: the fixtures in tests/data/projects (see README.md there).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/project_reader.h"
#include "core/project_writer.h"
#include "core/protocol_lines.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace kor::core {
namespace {

namespace fs = std::filesystem;

// Folder holding the project fixtures, built from the KOR_TEST_DATA_DIR macro.
const fs::path kProjects = fs::path(KOR_TEST_DATA_DIR) / "projects";

// Records a non-fatal failure naming the file when it cannot be read, then returns an empty
// string. Any comparison against it then fails visibly instead of the test stopping here.
std::string bytesOf(const fs::path& file) {
    auto bytes = text::readFileBytes(file);
    EXPECT_TRUE(bytes.has_value()) << file;
    return bytes.value_or("");
}

// Golden files are compared whole; KOR_UPDATE_GOLDEN=1 rewrites them from the program's output.
void expectGolden(const std::string& actual, const fs::path& golden) {
    // Only the presence of the variable is checked, so even KOR_UPDATE_GOLDEN=0 rewrites. Binary
    // mode keeps the CRLF line ends and single Windows-1252 bytes exactly as written. On an
    // updating run the comparison below then reads the fresh file back and passes.
    if (std::getenv("KOR_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << actual;
    }
    // The whole byte string is compared, so a single changed line end or encoded umlaut fails the
    // test.
    EXPECT_EQ(actual, bytesOf(golden)) << "differs from " << golden;
}

// Installs a small German catalogue for the lifetime of a test and removes it again in the
// destructor, so later tests do not see it. Tests construct it first, before reading, because the
// name of the "UnKnown" node ("Unbekannt") and the texts of error messages come from it.
struct TestCatalogue {
    TestCatalogue() {
        auto c = std::make_shared<text::Catalogue>();
        // %1 is the file, %2 the line number and %3 the quoted line. For example, "Fehler in
        // …/bad_number.QTL, Zeile 30: PID: eins".
        c->loadFromText(
            "[Language]\nUnKnown_15=Unbekannt\nmsgFileReadError_35=Fehler in %1, Zeile %2: %3\n"
            "msgFileUnreadable_35=%1 nicht lesbar\n");
        text::setCurrentCatalogue(c);
    }
    ~TestCatalogue() { text::setCurrentCatalogue(nullptr); }
};

// Name, kind, ID and level of every item in tree order, one per line.
std::string outline(Project& project) {
    // Builds the text that the tests compare whole.
    std::string out;
    // fileOrder yields each item with its level, counted from 1 for items directly below the top
    // node.
    for (const auto& links : fileOrder(project.tree)) {
        const auto& d = links.node->data();
        // Indentation is two blanks per level below the first. Example: F1 at level 3 gets 4
        // blanks, giving "    F1 [5] #3".
        out += std::string(static_cast<size_t>(links.level - 1) * 2, ' ') + d.Name + " [" + std::to_string(d.Type) +
               "] #" + std::to_string(d.ID) + "\n";
    }
    return out;
}

// Returns the first item in tree order with that name. The reference points into the project and
// is valid only while the project lives.
const TStructItemData& itemNamed(Project& project, const std::string& name) {
    for (auto* n : project.tree.itemsInTreeOrder()) {
        if (n->data().Name == name) return n->data();
    }
    // Throwing makes the calling test fail with the missing name, instead of returning a reference
    // to nothing.
    throw std::runtime_error("no item " + name);
}

// A file with every section before the items; `reserved` holds the lines of "$EndTableData%".
// With version 7 and no reserved or comment lines, the items start on line 20.
std::string projectText(const std::string& items, int version = 7, const std::string& reserved = "",
                        const std::string& comments = "") {
    std::string text = "Version: " + std::to_string(version) +
                       "\r\nCodePage: 1252\r\n\r\n$InstrumentData%\r\n------\r\n\r\n$HeaderOperator%\r\n------\r\n\r\n"
                       "$HeaderInstrData%\r\n------\r\n\r\n$EndTableData%\r\n" +
                       reserved + "------\r\n\r\n";
    // The comments section is written only for versions whose traits have comments. Without it,
    // the items start three lines earlier.
    if (protocol::versionTraits(version).comments) text += "$ReportComments%\r\n" + comments + "------\r\n\r\n";
    return text + "$StructureItems%\r\n" + items;
}

// A failed read is reported without stopping the test, and the project is returned as the reader
// left it.
Project readOk(const fs::path& file, const ReadOptions& options = {}) {
    Project project;
    const ReadResult r = readProject(file, project, options);
    // Prints the reader's message so a failing fixture read shows file, line and cause.
    EXPECT_TRUE(r.ok) << r.error.message();
    return project;
}

TEST(ProjectFile, RoundTripFixtureIsWrittenBackUnchanged) {
    TestCatalogue catalogue;
    const fs::path file = kProjects / "roundtrip.QTL";
    Project project = readOk(file);
    // Reading and writing again must give back the fixture byte for byte.
    EXPECT_EQ(projectFileBytes(project), bytesOf(file));

    // LF-only line ends read the same.
    std::string lf = bytesOf(file);
    // Erases the CR of each CRLF pair, leaving LF-only line ends.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    Project fromLf;
    ASSERT_TRUE(readProjectBytes(lf, fromLf).ok);
    // A save writes CRLF again, so the result equals the original file.
    EXPECT_EQ(projectFileBytes(fromLf), bytesOf(file));
}

TEST(ProjectFile, ReadsTreeHeaderAndItemValues) {
    TestCatalogue catalogue;
    Project project = readOk(kProjects / "roundtrip.QTL");
    // Outline lines give the name, kind in brackets and ID, indented by level.
    EXPECT_EQ(outline(project),
              "Büro Süd [1] #1\n"
              "  UV 1 [2] #2\n"
              "    F1 [5] #3\n"
              "      Messung 1 [23] #4\n"
              "      Messung 2 [23] #5\n"
              "    RCD 1 [6] #6\n"
              "      Messung 3 [23] #7\n"
              "  Blitzableiter 1 [3] #8\n"
              "Objekt 2 [1] #9\n");
    // The counter equals the highest ID read, 9 here.
    EXPECT_EQ(project.idCounter, 9);
    EXPECT_FALSE(project.hasAttachments);
    EXPECT_EQ(project.instrument.InstrumentName, "Prüfgerät");
    EXPECT_EQ(project.instrument.CalibrationDate, "01.02.2024");
    EXPECT_EQ(project.instrument.SerialNumber, "123456");
    EXPECT_EQ(project.header.Operator2, "Hauptstraße 1");
    EXPECT_EQ(project.header.TestSite3, "EG");
    // An empty comment line in the middle is kept as an empty string.
    EXPECT_EQ(project.comments, (std::vector<std::string>{"Erste Bemerkung", "", "Dritte Zeile – 5 Ohm"}));

    const auto& object = itemNamed(project, "Büro Süd");
    ASSERT_TRUE(object.DE);
    EXPECT_EQ(object.DE->Page1Texts[0], "Müller & Söhne GmbH");
    // A value that holds a line break is read back with CRLF.
    EXPECT_EQ(object.DE->Page1Texts[1], "Zeile 1\r\nZeile 2");
    EXPECT_EQ(object.DE->Page1Texts[2], "a;b");
    EXPECT_EQ(object.DE->Page1Texts[28], "letzter Wert;");
    EXPECT_TRUE(object.DE->Page1Checks[3]);
    EXPECT_FALSE(object.DE->Page1Checks[4]);
    EXPECT_EQ(object.ShowIndex.DE, 1);
    EXPECT_TRUE(object.Created.DE);

    const auto& block = itemNamed(project, "UV 1");
    ASSERT_TRUE(block.DE);
    ASSERT_EQ(block.DE->Page2Rows.size(), 2U);
    EXPECT_EQ(block.DE->Page2Rows[0].Values[0], "F1");
    EXPECT_EQ(block.DE->Page2Rows[0].Values[18], "r0v18");
    EXPECT_EQ(block.DE->Page2Rows[0].ShowIndex, 3);
    EXPECT_EQ(block.DE->Page2Rows[0].Extra, "x");
    EXPECT_EQ(block.DE->Page3Texts[5], "Bemerkung\nzweite Zeile");
    EXPECT_EQ(block.DE->Page3Devices[0][21], "d21");
    EXPECT_EQ(block.DE->Page3Devices[24][21], "Ende");
    // Entries absent from the file read as empty strings.
    EXPECT_EQ(block.DE->Page3Devices[24][20], "");

    // Protocol pages exist only where the file has them.
    EXPECT_FALSE(itemNamed(project, "F1").DE);
    EXPECT_FALSE(itemNamed(project, "Messung 1").DE);
    EXPECT_FALSE(itemNamed(project, "Messung 1").General);

    const auto& m1 = itemNamed(project, "Messung 1");
    // This item's record starts with a "ProtVer" line.
    EXPECT_EQ(m1.ProtVer, 2);
    // The status comes from the sequence line "A;1;2;": third field 2 gives status 1, as the table
    // in StatusFromSequenceLine shows.
    EXPECT_EQ(m1.Status, 1);  // "A;1;2;"
    EXPECT_EQ(m1.ResText, (std::vector<std::string>{"X#PNN;Messung 1;", "X#PD12.05.09  14:35", "A;1;2;"}));
    EXPECT_EQ(m1.FP_String, (std::vector<std::string>{"F;51;0;0;1;0;230;229;-;50.0;"}));
    // The record version belongs to its item: the next one, without a "ProtVer" line, has 1.
    const auto& m2 = itemNamed(project, "Messung 2");
    EXPECT_EQ(m2.ProtVer, 1);
    EXPECT_EQ(m2.Status, 5);
    EXPECT_EQ(m2.FP_String.size(), 2U);
}

TEST(ProjectFile, WriterKeepsDataLinesAndDropsPresentationLines) {
    // Builds the project in memory, so the expected text below shows exactly which lines the
    // writer filters.
    Project project;
    auto* fuse = project.tree.top().addChild({});
    fuse->data().Type = kind::Fuse;
    fuse->data().Name = "F1";
    // Only the "X#P" line survives for the fuse; "Y keine Ergebniszeile" is not written.
    fuse->data().ResText = {"X#PLfrei", "Y keine Ergebniszeile"};
    const auto measurement = [](const std::string& record) {
        TStructItemData d;
        d.Type = kind::Measurement;
        d.Name = "M";
        // Each measurement gets the same result lines, so the three outputs show how the record
        // kind changes what is written.
        d.ResText = {"X#PNN;M;", "X#PD01.01.20  10:00", "X#PR#L1 Zs = 0,5", "D;x", "A;1;1;"};
        d.FP_String = {record, "kein Datensatz"};
        return d;
    };
    fuse->addChild(measurement("F;51;0;0;1;"));
    fuse->addChild(measurement("F;204;0;1;"));
    // With no function record, no FP_String line is written, and this item keeps its date and
    // "X#PR" lines.
    fuse->addChild(measurement("Notiz"));  // no line is a function record: kept like any item's lines
    const std::string bytes = projectFileBytes(project);
    // Compares only from the items marker on, since the sections before it are the same for any
    // project.
    const std::string items = bytes.substr(bytes.find("$StructureItems%"));
    // IDs are given in tree order. PID is -1 at top level, and BID names the previous sibling, or
    // -1 for the first one. Function records keep only the "F;" lines, and those items lose their
    // "X#PR" lines.
    EXPECT_EQ(items,
              "$StructureItems%\r\n"
              "ID: 1\r\nPID: -1\r\nBID: -1\r\nName: F1\r\nType: 5\r\nResText: X#PLfrei\r\n----------1\r\n"
              "ID: 2\r\nPID: 1\r\nBID: -1\r\nName: M\r\nType: 23\r\n"
              "ResText: X#PNN;M;\r\nResText: X#PD01.01.20  10:00\r\nResText: D;x\r\nResText: A;1;1;\r\n"
              "FP_String: F;51;0;0;1;\r\n----------2\r\n"
              "ID: 3\r\nPID: 1\r\nBID: 2\r\nName: M\r\nType: 23\r\n"
              "ResText: X#PNN;M;\r\nResText: D;x\r\nResText: A;1;1;\r\n"
              "FP_String: F;204;0;1;\r\n----------3\r\n"
              "ID: 4\r\nPID: 1\r\nBID: 3\r\nName: M\r\nType: 23\r\n"
              "ResText: X#PNN;M;\r\nResText: X#PD01.01.20  10:00\r\nResText: X#PR#L1 Zs = 0,5\r\n----------4\r\n");

    WriteOptions options;
    // The hook reports code 201 for every item, which makes items with function records drop their
    // date line as well.
    options.firstFunctionCode = [](const TStructItemData&) { return 201; };
    // Every item with function records loses its date line; the one without keeps its lines.
    const std::string withoutDates = projectFileBytes(project, options);
    // Equal first and last positions mean a single date line is left. The next check places it
    // after block 3, in the item without records.
    EXPECT_EQ(withoutDates.find("X#PD"), withoutDates.rfind("X#PD"));
    EXPECT_GT(withoutDates.find("X#PD"), withoutDates.find("----------3"));
}

// A measurement's graph text must come back after a write and a read.
TEST(ProjectFile, GraphTextOfAMeasurementSurvivesASave) {
    Project project;
    auto* object = project.tree.top().addChild({});
    object->data().Type = kind::Object;
    object->data().Name = "Maschine";
    TStructItemData m;
    m.Type = kind::Measurement;
    m.Name = "M";
    m.FP_String = {"F;204;0;1;"};
    // The graph text is assigned explicitly as a std::string before the item is moved into the
    // tree.
    m.GraphString = std::string("1;2;3;4;");
    object->addChild(std::move(m));

    Project back;
    ASSERT_TRUE(readProjectBytes(projectFileBytes(project), back).ok);
    EXPECT_EQ(back.tree.top().child(0)->child(0)->data().GraphString, "1;2;3;4;");
}

// Shows how values that hold the field separator \x14, line breaks or a leading "------" come back
// after a save.
TEST(ProjectFile, ValuesSurviveExceptTheSeparatorCharacter) {
    TestCatalogue catalogue;
    Project project;
    project.comments = {"------ Trennlinie", "zwei\nZeilen"};
    auto* object = project.tree.top().addChild({});
    object->data().Type = kind::Object;
    object->data().Name = "Name mit\nUmbruch";
    object->data().de().Page1Texts[0] = "ohne\x14Trenner";
    object->data().de().Page1Texts[1] = ";\x14;";
    auto* block = object->addChild({});
    block->data().Type = kind::Block;
    block->data().Name = "B";
    DeBlockRow row;
    row.Values[0] = "Zeile\nmit Umbruch";
    row.ShowIndex = 12;
    row.Extra = "ende;";
    block->data().de().Page2Rows = {row, DeBlockRow{}};
    block->data().de().Page3Devices[3][21] = "x;";

    Project back;
    ASSERT_TRUE(readProjectBytes(projectFileBytes(project), back).ok);
    // The comment that starts like a section end comes back with a leading blank, so it cannot end
    // the section. The comment with a line break comes back as two lines.
    EXPECT_EQ(back.comments, (std::vector<std::string>{" ------ Trennlinie", "zwei", "Zeilen"}));
    const auto& o = back.tree.top().child(0)->data();
    // In a name, a line break becomes a blank.
    EXPECT_EQ(o.Name, "Name mit Umbruch");
    // The separator \x14 is removed from the value, and plain semicolons are kept.
    EXPECT_EQ(o.DE->Page1Texts[0], "ohneTrenner");
    EXPECT_EQ(o.DE->Page1Texts[1], ";;");
    // An untouched entry comes back empty, not missing.
    EXPECT_EQ(o.DE->Page1Texts[2], "");
    const auto& b = back.tree.top().child(0)->child(0)->data();
    ASSERT_EQ(b.DE->Page2Rows.size(), 2U);
    // Block rows keep their line breaks, show index and trailing semicolon unchanged.
    EXPECT_EQ(b.DE->Page2Rows[0], row);
    EXPECT_EQ(b.DE->Page3Devices[3][21], "x;");
    EXPECT_EQ(b.DE->Page3Devices, block->data().de().Page3Devices);
}

// The fixture lists items out of order. The tree is rebuilt from PID and BID, so sibling order
// follows the BID chain, not the order of lines in the file.
TEST(ProjectFile, RebuildsTreeFromParentAndSiblingIds) {
    TestCatalogue catalogue;
    const fs::path file = kProjects / "unordered.QTL";
    Project project = readOk(file);
    EXPECT_EQ(outline(project),
              "Objekt [1] #1\n"
              "  Verteiler [2] #10\n"
              "    Sicherung 1 [5] #20\n"
              "    Sicherung 2 [5] #21\n"
              "    Sicherung 3 [5] #30\n"
              "      Messung A [23] #31\n"
              "  Blitz [3] #60\n"
              "Unbekannt [0] #-1\n"
              "  Waise [5] #40\n"
              "    Kind der Waise [23] #41\n");
    // Nine items from the file, the "UnKnown" node and the top node.
    EXPECT_EQ(project.idCounter, 10);
    const auto& m = itemNamed(project, "Messung A");
    // The date line from the file comes back in "X#PD" form.
    EXPECT_EQ(m.ResText[0], "X#PD01.02.10  08:05");
    // "A;7;3;1;" gives status 2, since the third field is 3.
    EXPECT_EQ(m.Status, 2);  // "A;7;3;1;"
    // The rebuilt tree is written and compared with the stored expected file, or written to it
    // when KOR_UPDATE_GOLDEN is set.
    expectGolden(projectFileBytes(project), kProjects / "unordered.expected.QTL");
}

TEST(ProjectFile, ParentInsideOwnSubtreeGoesToUnknownNode) {
    TestCatalogue catalogue;
    // A and B name each other as parent, and C names itself.
    const std::string file = projectText(
        "ID: 1\r\nPID: 2\r\nName: A\r\nType: 1\r\n----------\r\n"
        "ID: 2\r\nPID: 1\r\nName: B\r\nType: 2\r\n----------\r\n"
        "ID: 3\r\nPID: 3\r\nName: C\r\nType: 2\r\n----------\r\n");
    Project project;
    ASSERT_TRUE(readProjectBytes(file, project).ok);
    // A would hang below B below A: B goes to the "UnKnown" node, taking A along.
    EXPECT_EQ(outline(project),
              "Unbekannt [0] #-1\n"
              "  B [2] #2\n"
              "    A [1] #1\n"
              "  C [2] #3\n");
}

// Each case is one result line of a kind-22 item. It shows how a "D;" date line is turned into the
// stored "X#PD" form.
TEST(ProjectFile, DateLineConversion) {
    const struct {
        const char* line;
        const char* stored;
    } cases[] = {
        {"D;01;02;10;08;05;", "X#PD01.02.10  08:05"},
        {"D;12;05;09;14;35;99;", "X#PD12.05.09  14:35"},
        {"D;12;05!09", "X#PD12.05"},
        {"D;", "D;"},
        {"D;!1", "D;!1"},
        {"X#PD01.01.20", "X#PD01.01.20"},
    };
    for (const auto& c : cases) {
        const std::string file = projectText("ID: 1\r\nType: 22\r\nResText: " + std::string(c.line) + "\r\n");
        Project project;
        ASSERT_TRUE(readProjectBytes(file, project).ok);
        EXPECT_EQ(project.tree.top().child(0)->data().ResText.at(0), c.stored) << c.line;
    }
}

TEST(ProjectFile, StatusFromSequenceLine) {
    const struct {
        const char* line;
        int status;
    } cases[] = {{"A;1;0;", 0}, {"A;1;1;", 5}, {"A;1;2;", 1}, {"A;1;3;", 2}, {"A;1;4;", 5}, {"A;1", 5}, {"A;;3", 2}};
    for (const auto& c : cases) {
        // The last line has no line end, so this also shows that a file ending without CRLF is
        // read.
        const std::string file = projectText("ID: 1\r\nType: 22\r\nResText: X#PLa\r\nResText: " + std::string(c.line));
        Project project;
        ASSERT_TRUE(readProjectBytes(file, project).ok);
        EXPECT_EQ(project.tree.top().child(0)->data().Status, c.status) << c.line;
    }
}

TEST(ProjectFile, ReadsVersionOneLayout) {
    TestCatalogue catalogue;
    // Version 1 uses its own section layout for the header and instrument fields and still yields
    // the same project structure.
    Project project = readOk(kProjects / "version1.QTL");
    EXPECT_EQ(project.header.Operator1, "Operator 1");
    EXPECT_EQ(project.header.TestSite2, "Prüfort 2");
    EXPECT_EQ(project.header.Footer, "Fußzeile");
    EXPECT_EQ(project.instrument.InstrumentName, "Prüfgerät");
    EXPECT_EQ(project.instrument.ModelName, "QT 210");
    EXPECT_EQ(project.instrument.SerialNumber, "4711");
    EXPECT_EQ(project.instrument.FirmwareData, "FW 0.9");
    EXPECT_EQ(outline(project), "Halle [1] #1\n  Messung [23] #2\n");
    // Version 1 date lines are converted like those of later versions.
    EXPECT_EQ(itemNamed(project, "Messung").ResText[0], "X#PD01.02.10  08:05");
}

TEST(ProjectFile, ReadsLegacyGeneralProtocol) {
    TestCatalogue catalogue;
    Project project = readOk(kProjects / "legacy_v3.QTL");
    EXPECT_EQ(project.comments, std::vector<std::string>{"Alte Datei"});
    EXPECT_EQ(project.instrument.ModelName, "QT 225");
    // The picture bytes are read as raw bytes, including zero and 0xFF.
    EXPECT_EQ(project.picture, (std::vector<uint8_t>{0x42, 0x4D, 0x0A, 0xFF, 0x00}));
    const auto& object = itemNamed(project, "Objekt");
    // Version 3 reads "ShowIndex" into the DE slot, but its item has only the general protocol.
    EXPECT_FALSE(object.DE);  // version 3 carries no DE lines
    ASSERT_TRUE(object.General);
    EXPECT_EQ(object.General->ObjectTexts, (std::vector<std::string>{"Kunde", "Straße"}));
    EXPECT_EQ(object.ShowIndex.DE, 7);
    EXPECT_TRUE(object.Created.General);
    EXPECT_TRUE(object.Created.GeneralUsed);
    EXPECT_FALSE(object.Created.DE);
    const auto& block = itemNamed(project, "Verteiler");
    EXPECT_EQ(block.General->BlockChecks, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(block.General->BlockRows.size(), 1U);
    // A legacy block row holds 18 values, followed by its number and row kind.
    EXPECT_EQ(block.General->BlockRows[0].Values.size(), 18U);
    EXPECT_EQ(block.General->BlockRows[0].Number, 12);
    EXPECT_EQ(block.General->BlockRows[0].Kind, 2);
    const auto& rod = itemNamed(project, "Blitz");
    EXPECT_EQ(rod.General->RodSecondTexts, (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(rod.General->RodChecks, (std::vector<bool>{false, true}));
    ASSERT_EQ(rod.General->RodRows.size(), 1U);
    EXPECT_EQ(rod.General->RodRows[0].Values[8], "s8");
    EXPECT_EQ(rod.General->RodRows[0].Kind, 4);
}

// Lines a save does not write back (another kind of protocol, a line, a numbered header field or
// a whole section this version does not know) are read as the format says and counted in one warning that names the
// first of them, so that nobody saves over them without a word. An unknown section does not end
// the search for the items.
TEST(ProjectFile, LinesASaveLeavesOutAreCountedInOneWarning) {
    TestCatalogue catalogue;
    // Counts only the "lines not kept" warnings, since other warnings may come with the same read.
    const auto notKept = [](const ReadResult& r) {
        return std::count_if(r.warnings.begin(), r.warnings.end(),
                             [](const ReadWarning& w) { return w.key == "msgFileLinesNotKept_35"; });
    };
    {
        Project project;
        const ReadResult r = readProject(kProjects / "legacy_v3.QTL", project);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(notKept(r), 1);
        const ReadWarning& w = r.warnings.front();
        // The warning names the first such line of the fixture, and `more` holds how many there
        // were in all.
        EXPECT_EQ(w.lineNumber, 28);
        EXPECT_TRUE(w.line.starts_with("O_Edits: Kunde")) << w.line;
        // The general protocol's texts, checks, rows and flags, and the picture (one block).
        EXPECT_EQ(w.more, std::vector<std::string>{"12"});
    }
    {
        // The unknown lines are a future key, a protocol this version does not write, a record
        // placed before the item's "Type", and a status line without records.
        std::string text = projectText(
            "ID: 1\r\nType: 1\r\nName: Haus\r\nFutureField_X: 42;abc\r\n----------1\r\n"
            "ID: 2\r\nPID: 1\r\nType: 2\r\nName: UV\r\nEditBox_AT_P1: a;\x14\r\n----------2\r\n"
            // A record before the "Type" that makes the item a measurement.
            "ID: 3\r\nPID: 2\r\nName: Messung\r\nFP_String: F;56;1;0;2.00;0.34;\r\nType: 23\r\nResText: X#PD12.03.24  08:31\r\n"
            // A status line is written back only beside function records.
            "ResText: A;1;1;\r\n----------3\r\n"
            "ID: 4\r\nPID: 2\r\nName: M2\r\nType: 23\r\nResText: A;1;1;\r\nFP_String: F;56;1;0;2.00;0.34;\r\n"
            "----------4\r\n");
        // The unknown section is inserted before the items. The tree below still reads, so an
        // unknown section does not end the search.
        text.replace(text.find("$StructureItems%"), 0, "$FutureSection%\r\n1: eins\r\n2: zwei\r\n------\r\n\r\n");
        // Numbered header fields beyond those of this version.
        text.replace(text.find("$HeaderOperator%\r\n") + 18, 0, "1: Elektro Brandl\r\n8: neu\r\n");
        text.replace(text.find("$InstrumentData%\r\n") + 18, 0, "3: QT 213\r\n12: Neues Feld\r\n");
        Project project;
        const ReadResult r = readProjectBytes(text, project, {}, "Neu.QTL");
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(outline(project), "Haus [1] #1\n  UV [2] #2\n    Messung [23] #3\n    M2 [23] #4\n");
        EXPECT_EQ(project.header.Operator1, "Elektro Brandl");
        EXPECT_EQ(project.instrument.ModelName, "QT 213");
        ASSERT_EQ(notKept(r), 1);
        // The instrument section comes first in the file, so its unknown field is the first one
        // named.
        EXPECT_EQ(r.warnings.front().line, "12: Neues Feld");
        EXPECT_EQ(r.warnings.front().more, std::vector<std::string>{"9"});
        EXPECT_EQ(r.warnings.front().file, "Neu.QTL");
    }
    // What this version writes reads without it.
    Project project;
    // The fixture written by this version yields no such warning.
    EXPECT_EQ(notKept(readProject(kProjects / "roundtrip.QTL", project)), 0);
    // Its own save, read again into the same project, yields none either.
    EXPECT_EQ(notKept(readProjectBytes(projectFileBytes(project), project)), 0);
}

TEST(ProjectFile, ShowIndexKeysOfOtherProtocols) {
    const std::string file = projectText(
        "ID: 1\r\nType: 1\r\nShowIndex_SINA: 4\r\nCreated_SINA: True\r\nShowIndex: 2\r\nREBT_ShowIndex: 9\r\n"
        "EditBox_SINA_P1: a;\x14\r\n----------1\r\n",
        12);
    Project project;
    ASSERT_TRUE(readProjectBytes(file, project).ok);
    const auto& d = project.tree.top().child(0)->data();
    EXPECT_EQ(d.ShowIndex.SINA, 4);
    EXPECT_TRUE(d.Created.SINA);
    EXPECT_EQ(d.ShowIndex.DE, 2);
    // An unknown key leaves the value at 0 without an error.
    EXPECT_EQ(d.ShowIndex.REBT, 0);  // version 12 has no REBT lines
}

TEST(ProjectFile, EachVersionReadsItsOwnProtocolLines) {
    const std::string item =
        "ID: 1\r\nType: 1\r\nShowIndex: 3\r\nShowIndex_NCIC: 4\r\nPV_ShowIndex: 5\r\nREBT_ShowIndex: 6\r\n"
        "HD384_ShowIndex: 7\r\nGraphString: g\r\n";
    const struct {
        int version;
        int32_t de, ncic, pv, rebt, hd384;
    } cases[] = {
        {2, 0, 0, 0, 0, 0},   {3, 3, 0, 0, 0, 0},  {4, 0, 0, 0, 0, 0},   {6, 0, 0, 0, 0, 0},
        {7, 3, 0, 0, 0, 0},   {8, 0, 0, 0, 6, 0},  {9, 3, 0, 0, 6, 0},   {10, 0, 4, 0, 0, 0},
        {13, 0, 4, 0, 0, 0},  {14, 0, 4, 5, 0, 0}, {15, 0, 0, 0, 0, 0}, {20, 0, 0, 0, 0, 0},
        {25, 0, 0, 0, 0, 0}, {30, 3, 0, 5, 0, 0}, {31, 3, 0, 5, 0, 0},  {32, 3, 0, 5, 0, 7},
        {99, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Project project;
        const ReadResult r = readProjectBytes(projectText(item, c.version), project);
        ASSERT_TRUE(r.ok) << c.version;
        EXPECT_EQ(r.version, c.version);
        ASSERT_EQ(project.tree.top().childCount(), 1U) << c.version;
        const auto& d = project.tree.top().child(0)->data();
        EXPECT_EQ(d.ShowIndex.DE, c.de) << c.version;
        EXPECT_EQ(d.ShowIndex.NCIC, c.ncic) << c.version;
        EXPECT_EQ(d.ShowIndex.PV, c.pv) << c.version;
        EXPECT_EQ(d.ShowIndex.REBT, c.rebt) << c.version;
        EXPECT_EQ(d.ShowIndex.HD384, c.hd384) << c.version;
        // The graph text of an older machine tester is taken from every version: a save writes it.
        EXPECT_EQ(d.GraphString, "g") << c.version;
    }
}

TEST(ProjectFile, NonNumericValuesStopReadingWithLineNumber) {
    TestCatalogue catalogue;
    const std::string head = projectText("");
    const struct {
        std::string file;
        int64_t line;
        const char* text;
    } cases[] = {
        {"Version: sieben\r\n", 1, "Version: sieben"},
        {"\r\n\r\nVersion: 7x\r\n", 3, "Version: 7x"},
        {"Version: 7\r\n\r\n$InstrumentData%\r\n------\r\n$HeaderOperator%\r\n1: A\r\nB\r\n------\r\n", 7, "B"},
        {head + "ID: 1\r\nPID: -1\r\nBID: x\r\n", 22, "BID: x"},
        {head + "ID: 1.5\r\n", 20, "ID: 1.5"},
        {head + "ID: 1\r\nType: \r\n", 21, "Type: "},
        {head + "ID: 99999999999\r\n", 20, "ID: 99999999999"},
        {head + "ID: 1\r\nType: 23\r\nProtVer: zwei\r\n", 22, "ProtVer: zwei"},
        {head + "ID: 1\r\n----------\r\nID: 2\r\nShowIndex: ä\r\n", 23, "ShowIndex: ä"},
    };
    for (const auto& c : cases) {
        Project project;
        // A marker value that must survive: a failed read leaves the project as it was.
        project.comments = {"unverändert"};
        // The cases are written as UTF-8 and turned into Windows-1252, so "ä" is a single byte, as
        // in real files.
        const ReadResult r = readProjectBytes(text::utf8ToCp1252(c.file), project, {}, "t.QTL");
        ASSERT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error.lineNumber, c.line) << c.text;
        EXPECT_EQ(r.error.line, c.text);
        EXPECT_EQ(r.error.key, "msgFileReadError_35");
        EXPECT_EQ(project.comments, std::vector<std::string>{"unverändert"});
    }

    // A temporary project is enough here, since only the result is checked.
    const ReadResult r = readProject(kProjects / "bad_number.QTL", *std::make_unique<Project>());
    ASSERT_FALSE(r.ok);
    // The message fills the catalogue template with the path, the line number and the line.
    EXPECT_EQ(r.error.message(), "Fehler in " + (kProjects / "bad_number.QTL").string() + ", Zeile 30: PID: eins");

    // A missing file gives a different key and the one-argument message.
    const ReadResult missing = readProject(kProjects / "nicht da.QTL", *std::make_unique<Project>());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error.key, "msgFileUnreadable_35");
    EXPECT_EQ(missing.error.message(), (kProjects / "nicht da.QTL").string() + " nicht lesbar");
}

TEST(ProjectFile, ItemBlocksEndAtEmptyBlockAndDropEmptyMeasurements) {
    Project project;
    // Item 2 is a measurement with no lines and is dropped. Item 3 has a record and stays, with an
    // empty name. The block that holds only a blank line ends the items, so item 5 is never read.
    ASSERT_TRUE(readProjectBytes(projectText("ID: 1\r\nType: 1\r\nName: O\r\n----------1\r\n"
                                             "ID: 2\r\nPID: 1\r\nType: 23\r\n----------2\r\n"
                                             "ID: 3\r\nPID: 1\r\nType: 24\r\nFP_String: F;66;5;\r\n----------3\r\n"
                                             "\r\n----------4\r\n"
                                             "ID: 5\r\nType: 1\r\nName: nie gelesen\r\n----------5\r\n"),
                                 project)
                    .ok);
    // An empty name leaves two blanks of indent and a blank before the kind.
    EXPECT_EQ(outline(project), "O [1] #1\n   [24] #3\n");
}

TEST(ProjectFile, MissingSectionsLeaveTreeEmpty) {
    // The cases are a version line only, an empty "$EndTableData%" section, and a version 2 file
    // whose items section holds an ID line.
    for (const std::string file : {"Version: 7\r\n", "Version: 7\r\n\r\n$EndTableData%\r\n------\r\n\r\n",
                                   "Version: 2\r\n$EndTableData%\r\nx\r\n------\r\n$StructureItems%\r\nID: 1\r\n"}) {
        Project project;
        // The child added beforehand must be gone, showing that a successful read replaces the
        // tree.
        project.tree.top().addChild({});
        ASSERT_TRUE(readProjectBytes(file, project).ok) << file;
        EXPECT_EQ(project.tree.top().childCount(), 0U) << file;
    }
}

TEST(ProjectFile, EndTableDataLinesAreSkippedByConvertedFlag) {
    // An ordinary file may hold three reserved lines; a freshly converted one holds none.
    const std::string item = "ID: 1\r\nType: 1\r\n";
    Project ordinary;
    // The reserved lines are skipped by count, so "Notiz" is still read as the comment.
    ASSERT_TRUE(readProjectBytes(projectText(item, 7, "a\r\nb\r\nc\r\n", "Notiz\r\n"), ordinary).ok);
    EXPECT_EQ(ordinary.comments, std::vector<std::string>{"Notiz"});
    EXPECT_EQ(ordinary.tree.top().childCount(), 1U);
    ReadOptions converted;
    // A converted file holds no reserved lines. With this flag nothing is skipped, and the comment
    // is still found.
    converted.converted = true;
    Project download;
    ASSERT_TRUE(readProjectBytes(projectText(item, 7, "", "Notiz\r\n"), download, converted).ok);
    EXPECT_EQ(download.comments, std::vector<std::string>{"Notiz"});
    EXPECT_EQ(download.tree.top().childCount(), 1U);
}

TEST(ProjectFile, HooksSeeEveryItemAndFailuresLeaveProjectAlone) {
    TestCatalogue catalogue;
    ReadOptions options;
    int prepared = 0;
    // The hook runs once per item before it is built. It adds an "L1" result line where records
    // exist, and it flags a new function where there is more than one record.
    options.prepareItem = [&prepared](TStructItemData& item, bool& newFunction) {
        ++prepared;
        if (!item.FP_String.empty()) item.ResText.push_back("X#PR#L1 neu");
        if (item.FP_String.size() > 1) newFunction = true;
    };
    options.instrumentRead = [](TInstrumentData& instrument) { instrument.Variant = "V-" + instrument.ModelName; };
    Project project;
    const ReadResult r = readProject(kProjects / "roundtrip.QTL", project, options);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.newFunctionFound);
    // The fixture holds 9 items.
    EXPECT_EQ(prepared, 9);
    EXPECT_EQ(project.instrument.Variant, "V-QT 213");
    // The L1 count is taken after the hook, so only items given records by the file count it.
    EXPECT_EQ(itemNamed(project, "Messung 1").L1Count, 1);
    EXPECT_EQ(itemNamed(project, "F1").L1Count, 0);

    // A throwing hook fails the read.
    options.prepareItem = [](TStructItemData&, bool&) { throw std::runtime_error("kaputt"); };
    const ReadResult failed = readProject(kProjects / "roundtrip.QTL", project, options);
    EXPECT_FALSE(failed.ok);
    // The project keeps the values of the earlier successful read.
    EXPECT_EQ(itemNamed(project, "Messung 1").L1Count, 1);
}

// The variant is not stored; it follows from the version texts of "$InstrumentData%", and a
// download's identity takes the place of the file's.
TEST(ProjectFile, FirmwareVariantFollowsTheVersionTexts) {
    // Each case gives the numbered instrument lines and the variant expected from them.
    struct Case {
        std::string instrumentLines;
        std::string variant;
    };
    const Case cases[] = {
        {"1: 80\r\n5: HW1-Q\r\n", "OMBRIX"},
        {"1: 80\r\n4: FW2-PELS\r\n5: HW1\r\n", ""},
        {"1: 25\r\n4: FW2-PELS\r\n5: HW1-Q\r\n", "PELS"},
        {"5: 3.2UKx  \r\n", "OMBRIX"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string file = "Version: 7\r\nCodePage: 1252\r\n$InstrumentData%\r\n" + c.instrumentLines +
                                 "------\r\n$EndTableData%\r\n------\r\n$StructureItems%\r\n";
        // "-" tells apart a hook that never ran from one that saw an empty variant.
        std::string seen = "-";
        ReadOptions options;
        options.instrumentRead = [&seen](TInstrumentData& instrument) { seen = instrument.Variant; };
        Project project;
        ASSERT_TRUE(readProjectBytes(file, project, options).ok) << c.instrumentLines;
        EXPECT_EQ(project.instrument.Variant, c.variant) << c.instrumentLines;
        EXPECT_EQ(seen, c.variant) << "items are built after the variant is known";

        // Written and read back: the same variant.
        Project reopened;
        // The variant is not written, so reading the saved file must derive the same value again.
        ASSERT_TRUE(readProjectBytes(projectFileBytes(project), reopened).ok);
        EXPECT_EQ(reopened.instrument.Variant, c.variant) << c.instrumentLines;
    }

    TInstrumentData identity;
    identity.ModelName = "QT 213";
    identity.HardwareVersion = "HW1-Q";
    // A stale variant on the identity must be ignored and derived afresh from its version texts.
    identity.Variant = "PELS";  // left over from an earlier instrument: not this one's
    ReadOptions download;
    download.converted = true;
    download.identity = &identity;
    Project project;
    ASSERT_TRUE(readProjectBytes(projectText("ID: 1\r\nType: 1\r\n"), project, download).ok);
    // With a download identity, the instrument data come from it and not from the file's section.
    EXPECT_EQ(project.instrument.ModelName, "QT 213");
    EXPECT_EQ(project.instrument.Variant, "OMBRIX");
}

// One chain of items as deep as a file can make it: read in both orders, copied and freed
// without recursion (a recursive walk overflowed the stack at 25 000 levels).
TEST(ProjectFile, DeepChainIsReadCopiedAndFreed) {
    // Each item in the chain is the only child of the one before.
    constexpr int kDepth = 50000;
    for (const bool parentsFirst : {true, false}) {
        std::string items;
        items.reserve(static_cast<size_t>(kDepth) * 48);
        for (int k = 0; k < kDepth; ++k) {
            // With parentsFirst the IDs rise from 1. Otherwise each child comes before its parent,
            // so the reader must link items whose parent is not yet read.
            const int id = parentsFirst ? k + 1 : kDepth - k;
            // Item 1 is the top-level one. Every other item names the ID one below its own as
            // parent.
            items += "ID: " + std::to_string(id) + "\r\nPID: " + std::to_string(id == 1 ? -1 : id - 1) +
                     "\r\nType: 4\r\n----------" + std::to_string(id) + "\r\n";
        }
        Project project;
        ASSERT_TRUE(readProjectBytes(projectText(items), project).ok);
        // The top node is counted too, hence one more than the chain.
        EXPECT_EQ(project.tree.size(), static_cast<size_t>(kDepth) + 1);
        EXPECT_EQ(project.tree.top().subtreeDepth(), kDepth);
        // The copy starts at the chain's first item, so it holds kDepth items.
        const auto copy = project.tree.top().child(0)->cloneSubtree();
        EXPECT_EQ(copy->subtreeSize(), static_cast<size_t>(kDepth));
    }
}

// Files that hold no project at all are refused, never read as an empty one.
TEST(ProjectFile, FileWithoutAnyProjectSectionIsNoProject) {
    TestCatalogue catalogue;
    // Fills 4 KiB with a fixed linear congruential sequence, taking the high byte of each state,
    // so every run sees the same bytes.
    std::string random(4096, '\0');
    uint32_t state = 12345;
    for (char& c : random) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    // UTF-16 text without a byte-order mark, 24 bytes for 12 characters.
    const std::string utf16("V\0e\0r\0s\0i\0o\0n\0:\0 \0\x37\0\r\0\n\0", 24);
    // The cases are empty input, blank lines, random bytes, zeros, a binary file header followed
    // by random bytes, that UTF-16 text, and item lines without any section.
    const std::string cases[] = {"", "\r\n\r\n", random, std::string(65536, '\0'),
                                 std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10) + random, utf16,
                                 "ID: 1\r\nType: 1\r\n----------1\r\n"};
    for (const std::string& bytes : cases) {
        Project project;
        project.tree.top().addChild({});
        const ReadResult r = readProjectBytes(bytes, project, {}, "x.QTL");
        EXPECT_FALSE(r.ok) << bytes.size();
        EXPECT_EQ(r.error.key, "msgNoProjectFile_35");
        // The child added beforehand shows that a refused file changes nothing.
        EXPECT_EQ(project.tree.top().childCount(), 1U) << "the project is left as it was";
    }
    // A version line, or the header section of a file without one, is a project.
    Project project;
    EXPECT_TRUE(readProjectBytes("Version: 7\r\n", project).ok);
    EXPECT_TRUE(readProjectBytes("Alt\r\n$HeaderOperator%\r\nHerr A\r\n------\r\n", project).ok);
    EXPECT_EQ(project.header.Operator1, "Herr A");
}

TEST(ProjectFile, PipesDevicesAndFoldersAreRefusedWithoutWaiting) {
    TestCatalogue catalogue;
    // The process ID in the folder name keeps concurrent runs apart.
    const fs::path folder = fs::temp_directory_path() / ("kor-fifo-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path fifo = folder / "pipe.QTL";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe, a folder and a character device are all refused by kind before any read, so the test
    // cannot hang on them.
    for (const fs::path& file : {fifo, folder, fs::path("/dev/zero")}) {
        Project project;
        const ReadResult r = readProject(file, project);
        EXPECT_FALSE(r.ok) << file;
        EXPECT_EQ(r.error.key, "msgNotRegularFile_35") << file;
    }
    fs::remove_all(folder);
}

// A damaged line is quoted by its beginning only, with its line number, however long it is.
TEST(ProjectFile, MessagesQuoteOnlyTheBeginningOfADamagedLine) {
    TestCatalogue catalogue;
    // One MiB line, far longer than any quote.
    const std::string huge(1 << 20, 'x');
    struct Case {
        std::string file;
        int64_t line;
        std::string quoted;
    };
    // Each quote keeps 60 characters followed by an ellipsis. "Version: 7" plus 50 x makes 60, and
    // "Type: " plus 54 x makes 60.
    const Case cases[] = {
        {"Version: 7" + huge, 1, "Version: 7" + std::string(50, 'x') + "\u2026"},
        {projectText("ID: 1\r\nType: " + huge + "\r\n"), 21, "Type: " + std::string(54, 'x') + "\u2026"},
        {projectText("ID: \x1B[2J\r\n"), 20, "ID:  [2J"},
    };
    for (const Case& c : cases) {
        Project project;
        const ReadResult r = readProjectBytes(c.file, project, {}, "x.QTL");
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.error.lineNumber, c.line);
        EXPECT_EQ(r.error.line, c.quoted);
        // However long the line, the whole message stays under 200 bytes.
        EXPECT_LT(r.error.message().size(), 200U);
    }
}

}  // namespace
}  // namespace kor::core
