/*
 * Checks how parsed function records become display lines that begin with "X#P", and how those
 * lines are rebuilt, read back and wrapped. The fixture builds one catalogue per suite in which
 * every key of the German catalogue answers "[key]", so each expected line shows which catalogue
 * text was chosen. It installs that catalogue before each test and removes it after. present()
 * parses a record into the fixture's data_ and builds its lines with the fixture's state_, so
 * calls within one test share both. Later tests pass whole items through RebuildPresentation, the
 * project reader's hook and the markup reader.
 */
#include "results/presentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/project.h"
#include "core/project_reader.h"
#include "results/function_record_parser.h"
#include "results/markup.h"
#include "results/rebuild.h"
#include "text/catalogue.h"

namespace kor::results {
namespace {

using Lines = std::vector<std::string>;

// Every key of the program's German catalogue answers "[key]", so the expected lines show which
// catalogue text the builder took. Checklist items get texts with their format tags.
class PresentationTest : public ::testing::Test {
protected:
    // Reads the real catalogue only to learn its keys and maps each one to "[key]". The checklist
    // entries added after it keep their leading three-digit tags, which the checklist tests below
    // rely on.
    static void SetUpTestSuite() {
        kor::text::Catalogue real;
        // KOR_BUILD_DATA_DIR must point at a directory holding Deutsch.ini; if loading fails, the
        // suite setup fails.
        ASSERT_TRUE(real.load(std::filesystem::path(KOR_BUILD_DATA_DIR) / "Deutsch.ini"));
        std::string ini = "[Language]\n";
        for (const auto& [key, text] : real.entries()) ini += key + "=[" + key + "]\n";
        ini +=
            "VisualFS_1=040Intake\n"
            "VisualFS_2=000Service cable undamaged\n"
            "VisualFS_3=000Seals in place\n"
            "VisualFS_4=000Main switch present and labelled in a durable way\n"
            "VisualFS_5=080Small heading\n"
            "Visual_G1=040General\n"
            "Visual_G2=000Installation matches the documentation\n";
        // The text is loaded into a new catalogue held through a pointer to const, which the whole
        // suite then shares.
        auto catalogue = std::make_shared<kor::text::Catalogue>();
        catalogue->loadFromText(ini);
        catalogue_ = catalogue;
    }
    static void TearDownTestSuite() { catalogue_.reset(); }
    // The catalogue is made current for each test only, and cleared afterwards so that other
    // suites do not see it.
    void SetUp() override { kor::text::setCurrentCatalogue(catalogue_); }
    void TearDown() override { kor::text::setCurrentCatalogue(nullptr); }

    // Only the variant is copied into the context; other context fields keep their defaults.
    // Because data_ and state_ are members, a table of cases runs through one data object and one
    // state, so each result also depends on the parser clearing the previous record.
    Lines present(std::string_view record, int protVer = 1, std::string_view variant = {}) {
        ParseFunctionRecord(data_, record, protVer, variant);
        PresentationContext context;
        context.variant = variant;
        Lines lines;
        BuildPresentation(data_, context, state_, lines);
        return lines;
    }

