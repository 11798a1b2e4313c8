// The rules around the field layouts: checksum tail, field termination, prefixes, dashes,
// unknown codes and enumerations, clearing between records, malformed input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/function_record_parser.h"
#include "results/function_table.h"
#include "results/record_view.h"
#include "results/result_lines.h"
#include "results/value_text.h"

namespace kor::results {
namespace {

// Cutting the last six characters, "!A1F3;", leaves "...;50.0;", so f keeps its terminator and no
// field is left over to raise NewFunctionFound.
TEST(ParseRules, ChecksumTailIsCutBeforeParsing) {
    TResultsData data;
    ParseFunctionRecord(data, "F;51;0;0;1;0;230;229;-;50.0;!A1F3;");
    EXPECT_FALSE(data.NewFunctionFound);
    EXPECT_EQ(data.VOLT.f.Value, "50.0");
    EXPECT_EQ(data.VOLT.Uln.Value, "230");
}

TEST(ParseRules, ExclamationAfterSemicolonEndsTheRecord) {
    TResultsData data;
    // the record holds ";!", so its last six characters go; the "!" then stops reading
    ParseFunctionRecord(data, "F;51;0;0;1;0;230;!X;229;-;50.0;");
    // After the cut, the text left is "F;51;0;0;1;0;230;!X;229;-". Uln is the last field before
    // the "!", so it alone is stored.
    EXPECT_EQ(data.VOLT.Uln.Value, "230");
    EXPECT_EQ(data.VOLT.Ulpe.Value, "");
    EXPECT_EQ(data.VOLT.f.Value, "");
}

// No "!" appears, so nothing is cut. The dash field is closed by ';' and stored, but "50.0" at the
// very end has no terminator and is dropped.
TEST(ParseRules, FieldWithoutTerminatorIsNotStored) {
    TResultsData data;
    ParseFunctionRecord(data, "F;51;0;0;1;0;230;229;-;50.0");
    EXPECT_EQ(data.VOLT.Unpe.Value, "-");
    EXPECT_EQ(data.VOLT.f.Value, "");
}

TEST(ParseRules, UnknownCodeClearsEverythingAndSetsTheFlag) {
    TResultsData data;
    // The first record fills ISO so that the unknown code below has stale values to clear. ">999M"
    // is stored as ">999" because the prefix moves into the unit.
    ParseFunctionRecord(data, "F;55;2;0;500;1.0M;>999M;512;");
    ASSERT_EQ(data.ISO.Rln.Value, ">999");
    // Code 99 has no layout: the parser keeps its text as FunctionCode, sets the flag and resets
    // every record to its defaults, ISO included.
    ParseFunctionRecord(data, "F;99;0;0;1;2;3;");
    EXPECT_TRUE(data.NewFunctionFound);
    EXPECT_EQ(data.FunctionCode, "99");  // no record shows for it
    EXPECT_EQ(data.ISO.Rln.Value, "");
    EXPECT_EQ(data.ISO.Uiso.Value, "");
    EXPECT_EQ(data.ISO.Status, kStatusNone);
    EXPECT_EQ(data.ISO.SubFunction, 0);
}

TEST(ParseRules, CodesAreComparedAsText) {
    // The lookup matches the code string exactly: a leading zero, an inner blank or an empty code
    // find nothing. An eleven-digit code, too large for a 32-bit int, also just fails to match.
    EXPECT_NE(FindFunction("51"), nullptr);
    EXPECT_EQ(FindFunction("051"), nullptr);
    EXPECT_EQ(FindFunction("5 1"), nullptr);
    EXPECT_EQ(FindFunction(""), nullptr);
    EXPECT_EQ(FindFunction("306"), nullptr);
    EXPECT_EQ(FindFunction("99999999999"), nullptr);
    TResultsData data;
    // A padded code counts as unknown, so none of its fields reach VOLT.
    ParseFunctionRecord(data, "F;051;0;0;1;0;230;229;-;50.0;");
    EXPECT_TRUE(data.NewFunctionFound);
    EXPECT_EQ(data.VOLT.Uln.Value, "");
}

TEST(ParseRules, UnknownStatusSetsTheFlagAndKeepsNoStaleVerdict) {
    TResultsData data;
    // Status field 2 is stored as kStatusFailed, so the next record can show that the stale
    // verdict does not survive.
    ParseFunctionRecord(data, "F;51;0;2;1;0;230;229;-;50.0;");
    ASSERT_EQ(data.VOLT.Status, kStatusFailed);
    ASSERT_FALSE(data.NewFunctionFound);
    // Status field 4 is not accepted for this code: the flag is raised, yet the remaining fields
    // are still read, as Uln "231" shows.
    ParseFunctionRecord(data, "F;51;0;4;1;0;231;229;-;50.0;");
    EXPECT_TRUE(data.NewFunctionFound);
    // the field leaves Status as the record started: without a verdict, not the failed one before
    EXPECT_EQ(data.VOLT.Status, kStatusNone);
    EXPECT_EQ(data.VOLT.Uln.Value, "231");
}

TEST(ParseRules, FieldsBeyondTheLayoutSetTheFlagButTheRecordIsRead) {
    TResultsData data;
    // Counting fields: F, 51, sub-function, status, four values and f make ten. The eleventh, "7",
    // has no slot; it raises the flag but does not undo what was already stored.
    ParseFunctionRecord(data, "F;51;0;0;1;0;230;229;-;50.0;7;");
    EXPECT_TRUE(data.NewFunctionFound);
    EXPECT_EQ(data.VOLT.f.Value, "50.0");
}

TEST(ParseRules, FlagIsNeverClearedByTheParser) {
    TResultsData data;
    ParseFunctionRecord(data, "F;99;");
    ParseFunctionRecord(data, "F;51;0;0;1;0;230;229;-;50.0;");
    EXPECT_TRUE(data.NewFunctionFound);
}

TEST(ParseRules, RcdFieldsTwelveToFifteenOnlyExistInTheAutomaticSequence) {
    TResultsData data;
    // Sub-function 1 has eleven fields; the twelfth is empty but still counts as a field beyond
    // its layout.
    ParseFunctionRecord(data, "F;54;1;0;30m;#S300;x1;50;25.3m;1.2;1.3;;");
    EXPECT_TRUE(data.NewFunctionFound);
    // The parser never clears the flag, so it is reset here before the next record is checked.
    data.NewFunctionFound = false;
    ParseFunctionRecord(data, "F;54;3;0;30m;#S300;50;12m;14m;20m;21m;8m;9m;22m;23m;1.1;;;");
    EXPECT_FALSE(data.NewFunctionFound);  // 17 and 18 are skipped with protocol version 1
    ParseFunctionRecord(data, "F;54;3;0;30m;#S300;50;12m;14m;20m;21m;8m;9m;22m;23m;1.1;;;;");
    EXPECT_TRUE(data.NewFunctionFound);  // 19 is beyond every layout
}

TEST(ParseRules, AutoSequenceReadsT5OrT2ByProtocolVersion) {
    TResultsData data;
    const char* record = "F;54;3;0;30m;#S300;50;12m;14m;20m;21m;";
    // Fields ten and eleven ("20m", "21m") go to t5_0 under protocol 1 and to t2_0 and t2_180
    // under protocol 2. Their "m" moves into the unit, leaving "20".
    ParseFunctionRecord(data, record, 1);
    EXPECT_EQ(data.RCD.t5_0.Value, "20");
    EXPECT_EQ(data.RCD.t2_0.Value, "");
    // The same text parsed again clears the other pair, because each record starts from empty
    // values.
    ParseFunctionRecord(data, record, 2);
    EXPECT_EQ(data.RCD.t2_0.Value, "20");
    EXPECT_EQ(data.RCD.t2_180.Value, "21");
    EXPECT_EQ(data.RCD.t5_0.Value, "");
}

TEST(ParseRules, LineLimitFieldFollowsTheVariant) {
    TResultsData data;
    const char* record = "F;52;0;0;B;16;0.4;0.80;0.61;377;;;;";
    // The eighth field, "0.80", goes to ZLim for the OMBRIX variant and to IscLim for PELS. The
    // slot not chosen stays empty.
    ParseFunctionRecord(data, record, 1, "OMBRIX");
    EXPECT_EQ(data.ZLINE.ZLim.Value, "0.80");
    EXPECT_EQ(data.ZLINE.IscLim.Value, "");
    ParseFunctionRecord(data, record, 1, "PELS");
    EXPECT_EQ(data.ZLINE.IscLim.Value, "0.80");
    EXPECT_EQ(data.ZLINE.ZLim.Value, "");
}

TEST(ParseRules, UnitsAreResetForEveryRecord) {
    TResultsData data;
    ParseFunctionRecord(data, "F;57;0;0;;200;1.2k;1.2k;850;");
    ASSERT_EQ(data.EARTH.Rc.Unit, "k#S258");
    // Rc now reads "120" with no prefix, and its unit falls back to "#S258" instead of keeping the
    // "k" taken from the previous record.
    ParseFunctionRecord(data, "F;57;0;0;;200;12;120;850;");
    EXPECT_EQ(data.EARTH.Rc.Unit, "#S258");
    EXPECT_EQ(data.EARTH.Rc.Value, "120");
}

TEST(ParseRules, HarmonicCountThatIsNoNumberBecomesZero) {
    TResultsData data;
    // "x" in the count field is stored as "0", no harmonic is created, and the following "230" has
    // no slot, so the flag is raised.
    ParseFunctionRecord(data, "F;65;3;0;2.1;15.3;x;230;");
    EXPECT_EQ(data.POWER.HarmCount, "0");
    EXPECT_TRUE(data.POWER.Harmonics.empty());
    EXPECT_TRUE(data.NewFunctionFound);
}

TEST(ParseRules, HugeHarmonicCountIsBoundedByTheRecord) {
    TResultsData data;
    // The count is larger than any integer, but entries are only made for fields that follow. Uh
    // values fill entries in order: "230" goes to entry 0 and "5" to entry 1.
    ParseFunctionRecord(data, "F;65;3;0;2.1;15.3;99999999999999999999;230;5;");
    EXPECT_LE(data.POWER.Harmonics.size(), 8u);
    EXPECT_EQ(data.POWER.Harmonics.at(0).Uh.Value, "230");
    EXPECT_EQ(data.POWER.Harmonics.at(1).Uh.Value, "5");
}

TEST(ParseRules, PointListsAreClearedByTheNextRecord) {
    TResultsData data;
    ParseFunctionRecord(data, "F;65;3;0;2.1;15.3;1;230;5.0;");
    ASSERT_EQ(data.POWER.Harmonics.size(), 1u);
    // A record of another code resets POWER, emptying both the list and the count text.
    ParseFunctionRecord(data, "F;51;0;0;1;0;230;229;-;50.0;");
    EXPECT_TRUE(data.POWER.Harmonics.empty());
    EXPECT_EQ(data.POWER.HarmCount, "");
}

TEST(ParseRules, ItemKindIsDecidedByTheCurveSubFunction) {
    // Only code 66 with sub-function 5 counts as a graph. Another sub-function, a record cut after
    // "F;" and empty text all give false.
    EXPECT_TRUE(IsGraphMeasurement("F;66;5;0;44.8;"));
    EXPECT_FALSE(IsGraphMeasurement("F;66;4;0;"));
    EXPECT_FALSE(IsGraphMeasurement("F;"));
    EXPECT_FALSE(IsGraphMeasurement(""));
}

TEST(ValueText, SplitRule) {
    struct Row {
        std::string text, unit, value, unitAfter;
    };
    // Rows are text, starting unit, stored value and resulting unit. A trailing prefix letter
    // moves to the front of the unit, and "%" replaces an empty unit. "<" and ">" stay in the
    // value, and text with no prefix letter leaves the unit as it was.
    const Row rows[] = {
        {"1.23k", "#S258", "1.23", "k#S258"},
        {">999M", "#S258", ">999", "M#S258"},
        {"<0.01", "#S258", "<0.01", "#S258"},
        {"-", "V", "-", "V"},
        {"", "V", "", "V"},
        {"#S272#S272#S272", "A", "#S272#S272#S272", "A"},
        {"#S300", "", "#S300", ""},
        {"4.0%", "", "4.0", "%"},
        {"1,5 m", "s", "1,5 ", "ms"},
        {"k", "#S258", "", "k#S258"},
        {"= 12", "V", "= 12", "V"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Each value starts as "old", so every row, the empty text included, shows that the value
        // is overwritten.
        TResultValue v{"old", r.unit};
        StoreSplitValue(v, r.text);
        EXPECT_EQ(v.Value, r.value);
        EXPECT_EQ(v.Unit, r.unitAfter);
    }
}

TEST(ValueText, DashRule) {
    // Any text beginning with '-' collapses to the single dash, so "-12.5" is shown as "-". Other
    // text, including empty text, is returned unchanged.
    EXPECT_EQ(ApplyDash("-"), "-");
    EXPECT_EQ(ApplyDash("-12.5"), "-");
    EXPECT_EQ(ApplyDash("12.5"), "12.5");
    EXPECT_EQ(ApplyDash(""), "");
}

TEST(ValueText, SplitByQuantityName) {
    TResultsData data;
    ParseFunctionRecord(data, "F;55;2;0;500;1.0;999;512;");
    std::string buffer = "2.5G";
    // The quantity name selects a member of the record for the given code. Its prefix is cut from
    // the buffer and moved to the member's unit: "2.5G" becomes "2.5" and "G#S258".
    EXPECT_TRUE(SplitValuePrefix(data, "55", "Rln", buffer));
    EXPECT_EQ(buffer, "2.5");
    EXPECT_EQ(data.ISO.Rln.Unit, "G#S258");
    buffer = "16k";
    EXPECT_TRUE(SplitValuePrefix(data, "56", "FUSE_I", buffer));  // FuseI of the continuity record
    EXPECT_EQ(buffer, "16");
    // An unknown member name or an unknown code returns false.
    EXPECT_FALSE(SplitValuePrefix(data, "55", "NoSuchMember", buffer));
    EXPECT_FALSE(SplitValuePrefix(data, "99", "Rln", buffer));
    // This record has a count of 2, so harmonics 0 and 1 exist. "Ih1" reaches entry 1, where "3m"
    // gives the unit "mA", while "Ih2" has no entry and fails.
    ParseFunctionRecord(data, "F;65;3;0;2.1;15.3;2;230;2.1;5.0;1.2;");
    buffer = "3m";
    EXPECT_TRUE(SplitValuePrefix(data, "65", "Ih1", buffer));
    EXPECT_EQ(data.POWER.Harmonics[1].Ih.Unit, "mA");
    EXPECT_FALSE(SplitValuePrefix(data, "65", "Ih2", buffer));
}

TEST(ResultLines, DateLineConversion) {
    // "D;dd;mm;yy;hh;mm;" becomes "X#PD" plus "dd.mm.yy  hh:mm" with two blanks. A seconds field
    // is ignored and a "!" tail is cut. A short line gives only what is present, and a line
    // already converted passes through unchanged.
    EXPECT_EQ(ConvertDateLine("D;12;03;24;10;15;"), "X#PD12.03.24  10:15");
    EXPECT_EQ(ConvertDateLine("D;12;03;24;10;15;33;"), "X#PD12.03.24  10:15");
    EXPECT_EQ(ConvertDateLine("D;12;03;24;10;15!A1B2"), "X#PD12.03.24  10:15");
    EXPECT_EQ(ConvertDateLine("D;12;03"), "X#PD12.03");
    EXPECT_EQ(ConvertDateLine("X#PDkept"), "X#PDkept");
}

TEST(ParseRules, MalformedRecordsNeverCrash) {
    // The record with an embedded NUL is built from an explicit length of nine, so the NUL stays
    // inside the text rather than ending it.
    const std::vector<std::string> records = {
        "",
        "F",
        "F;",
        "F;;",
        "F;!",
        "F;!1234;",
        ";!",
        "F;51",
        "F;51;",
        "F;51;;;;;;;;;;;;;;;;;;;;;;",
        "F;65;3;0;;;",
        "F;65;3;0;1;2;3",
        "F;65;6;0;1;2;1000000;",
        "F;66;5;0;;;;;;;;;;;;;;;;;;;5;1;2;",
        "F;54;99;9;;;;;;;;;;;;;;;;;;;;;;",
        "F;67;3;0;1;",
        "F;80;9;9;",
        "X;51;0;0;",
        "F:51;0;",
        "F;301;",
        "F;16;12;0;x;",
        std::string("F;51;\0;0;", 9),
        "F;17;0;0;foo;",
        "F;21;0;0;1;XYZ;",
        "F;14;0;0;9;1;",
        "F;4;98;0;;;;;;;;;;;;;;;;;;;;;",
        "F;5;9;0;1;;;;;;;;;x;",
    };
    // A single data object is reused for all records, so each record is parsed on top of whatever
    // the previous malformed one left behind.
    TResultsData data;
    for (const std::string& r : records) {
        SCOPED_TRACE(r);
        ParseFunctionRecord(data, r);
        // Each record is parsed again with protocol 2 and the OMBRIX variant, and every table code
        // is then described, so both layout choices and every record view meet the damaged input.
        ParseFunctionRecord(data, r, 2, "OMBRIX");
        for (const FunctionInfo& f : FunctionTable()) (void)DescribeRecord(data, f.code);
    }
}

// Found by fuzzing: text that is no record left the previous record showing as if just parsed.
TEST(ParseRules, TextWithoutLeadingFLeavesNoRecordBehind) {
    // Each case starts from a fresh VOLT record, so any value still present afterwards can only be
    // left over from it.
    for (const char* notARecord : {"X#PDsomething", "", ";66;1;"}) {
        TResultsData data;
        ParseFunctionRecord(data, "F;51;0;0;1;0;230;229;-;50.0;");
        ParseFunctionRecord(data, notARecord);
        EXPECT_EQ(data.FunctionCode, "") << notARecord;
        EXPECT_EQ(data.VOLT.Uln.Value, "") << notARecord;
        EXPECT_FALSE(data.NewFunctionFound) << notARecord;
    }
}

TEST(ParseRules, ClearAllEmptiesRecordsWrittenOutsideTheParser) {
    TResultsData data;
    // Values set by hand, bypassing the parser, must still be cleared along with the status.
    data.CONT.R.Value = "1";
    data.CONT.Status = kStatusFailed;
    ClearAllResultValues(data);
    EXPECT_EQ(data.CONT.R.Value, "");
    EXPECT_EQ(data.CONT.Status, kStatusNone);
}

TEST(RecordView, NamesFollowTheRecordTypes) {
    // Several codes share one record type: 51 and 101 both map to TFunct_VOLT. An unknown code
    // gives an empty name.
    EXPECT_EQ(RecordNameForCode("51"), "TFunct_VOLT");
    EXPECT_EQ(RecordNameForCode("101"), "TFunct_VOLT");
    EXPECT_EQ(RecordNameForCode("6"), "TFunct_RCD");
    EXPECT_EQ(RecordNameForCode("207"), "TFunct_WITHST_TO");
    EXPECT_EQ(RecordNameForCode("99"), "");
    TResultsData data;
    ParseFunctionRecord(data, "F;51;0;0;1;0;230;229;-;50.0;");
    // Members come in declaration order: Status first, as a number, and Uln at index 3 with its
    // parsed value and unit.
    const auto members = DescribeRecord(data, "51");
    ASSERT_FALSE(members.empty());
    EXPECT_EQ(members[0].name, "Status");
    EXPECT_EQ(members[0].kind, MemberView::Kind::Number);
    EXPECT_EQ(members[3].name, "Uln");
    EXPECT_EQ(members[3].value, "230");
    EXPECT_EQ(members[3].unit, "V");
}

}  // namespace
}  // namespace kor::results
