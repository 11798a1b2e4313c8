/*
 * Tests how measurement records read from an instrument become a download structure and then a
 * project file. Location lines come in two forms, semicolon fields after "P2" and fixed columns
 * after "P", and node-name lines come as "S" and "S2". BuildStructure turns records into level
 * nodes and measurement entries, ApplyNodeName may then name or add nodes, and FinishStructure
 * completes them before the file is written. DownloadFileItems and DownloadFileBytes give the
 * written text, and ReadBack runs it through the project reader so the tests can check the tree
 * that the program would show. Wire types from the instrument map to item kinds through
 * KindOfWireType and back through WireTypeOfKind.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/project.h"
#include "core/project_reader.h"
#include "instrument/download_structure.h"
#include "text/catalogue.h"

namespace kor::instrument {
namespace {

// Builds a record with a fixed date result line, one function record (by default "F;61;2;0.12;")
// and the name "Durchgang". The location is the raw location line, and an empty one means no
// location.
MeasurementRecord Record(std::string location, std::string function = "F;61;2;0.12;") {
    MeasurementRecord r;
    r.location = std::move(location);
    r.result = "D;12;03;24;08;05;10";
    r.functions = {std::move(function)};
    r.name = "Durchgang";
    return r;
}

// Linear search by the four level numbers. Returns null when no node has them.
const StructureNode* NodeAt(const DownloadStructure& s, std::array<int, 4> numbers) {
    for (const StructureNode& node : s.nodes) {
        if (node.numbers == numbers) return &node;
    }
    return nullptr;
}

// Reads a download file back as the project reader does after a download.
core::Project ReadBack(const DownloadStructure& s, const std::vector<MeasurementRecord>& records) {
    core::Project project;
    core::ReadOptions options;
    options.converted = true;
    // A failed read is reported as a test failure, but the project, whatever it holds, is still
    // returned.
    const core::ReadResult read = core::readProjectBytes(DownloadFileBytes(s, records), project, options, "download");
    EXPECT_TRUE(read.ok) << read.error.message();
    return project;
}

TEST(Locations, BothFormsAreRead) {
    // After "P2", the field 4 is the third member of the result, followed by number/wire pairs
    // (1,1), (2,3), (1,5), (0,0). This gives numbers {1,2,1,0} and wires {1,3,5,0}. The text after
    // "!" is not part of the location.
    EXPECT_EQ(ParseLocation("P2;4;1;1;2;3;1;5;0;0;!ABCD", LocationForm::Fields),
              (Location{{1, 2, 1, 0}, {1, 3, 5, 0}, 4}));
    // With the count field unreadable the third member is 3, and the single pair (7,2) fills only
    // the first level.
    EXPECT_EQ(ParseLocation("P2;x;7;2", LocationForm::Fields), (Location{{7, 0, 0, 0}, {2, 0, 0, 0}, 3}));
    // Columns form: three number columns 001, 012, 003 give {1,12,3,0}, and the next three give
    // the wires {1,3,5,0}. The third member is 3.
    EXPECT_EQ(ParseLocation("P;001;012;003;01;03;05;!1234", LocationForm::Columns),
              (Location{{1, 12, 3, 0}, {1, 3, 5, 0}, 3}));
    // Missing columns read as zero.
    EXPECT_EQ(ParseLocation("P;001", LocationForm::Columns), (Location{{1, 0, 0, 0}, {0, 0, 0, 0}, 3}));
    // The form is told from the prefix alone: "P2;" means fields and "P;" means columns.
    EXPECT_EQ(LocationFormOf("P2;4;1;1"), LocationForm::Fields);
    EXPECT_EQ(LocationFormOf("P;001;002"), LocationForm::Columns);
}

TEST(NodeNames, BothFormsAreRead) {
    // "S" form: the three number columns 001, 002, 000 give {1,2,0,0}, then wire 03, then the
    // name. The "!" part is left out of the name.
    const auto s = ParseNodeName("S;001;002;000;03;Verteiler EG;!1A2B");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->numbers, (std::array<int, 4>{1, 2, 0, 0}));
    EXPECT_EQ(s->wire, 3);
    EXPECT_EQ(s->name, "Verteiler EG");
    // "S2" form, unlike "P2", holds the four numbers in a row followed by one wire: 1,2,3,0 and
    // then 23.
    const auto s2 = ParseNodeName("S2;4;1;2;3;0;23;FI 1;!1A2B");
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->numbers, (std::array<int, 4>{1, 2, 3, 0}));
    EXPECT_EQ(s2->wire, 23);
    EXPECT_EQ(s2->name, "FI 1");
    // A location line is not a node-name line.
    EXPECT_FALSE(ParseNodeName("P;001"));
}

TEST(BuildStructure, SameFourLevelLocationTwiceMakesOneBranchWithTwoMeasurements) {
    // Both records share the location object 1, block 2, fuse 1. The fourth number is 0, so no
    // fourth-level node is made.
    const std::vector<MeasurementRecord> records = {Record("P2;4;1;1;2;3;1;5;0;0"), Record("P2;4;1;1;2;3;1;5;0;0")};
    DownloadStructure s = BuildStructure(records);
    FinishStructure(s, records);
    ASSERT_EQ(s.nodes.size(), 3U);
    const StructureNode* object = NodeAt(s, {1, 0, 0, 0});
    const StructureNode* block = NodeAt(s, {1, 2, 0, 0});
    const StructureNode* fuse = NodeAt(s, {1, 2, 1, 0});
    ASSERT_TRUE(object && block && fuse);
    EXPECT_EQ(object->parentId, -1);
    EXPECT_EQ(block->parentId, object->id);
    EXPECT_EQ(fuse->parentId, block->id);
    ASSERT_EQ(s.entries.size(), 2U);
    // Measurement entries are numbered from 5000 upward, apart from the level nodes.
    EXPECT_EQ(s.entries[0].id, 5000);
    EXPECT_EQ(s.entries[1].id, 5001);
    EXPECT_EQ(s.entries[0].parentId, fuse->id);
    // Only the first measurement under the fuse has no predecessor (-1).
    EXPECT_EQ(s.entries[0].previousId, -1);
    EXPECT_EQ(s.entries[1].previousId, 0);

    core::Project project = ReadBack(s, records);
    ASSERT_EQ(project.tree.top().childCount(), 1U);
    const core::StructNode& o = *project.tree.top().child(0);
    EXPECT_EQ(o.data().Type, 1);
    // Nodes without an instrument name get a catalogue label plus their number: object 1 becomes
    // labObject_15 followed by "1".
    EXPECT_EQ(o.data().Name, text::Text("labObject_15") + "1");
    ASSERT_EQ(o.childCount(), 1U);
    EXPECT_EQ(o.child(0)->data().Type, 2);
    EXPECT_EQ(o.child(0)->data().Name, text::Text("labBlock_15") + "2");
    ASSERT_EQ(o.child(0)->childCount(), 1U);
    const core::StructNode& f = *o.child(0)->child(0);
    EXPECT_EQ(f.data().Type, 5);
    ASSERT_EQ(f.childCount(), 2U);
    // The read-back measurement has kind 23 and keeps its function record unchanged.
    EXPECT_EQ(f.child(0)->data().Type, 23);
    EXPECT_EQ(f.child(0)->data().FP_String, std::vector<std::string>{"F;61;2;0.12;"});
}

TEST(BuildStructure, SiblingsAreChainedInTheOrderOfTheirNumbers) {
    const std::vector<MeasurementRecord> records = {
        Record("P;001;003;000;01;05;00"), Record("P;001;001;000;01;05;00"), Record("P;001;002;000;01;05;00")};
    DownloadStructure s = BuildStructure(records);
    FinishStructure(s, records);
    const StructureNode* first = NodeAt(s, {1, 1, 0, 0});
    const StructureNode* second = NodeAt(s, {1, 2, 0, 0});
    const StructureNode* third = NodeAt(s, {1, 3, 0, 0});
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->previousId, -1);
    EXPECT_EQ(second->previousId, first->id);
    // The chain follows the numbers 1, 2, 3 and not the order the records arrived in.
    EXPECT_EQ(third->previousId, second->id);

    core::Project project = ReadBack(s, records);
    const core::StructNode& object = *project.tree.top().child(0);
    ASSERT_EQ(object.childCount(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each sibling is named by the label of its wire type plus its own number, in number order
        // after reading back.
        EXPECT_EQ(object.child(i)->data().Name, text::Text("labFuse_15") + std::to_string(i + 1));
        EXPECT_EQ(object.child(i)->childCount(), 1U);
    }
}

TEST(BuildStructure, NamesFromTheInstrumentAndTheirKinds) {
    const std::vector<MeasurementRecord> records = {Record("P2;4;1;1;2;3;1;5;0;0")};
    DownloadStructure s = BuildStructure(records);
    // Names the object and gives it kind 1 from wire 1.
    ApplyNodeName(s, {{1, 0, 0, 0}, 1, "Haus Huber"});
    ApplyNodeName(s, {{1, 2, 0, 0}, 99, "Unbekannt"});       // unknown wire type
    ApplyNodeName(s, {{1, 2, 1, 0}, 23, ""});                // named without a name
    ApplyNodeName(s, {{2, 0, 0, 0}, 4, "Zweites Objekt"});   // not yet present: created
    ApplyNodeName(s, {{3, 5, 0, 0}, 3, "Ohne Eltern"});      // parent missing in a four-level structure
    FinishStructure(s, records);
    // The node added without its parent ends up with kind 22, whatever its wire type 3 would
    // otherwise give.
    EXPECT_EQ(NodeAt(s, {3, 5, 0, 0})->kind, 22);

    core::Project project = ReadBack(s, records);
    std::map<std::string, int> kinds;
    // Maps each name to its kind across the whole tree. If a name occurred twice, the last one
    // visited would win.
    project.tree.top().forEach([&](const core::StructNode& n) { kinds[n.data().Name] = n.data().Type; });
    EXPECT_EQ(kinds["Haus Huber"], 1);
    EXPECT_EQ(kinds["Unbekannt"], 22);
    EXPECT_EQ(kinds["1"], 6);  // no name from the instrument: its number, and the kind of its wire type (RCD)
    // The object created by ApplyNodeName takes its kind from wire type 4.
    EXPECT_EQ(kinds["Zweites Objekt"], 31);
    EXPECT_EQ(kinds["Ohne Eltern"], 22);
}

TEST(DefaultNames, EachWireTypeNamesItsNode) {
    const struct {
        std::string location;
        std::array<int, 4> node;
        std::string name;
        int kind;
    } cases[] = {
        {"P2;4;2;2;0;0;0;0;0;0", {2, 0, 0, 0}, text::Text("labObject_15") + "2", 30},
        {"P2;4;3;16;0;0;0;0;0;0", {3, 0, 0, 0}, text::Text("labObject_15") + " 3", 1},
        {"P2;4;1;1;4;17;0;0;0;0", {1, 4, 0, 0}, text::Text("labLocation_15") + "1  4", 12},
        {"P2;4;1;1;5;18;0;0;0;0", {1, 5, 0, 0}, text::Text("labLocation_15") + "2  5", 13},
        {"P2;4;1;1;1;3;11;6;0;0", {1, 1, 11, 0}, text::Text("labCicuit_15") + "3", 33},
        {"P2;4;1;1;1;3;2;6;0;0", {1, 1, 2, 0}, text::Text("labCicuit_15") + "0", 33},
        {"P2;4;1;1;1;3;2;7;0;0", {1, 1, 2, 0}, text::Text("labEarthElectr_15"), 42},
        {"P2;4;1;1;1;3;1;5;6;22", {1, 1, 1, 6}, text::Text("labConnection_15") + "6", 14},
        {"P2;4;1;1;7;99;0;0;0;0", {1, 7, 0, 0}, "7", 22},
    };
    for (const auto& c : cases) {
        const std::vector<MeasurementRecord> records = {Record(c.location)};
        DownloadStructure s = BuildStructure(records);
        FinishStructure(s, records);
        core::Project project = ReadBack(s, records);
        bool found = false;
        // Searches the whole tree, because the node's depth differs from case to case.
        project.tree.top().forEach([&](const core::StructNode& n) {
            if (n.data().Name == c.name) {
                found = true;
                EXPECT_EQ(n.data().Type, c.kind) << c.location;
            }
        });
        EXPECT_TRUE(found) << c.location << " -> " << c.name;
    }
}

TEST(DefaultNames, LevelDefaultsOfTheGroupTwoTesters) {
    const std::vector<MeasurementRecord> records = {Record("P;001;002;003;00;00;00")};
    // Runs the same records once without and once with lightning protection.
    for (const bool lightning : {false, true}) {
        DownloadStructure s = BuildStructure(records);
        // With ByLevel, the all-zero wires leave the level to decide the names and kinds.
        s.defaults = NodeDefaults::ByLevel;
        s.lightningProtection = lightning;
        FinishStructure(s, records);
        core::Project project = ReadBack(s, records);
        const core::StructNode& object = *project.tree.top().child(0);
        EXPECT_EQ(object.data().Name, text::Text("labObject_15") + "1");
        EXPECT_EQ(object.data().Type, 1);
        const core::StructNode& second = *object.child(0);
        // Lightning protection changes the second level from block (2) to lightning rod (3), and
        // the third from fuse (5) to electrode (7). The object level stays 1.
        EXPECT_EQ(second.data().Type, lightning ? 3 : 2);
        EXPECT_EQ(second.data().Name, text::Text(lightning ? "labLightRod_15" : "labBlock_15") + "2");
        EXPECT_EQ(second.child(0)->data().Type, lightning ? 7 : 5);
        EXPECT_EQ(second.child(0)->data().Name, text::Text(lightning ? "labElectrode_15" : "labFuse_15") + "3");
    }
}

TEST(DownloadFile, MeasurementEntriesCarryTheirLines) {
    // The first record's "F;66" function record makes its entry kind 24 instead of 23.
    std::vector<MeasurementRecord> records = {Record("P2;4;1;1;0;0;0;0;0;0", "F;66;5;1;2;3;"),
                                              Record(""),  // intact, but without a location
                                              Record("P2;4;1;1;0;0;0;0;0;0")};
    // Version, sequence, a second function record and the name add lines to this entry: "ProtVer",
    // a second "ResText" and a second "FP_String".
    records[2].version = 2;
    records[2].sequence = "A;2;1;3";
    records[2].functions.push_back("F;54;1;x;");
    records[2].name = "AUTO TN";
    DownloadStructure s = BuildStructure(records);
    FinishStructure(s, records);
    const std::string items = DownloadFileItems(s, records);
    // Items are "key: value" lines: ID, parent (PID), predecessor (BID), name and kind.
    EXPECT_NE(items.find("ID: 5000\nPID: 0\nBID: -1\nName: Durchgang\nType: 24\n"), std::string::npos);
    EXPECT_NE(items.find("ID: 5002\nPID: 0\nBID: 0\nName: AUTO TN\nType: 23\nProtVer: 2\nResText: D;12;03;24;08;05;10\n"
                         "ResText: A;2;1;3\nFP_String: F;61;2;0.12;\nFP_String: F;54;1;x;\n----------5\n"),
              std::string::npos)
        << items;
    // The measurement without a location is kept under a node of its own.
    EXPECT_NE(items.find("ID: 1\nPID: -1\nBID: -1\nName: " + text::Text("labNoLocation_15") + "\nType: 22\n"),
              std::string::npos)
        << items;
    // The record without a location hangs under node 1, which is created for it at the top with
    // parent -1 and kind 22.
    EXPECT_NE(items.find("ID: 5001\nPID: 1\nBID: -1\nName: Durchgang\nType: 23\n"), std::string::npos) << items;
    EXPECT_TRUE(DownloadFileHead().starts_with("Version: 7\n\n$InstrumentData%\n------\n"));
    // The head ends with the structure items section header, so the items text follows it
    // directly.
    EXPECT_TRUE(DownloadFileHead().ends_with("$ReportComments%\n------\n\n$StructureItems%\n"));

    core::Project project = ReadBack(s, records);
    // Two top nodes: the no-location node comes first, then the object.
    ASSERT_EQ(project.tree.top().childCount(), 2U);
    EXPECT_EQ(project.tree.top().child(0)->childCount(), 1U);
    const core::StructNode& object = *project.tree.top().child(1);
    // Location "P2;4;1;1;0;..." reaches only the object level, so both located measurements hang
    // directly under the object.
    ASSERT_EQ(object.childCount(), 2U);
    EXPECT_EQ(object.child(1)->data().ProtVer, 2);
    EXPECT_EQ(object.child(0)->data().Type, 24);
}

TEST(DownloadFile, NonAsciiNamesAreStoredInWindows1252) {
    const std::vector<MeasurementRecord> records = {Record("P2;4;1;1;0;0;0;0;0;0")};
    DownloadStructure s = BuildStructure(records);
    ApplyNodeName(s, {{1, 0, 0, 0}, 1, "Küche"});
    FinishStructure(s, records);
    const std::string bytes = DownloadFileBytes(s, records);
    // In the file bytes "ü" is the single byte 0xFC and lines end in "\r\n", while the items text
    // uses "\n".
    EXPECT_NE(bytes.find("Name: K\xFC" "che\r\n"), std::string::npos);
    // Reading back turns the Windows-1252 bytes into UTF-8 again.
    EXPECT_EQ(ReadBack(s, records).tree.top().child(0)->data().Name, "Küche");
}

TEST(WireTypes, ConversionBothWays) {
    EXPECT_EQ(KindOfWireType(1), 1);
    EXPECT_EQ(KindOfWireType(23), 6);
    EXPECT_EQ(KindOfWireType(32), 13);
    // Wire 16 and the unknown 99 both map to kind 22.
    EXPECT_EQ(KindOfWireType(16), 22);
    EXPECT_EQ(KindOfWireType(99), 22);
    // Round trip for the listed wire types, e.g. 23 to kind 6 and back to 23.
    for (int wire : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}) {
        EXPECT_EQ(WireTypeOfKind(KindOfWireType(wire)), wire);
    }
    // Kind 23 (a measurement) has no wire type and gives 0.
    EXPECT_EQ(WireTypeOfKind(23), 0);
}

}  // namespace
}  // namespace kor::instrument