    static inline std::shared_ptr<const kor::text::Catalogue> catalogue_;
    TResultsData data_;
    PresentationState state_;
};

struct RecordCase {
    const char* what;
    const char* record;
    Lines expected;
};

struct VariantCase {
    const char* what;
    const char* variant;
    const char* record;
    Lines expected;
};

// The heading is the "#L1" line. Result values use "#L2"/"#L3" with "X#PR", while fuse and limit
// details use "X#PL". A dash field writes no line, and an unknown code writes none at all.
TEST_F(PresentationTest, OneRecordPerCodeAndSubFunction) {
    const RecordCase cases[] = {
        {"voltage, single-phase, a dash omits its line",
         "F;51;0;0;1;0;230;229;-;50.0;",
         {"X#PR#L1[Funct_VOLT]", "X#PR#L2Uln: 230V", "X#PR#L2Ulpe: 229V", "X#PR#L2f: 50.0Hz"}},
        {"voltage, IT system",
         "F;51;0;0;2;0;231;115;116;50.0;",
         {"X#PR#L1[Funct_VOLT]", "X#PR#L2U12: 231V", "X#PR#L2U1pe: 115V", "X#PR#L2U2pe: 116V", "X#PR#L2f: 50.0Hz"}},
        {"voltage, three-phase sequence 3.2.1",
         "F;51;0;0;1;2;400;401;399;50.0;",
         {"X#PR#L1[Funct_VOLT]", "X#PR#L2U12: 400V", "X#PR#L2U13: 401V", "X#PR#L2U23: 399V", "X#PR#L2f: 50.0Hz",
          "X#PR#L2#S257: 3.2.1"}},
        {"line impedance L1/N with fuse",
         "F;52;10;0;B;16;0.4;80;0.35;657;;;;",
         {"X#PR#L1#K304 L1/N#Cb#AR#K023", "X#PR#L2Z: 0.35#S258", "X#PR#L3[Quant_Isc]: 657A", "X#PL#L3[text582]: B",
          "X#PL#L3[text536]: 16", "X#PL#L3[text537]: 0.4", "X#PR#L3[Quant_Isc_lim]: 80A"}},
        {"voltage drop L2/N",
         "F;52;17;0;#S272#S272#S272;-;-;-;0.40;560;4.0;1.2;0.31;",
         {"X#PR#L1#K304 dU L2/N#Cb#AR#K023", "X#PR#L2dU: 1.2", "X#PR#L3dU_lim: 4.0", "X#PR#L3[Quant_Isc]: 560A",
          "X#PR#L3Z: 0.40#S258", "X#PR#L3Zref: 0.31#S258"}},
        {"loop impedance without RCD tripping, L3/PE",
         "F;53;12;0;C;10;5;100;0.52;442;0.50;0.1;",
         {"X#PR#L1Zs(rcd) L3/PE#Cb#AR#K023", "X#PR#L2Z: 0.52#S258", "X#PR#L3[Quant_Isc]: 442A", "X#PL#L3[text582]: C",
          "X#PL#L3[text536]: 10", "X#PL#L3[text537]: 5", "X#PR#L3[Quant_Isc_lim]: 100A"}},
        {"insulation L/N: resistance and measured voltage on one line",
         "F;55;2;0;500;1.0M;>999M;512;",
         {"X#PR#L1[Funct_R-ISO] L/N#Cb#AR#K023", "X#PR#L2R: >999M#S258  Um: 512V", "X#PL#L3Uiso: 500V",
          "X#PL#L3[text559]: 1.0M#S258"}},
        {"insulation PV with polarisation index",
         "F;55;5;2;1000;1.0M;0.52M;1020;2.1;;;",
         {"X#PR#L1[Funct_ISO_PV]#CR#AR#K020", "X#PR#L2R: 0.52M#S258  Um: 1020V", "X#PL#L3Uiso: 1000V",
          "X#PL#L3[text559]: 1.0M#S258", "X#PL#L2PI: 2.1"}},
        {"low-ohm with an empty limit: no limit line",
         "F;56;1;2;#S272#S272#S272;0.12;0.11;0.13;",
         {"X#PR#L1[Funct_R-LowOhm]#CR#AR#K020", "X#PR#L2R: 0.12#S258", "X#PR#L3R+: 0.11#S258", "X#PR#L3R-: 0.13#S258"}},
        {"continuity with limit",
         "F;56;0;0;2.00;0.45;",
         {"X#PR#L1[Funct_CONT]#Cb#AR#K023", "X#PR#L2R: 0.45#S258", "X#PL#L3[text559]: 2.00#S258"}},
        {"earth resistance, two clamps",
         "F;57;2;0;;10.0;3.1;;;",
         {"X#PR#L1#K308: #K342#Cb#AR#K023", "X#PR#L2R: 3.1#S258", "X#PL#L3[text559]: 10.0#S258"}},
        {"clamp current", "F;58;0;0;-;12.5m;", {"X#PR#L1#K309  C1#Cb#AR#K023", "X#PR#L2I: 12.5mA"}},
        {"ring continuity r2",
         "F;61;4;0;0.50;0.31;;;",
         {"X#PR#L1[Funct_CONT] r2#Cb#AR#K023", "X#PR#L2r2: 0.31#S258", "X#PL#L3[text559]: 0.50#S258"}},
        {"socket with switch on",
         "F;64;2;0;1.00;0.61;0.62;0.60;0.05;",
         {"X#PR#L1[Funct_SOCKET]#Cb#AR#K023", "X#PR#L2Rln: 0.61#S258", "X#PR#L2Rlpe: 0.62#S258",
          "X#PR#L2Rnpe: 0.60#S258", "X#PR#L2Rpe: 0.05#S258", "X#PR#L3Limits: Socket switch ON",
          "X#PL#L3[text559]: 1.00#S258"}},
        {"first fault leakage current",
         "F;68;0;0;15m;3.2m;3.1m;",
         {"X#PR#L1#K315#Cb#AR#K023", "X#PR#L2Isc1: 3.2mA", "X#PR#L2Isc2: 3.1mA", "X#PL#L3[text559]: 15mA"}},
        {"touch voltage generator shows Iset when Igen is empty",
         "F;71;0;0;0;3.5;10.0;#S272#S272#S272;-;50;12.3;35.1;",
         {"X#PR#L1[Funct_CONTVOLT]#Cb#AR#K023", "X#PR#L2U: 12.3V", "X#PR#L2Um: 35.1V", "X#PR#L3Iset: 10.0A",
          "X#PR#L3Iflt: 3.5A", "X#PR#L3Ulim: 50V"}},
        {"micro-ohm HIGH verdict",
         "F;80;1;4;12.5m;12.4m;12.6m;10;10;",
         {"X#PR#L1[Funct_RESIST]#Cb#ARHIGH", "X#PR#L2Rx: 12.5m#S258", "X#PR#L2R+: 12.4m#S258", "X#PR#L2R-: 12.6m#S258",
          "X#PR#L2Ix: 10A", "X#PR#L3[text560]: 10A", "X#PR#L3[Mode_10]: [Single_10]"}},
        {"older current measurement without verdict",
         "F;109;0;6;-;1.2m;1;",
         {"X#PR#L1[Funct_CURRENT]#Cb#AR", "X#PR#L2I: 1.2mA", "X#PR#L3[System_7] [Unit_SYS-TN/TT]"}},
        {"unknown code writes nothing", "F;99;0;0;1;", {}},
    };
    // On failure, both the case description and the raw record are printed.
    for (const RecordCase& c : cases) EXPECT_EQ(present(c.record), c.expected) << c.what << "\n  " << c.record;
}

// Each case again parses into the shared data_, so it also checks that the previous case's values
// are gone.
TEST_F(PresentationTest, MoreCurrentCodes) {
    const RecordCase cases[] = {
        {"protective conductor resistance (rcd)",
         "F;40;2;0;0.30;0.12;",
         {"X#PR#L1Rpe(rcd):#Cb#AR#K023", "X#PR#L2R: 0.12#S258", "X#PL#L3[text559]: 0.30#S258"}},
        {"varistor",
         "F;41;0;0;300;400;350;245;1;",
         {"X#PR#L1#K528: #Cb#AR#K023", "X#PR#L2U: 350V", "X#PR#L2Uac: 245V", "X#PR#L3Lo lim: 300V",
          "X#PR#L3Hi lim: 400V", "X#PR#L3[System_7] [Unit_SYS-TN/TT]"}},
        {"loop impedance with RCD",
         "F;42;0;2;30m;#S316#S330;50;0.45;2.1;",
         {"X#PR#L1Zs:#CR#AR#K020", "X#PR#L2Zs: 0.45#S258", "X#PR#L2Uc: 2.1V", "X#PR#L3Idn: 30mA",
          "X#PR#L3[Quant_type]: #S316#S330", "X#PL#L3[text559]: 50V"}},
        {"protective conductor R1+R2",
         "F;62;5;0;1.00;0.42;;;",
         {"X#PR#L1[Funct_CONT] R1+R2#Cb#AR#K023", "X#PR#L2R1+R2: 0.42#S258", "X#PL#L3[text559]: 1.00#S258"}},
        {"ring continuity, complete",
         "F;63;0;0;0.51;0.52;0.83;0.26;0.33;0.27;0.34;",
         {"X#PR#L1#K525#Cb#AR#K023", "X#PR#L2r1: 0.51#S258", "X#PR#L2rN: 0.52#S258", "X#PR#L2r2: 0.83#S258",
          "X#PR#L2R1+RN: 0.27#S258", "X#PR#L2R1+R2: 0.34#S258", "X#PR#L2(r1+rN)/4: 0.26#S258",
          "X#PR#L2(r1+r2)/4: 0.33#S258"}},
        {"insulation monitoring device with resistance limit",
         "F;69;0;0;1;50k;48k;0.2m;47k;0.21m;",
         {"X#PR#L1#K314#Cb#AR#K023", "X#PR#L2R1: 48k#S258", "X#PR#L2R2: 47k#S258", "X#PR#L2I1: 0.2mA",
          "X#PR#L2I2: 0.21mA", "X#PL#L3[text559]: 50k#S258"}},
        {"step voltage with generator current",
         "F;72;0;0;0;3.5;10.0;9.8;1k;50;12.3;35.1;",
         {"X#PR#L1[Funct_STEPVOLT]#Cb#AR#K023", "X#PR#L2U: 12.3V", "X#PR#L2Um: 35.1V", "X#PR#L3Igen: 9.8A",
          "X#PR#L3Iflt: 3.5A", "X#PR#L3Rinp: 1k#S258", "X#PR#L3Ulim: 50V"}},
        {"specific earth resistance",
         "F;73;3;0;;5.0;120;2.1k;3.4k;",
         {"X#PR#L1[Funct_EARTH] #S274#Cb#AR#K023", "X#PR#L2#S274: 120", "X#PR#L3Rc: 2.1k#S258", "X#PR#L3Rp: 3.4k#S258",
          "X#PR#L3Dist: 5.0"}},
        {"micro-ohmmeter voltage",
         "F;81;0;0;230;50.0;",
         {"X#PR#L1[Funct_VOLT]#Cb#AR#K023", "X#PR#L2U: 230V", "X#PR#L2f: 50.0Hz"}},
        {"power",
         "F;65;1;0;1.2k;1.3k;0.4k;0.93;2.1;12.0;",
         {"X#PR#L1[Funct_POWER]#Cb#AR#K023", "X#PR#L2P: 1.2kW", "X#PR#L3S: 1.3kVA", "X#PR#L3Q: 0.4kVar",
          "X#PR#L3PF: 0.93", "X#PR#L3THD_U: 2.1", "X#PR#L3THD_I: 12.0A"}},
    };
    for (const RecordCase& c : cases) EXPECT_EQ(present(c.record), c.expected) << c.what << "\n  " << c.record;
}

// Every code of the function table gets a heading, and every line it writes is a result line.
TEST_F(PresentationTest, EveryKnownCodeWritesAHeading) {
    for (const FunctionInfo& f : FunctionTable()) {
        // Sub-function and status are both 1, and the eighteen fields after them all read 1, so
        // every layout has data for each of its slots. Surplus fields only raise the flag.
        const std::string record = "F;" + std::string(f.code) + ";1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;";
        const Lines lines = present(record);
        ASSERT_FALSE(lines.empty()) << record;
        size_t headings = 0;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.substr(0, 3), "X#P") << record << ": " << line;
            // The line counts as a heading whenever "#L1" appears anywhere in it, so headings with
            // tags before the level, such as "#FB#L1", count too.
            if (line.find("#L1") != std::string::npos) ++headings;
        }
        EXPECT_GE(headings, 1u) << record;
    }
}

