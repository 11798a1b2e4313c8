/*
 * Tests three things about instrument function lines: how they are renumbered for each protocol,
 * how a code pair is turned into a measurement name, how the trailing checksum on a line is
 * checked, and how long checklist answers are cut into pieces. The remap checks are table-driven.
 * Each row gives a protocol, a raw line and the expected line, and one test body checks every row.
 * The name, checksum and checklist tests call their functions directly with fixed inputs and
 * compare the results with exact strings or catalogue texts.
 */
#include <gtest/gtest.h>

#include "common/param_name.h"
#include "instrument/crc16.h"
#include "instrument/function_codes.h"
#include "instrument/hex_text.h"
#include "instrument/measurement_record.h"
#include "instrument/structure_download.h"
#include "text/catalogue.h"

namespace kor::instrument {
namespace {

// One row gives the protocol that selects the renumbering, the line as received from the
// instrument, and the line expected after remapping.
struct RemapCase {
    std::string protocol;
    std::string in;
    std::string out;
};

class Remap : public ::testing::TestWithParam<RemapCase> {};

// In every row only the second field, the function code, changes, and only when the protocol maps
// that code; the other fields pass through untouched.
TEST_P(Remap, CodeIsRenumberedForTheProtocol) {
    EXPECT_EQ(RemapFunctionLine(GetParam().in, GetParam().protocol), GetParam().out);
}

// The same code can map differently per protocol: 13 becomes 71 under 55 but 67 under 75. Unmapped
// codes stay as they are (55 with 5, 75 with 9, 80 with 40, 50 with 6). A line that is not a
// function line, "X#PD01", also passes through.
INSTANTIATE_TEST_SUITE_P(
    Rows, Remap,
    ::testing::Values(
        RemapCase{"51", "F;6;2;0.12", "F;61;2;0.12"}, RemapCase{"52", "F;6;7;0.12", "F;61;7;0.12"},
        RemapCase{"53", "F;6;5;x", "F;62;5;x"}, RemapCase{"54", "F;6;0;x", "F;56;0;x"},
        RemapCase{"51", "F;9;1;x", "F;63;1;x"}, RemapCase{"51", "F;10;1;x", "F;64;1;x"},
        RemapCase{"51", "F;4;1;x", "F;54;1;x"},
        RemapCase{"55", "F;13;1;x", "F;71;1;x"}, RemapCase{"55", "F;12;0;x", "F;72;0;x"},
        RemapCase{"55", "F;7;3;x", "F;73;3;x"}, RemapCase{"55", "F;5;1;x", "F;5;1;x"},
        RemapCase{"70", "F;11;1;x", "F;65;1;x"}, RemapCase{"72", "F;12;5;x", "F;66;5;x"},
        RemapCase{"73", "F;13;0;x", "F;68;0;x"}, RemapCase{"70", "F;14;0;x", "F;69;0;x"},
        RemapCase{"73", "F;6;2;x", "F;61;2;x"}, RemapCase{"70", "F;10;0;x", "F;64;0;x"},
        RemapCase{"75", "F;13;1;x", "F;67;1;x"}, RemapCase{"75", "F;4;1;x", "F;54;1;x"},
        RemapCase{"75", "F;9;0;x", "F;9;0;x"},
        RemapCase{"80", "F;16;0;x", "F;113;0;x"}, RemapCase{"81", "F;1;0;x", "F;51;0;x"},
        RemapCase{"82", "F;6;3;x", "F;61;3;x"}, RemapCase{"83", "F;6;6;x", "F;62;6;x"},
        RemapCase{"80", "F;9;1;x", "F;63;1;x"}, RemapCase{"80", "F;10;0;x", "F;64;0;x"},
        RemapCase{"80", "F;11;2;x", "F;65;2;x"}, RemapCase{"80", "F;13;2;x", "F;68;2;x"},
        RemapCase{"80", "F;14;2;x", "F;69;2;x"}, RemapCase{"80", "F;4;2;x", "F;54;2;x"},
        RemapCase{"80", "F;40;1;x", "F;40;1;x"},
        RemapCase{"62", "F;1;0;x", "F;81;0;x"}, RemapCase{"62", "F;2;0;x", "F;80;0;x"},
        RemapCase{"50", "F;6;2;x", "F;6;2;x"}, RemapCase{"51", "X#PD01", "X#PD01"}),
    [](const ::testing::TestParamInfo<RemapCase>& param) {
        // Names each generated test after its protocol and input line, so a failing row is
        // reported by the values it used.
        return kor::testing::ParamName("Protocol" + param.param.protocol + " " + param.param.in);
    });

// Most names are catalogue texts looked up through Text. Some are literal strings, and some are
// composed, as in the 52/16 and 67/2 rows. A pair the table does not know, such as (40,3), (73,2)
// or (999,0), yields an empty string.
TEST(MeasurementNames, TableRows) {
    using text::Text;
    EXPECT_EQ(MeasurementName(61, 2), Text("Funct_CONT"));
    EXPECT_EQ(MeasurementName(40, 1), "Rpe");
    EXPECT_EQ(MeasurementName(40, 2), "Rpe (rcd)");
    EXPECT_EQ(MeasurementName(40, 3), "");
    EXPECT_EQ(MeasurementName(52, 0), Text("text304"));
    EXPECT_EQ(MeasurementName(52, 16), Text("text304") + " dU");
    EXPECT_EQ(MeasurementName(53, 14), Text("Funct_ZsRCD"));
    EXPECT_EQ(MeasurementName(54, 11), Text("Funct_RCD-Uc"));
    EXPECT_EQ(MeasurementName(54, 20), Text("Funct_RCD-Auto"));
    EXPECT_EQ(MeasurementName(55, 5), Text("Funct_ISO_PV"));
    EXPECT_EQ(MeasurementName(55, 1), Text("Funct_R-ISO"));
    EXPECT_EQ(MeasurementName(67, 2), Text("Funct_UIf") + "  3 " + Text("Phase_15"));
    EXPECT_EQ(MeasurementName(73, 4), Text("Funct_EARTH"));
    EXPECT_EQ(MeasurementName(73, 2), "");
    // Code 113 gives a name even with a subcode of -1.
    EXPECT_EQ(MeasurementName(113, -1), Text("text313"));
    EXPECT_EQ(MeasurementName(999, 0), "");
}

// A checked line is the body, then ";!", then the hex CRC16/X25 of the body alone.
TEST(LineChecksum, MarkAndHexDigits) {
    const std::string body = "F;1;0;0;1;1;401";
    std::string good = body + ";!" + IntToHex(Crc16X25(body));
    EXPECT_EQ(CheckLineChecksum(good), LineCheck::Good);
    std::string lower = good;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Lowercase hex digits are accepted: the original body is rejoined with the lowercased
    // checksum digits only.
    EXPECT_EQ(CheckLineChecksum(body + ";!" + lower.substr(body.size() + 2)), LineCheck::Good);
    std::string flipped = good;
    // Changing a body character while keeping the old checksum must make the digits disagree.
    flipped[4] = '9';
    EXPECT_EQ(CheckLineChecksum(flipped), LineCheck::BadChecksum);
    // A mark with no digits, or with the non-hex digit 'G', counts as a bad checksum rather than a
    // missing one. Only a line without ";!" is NoChecksum.
    EXPECT_EQ(CheckLineChecksum(body + ";!"), LineCheck::BadChecksum);
    EXPECT_EQ(CheckLineChecksum(body + ";!12G4"), LineCheck::BadChecksum);
    EXPECT_EQ(CheckLineChecksum(body), LineCheck::NoChecksum);
}

// A 60-character answer field becomes 5 pieces. Each piece repeats the header "F;23;1;0;" and ends
// with its 1-based piece number. The pieces differ in length: 7, 3 and 13 characters for the
// first, second and fifth.
TEST(ChecklistPieces, LongAnswersAreCutIntoNumberedPieces) {
    const std::string answers(60, 'a');
    const auto pieces = SplitChecklistLine("F;23;1;0;" + answers);
    ASSERT_EQ(pieces.size(), 5U);
    EXPECT_EQ(pieces[0], "F;23;1;0;aaaaaaa;1;");
    EXPECT_EQ(pieces[1], "F;23;1;0;aaa;2;");
    EXPECT_EQ(pieces[4], "F;23;1;0;" + std::string(13, 'a') + ";5;");
    // A short answer still gets the ";1;" piece number. A line with a non-checklist code (61)
    // comes back as a single unchanged element.
    EXPECT_EQ(SplitChecklistLine("F;24;1;0;xy"), std::vector<std::string>{"F;24;1;0;xy;1;"});
    EXPECT_EQ(SplitChecklistLine("F;61;2;0.12;"), std::vector<std::string>{"F;61;2;0.12;"});
}

}  // namespace
}  // namespace kor::instrument
