/*
 * Tests the result summaries. CompareValues picks one of two measured value strings by mode.
 * AggregateKey walks a circuit's measurement children, reads one key from each function record and
 * keeps the worst value, an agreed setting or the catalogue's conflict text. circuitWith builds
 * one fuse node under the tree top with one measurement per record plus a PV panel measurement,
 * and circuit returns that node, so every AggregateKey test reads the same shape. LoopSummary,
 * InsulationSummary and FuseSummaryOf are checked against these same trees.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/tree.h"
#include "results/summary.h"
#include "text/catalogue.h"

namespace kor::results {
namespace {

// One comparison case: result is the expected text, and chosen says which input supplied it, or
// None when neither is usable.
struct CompareCase {
    const char* a;
    const char* b;
    SummaryMode mode;
    const char* result;
    Chosen chosen;
};

// Under Min, "<" beats an equal plain value, and under Max, ">" does. Suffixes and commas scale
// the value before comparing: "0.9k" counts as 900 against 850, "1,5" as 1.5 and "500m" as 0.5.
// Empty or "-" input loses to any number, and two unusable inputs give an empty result.
TEST(CompareValues, PrefixesSignsAndTies) {
    const CompareCase cases[] = {
        {"0.30", "<0.30", SummaryMode::Min, "<0.30", Chosen::Str2},
        {"<0.30", "0.30", SummaryMode::Min, "<0.30", Chosen::Str1},
        {">1999", "1999", SummaryMode::Max, ">1999", Chosen::Str1},
        {"1999", ">1999", SummaryMode::Max, ">1999", Chosen::Str2},
        {"0.9k", "850", SummaryMode::Max, "0.9k", Chosen::Str1},
        {"850", "0.9k", SummaryMode::Min, "850", Chosen::Str1},
        {"1,5", "1.4", SummaryMode::Max, "1,5", Chosen::Str1},
        {"500m", "0.4", SummaryMode::Max, "500m", Chosen::Str1},
        {"", "12", SummaryMode::Max, "12", Chosen::Str2},
        {"12", "", SummaryMode::Min, "12", Chosen::Str1},
        {"-", "3.1", SummaryMode::Max, "3.1", Chosen::Str2},
        {"", "", SummaryMode::Max, "", Chosen::None},
        {"abc", "---", SummaryMode::Min, "", Chosen::None},
    };
    // Streaming both inputs into the failure message names the case that failed.
    for (const auto& c : cases) {
        const CompareResult r = CompareValues(c.a, c.b, c.mode);
        EXPECT_EQ(r.result, c.result) << c.a << " vs " << c.b;
        EXPECT_EQ(r.chosen, c.chosen) << c.a << " vs " << c.b;
    }
}

// A circuit with the given function records, each in a measurement item of its own.
core::StructTree circuitWith(std::initializer_list<const char*> records) {
    core::StructTree tree;
    core::TStructItemData fuse;
    fuse.Type = core::kind::Fuse;
    fuse.Name = "F1";
    // The fuse is the top's first child, which is where circuit() looks.
    core::StructNode* node = tree.top().addChild(std::move(fuse));
    // Measurement IDs start at 2 and rise by one per record, so each item gets its own ID.
    int id = 2;
    for (const char* record : records) {
        core::TStructItemData m;
        m.ID = id++;
        m.Type = core::kind::Measurement;
        m.FP_String.push_back(record);
        node->addChild(std::move(m));
    }
    // A PV panel measurement and a sub-block never contribute.
    core::TStructItemData pv;
    pv.Type = core::kind::PvPanelMeasurement;
    pv.FP_String.push_back("F;52;0;0;B;16;0.4;80;9.99;1;");
    node->addChild(std::move(pv));
    return tree;
}

// Relies on circuitWith's layout, where child 0 of the top is the fuse.
const core::StructNode& circuit(const core::StructTree& tree) { return *tree.top().child(0); }

// The Z values 950, 1.2k and 0.41 give a Max of 1.2k (1200), and the Isc values 0.24, 0.19 and
// 0.56k give a Min of 0.19. LoopSummary joins the two with " / ".
TEST(AggregateKey, KeepsTheWorstValueAndItsStatus) {
    const auto tree = circuitWith({
        "F;53;1;0;B;16;0.4;80;950;0.24;",
        "F;53;1;2;B;16;0.4;80;1.2k;0.19;",
        "F;53;1;0;B;16;0.4;80;0.41;0.56k;",
    });
    const Summary z = AggregateKey(circuit(tree), "Z-LOOP_Z", SummaryMode::Max);
    EXPECT_EQ(z.text, "1.2k");
    EXPECT_EQ(z.status, 1);  // the failed measurement supplied the value
    EXPECT_EQ(AggregateKey(circuit(tree), "Z-LOOP_Isc", SummaryMode::Min).text, "0.19");
    EXPECT_EQ(LoopSummary(circuit(tree)), "1.2k / 0.19");
}

// 1.2G is 1200 megaohms and 250M is 250, so Min keeps 250, shown without its suffix.
TEST(AggregateKey, InsulationComparesInMegaohms) {
    const auto tree = circuitWith({"F;55;2;0;500;1.0M;1.2G;512;", "F;55;2;0;500;1.0M;250M;509;"});
    EXPECT_EQ(AggregateKey(circuit(tree), "ISO_Rln", SummaryMode::Min).text, "250");
    EXPECT_EQ(InsulationSummary(circuit(tree)), "250");
}

// Three cases: types B and C conflict; a "*F" record does not contradict, so B and 16 survive; and
// FuseSummaryOf merges a line record with a loop record.
TEST(AggregateKey, FuseSettingsAgreeConflictOrAreIgnored) {
    const std::string conflict = text::Text("Conflict_10");
    {
        const auto tree = circuitWith({"F;53;1;0;B;16;0.4;80;0.5;0.4;", "F;53;1;0;C;16;0.4;80;0.5;0.4;"});
        EXPECT_EQ(AggregateKey(circuit(tree), "Loop_ArtChr8", SummaryMode::Non).text, conflict);
    }
    {
        const auto tree = circuitWith({"F;53;1;0;*F;16;0.4;80;0.5;0.4;", "F;53;1;0;B;16;0.4;80;0.5;0.4;"});
        EXPECT_EQ(AggregateKey(circuit(tree), "Loop_ArtChr8", SummaryMode::Non).text, "B");
        EXPECT_EQ(AggregateKey(circuit(tree), "Loop_In9", SummaryMode::Non).text, "16");
    }
    {
        // Line and loop disagree on the fuse type; no trip time anywhere.
        const auto tree = circuitWith({"F;52;0;0;B;16;;80;0.52;442;", "F;53;1;0;C;16;;80;0.5;0.4;"});
        const FuseSummary fuse = FuseSummaryOf(circuit(tree));
        EXPECT_EQ(fuse.type, conflict);
        EXPECT_EQ(fuse.current, "16");
        // With no trip time in either record, the expected trip time is this fixed token string,
        // not an empty one.
        EXPECT_EQ(fuse.tripTime, "#S272#S272#S272");
    }
}

// An empty setting conflicts with a given one in either order, and two empty settings give an
// empty summary.
TEST(AggregateKey, EmptySettingContradictsAGivenOneUnlessTheFuseDataIsMissing) {
    const std::string conflict = text::Text("Conflict_10");
    struct Case {
        const char* first;
        const char* second;
        const char* key;
        std::string summary;
    };
    const Case cases[] = {
        {"F;52;0;0;B;16;0.4;80;0.52;442;", "F;52;0;0;B;;0.4;80;0.52;442;", "Line_In9", conflict},
        {"F;52;0;0;B;;0.4;80;0.52;442;", "F;52;0;0;B;16;0.4;80;0.52;442;", "Line_In9", conflict},
        {"F;52;0;0;B;;0.4;80;0.52;442;", "F;52;0;0;B;;0.4;80;0.52;442;", "Line_In9", ""},
        {"F;53;1;0;B;16;0.4;80;0.5;0.4;", "F;53;1;0;B;16;;80;0.5;0.4;", "Loop_AusZ10", conflict},
        // Records without fuse data have no say.
        {"F;52;0;0;B;16;0.4;80;0.52;442;", "F;52;0;0;;;0.4;80;0.52;442;", "Line_In9", "16"},
        {"F;52;0;0;B;16;0.4;80;0.52;442;", "F;52;0;0;*F;;0.4;80;0.52;442;", "Line_In9", "16"},
        {"F;52;0;0;#S272#S272#S272;;0.4;80;0.52;442;", "F;52;0;0;B;16;0.4;80;0.52;442;", "Line_In9", "16"},
        // An RCD measurement without a rated current is no fuse key: it contradicts.
        {"F;54;1;0;30m;#S316#S310;x1;50;24.5m;3.2;", "F;54;1;0;;#S316#S310;x1;50;24.5m;3.2;", "RCD_Idn", conflict},
    };
    // Each case builds a fresh two-record circuit, so no case affects another.
    for (const Case& c : cases) {
        const auto tree = circuitWith({c.first, c.second});
        EXPECT_EQ(AggregateKey(circuit(tree), c.key, SummaryMode::Non).text, c.summary)
            << c.key << ": " << c.first << " + " << c.second;
    }
}

// RCD_t_X1 takes the Max over the x1 records only (24.5m and 31.0m), RCD_t_X5 sees just 12.1m, and
// RCD_Uc takes the Max of 3.2, 3.4 and 2.9.
TEST(AggregateKey, RcdTimesByMultiplierAndTypeConflict) {
    const auto tree = circuitWith({
        "F;54;1;0;30m;#S316#S310;x1;50;24.5m;3.2;",
        "F;54;1;0;30m;#S316#S310;x5;50;12.1m;3.4;",
        "F;54;1;0;30m;#S316#S310;x1;50;31.0m;2.9;",
    });
    EXPECT_EQ(AggregateKey(circuit(tree), "RCD_t_X1", SummaryMode::Max).text, "31.0m");
    EXPECT_EQ(AggregateKey(circuit(tree), "RCD_t_X5", SummaryMode::Max).text, "12.1m");
    EXPECT_EQ(AggregateKey(circuit(tree), "RCD_Uc", SummaryMode::Max).text, "3.4");
    EXPECT_EQ(AggregateKey(circuit(tree), "RCD_Typ", SummaryMode::Non).text, "A");

    // The second record differs in its first type token, which makes RCD_Typ conflict.
    const auto mixed = circuitWith({"F;54;1;0;30m;#S316#S310;x1;50;24.5m;3.2;", "F;54;1;0;30m;#S317#S310;x1;50;24.5m;3.2;"});
    EXPECT_EQ(AggregateKey(circuit(mixed), "RCD_Typ", SummaryMode::Non).text, text::Text("Conflict_10"));
}

// An unknown key gives empty text. The start status depends on the key: 0 for AutoSEQ, 3 for
// Z-LINE_Z with this single loop record.
TEST(AggregateKey, UnknownKeyAndStartStatus) {
    const auto tree = circuitWith({"F;53;1;0;B;16;0.4;80;0.5;0.4;"});
    EXPECT_EQ(AggregateKey(circuit(tree), "NO_SUCH_KEY", SummaryMode::Max).text, "");
    EXPECT_EQ(AggregateKey(circuit(tree), "AutoSEQ", SummaryMode::Max).status, 0);
    EXPECT_EQ(AggregateKey(circuit(tree), "Z-LINE_Z", SummaryMode::Max).status, 3);
}

// The text depends on the function code: "54" reads the token form, "6" splits "B+ S" into "B+ /
// S", and "106" adds " / G". In the two match checks, only the first token decides.
TEST(RcdType, TextsOfCurrentAndOlderRecords) {
    TFunct_RCD rcd;
    rcd.RcdType = "#S317#S322";
    EXPECT_EQ(RcdTypeText(rcd, "54"), "B / S");
    rcd.RcdType = "#S316#S309";
    EXPECT_EQ(RcdTypeText(rcd, "54"), "AC");
    rcd.RcdType = "B+ S";
    EXPECT_EQ(RcdTypeText(rcd, "6"), "B+ / S");
    rcd.RcdType = "A";
    EXPECT_EQ(RcdTypeText(rcd, "106"), "A / G");
    EXPECT_TRUE(RcdTypeMatches("#S316#S310", "#S316#S332"));
    EXPECT_FALSE(RcdTypeMatches("#S316#S310", "#S317#S310"));
}

// Pieces numbered 1 then 2 are joined. The third record starts at 1 again, which stops the join,
// so its z's and the w99 piece are never used.
TEST(RebtKeys, JoinPiecesUntilASecondFirstPiece) {
    const auto tree = circuitWith({"F;30;0;0;ab12345xyz;1;", "F;30;0;0;q6789012;2;", "F;30;0;0;zzzzzzzzzz;1;",
                                   "F;30;0;0;w99;3;"});
    EXPECT_EQ(AggregateKey(circuit(tree), "REBT_2002", SummaryMode::Non).text, "12345678901");
}

}  // namespace
}  // namespace kor::results