TEST_F(PresentationTest, InstrumentVariantsChooseTheirLimitLines) {
    // The OMBRIX case shows its eighth field as "Z_lim". The PELS case shows it as the Isc limit,
    // and adds percentage lines from fields ten and thirteen only; the empty eleventh field writes
    // nothing.
    const VariantCase cases[] = {
        {"line impedance on an OMBRIX instrument, no fuse",
         "OMBRIX",
         "F;52;0;2;#S272#S272#S272;-;-;1.20;0.35;657;;;;",
         {"X#PR#L1#K304#CR#AR#K020", "X#PR#L2Z: 0.35#S258", "X#PR#L3[Quant_Isc]: 657A", "X#PR#L3Z_lim: 1.20#S258"}},
        {"line impedance on a PELS instrument: only the percentages sent",
         "PELS",
         "F;52;0;0;#S272#S272#S272;-;-;80;0.35;657;620;;590;",
         {"X#PR#L1#K304#Cb#AR#K023", "X#PR#L2Z: 0.35#S258", "X#PR#L3[Quant_Isc]: 657A", "X#PR#L3[Quant_Isc_lim]: 80A",
          "X#PR#L3Isc(0.38%): 620A", "X#PR#L3Isc(1.15%): 590A"}},
    };
    for (const VariantCase& c : cases) {
        EXPECT_EQ(present(c.record, 1, c.variant), c.expected) << c.what << "\n  " << c.record;
    }
}

