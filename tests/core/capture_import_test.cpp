// Capture files: identification, structure and results become a project that reads like a
// download; damaged and cut-off captures keep what came before the damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "core/capture_import.h"

namespace kor::core {
namespace {

namespace fs = std::filesystem;

// Every line, the last included, ends in "\r\n", matching the line ends of a capture file.
std::string lines(std::initializer_list<std::string> list) {
    std::string out;
    for (const std::string& l : list) out += l + "\r\n";
    return out;
}

// Forty answer characters of a code-31 checklist.
const std::string kAnswers31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

// The sample has three parts: identification lines such as "07.", structure records each closed by
// ">+<", and results per item under "#" plus the item number. It also holds lines placed after a
// record's end marker or after the results, to check that such lines are ignored.
std::string sampleCapture() {
    return lines({
        "MWH",
        ">>MWH<<",
        "01.50",
        "02.QT 213",
        "03.QT213",
        "04.2.10",
        "05.HW 1.0",
        "07.00001234",
        "08.first_second\x01",
        "09.Installateur M\xfcller",
        "11.2025-03-01",
        "SER0 >>>SER",
        ">>MST<<",
        // ID, PID, BID, name, kind, then anything up to ">+<"
        "0001", "FFFF", "", "Haus", "01 OBJECT", "+", ">+<",
        "0002", "0001", "FFFF", "Verteiler", "02", ">+<",
        "", "", "", "Kind null", "00", ">+<",
        "0003", "0001", "0002", "Kind 50", "50", ">+<",
        ">>>SER0",
        ">>MRA<<",
        "#0002",
        "X#PNN;Steckdose K\xfc" "che;",
        "D;12;05;09;14;35;",
        "F;31;0;0;" + kAnswers31 + ";",
        "garbage that is no result line",
        ">-<",
        "F;99;ignored after the end",
        ">+<",
        "#0003",
        "X#PNY;not this name;",
        "F;51;0;0;1;0;230;229;-;50.0;",
        ">-<",
        ">+<",
        ">P---<",
        "#0001",
        "F;51;after the end of the results;",
    });
}

// Depth-first search that starts with `node` itself and returns the first match, or nullptr when
// no name matches.
const StructNode* findByName(const StructNode& node, const std::string& name) {
    if (node.data().Name == name) return &node;
    for (size_t i = 0; i < node.childCount(); ++i) {
        if (const StructNode* found = findByName(*node.child(i), name)) return found;
    }
    return nullptr;
}

// Each character is one hex digit, and one that is not a hex digit counts as 0. So "1x" gives 0x10
// and "-1" gives 0x01; both letter cases are read.
TEST(CaptureHex, OtherCharactersCountAsZero) {
    EXPECT_EQ(CaptureHex("1A"), 0x1AU);
    EXPECT_EQ(CaptureHex("ff"), 0xFFU);
    EXPECT_EQ(CaptureHex("1x"), 0x10U);
    EXPECT_EQ(CaptureHex("-1"), 0x01U);
    EXPECT_EQ(CaptureHex(""), 0U);
}

// Each piece keeps the first four fields and adds its number. The widths 7+5+2+11+5+5+2 cover
// characters 1 to 37, so the last three characters "bcd" appear in no piece.
TEST(OlderChecklist, Code31FortyCharactersGiveSevenLines) {
    const auto split = SplitOlderChecklistLine("F;31;0;0;" + kAnswers31 + ";");
    // Pieces (1,7) (8,5) (13,2) (15,11) (26,5) (31,5) (36,2) of the forty characters.
    const std::vector<std::string> expected = {
        "F;31;0;0;ABCDEFG;1;", "F;31;0;0;HIJKL;2;", "F;31;0;0;MN;3;",  "F;31;0;0;OPQRSTUVWXY;4;",
        "F;31;0;0;Z0123;5;",   "F;31;0;0;45678;6;", "F;31;0;0;9a;7;",
    };
    EXPECT_EQ(split, expected);
}

// Eighty characters are more than any listed piece table consumes. The count and the closing piece
// number depend only on the code.
TEST(OlderChecklist, PieceTableOfEveryCode) {
    struct Case {
        const char* code;
        size_t pieces;
    };
    for (const Case c : {Case{"22", 5}, Case{"23", 5}, Case{"24", 1}, Case{"30", 8}, Case{"31", 7}, Case{"32", 7}}) {
        const auto split = SplitOlderChecklistLine(std::string("F;") + c.code + ";1;2;" + std::string(80, 'x') + ";");
        ASSERT_EQ(split.size(), c.pieces) << c.code;
        EXPECT_TRUE(split.back().ends_with(";" + std::to_string(c.pieces) + ";")) << split.back();
    }
    // A short fifth field leaves the later pieces empty; other codes stay whole.
    EXPECT_EQ(SplitOlderChecklistLine("F;24;0;0;;").front(), "F;24;0;0;;1;");
    // "ab" is shorter than code 23's first piece, so the second piece comes out empty.
    EXPECT_EQ(SplitOlderChecklistLine("F;23;0;0;ab;")[1], "F;23;0;0;;2;");
    // Code 51 is not split, and a line too short to carry a code field stays one line.
    EXPECT_EQ(SplitOlderChecklistLine("F;51;0;0;1;").size(), 1U);
    EXPECT_EQ(SplitOlderChecklistLine("F;3").size(), 1U);
}

TEST(CaptureConversion, StructureResultsAndIdentity) {
    const CaptureConversion c = ConvertCapture(sampleCapture(), "Messung");
    // Every record in the sample is closed, so the conversion is complete.
    EXPECT_FALSE(c.truncated);
    // Four items, including the record with empty ID fields and the one of kind 50; two
    // measurements, one each under items 2 and 3.
    EXPECT_EQ(c.structureItems, 4);
    EXPECT_EQ(c.measurements, 2);
    EXPECT_EQ(c.instrument.ProtocolCode, "50");
    // The model comes from the "03." line, not the "02." one.
    EXPECT_EQ(c.instrument.ModelName, "QT213");
    // The underscore becomes a carriage return and the trailing control byte is dropped.
    EXPECT_EQ(c.instrument.FirmwareData, "first\rsecond");
    // The one non-ASCII byte of the "09." line comes out as a two-byte UTF-8 sequence.
    EXPECT_EQ(c.instrument.UserData, "Installateur M\xc3\xbcller");
    EXPECT_EQ(c.instrument.CalibrationDate, "2025-03-01");
    EXPECT_TRUE(c.fileBytes.starts_with("Version: 7\r\n\r\n$InstrumentData%\r\n------\r\n\r\n$HeaderOperator%\r\n"));
    // A record with empty ID, PID and BID is written with ID 10000 and PID and BID of -1. Its kind
    // 0 is written as type 22.
    EXPECT_NE(c.fileBytes.find("ID: 10000\r\nPID: -1\r\nBID: -1\r\nName: Kind null\r\nType: 22\r\n----------2\r\n"),
              std::string::npos);
    EXPECT_NE(c.fileBytes.find("Name: Kind 50\r\nType: 22\r\n----------3\r\n"), std::string::npos);
    // Measurement IDs start at 5000, and the PID is the item number from the "#0002" header. The
    // name keeps the capture's single byte in the written bytes.
    EXPECT_NE(c.fileBytes.find("ID: 5000\r\nPID: 2\r\nName: Steckdose K\xfc" "che\r\nType: 23\r\n"), std::string::npos);
    // The last of the seven split pieces closes measurement 5000's record.
    EXPECT_NE(c.fileBytes.find("FP_String: F;31;0;0;9a;7;\r\n----------5000\r\n"), std::string::npos);
    // With the "X#PNY" line the line's own name is not used; the name passed to the conversion is
    // used instead.
    EXPECT_NE(c.fileBytes.find("ID: 5001\r\nPID: 3\r\nName: Messung\r\n"), std::string::npos);
    // The garbage line, the line after ">-<", and everything after ">P---<" all leave no trace in
    // the file.
    EXPECT_EQ(c.fileBytes.find("garbage"), std::string::npos);
    EXPECT_EQ(c.fileBytes.find("F;99"), std::string::npos);
    EXPECT_EQ(c.fileBytes.find("after the end"), std::string::npos);
}

TEST(CaptureImport, ReadsAsAConvertedProject) {
    testing::TempDir dir;
    const auto capture = dir.write("site.QPU", sampleCapture());
    // The number 3 goes into the name of the auxiliary file written in the results folder.
    const ImportResult import = WriteCaptureProject(capture, dir / "Results", 3, "Messung");
    ASSERT_EQ(import.status, ImportStatus::Done);
    EXPECT_EQ(import.auxiliaryFile, dir / "Results" / "#Import3#");
    EXPECT_EQ(ImportCaption(3, capture), "#Import3#     (site.QPU)");

    Project project;
    // The imported project has no file of its own. Its path is the capture's path with the
    // extension ".QTL", in the same folder.
    const ReadResult read = ReadImportedProject(import, capture, project);
    ASSERT_TRUE(read.ok) << read.error.message();
    EXPECT_FALSE(project.hasFile);
    EXPECT_EQ(project.filePath, dir / "site.QTL");
    // The serial keeps its leading zeros.
    EXPECT_EQ(project.instrument.SerialNumber, "00001234");

    const StructNode& top = project.tree.top();
    // Only "Haus" and the record without IDs sit directly under the top; "Verteiler" and "Kind 50"
    // name item 1 as parent.
    ASSERT_EQ(top.childCount(), 2U);
    EXPECT_EQ(top.child(0)->data().Name, "Haus");
    // An empty PID line puts the item under the top node; kinds 0 and 50 become location nodes.
    EXPECT_EQ(top.child(1)->data().Name, "Kind null");
    EXPECT_EQ(top.child(1)->data().Type, 22);
    const StructNode* fifty = findByName(top, "Kind 50");
    ASSERT_NE(fifty, nullptr);
    EXPECT_EQ(fifty->data().Type, 22);
    EXPECT_EQ(fifty->parent()->data().Name, "Haus");
    // Its BID 2 places it right after "Verteiler" (ID 2) among Haus's children.
    EXPECT_EQ(fifty->row(), 1U);  // behind "Verteiler" by its BID

    // In the read project the name holds the two-byte sequence, unlike the converted file's bytes.
    const StructNode* socket = findByName(top, "Steckdose K\xc3\xbc" "che");
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->parent()->data().Name, "Verteiler");
    // Seven FP lines come from splitting the code-31 answers, and two result texts come from the
    // name line and the "D" line.
    EXPECT_EQ(socket->data().FP_String.size(), 7U);
    EXPECT_EQ(socket->data().ResText.size(), 2U);
    EXPECT_EQ(socket->data().ResText[1], "X#PD12.05.09  14:35");
    const StructNode* measured = findByName(top, "Messung");
    ASSERT_NE(measured, nullptr);
    // The result under "#0003" hangs below "Kind 50", whose ID is 3.
    EXPECT_EQ(measured->parent(), fifty);
}

TEST(CaptureImport, CaptureEndingInsideARecordKeepsWhatCameBefore) {
    const std::string full = sampleCapture();
    struct Case {
        const char* cutAfter;
        int items;
        int measurements;
    };
    // Cut after "Verteiler" leaves only "Haus" whole (1 item). Cut after "Kind 50"'s ID keeps 3
    // items. Cut inside the "F;31" line keeps all 4 items but no measurement, and cut after
    // "#0003" keeps the first measurement.
    for (const Case c : {Case{"Verteiler\r\n", 1, 0}, Case{"\r\n0003\r\n", 3, 0}, Case{"F;31;0;0;", 4, 0},
                         Case{"#0003\r\n", 4, 1}}) {
        // Cuts at the end of the first occurrence of the marker.
        const std::string cut = full.substr(0, full.find(c.cutAfter) + std::string(c.cutAfter).size());
        const CaptureConversion conversion = ConvertCapture(cut, "Messung");
        EXPECT_TRUE(conversion.truncated) << c.cutAfter;
        EXPECT_EQ(conversion.structureItems, c.items) << c.cutAfter;
        EXPECT_EQ(conversion.measurements, c.measurements) << c.cutAfter;
        Project project;
        // A cut-off conversion must still read as a converted project.
        ReadOptions options;
        options.converted = true;
        EXPECT_TRUE(readProjectBytes(conversion.fileBytes, project, options).ok) << c.cutAfter;
    }
}

TEST(CaptureImport, FailuresToReadOrWrite) {
    testing::TempDir dir;
    // A capture path that does not exist is reported as missing before anything is written.
    EXPECT_EQ(WriteCaptureProject(dir / "missing.QPU", dir / "Results", 1, "M").status, ImportStatus::CaptureMissing);
    const auto capture = dir.write("site.QPU", sampleCapture());
    // The results folder is a file: the converted file cannot be created.
    dir.write("Results", "");
    const ImportResult import = WriteCaptureProject(capture, dir / "Results", 1, "M");
    EXPECT_EQ(import.status, ImportStatus::WriteFailed);
    // The failure carries a nonempty detail text to show the user.
    EXPECT_FALSE(import.detail.empty());
}

// Open refuses what holds no project; import refuses what holds no capture instead of making
// an empty project of it.
TEST(CaptureImport, WhatHoldsNoCaptureIsRefused) {
    testing::TempDir dir;
    // Arbitrary binary bytes with line ends and control characters mixed in.
    const std::string randomBytes = "\x8f\x01\xfe\x7fPK\x03\x04\x00\x9c\xe2\x10\x00\xff\r\n\x1b[0m";
    // Empty input, arbitrary bytes, 4096 carriage returns, and a project-style line are each
    // refused as no capture.
    for (const std::string& bytes : {std::string(), randomBytes, std::string(4096, '\r'), std::string("ID: 1\r\n")}) {
        const auto capture = dir.write("site.QPU", bytes);
        EXPECT_EQ(ConvertCaptureFile(capture, "M").status, ImportStatus::NoCapture) << bytes.size();
        EXPECT_EQ(WriteCaptureProject(capture, dir / "Results", 1, "M").status, ImportStatus::NoCapture);
        // A refused import writes no auxiliary file.
        EXPECT_FALSE(fs::exists(dir / "Results" / "#Import1#"));
    }
    // Any one part is a capture, even without items.
    const auto identification = dir.write("id.QPU", ">>MWH<<\r\n07.4711\r\n>>>SER0\r\n");
    const ImportResult import = ConvertCaptureFile(identification, "M");
    ASSERT_EQ(import.status, ImportStatus::Done);
    // The serial from the "07." line arrives without any structure or results.
    EXPECT_EQ(import.conversion.instrument.SerialNumber, "4711");
}

}  // namespace
}  // namespace kor::core