TEST_F(PresentationTest, RcdTripTimesCarryTheirWaveformSymbol) {
    // A single trip test shows one time line, whose waveform symbol follows "t", and then the
    // settings as "#L3" lines.
    EXPECT_EQ(present("F;54;1;0;30m;#S316#S330;x1;50;24.5m;12.1;12.1;"),
              (Lines{"X#PR#L1[Funct_RCD-t]#Cb#AR#K023", "X#PR#L2t#S308: 24.5ms", "X#PR#L3Uc: 12.1V", "X#PR#L3Idn: 30mA",
                     "X#PR#L3[Quant_type]: #S316#S330", "X#PR#L3[Quant_mult]: x1", "X#PR#L3Ulim: 50V"}));
    // auto test of a type A RCD on L2/PE: t x 1/2, x 1, x 5 at 0° and 180°, then the ramp
    const Lines autoTest = present("F;54;20;0;30m;#S316#S332;50;21m;23m;15m;16m;>300m;>300m;18m;19m;12.1;", 1);
    EXPECT_EQ(autoTest,
              (Lines{"X#PR#L1[Funct_RCD-Auto] L2/PE#Cb#AR#K023", "X#PR#L2t#S306: >300ms", "X#PR#L2t#S307: >300ms",
                     "X#PR#L2t#S310: 21ms", "X#PR#L2t#S311: 23ms", "X#PR#L2t#S314: 15ms", "X#PR#L2t#S315: 16ms",
                     "X#PR#L2I#S320#S377: 18mA", "X#PR#L2I#S320#S378: 19mA", "X#PR#L3Uc: 12.1V", "X#PR#L3Idn: 30mA",
                     "X#PR#L3[Quant_type]: #S316#S332", "X#PR#L3Ulim: 50V"}));
    // the newer layout adds the x 2 pair
    const Lines newer = present("F;54;3;0;30m;#S316#S330;50;21m;23m;11m;12m;8m;9m;>300m;>300m;18m;19m;", 2);
    ASSERT_GE(newer.size(), 7u);
    EXPECT_EQ(newer[5], "X#PR#L2t#S356: 11ms");
    EXPECT_EQ(newer[6], "X#PR#L2t#S357: 12ms");
}

TEST_F(PresentationTest, StatusMarkers) {
    // Statuses 0, 1, 2, 5 and 6 have markers, and 6 gives the alignment alone, with no verdict
    // key. Statuses 3 and 7 give an empty string.
    EXPECT_EQ(StatusMarker(0), "#Cb#AR#K023");
    EXPECT_EQ(StatusMarker(1), "#CR#AR#K020");
    EXPECT_EQ(StatusMarker(2), "#CR#AR#K024");
    EXPECT_EQ(StatusMarker(5), "#Cb#AR#K000");
    EXPECT_EQ(StatusMarker(6), "#Cb#AR");
    EXPECT_EQ(StatusMarker(3), "");
    EXPECT_EQ(StatusMarker(7), "");
}

TEST_F(PresentationTest, HarmonicsTableFrameAndDataLines) {
    // A count of 3 takes three Uh values and then three Ih values. The table numbers its rows from
    // 0 and pads Uh to seven characters. After the frame line "X#PG...", the "X#PU" and "X#PI"
    // lines list the same values, each ended by ';'.
    EXPECT_EQ(
        present("F;65;3;0;2.1;15.3;3;230.0;5.1;1.2;2.0;0.5;0.1;"),
        (Lines{"X#PR#L1[Funct_HARMONICS]#Cb#AR#K023", "X#PR#L2THD_U: 2.1", "X#PR#L2THD_I: 15.3A",
               "X#PR#L3 h    Uh    Ih", "X#PR#L3 0  230.0V 2.0A", "X#PR#L3 1  5.1V   0.5A", "X#PR#L3 2  1.2V   0.1A",
               "X#PG5,4.2,23,4.2;9,3.4,9,16.2;", "X#PU230.0;5.1;1.2;", "X#PI2.0;0.5;0.1;"}));
    // DataLineValues skips the four-character tag and returns one view per ';'-ended value.
    EXPECT_EQ(DataLineValues("X#PU230.0;5.1;1.2;"), (std::vector<std::string_view>{"230.0", "5.1", "1.2"}));
}

TEST_F(PresentationTest, PvTablesAreFixedWidthColumns) {
    // Fields five to eight fill the table: 30.1 and 8.2 in the STC column, 32.0 and 8.3 in the
    // MEAS column. Each column is ten characters wide.
    const Lines lines = present("F;66;3;0;30.1;8.2;32.0;8.3;900;25;");
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "X#PR#L1[Funct_UoIsc]#Cb#AR#K023");
    EXPECT_EQ(lines[1], "X#PR#L2      STC       MEAS");
    EXPECT_EQ(lines[2], "X#PR#L2Uoc  30.1V     32.0V     ");
    EXPECT_EQ(lines[3], "X#PR#L2Isc  8.2A      8.3A      ");
    EXPECT_EQ(lines[4], "X#PG3,2.2,25,2.2;7,1.4,7,4.2;");
    // Only the labels of the Irr and Tamb lines are checked, not the values that follow them.
    EXPECT_EQ(lines[5].substr(0, 13), "X#PR#L3 Irr: ");
    EXPECT_EQ(lines[6].substr(0, 14), "X#PR#L3 Tamb: ");
}

TEST_F(PresentationTest, PvCurveDataLinesCarryAxisMaximaAndPoints) {
    const Lines lines = present(
        "F;66;5;0;40.1;9.2;32.0;8.7;278;36.0;8.0;30.0;7.9;281;900;25;10;50;300;10;50;300;2;"
        "0;8.0;0;9.2;0;0;36.0;0;40.1;0;0;0;");
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "X#PR#L1[Funct_UI]#Cb#AR#K023");
    // Compared with sub-function 3, the label column is one character wider, and the frame line
    // shifts from 25 to 26 to match.
    EXPECT_EQ(lines[1], "X#PR#L2       STC       MEAS");
    EXPECT_EQ(lines[2], "X#PR#L2Uoc   40.1V     36.0V     ");
    EXPECT_EQ(lines[7], "X#PG3,2.2,26,2.2;8,1.4,8,7.2;");
    EXPECT_EQ(lines[8], "X#PM10;50;9.2;40.1;0;9.2;40.1;0;");
    EXPECT_EQ(lines[9], "X#PK10;50;8.0;36.0;0;8.0;36.0;0;");
}

TEST_F(PresentationTest, PadColumn) {
    // Width is counted in shown columns. A "#S" token counts as one column, so "1.5kVAr#S370" is
    // eight columns and gets four blanks. A three-token run is drawn as "___", and "25°" counts as
    // three columns although it takes four bytes. Text already too wide is returned as it is.
    EXPECT_EQ(PadColumn("230V", 8), "230V    ");
    EXPECT_EQ(PadColumn("#S272#S272#S272", 6), "___   ");
    EXPECT_EQ(PadColumn("#S272#S272#S272#S272#S272", 6), "____#S272");
    EXPECT_EQ(PadColumn("1.5kVAr#S370", 12), "1.5kVAr#S370    ");
    EXPECT_EQ(PadColumn("too long for it", 4), "too long for it");
    EXPECT_EQ(PadColumn("25\u00B0", 5), "25\u00B0  ");
}

TEST_F(PresentationTest, PowerQualityMarksReactivePower) {
    TResultsData d;
    // This record is filled directly, without the parser, so the builder is exercised on its own.
    d.FunctionCode = "67";
    d.UIf.Status = 0;
    d.UIf.Q1 = {"1.5", "kVAr"};
    d.UIf.QKind1 = "C";
    d.UIf.Q2 = {"0.2", "kVAr"};
    d.UIf.QKind2 = "L";
    Lines lines;
    PresentationState state;
    BuildPresentation(d, {}, state, lines);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "X#PR#L1[Funct_UIf]  2 [Phase_15]#Cb#AR#K023");
    EXPECT_EQ(lines[1], "X#PR#L2       L1          L2");
    EXPECT_EQ(lines[6], "X#PR#L2 Q     1.5kVAr#S370    0.2kVAr#S371    ");
    EXPECT_EQ(lines.back(), "X#PG3,2.2,27,2.2;8,1.4,8,16.2;");
}

TEST_F(PresentationTest, TesterRecordsWriteTheirOwnDateAndNoVerdict) {
    TResultsData d;
    d.FunctionCode = "201";
    d.VOLT_TO.Status = 0;
    d.VOLT_TO.U = {"230", "V"};
    d.VOLT_TO.f = {"50.0", "Hz"};
    d.VOLT_TO.Date = "12.05.09";
    d.VOLT_TO.Time = "14:35";
    Lines lines;
    PresentationState state;
    BuildPresentation(d, {}, state, lines);
    // The date line is built from the record's own Date and Time and comes before the heading,
    // which carries no status marker.
    EXPECT_EQ(lines, (Lines{"X#PD12.05.09  14:35", "X#PR#L1[Funct_VOLTAGE]", "X#PR#L2U: 230V", "X#PR#L2f: 50.0Hz"}));
}

TEST_F(PresentationTest, ChecklistPiecesContinueTheNumberingAndWrap) {
    PresentationContext narrow;
    // The wrap width is counted in units of 8 per character, so 8 * 24 allows twenty-four
    // characters.
    narrow.wrapWidth = 8 * 24;  // 24 characters of the fixed pitch
    Lines lines;
    ParseFunctionRecord(data_, "F;22;0;0;012;1;");
    BuildPresentation(data_, narrow, state_, lines);
    // The second record is built into the same lines with the same state_. It writes no second
    // heading, and its item continues the numbering symbols used by the first.
    ParseFunctionRecord(data_, "F;22;0;0;A2;2;");
    BuildPresentation(data_, narrow, state_, lines);
    // Wrapped text continues on "X#PR#L2" lines indented by three blanks, as ContinuationPrefix
    // gives.
    EXPECT_EQ(lines, (Lines{
                         "X#PR#FB#L1#K522#Cb#AR#K023",
                         "X#PR#FB#L1Intake",
                         "X#PR#L2 #S348 Service cable",
                         "X#PR#L2   undamaged",
                         "X#PR#L2 #S349 Seals in place",
                         "X#PR#L2 #S365 Main switch",
                         "X#PR#L2   present and labelled in",
                         "X#PR#L2   a durable way",
                         "X#PR#H9#L1 #S349 Small heading",
                     }));
}

TEST_F(PresentationTest, VisualInspectionGroupsUseTheirOwnSymbols) {
    TResultsData d;
    d.FunctionCode = "16";
    d.VISUAL.Status = 0;
    // Answer "21" reads the Visual_G texts. Its group heading and item use #S342 and #S344, not
    // the symbols of the code-22 checklist.
    d.VISUAL.Answer1 = "21";
    Lines lines;
    PresentationState state;
    BuildPresentation(d, {}, state, lines);
    EXPECT_EQ(lines, (Lines{"X#PR#L1#K316: #Cb#AR#K023", "X#PR#FB#L1 #S342General",
                            "X#PR#L2 #S344Installation matches the documentation"}));
}

TEST(WrapIntoLines, BreaksAtBlanksCutsLongWordsAndKeepsHardBreaks) {
    PresentationContext context;
    // 8 * 10 gives ten characters per line.
    context.wrapWidth = 8 * 10;
    Lines lines;
    // "ijklmnopqrstu" is longer than ten characters, so it is cut at the tenth, and "stu v"
    // follows it. The "\n" always starts a new line. Only the first line gets the first prefix.
    WrapIntoLines("P", "C", "abc defgh ijklmnopqrstu v\nw", context, lines);
    EXPECT_EQ(lines, (Lines{"Pabc defgh", "Cijklmnopqr", "Cstu v", "Cw"}));
    lines.clear();
    // Empty text still writes one line holding only the first prefix.
    WrapIntoLines("P", "C", "", context, lines);
    EXPECT_EQ(lines, (Lines{"P"}));
    // A level-1 prefix becomes level 2, and every continuation prefix gets three blanks of indent.
    EXPECT_EQ(ContinuationPrefix("X#PR#FB#L1"), "X#PR#FB#L2   ");
    EXPECT_EQ(ContinuationPrefix("X#PR#L2"), "X#PR#L2   ");
}

// ---- rebuilding an item ----------------------------------------------------------------------

core::TStructItemData measurement(std::vector<std::string> resText, std::vector<std::string> records) {
    // Builds a measurement item from its current display lines and its raw records, which are the
    // input RebuildPresentation works from.
    core::TStructItemData item;
    item.Type = core::kind::Measurement;
    item.ResText = std::move(resText);
    item.FP_String = std::move(records);
    return item;
}

TEST_F(PresentationTest, RebuildReplacesOnlyPresentationLines) {
    core::TStructItemData item = measurement({"X#PD12.05.09  14:35", "X#PR#L1old heading", "X#PL#L3old limit",
                                              "X#PG1,1,2,2;", "X#PU1;2;", "A;1;0;", "X#PNName"},
                                             {"F;51;0;0;1;0;230;229;-;50.0;", "F;56;0;0;2.00;0.45;"});
    TResultsData buffer;
    // Returns false because every code is known. The date line and the lines without an "X#PR",
    // "X#PL", "X#PG" or "X#PU" tag are kept in their order; the rebuilt lines follow them. L1Count
    // counts the two new headings.
    EXPECT_FALSE(RebuildPresentation(item, buffer, {}));
    EXPECT_EQ(item.ResText,
              (Lines{"X#PD12.05.09  14:35", "A;1;0;", "X#PNName", "X#PR#L1[Funct_VOLT]", "X#PR#L2Uln: 230V",
                     "X#PR#L2Ulpe: 229V", "X#PR#L2f: 50.0Hz", "X#PR#L1[Funct_CONT]#Cb#AR#K023", "X#PR#L2R: 0.45#S258",
                     "X#PL#L3[text559]: 2.00#S258"}));
    EXPECT_EQ(item.L1Count, 2);
    // rebuilding again gives the same lines
    const Lines first = item.ResText;
    RebuildPresentation(item, buffer, {});
    EXPECT_EQ(item.ResText, first);
}

TEST_F(PresentationTest, RebuildOfDatedRecordsDoesNotDoubleTheDate) {
    TResultsData buffer;
    core::TStructItemData item = measurement({}, {"F;201;0;0;230;50.0;12.05.09;14:35;"});
    // Record 201 writes its own date line, so the second rebuild must drop the first one's date
    // and not add a second.
    RebuildPresentation(item, buffer, {});
    const Lines first = item.ResText;
    RebuildPresentation(item, buffer, {});
    EXPECT_EQ(item.ResText, first);
}

TEST_F(PresentationTest, RebuildKeepsItemsWithoutRecordsAndReportsUnknownFunctions) {
    TResultsData buffer;
    core::TStructItemData plain = measurement({"X#PR#L1kept", "X#PR#L2kept too"}, {});
    // With no records, the old lines stay as they are, and L1Count is taken from them: one "#L1"
    // line.
    EXPECT_FALSE(RebuildPresentation(plain, buffer, {}));
    EXPECT_EQ(plain.ResText, (Lines{"X#PR#L1kept", "X#PR#L2kept too"}));
    EXPECT_EQ(plain.L1Count, 1);

    core::TStructItemData unknown = measurement({}, {"F;99;0;0;1;", "F;56;0;0;2.00;0.45;"});
    // Returns true because code 99 is unknown. Only code 56 writes a heading, so L1Count is 1.
    EXPECT_TRUE(RebuildPresentation(unknown, buffer, {}));
    EXPECT_TRUE(buffer.NewFunctionFound);
    EXPECT_EQ(unknown.L1Count, 1);
    // a later item without news leaves the window's flag set
    core::TStructItemData known = measurement({}, {"F;56;0;0;2.00;0.45;"});
    // This item reports nothing new, yet the buffer's flag stays set, because the parser never
    // clears it.
    EXPECT_FALSE(RebuildPresentation(known, buffer, {}));
    EXPECT_TRUE(buffer.NewFunctionFound);
}

TEST_F(PresentationTest, ChecklistWrapChangesWithTheWidth) {
    TResultsData buffer;
    const core::TStructItemData item = measurement({}, {"F;22;0;0;0123;1;"});
    PresentationContext wide;
    wide.wrapWidth = 8 * 200;
    PresentationContext alsoWide;
    alsoWide.wrapWidth = 8 * 150;
    PresentationContext narrow;
    narrow.wrapWidth = 8 * 20;
    // Widths of 200 and 150 characters both hold every checklist line unbroken, so the layout does
    // not change. At 20 characters it does. An item without a checklist record reports no change.
    EXPECT_FALSE(ChecklistWrapChanged(item, buffer, wide, alsoWide));
    EXPECT_TRUE(ChecklistWrapChanged(item, buffer, wide, narrow));
    EXPECT_FALSE(ChecklistWrapChanged(measurement({}, {"F;56;0;0;2.00;0.45;"}), buffer, wide, narrow));
}

TEST_F(PresentationTest, ReaderHookRegeneratesLinesOfMeasurementItems) {
    // The file is a minimal project text with CRLF line ends. Item 2 carries a raw "D;" date line
    // and two records, the second of them code 98.
    const std::string file =
        "Version: 7\r\nCodePage: "
        "1252\r\n\r\n\r\n\r\n\r\n$InstrumentData%\r\n------\r\n\r\n$HeaderOperator%\r\n------\r\n\r\n"
        "$HeaderInstrData%\r\n------\r\n\r\n$EndTableData%\r\n------\r\n\r\n$ReportComments%\r\n------\r\n\r\n"
        "$StructureItems%\r\n"
        "ID: 1\r\nPID: -1\r\nBID: -1\r\nName: Board\r\nType: 2\r\n----------1\r\n"
        "ID: 2\r\nPID: 1\r\nBID: -1\r\nName: M1\r\nType: 23\r\nResText: D;12;05;09;14;35;\r\n"
        "FP_String: F;51;0;0;1;0;230;229;-;50.0;\r\nFP_String: F;98;0;\r\n----------2\r\n";
    core::Project project;
    core::ReadOptions options;
    // The hook runs for each item as the project is read, converting the date line and rebuilding
    // the display lines from the records.
    options.prepareItem = makeReadHook();
    const core::ReadResult result = core::readProjectBytes(file, project, options, "hook.QTL");
    ASSERT_TRUE(result.ok) << result.error.message();
    // The unknown code 98 reaches the read result's flag, while code 51 still produces its lines.
    EXPECT_TRUE(result.newFunctionFound);
    const core::StructNode* m1 = project.tree.findById(2);
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m1->data().ResText, (Lines{"X#PD12.05.09  14:35", "X#PR#L1[Funct_VOLT]", "X#PR#L2Uln: 230V",
                                         "X#PR#L2Ulpe: 229V", "X#PR#L2f: 50.0Hz"}));
    EXPECT_EQ(m1->data().L1Count, 1);
}

TEST_F(PresentationTest, GeneratedLinesReadBackAsMarkup) {
    const Lines lines = present("F;55;2;0;500;1.0M;>999M;512;");
    ASSERT_EQ(lines.size(), 4u);
    // The letter after "X#P" gives the kind and "#L" gives the level. The heading's second run is
    // the right-aligned status text, looked up through the catalogue as "[text23_B]".
    const MarkupLine heading = interpretLine(lines[0]);
    EXPECT_EQ(heading.kind, 'R');
    EXPECT_EQ(heading.level, 1);
    ASSERT_EQ(heading.runs.size(), 2u);
    EXPECT_EQ(heading.runs[1].style.align, TextAlign::Right);
    EXPECT_EQ(heading.runs[1].text, "[text23_B]");
    // plainText drops the tags and replaces the symbol token with its catalogue text.
    EXPECT_EQ(plainText(std::string_view(lines[1])), "R: >999M[imOhm]  Um: 512V");
    EXPECT_EQ(interpretLine(lines[3]).kind, 'L');
    EXPECT_EQ(interpretLine(lines[3]).level, 3);
}

}  // namespace
}  // namespace kor::results
