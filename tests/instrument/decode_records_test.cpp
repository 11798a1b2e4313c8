// The binary records of the older instruments, decoded and then read and shown as the project
// window shows them: every value must appear under its own name with one unit.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "instrument/binary_records.h"
#include "results/function_record_parser.h"
#include "results/presentation.h"
#include "sim/binary_simulator.h"
#include "text/catalogue.h"

namespace kor::instrument {
namespace {

using sim::BinaryEntry;
using sim::BinaryRecordE;

// Encodes a record of the older binary kind through the simulator, so a test states the function
// byte and the entries and feeds the result to the decoders; levels default to {1, 0, 0}.
std::string RecordE(int function, std::vector<BinaryEntry> entries, std::array<int, 3> levels = {1, 0, 0}) {
    BinaryRecordE record;
    record.levels = levels;
    record.function = function;
    record.entries = std::move(entries);
    return sim::encodeRecordE(record);
}

// Turns a unit name into the byte the encoder writes, so the tables read as unit names.
int U(const char* name) {
    return *sim::unitByteE(name);
}

// What Present returns: the result lines and the parser's NewFunctionFound flag.
struct Shown {
    std::vector<std::string> lines;
    bool newFunction = false;
};

// While it lives, every catalogue key answers "[key]": the expected lines show which text was taken.
class KeyCatalogue {
public:
    // The key catalogue is built once, on the first construction, from the keys of the German
    // catalogue in the build data directory; later objects only install it again.
    KeyCatalogue() {
        static const std::shared_ptr<const text::Catalogue> keys = [] {
            text::Catalogue real;
            [[maybe_unused]] const bool loaded = real.load(std::filesystem::path(KOR_BUILD_DATA_DIR) / "Deutsch.ini");
            std::string ini = "[Language]\n";
            // Each value becomes its key in brackets, so "[Funct_VOLT]" in an expected line proves
            // that this key was looked up.
            for (const auto& [key, value] : real.entries()) ini += key + "=[" + key + "]\n";
            auto catalogue = std::make_shared<text::Catalogue>();
            catalogue->loadFromText(ini);
            return catalogue;
        }();
        text::setCurrentCatalogue(keys);
    }
    // Clearing the current catalogue on destruction keeps the key texts out of other tests;
    // copying is deleted so that only one object does this.
    ~KeyCatalogue() { text::setCurrentCatalogue(nullptr); }
    KeyCatalogue(const KeyCatalogue&) = delete;
    KeyCatalogue& operator=(const KeyCatalogue&) = delete;
};

// Parses the function record into results data, then builds the result lines from it with a
// default context and state. The key catalogue lives for the whole call, so every text looked up
// while parsing and building is a key.
Shown Present(const std::string& functionRecord) {
    const KeyCatalogue keys;
    results::TResultsData data;
    results::ParseFunctionRecord(data, functionRecord);
    Shown shown;
    shown.newFunction = data.NewFunctionFound;
    results::PresentationContext context;
    results::PresentationState state;
    results::BuildPresentation(data, context, state, shown.lines);
    return shown;
}

// Every line, the last one included, ends in a newline, matching how the expected texts are
// written.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// An 'R' entry with identifier 0 and unit 0 carries the verdict word; in the decoded records it
// becomes the fourth field, 0 for this pass.
const BinaryEntry kPass{'R', 0, 0, "Pass"};

// Returns the given 1-based field of a ';'-separated record: field 7 of "F;106;0;0;1;30m;#S330
// AC;" is "#S330 AC".
std::string_view LineFieldOf(std::string_view text, int field) {
    std::size_t start = 0;
    for (int i = 1; i < field; ++i) start = text.find(';', start) + 1;
    return text.substr(start, text.find(';', start) - start);
}

// ---- every function byte --------------------------------------------------------------------

struct FunctionCase {
    int byte;
    // Protocol number handed to the decoder; the same byte can decode differently under another
    // protocol, as byte 2 gives code 103 under 20 but 125 under 24.
    int protocol;
    std::string record;  // the decoded function record of a verdict-only measurement
    // Catalogue key whose text the decoded name must begin with.
    const char* nameKey;
};

// One case per function byte. Several bytes share a record, as 11 and 12 both give "F;108;0;0;".
// Functions without a sub-function leave the third field empty, as in "F;101;;0;".
class EveryFunctionByte : public ::testing::TestWithParam<FunctionCase> {};

// Each byte is sent with only the pass verdict, so a case tests the function byte alone: no
// corruption, the expected record, a name starting with the key's text, and a first line starting
// "X#PR#L1".
TEST_P(EveryFunctionByte, DecodesToItsCodeAndIsReadWithoutUnknownFields) {
    const FunctionCase& c = GetParam();
    const DecodedRecord decoded = DecodeInstallationRecord(RecordE(c.byte, {kPass}), c.protocol);
    EXPECT_FALSE(decoded.corrupted);
    EXPECT_EQ(decoded.text, c.record);
    // rfind at position 0 is a starts-with test: the name may carry more after the key's text.
    EXPECT_EQ(decoded.name.rfind(text::Text(c.nameKey), 0), 0U) << decoded.name;
    const Shown shown = Present(decoded.text);
    // No decoded record may make the parser report NewFunctionFound.
    EXPECT_FALSE(shown.newFunction) << decoded.text;
    // ASSERT ends the case here, because the next lines index lines[0].
    ASSERT_FALSE(shown.lines.empty()) << decoded.text;
    EXPECT_EQ(shown.lines[0].rfind("X#PR#L1", 0), 0U);
    // "Pass" is the older family's verdict 0: the heading ends in the passed marker.
    EXPECT_NE(shown.lines[0].find("#K023"), std::string::npos) << shown.lines[0];
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, EveryFunctionByte, ::testing::Values(
    FunctionCase{2, 20, "F;103;1;0;", "Funct_R-LowOhm"},
    FunctionCase{2, 24, "F;125;4;0;", "Funct_CONT"},
    FunctionCase{6, 20, "F;106;3;0;", "Funct_RCD-Uc"},
    FunctionCase{7, 20, "F;106;0;0;", "Funct_RCD-t"},
    FunctionCase{8, 20, "F;106;1;0;", "Funct_RCD-I"},
    FunctionCase{9, 20, "F;106;2;0;", "Funct_RCD-Auto"},
    FunctionCase{11, 20, "F;108;0;0;", "Funct_EARTH"},
    FunctionCase{12, 20, "F;108;0;0;", "Funct_EARTH"},
    FunctionCase{15, 20, "F;102;0;0;", "Funct_R-ISO"},
    FunctionCase{15, 25, "F;102;11;0;", "Funct_R-ISO"},
    FunctionCase{16, 20, "F;102;12;0;", "Funct_R-ISO"},
    FunctionCase{17, 20, "F;102;13;0;", "Funct_R-ISO"},
    FunctionCase{18, 20, "F;102;14;0;", "Funct_R-ISO"},
    FunctionCase{100, 20, "F;102;20;0;", "Funct_R-ISO"},
    FunctionCase{109, 20, "F;102;29;0;", "Funct_R-ISO"},
    FunctionCase{21, 20, "F;109;0;0;", "Funct_CURRENT"},
    FunctionCase{28, 20, "F;105;0;0;", "Funct_Z-LOOP"},
    FunctionCase{130, 20, "F;105;0;0;", "Funct_Z-LOOP"},
    FunctionCase{132, 20, "F;105;0;0;", "Funct_Z-LOOP"},
    FunctionCase{135, 20, "F;105;0;0;", "Funct_Z-LOOP"},
    FunctionCase{137, 20, "F;105;0;0;", "Funct_Z-LOOP"},
    FunctionCase{30, 20, "F;104;0;0;", "Funct_Z-LINE"},
    FunctionCase{120, 20, "F;104;10;0;", "Funct_Z-LINE"},
    FunctionCase{125, 20, "F;104;15;0;", "Funct_Z-LINE"},
    FunctionCase{33, 20, "F;101;;0;", "Funct_PHASEROT"},
    FunctionCase{34, 20, "F;103;2;0;", "Funct_CONT"},
    FunctionCase{36, 20, "F;125;5;0;", "Funct_CONT"},
    FunctionCase{37, 20, "F;125;6;0;", "Funct_CONT"},
    FunctionCase{38, 20, "F;127;2;0;", "Funct_CONT"},
    FunctionCase{39, 20, "F;127;2;0;", "Funct_CONT"},
    FunctionCase{56, 20, "F;105;9;0;", "Funct_ZsRCD"},
    FunctionCase{57, 20, "F;113;;0;", "Funct_ILLUM"},
    FunctionCase{61, 20, "F;104;2;0;", "Funct_R-LINE"},
    FunctionCase{62, 20, "F;105;2;0;", "Funct_R-LOOP"},
    FunctionCase{63, 20, "F;101;;0;", "Funct_VOLT"},
    FunctionCase{64, 20, "F;115;;0;", "Funct_ISFL"},
    FunctionCase{65, 20, "F;114;;0;", "Funct_IMD-CHECK"},
    FunctionCase{66, 20, "F;116;;0;", "Funct_R_DIAGN"},
    FunctionCase{140, 20, "F;106;10;0;", "Funct_RCD-Uc"},
    FunctionCase{141, 20, "F;106;13;0;", "Funct_RCD-t"},
    FunctionCase{142, 20, "F;106;16;0;", "Funct_RCD-I"},
    FunctionCase{143, 20, "F;106;19;0;", "Funct_RCD-Auto"},
    FunctionCase{144, 20, "F;106;11;0;", "Funct_RCD-Uc"},
    FunctionCase{145, 20, "F;106;14;0;", "Funct_RCD-t"},
    FunctionCase{146, 20, "F;106;17;0;", "Funct_RCD-I"},
    FunctionCase{147, 20, "F;106;20;0;", "Funct_RCD-Auto"},
    FunctionCase{148, 20, "F;106;12;0;", "Funct_RCD-Uc"},
    FunctionCase{149, 20, "F;106;15;0;", "Funct_RCD-t"},
    FunctionCase{150, 20, "F;106;18;0;", "Funct_RCD-I"},
    FunctionCase{151, 20, "F;106;21;0;", "Funct_RCD-Auto"}));
// clang-format on

// ---- values under their own names -----------------------------------------------------------

struct ValueCase {
    // Label printed when the case fails.
    const char* what;
    int byte;
    int protocol;
    // Entries give kind letter, identifier, unit byte and text; values are placed by field, not by
    // entry order, as in loop impedance, where the system entry comes last yet its 1 lands in
    // field 5.
    std::vector<BinaryEntry> entries;
    std::string record;  // the decoded function record
    std::string shown;   // its result lines
};

class ValuesUnderTheirNames : public ::testing::TestWithParam<ValueCase> {};

// Checks both steps: the record text the decoder writes, and the lines presented from it, joined
// so that a mismatch shows the whole block. As the table shows, a unit may shrink to its prefix in
// the record, mA to "30m" and MOhm to "1.0M", and the presented line adds the unit back as "30mA"
// and "1.0M#S258".
TEST_P(ValuesUnderTheirNames, DecodedRecordIsShownWithOneUnitPerValue) {
    const ValueCase& c = GetParam();
    const DecodedRecord decoded = DecodeInstallationRecord(RecordE(c.byte, c.entries), c.protocol);
    EXPECT_FALSE(decoded.corrupted);
    EXPECT_EQ(decoded.text, c.record);
    const Shown shown = Present(decoded.text);
    EXPECT_FALSE(shown.newFunction);
    EXPECT_EQ(Joined(shown.lines), c.shown) << c.what;
}

// Unit byte of the 'P' entry with identifier 0; it reaches the record as 62 − 61 = 1, and records
// with it show the "[System_7] [Unit_SYS-TN/TT]" line, which cases without it lack.
constexpr int kTnTt = 62;

// One case per code and function family, every placement row at least once.
// clang-format off
const std::vector<ValueCase> kValueCases = {
    {"voltage, single phase", 63, 20,
     {{'P', 0, kTnTt, ""}, {'R', 244, U("V"), "231"}, {'R', 245, U("V"), "229"}, {'R', 246, U("V"), "1.2"},
      {'R', 243, U("Hz"), "50.0"}, kPass}, "F;101;;0;1;0;0;231;229;1.2;50.0;",
     "X#PR#L1[Funct_VOLT]#Cb#AR#K023\n"
     "X#PR#L2Uln: 231V\n"
     "X#PR#L2Ulpe: 229V\n"
     "X#PR#L2Unpe: 1.2V\n"
     "X#PR#L2f: 50.0Hz\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"voltage, three phase", 63, 20,
     {{'R', 17, U("V"), "401"}, {'R', 18, U("V"), "399"}, {'R', 19, U("V"), "402"}, {'R', 243, U("Hz"), "50.0"}, kPass},
     "F;101;;0;0;0;3;401;399;402;50.0;",
     "X#PR#L1[Funct_VOLT]#Cb#AR#K023\n"
     "X#PR#L2U21: 401V\n"
     "X#PR#L2U31: 399V\n"
     "X#PR#L2U32: 402V\n"
     "X#PR#L2f: 50.0Hz\n"},
    {"voltage, three phase in other identifiers", 63, 20,
     {{'R', 247, U("V"), "400"}, {'R', 248, U("V"), "401"}, {'R', 249, U("V"), "399"}, kPass},
     "F;101;;0;0;0;0;400;401;399;-;",
     "X#PR#L1[Funct_VOLT]#Cb#AR#K023\n"
     "X#PR#L2Uln: 400V\n"
     "X#PR#L2Ulpe: 401V\n"
     "X#PR#L2Unpe: 399V\n"},
    {"phase rotation", 33, 20,
     {{'R', 16, 0, "2.1.3"}, kPass},
     "F;101;;0;0;0;2;;;;-;",
     "X#PR#L1[Funct_PHASEROT]#Cb#AR#K023\n"
     "X#PR#L2Ph: 2.1.3\n"},
    {"insulation", 15, 20,
     {{'P', 90, U("V"), "500"}, {'M', 1, U("MOhm"), "1.0"}, {'R', 50, U("MOhm"), ">199.9"}, {'R', 5, U("V"), "512"},
      {'P', 0, kTnTt, ""}, kPass}, "F;102;0;0;500;1.0M;1;;0;>199.9M;512;",
     "X#PR#L1[Funct_R-ISO]#Cb#AR#K023\n"
     "X#PR#L2R: >199.9M#S258  Um: 512V\n"
     "X#PL#L3Uiso: 500V\n"
     "X#PL#L3[text559]: 1.0M#S258\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"low-ohm continuity", 2, 20,
     {{'M', 26, U("Ohm"), "2.00"}, {'R', 4, U("Ohm"), "0.42"}, {'R', 2, U("Ohm"), "0.41"}, {'R', 3, U("Ohm"), "0.43"},
      {'P', 0, kTnTt, ""}, kPass}, "F;103;1;0;0.42;2.00;0.41;0.43;1;",
     "X#PR#L1[Funct_R-LowOhm]#Cb#AR#K023\n"
     "X#PR#L2R: 0.42#S258\n"
     "X#PR#L3R+: 0.41#S258\n"
     "X#PR#L3R-: 0.43#S258\n"
     "X#PL#L3[text559]: 2.00#S258\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"continuity of the 24/25 family", 2, 24,
     {{'M', 1, U("Ohm"), "2.00"}, {'R', 53, U("Ohm"), "0.52"}, {'R', 96, U("Ohm"), "0.50"}, {'R', 97, U("Ohm"), "0.51"},
      {'R', 2, U("Ohm"), "0.52"}, {'R', 3, U("Ohm"), "0.53"}, {'P', 0, kTnTt, ""}, kPass}, "F;125;4;0;0.52;0.50;0.51;0.52;0.53;1;2.00;",
     "X#PR#L1[Funct_CONT]#Cb#AR#K023\n"
     "X#PR#L2R: 0.52#S258\n"
     "X#PR#L3r1: 0.50#S258\n"
     "X#PR#L3rN: 0.51#S258\n"
     "X#PR#L3R+: 0.52#S258\n"
     "X#PR#L3R-: 0.53#S258\n"
     "X#PL#L3[text559]: 2.00#S258\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"line impedance", 30, 20,
     {{'P', 240, 0, "B"}, {'P', 241, 0, "16"}, {'P', 242, U("s"), "0.4"}, {'M', 74, 0, "80"}, {'R', 20, U("Ohm"), "0.35"},
      {'R', 21, 0, "657"}, {'P', 0, kTnTt, ""}, kPass}, "F;104;0;0;B;16;0.4s;80;0.35;657;;;1;",
     "X#PR#L1[Funct_Z-LINE]#Cb#AR#K023\n"
     "X#PR#L2Z: 0.35#S258\n"
     "X#PR#L3[Quant_Isc]: 657A\n"
     "X#PL#L3[text582]: B\n"
     "X#PL#L3[text536]: 16\n"
     "X#PL#L3[text537]: 0.4s\n"
     "X#PR#L3[Quant_Isc_lim]: 80A\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"loop impedance", 28, 20,
     {{'P', 240, 0, "C"}, {'P', 241, 0, "10"}, {'P', 242, U("s"), "0.4"}, {'M', 8, 0, "100"},
      {'R', 24, U("Ohm"), "0.62"}, {'R', 25, 0, "371"}, {'R', 215, U("Ohm"), "0.58"}, {'R', 217, U("Ohm"), "0.20"},
      {'P', 0, kTnTt, ""}, kPass}, "F;105;0;0;1;C;10;0.4s;100;0.62;371;0.58;0.20;",
     "X#PR#L1[Funct_Z-LOOP]#Cb#AR#K023\n"
     "X#PR#L2Z: 0.62#S258\n"
     "X#PR#L3[Quant_Isc]: 371A\n"
     "X#PR#L3R: 0.58#S258\n"
     "X#PR#L3Xl: 0.20#S258\n"
     "X#PL#L3[text582]: C\n"
     "X#PL#L3[text536]: 10\n"
     "X#PL#L3[text537]: 0.4s\n"
     "X#PR#L3[Quant_Isc_lim]: 100A\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"RCD trip time", 7, 20,
     {{'P', 87, U("mA"), "30"}, {'P', 89, 0, "General"}, {'P', 91, 0, "0\xC2\xB0"}, {'P', 88, 0, "x1"},
      {'M', 22, U("V"), "50"}, {'R', 30, U("s"), "0.0234"}, {'R', 32, U("V"), "2.1"}, {'P', 0, kTnTt, ""}, kPass},
     "F;106;0;0;1;30m;#S330 AC;x1;0.0234;2.1;",
     "X#PR#L1[Funct_RCD-t]#Cb#AR#K023\n"
     "X#PR#L2t#S308: 0.0234s\n"
     "X#PR#L3Uc: 2.1V\n"
     "X#PR#L3Idn: 30mA\n"
     "X#PR#L3[Quant_type]: #S330 AC\n"
     "X#PR#L3[Quant_mult]: x1\n"
     "X#PR#L3Ulim: V\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"RCD trip current", 8, 20,
     {{'P', 87, U("mA"), "30"}, {'P', 89, 0, "Selective_Pulse"}, {'P', 91, 0, "180\xC2\xB0"}, {'M', 31, U("mA"), "21.0"},
      {'R', 36, U("V"), "1.4"}, {'R', 38, U("s"), "0.0183"}, {'R', 39, U("V"), "2.0"}, kPass}, "F;106;1;0;0;30m;#S333SA ;21.0m;1.4;0.0183;2.0;",
     "X#PR#L1[Funct_RCD-I] #S320#Cb#AR#K023\n"
     "X#PR#L2I: 21.0mA\n"
     "X#PR#L3Uci: 1.4V\n"
     "X#PR#L3t: 0.0183s\n"
     "X#PR#L3Uc: 2.0V\n"
     "X#PR#L3Idn: 30mA\n"
     "X#PR#L3[Quant_type]: #S333SA \n"
     "X#PR#L3Ulim: V\n"},
    {"RCD contact voltage", 6, 20,
     {{'P', 87, U("mA"), "30"}, {'P', 89, 0, "B"}, {'P', 91, 0, "0\xC2\xB0"}, {'M', 31, U("V"), "1.9"},
      {'R', 40, U("Ohm"), "63"}, {'R', 41, U("Ohm"), "1666"}, kPass}, "F;106;3;0;0;30m;#S323 B ;1.9;63;1666;",
     "X#PR#L1[Funct_RCD-Uc]#Cb#AR#K023\n"
     "X#PR#L2Uc: 1.9V\n"
     "X#PR#L3Rl: 63#S258\n"
     "X#PR#L3Rmax: 1666#S258\n"
     "X#PR#L3Idn: 30mA\n"
     "X#PR#L3[Quant_type]: #S323 B \n"
     "X#PR#L3Ulim: V\n"},
    {"RCD auto test", 9, 20,
     {{'P', 87, U("mA"), "30"}, {'P', 89, 0, "AC"}, {'P', 91, 0, ""}, {'M', 31, U("s"), "0.0190"},
      {'R', 220, U("s"), "0.0201"}, {'R', 218, U("s"), "0.0122"}, {'R', 221, U("s"), "0.0130"},
      {'R', 219, U("s"), "0.0600"}, {'R', 44, U("s"), "0.0550"}, {'R', 45, U("mA"), "22.5"}, {'R', 46, U("mA"), "23.1"},
      kPass}, "F;106;2;0;0;30m;#S330 AC;0.0190;0.0201;0.0122;0.0130;0.0600;0.0550;22.5m;23.1m;",
     "X#PR#L1[Funct_RCD-Auto]#Cb#AR#K023\n"
     "X#PR#L2t#S304: 0.0600s\n"
     "X#PR#L2t#S305: 0.0550s\n"
     "X#PR#L2t#S308: 0.0190s\n"
     "X#PR#L2t#S309: 0.0201s\n"
     "X#PR#L2t#S312: 0.0122s\n"
     "X#PR#L2t#S313: 0.0130s\n"
     "X#PR#L2I#S320#S375: 22.5mA\n"
     "X#PR#L2I#S320#S376: 23.1mA\n"
     "X#PR#L3Idn: 30mA\n"
     "X#PR#L3[Quant_type]: #S330 AC\n"
     "X#PR#L3Ulim: V\n"},
    {"earth resistance", 11, 20,
     {{'M', 28, U("Ohm"), "20"}, {'R', 57, U("Ohm"), "12.4"}, {'R', 51, U("kOhm"), "1.21"}, {'R', 52, U("kOhm"), "1.35"},
      {'P', 0, kTnTt, ""}, kPass}, "F;108;0;0;20;;12.4;1.21k;1.35k;1;",
     "X#PR#L1[Funct_EARTH]#Cb#AR#K023\n"
     "X#PR#L2Re: 12.4#S258\n"
     "X#PR#L3Rc: 1.21k#S258\n"
     "X#PR#L3Rp: 1.35k#S258\n"
     "X#PL#L3[text559]: 20#S258\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"current", 21, 20, {{'R', 74, U("mA"), "30"}, {'R', 9, U("mA"), "3.4"}, {'P', 0, kTnTt, ""}, kPass}, "F;109;0;0;30m;3.4m;1;",
     "X#PR#L1[Funct_CURRENT]#Cb#AR#K023\n"
     "X#PR#L2I: 3.4mA\n"
     "X#PL#L3[text559]: 30mA\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"illuminance", 57, 20, {{'R', 95, 0, "412"}, {'P', 0, kTnTt, ""}, kPass}, "F;113;;0;-;412;1;",
     "X#PR#L1[Funct_ILLUM]#Cb#AR#K023\n"
     "X#PR#L2E: 412lux\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"insulation monitor", 65, 20,
     {{'R', 74, U("kOhm"), "50"}, {'R', 224, U("mA"), "0.12"}, {'R', 225, U("mA"), "0.15"}, {'R', 218, U("kOhm"), "48"},
      {'R', 219, U("kOhm"), "52"}, {'P', 0, kTnTt, ""}, kPass}, "F;114;;0;2;50k;0.12m;0.15m;48k;52k;1;",
     "X#PR#L1[Funct_IMD-CHECK]#Cb#AR#K023\n"
     "X#PR#L2R1: 48k#S258\n"
     "X#PR#L2R2: 52k#S258\n"
     "X#PR#L2I1: 0.12mA\n"
     "X#PR#L2I2: 0.15mA\n"
     "X#PL#L3[text559]: 50k#S258\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"first fault current", 64, 20,
     {{'R', 74, U("mA"), "30"}, {'R', 222, U("mA"), "12.1"}, {'R', 223, U("mA"), "11.8"}, {'P', 0, kTnTt, ""}, kPass},
     "F;115;;0;30m;12.1m;11.8m;;1;",
     "X#PR#L1[Funct_ISFL]#Cb#AR#K023\n"
     "X#PR#L2Isc1: 12.1mA\n"
     "X#PR#L2Isc2: 11.8mA\n"
     "X#PL#L3[text559]: 30mA\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"insulation diagnosis", 66, 20,
     {{'R', 250, U("GOhm"), "1.2"}, {'R', 251, U("V"), "1010"}, {'R', 252, U("GOhm"), "1.5"}, {'R', 253, 0, "1.3"},
      {'R', 254, 0, "1.1"}, {'P', 90, U("V"), "1000"}, {'P', 0, kTnTt, ""}, kPass}, "F;116;;0;1.2G;1010;1.5G;1.3;1.1;1000;1;",
     "X#PR#L1[Funct_R_DIAGN]#Cb#AR#K023\n"
     "X#PR#L2R: 1.2G#S258  Um: 1010V\n"
     "X#PL#L3Uiso: 1000V\n"
     "X#PL#L3R60: 1.5G#S258\n"
     "X#PL#L3DAR: 1.1\n"
     "X#PL#L3PI: 1.3\n"
     "X#PR#L3[System_7] [Unit_SYS-TN/TT]\n"},
    {"protective conductor", 38, 20,
     {{'M', 4, U("Ohm"), "1.00"}, {'R', 98, U("Ohm"), "0.31"}, {'R', 2, U("Ohm"), "0.30"}, {'R', 3, U("Ohm"), "0.32"},
      {'P', 0, kTnTt, ""}, kPass}, "F;127;2;0;;1.00;0.31;0.30;0.32;",
     "X#PR#L1[Funct_CONT]#Cb#AR#K023\n"
     "X#PR#L2R3: 0.31#S258\n"
     "X#PR#L3R+: 0.30#S258\n"
     "X#PR#L3R-: 0.32#S258\n"
     "X#PL#L3[text559]: 1.00#S258\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ValuesUnderTheirNames, ::testing::ValuesIn(kValueCases));

// ---- RCD types and verdict words --------------------------------------------------------------

struct RcdTypeCase {
    // RCD type word as the instrument sends it, in the entry with identifier 89.
    const char* type;
    const char* phase;
    int byte;  // 7 trip time, 9 auto test (sub-function 2: the B types show their plain symbol)
    // Expected seventh field of the decoded record.
    const char* field;
};

class RcdTypes : public ::testing::TestWithParam<RcdTypeCase> {};

// Type and phase combine into one eight-character symbol. The #S number depends on both, the S
// marks a selective type, and the last two characters carry the letters, as "Selective_Pulse" with
// the first phase gives "#S332SA ".
TEST_P(RcdTypes, TypeAndPhaseBecomeTheWaveformSymbol) {
    const RcdTypeCase& c = GetParam();
    const DecodedRecord decoded =
        DecodeInstallationRecord(RecordE(c.byte, {{'P', 89, 0, c.type}, {'P', 91, 0, c.phase}, kPass}), 20);
    // No listed pair of type and phase may mark the record corrupted.
    EXPECT_FALSE(decoded.corrupted);
    EXPECT_EQ(std::string(LineFieldOf(decoded.text, 7)), c.field);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, RcdTypes, ::testing::Values(
    RcdTypeCase{"General", "0\xC2\xB0", 7, "#S330 AC"},
    RcdTypeCase{"Selective", "180\xC2\xB0", 7, "#S331SAC"},
    RcdTypeCase{"AC_General", "", 7, "#S330 AC"},
    RcdTypeCase{"AC_Selective", "0\xC2\xB0", 7, "#S330SAC"},
    RcdTypeCase{"AC", "180\xC2\xB0", 7, "#S331 AC"},
    RcdTypeCase{"General_Pulse", "0\xC2\xB0", 7, "#S332 A "},
    RcdTypeCase{"Pulse", "180\xC2\xB0", 7, "#S333 A "},
    RcdTypeCase{"Selective_Pulse", "0\xC2\xB0", 7, "#S332SA "},
    RcdTypeCase{"F_Pulse", "180\xC2\xB0", 7, "#S333 F "},
    RcdTypeCase{"F_Selective_Pulse", "0\xC2\xB0", 7, "#S332SF "},
    RcdTypeCase{"General_B", "0\xC2\xB0", 7, "#S322 B "},
    RcdTypeCase{"B", "180\xC2\xB0", 7, "#S321 B "},
    RcdTypeCase{"Selective_B", "0\xC2\xB0", 9, "#S323SB "},
    RcdTypeCase{"B+_B", "180\xC2\xB0", 6, "#S323 B+"},
    RcdTypeCase{"B+_Selective_B", "0\xC2\xB0", 7, "#S322SB+"}));
// clang-format on

TEST(VerdictWords, EveryLanguageIsReadAsPassOrFail) {
    // Each word, sent as it stands without padding, must decode to verdict 1 without marking the
    // record corrupted.
    const char* fails[] = {"Fail!",
                           "NEIN!",
                           "NO PASA",
                           "Nevyhovuje",
                           "Fejl",
                           "Nem jo",
                           "ZLY!",
                           "MAUVAIS",
                           "Fout",
                           "Fallito",
                           "Fel",
                           "Nao Passo",
                           "\xCD\xE5 \xF1\xEE\xEE\xF2\xE2\xE5\xF2\xF1\xF2\xE2\xF3\xE5\xF2!",
                           "Virhe!",
                           "Nevyhovuje!"};
    const char* passes[] = {"Pass",    "JA",  "PASA",  "Vyhovuje",
                            "Rendben", "BON", "DOBRY", "Goed",
                            "Buono",   "OK",  "Passa", "\xD1\xEE\xEE\xF2\xE2\xE5\xF2\xF1\xF2\xE2\xF3\xE5\xF2",
                            "Ohitus"};
    // The words as the instrument sends them (the Cyrillic ones in Windows-1251).
    const auto verdict = [](const std::string& word) {
        // Appends the verdict entry by hand: kind 'R', identifier 0 and unit 0, then the raw word
        // and its zero byte, so the word's bytes reach the decoder exactly as listed. The length 3
        // keeps the two zero bytes in the string.
        return RecordE(21, {}) + std::string("R\0\0", 3) + word + '\0';
    };
    for (const char* word : fails) {
        const DecodedRecord d = DecodeInstallationRecord(verdict(word), 20);
        // Function byte 21 gives code 109 with sub-function 0, and a fail word puts 1 in the
        // fourth field; nothing follows because no value entries were sent.
        EXPECT_EQ(d.text, "F;109;0;1;") << word;
        EXPECT_FALSE(d.corrupted) << word;
    }
    for (const char* word : passes) {
        // Pass words are wrapped in two leading spaces and one trailing space, which the decoder
        // must ignore.
        const DecodedRecord d = DecodeInstallationRecord(verdict(std::string("  ") + word + " "), 20);
        EXPECT_EQ(d.text, "F;109;0;0;") << word;
    }
}

TEST(DecodeInstallationRecord, SystemTravelsAsAUnitOfTheVerdictEntry) {
    // Units 62 to 65 on the 'P' entry with identifier 0 appear as 1 to 4 in the seventh field,
    // with fields 5 and 6 left empty: unit 64 gives "F;109;0;0;;;3;".
    for (int unit = 62; unit <= 65; ++unit) {
        const DecodedRecord d = DecodeInstallationRecord(RecordE(21, {{'P', 0, unit, ""}, kPass}), 20);
        EXPECT_EQ(d.text, "F;109;0;0;;;" + std::to_string(unit - 61) + ";");
    }
}

struct CorruptCase {
    const char* what;
    // Bytes handed to the decoder, built with RecordE or by hand.
    std::string record;
    std::string text;  // what could be decoded
};

class CorruptedRecords : public ::testing::TestWithParam<CorruptCase> {};

// A fault sets corrupted and keeps the text written up to it. Where the cut falls differs: an
// unknown unit still leaves the verdict in "F;109;0;0;", while an 'X' kind ends at "F;109;0;"
// before it.
TEST_P(CorruptedRecords, AreMarkedAndKeepWhatCouldBeDecoded) {
    const DecodedRecord d = DecodeInstallationRecord(GetParam().record, 20);
    EXPECT_TRUE(d.corrupted) << GetParam().what;
    EXPECT_EQ(d.text, GetParam().text) << GetParam().what;
    // Whatever came through is still readable.
    if (!d.text.empty()) {
        // Even a partial record must present without NewFunctionFound.
        EXPECT_FALSE(Present(d.text).newFunction) << GetParam().what;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, CorruptedRecords, ::testing::Values(
    CorruptCase{"unknown function byte", RecordE(200, {kPass}), ""},
    CorruptCase{"too short for a function byte", std::string(5, '\0'), ""},
    CorruptCase{"unknown unit", RecordE(21, {{'R', 9, 99, "3.4"}, kPass}), "F;109;0;0;"},
    CorruptCase{"identifier without a place", RecordE(57, {{'R', 12, 0, "412"}, kPass}), "F;113;;0;"},
    CorruptCase{"kind that is none", RecordE(21, {{'X', 9, 0, "3.4"}, kPass}), "F;109;0;"},
    CorruptCase{"unknown verdict word", RecordE(21, {{'R', 0, 0, "Maybe"}}), "F;109;0;"},
    CorruptCase{"value without its zero byte", RecordE(21, {kPass}) + "R\x09\x06" "3.4", "F;109;0;0;"},
    CorruptCase{"value that would split the record", RecordE(21, {{'R', 9, 6, "3;4"}, kPass}), "F;109;0;0;"},
    CorruptCase{"unknown phase order", RecordE(33, {{'R', 16, 0, "3.2.1"}, kPass}), "F;101;;0;"},
    CorruptCase{"unknown RCD phase", RecordE(7, {{'P', 89, 0, "AC"}, {'P', 91, 0, "90\xC2\xB0"}, kPass}),
                "F;106;0;0;0;;AC;"}));
// clang-format on

// ---- machine testers ------------------------------------------------------------------------

TEST(DecodeMachineRecord, ValuesFillTheFieldsTheyName) {
    // Identifiers of a machine record name fields directly: 5 fills field 5 with "2.31G", 6 fills
    // field 6, 11 fills field 11 and 13 fills field 13, with the fields between left empty.
    const std::string record = RecordE(2, {{'R', 5, U("GOhm"), "2.31"},
                                           {'R', 6, U("V"), "1012"},
                                           {'P', 11, U("V"), "1000"},
                                           {'R', 13, 0, "12.03.24"},
                                           kPass});
    const DecodedRecord d = DecodeMachineRecord(record);
    EXPECT_FALSE(d.corrupted);
    // Function byte 2 becomes code 202, as byte 1 becomes 201 in the error cases.
    EXPECT_EQ(d.code, 202);
    // Field 3 stays empty and field 4 holds 1 for the pass entry, unlike the 0 an installation
    // record writes for pass.
    EXPECT_EQ(d.text, "F;202;;1;2.31G;1012;;;;;1000;;12.03.24;");
    const Shown shown = Present(d.text);
    EXPECT_FALSE(shown.newFunction);
    // Only the main line is checked; the 'R' value in GOhm is presented as 2.31G followed by
    // #S258.
    EXPECT_NE(Joined(shown.lines).find("X#PR#L2R: 2.31G#S258\n"), std::string::npos) << Joined(shown.lines);
}

TEST(DecodeMachineRecord, ErrorsAreWrittenIntoTheRecord) {
    struct Case {
        std::string record;
        std::string text;
    };
    // Errors are written as text into the third field as well as setting corrupted. Byte 9 is no
    // function and gives code 0. 0x12 keeps code 202 but fails as a sub-function. Identifier 12
    // has no place in function 201. No entries and six entries both fail on the count, which the
    // text gives after QC.
    const Case cases[] = {
        {RecordE(9, {kPass}), "F;0;Function Fail;"},
        {RecordE(0x12, {kPass}), "F;202;Sub Function Fail;1;"},
        {RecordE(1, {{'R', 12, 1, "230"}, kPass}), "F;201;CodePosit Fail;1;"},
        {RecordE(1, {{'R', 5, 99, "230"}, kPass}), "F;201;Unit Fail;1;"},
        {RecordE(1, {}), "F;201;Quantity Fail FC:201 QC:0;"},
        {RecordE(1, {kPass, kPass, kPass, kPass, kPass, kPass}), "F;201;Quantity Fail FC:201 QC:6;1;"},
    };
    for (const Case& c : cases) {
        const DecodedRecord d = DecodeMachineRecord(c.record);
        EXPECT_TRUE(d.corrupted) << c.text;
        // The 1 of the pass entry follows the error word only where an entry was read: the unknown
        // function byte and the empty record end at the error.
        EXPECT_EQ(d.text, c.text);
    }
}

TEST(SplitMachineRecord, GraphRunsFromTheFifthCharacterAfterTheMarkerToTheCut) {
    // Record, then the "G0001" marker, then graph lines up to the "*#" cut and a closing "#EOF;"
    // tail.
    const std::string record = RecordE(4, {kPass}) + "G0001" + "0;1.2G;\n\r15;1.3G;\n\r*#\n\r#EOF;";
    ASSERT_TRUE(AnnouncesGraph(RecordE(4, {kPass}) + "G0001"));
    // The graph begins right after the five characters of "G0001" and stops before "*#"; the
    // record part loses the marker.
    const MachineRecordParts parts = SplitMachineRecord(record);
    EXPECT_TRUE(parts.hasGraph);
    EXPECT_EQ(parts.record, RecordE(4, {kPass}));
    EXPECT_EQ(parts.graph, "0;1.2G;\n\r15;1.3G;\n\r");
    // A record without the marker announces no graph.
    EXPECT_FALSE(AnnouncesGraph(RecordE(4, {kPass})));
}

// ---- dialect C -------------------------------------------------------------------------------

TEST(DecodeValueC, DigitsUnitsAndMarkers) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    // The first byte decides unit and decimal point, and the next two hold four digits: 0x1A with
    // 0x12 0x34 reads "12.34A". The first byte's high bit adds ">", as 0xB9 against 0x39 shows,
    // and digit bytes 0xAA or 0xBB print as stars or underscores.
    const Case cases[] = {
        {"\x1A\x12\x34", "12.34A"},
        {std::string("\x1A\xAA\xAA"), "*****A"},
        {std::string("\x39\xBB\xBB"), "____M#S258"},
        {std::string("\x00\xFF\xFF", 3), "-"},
        {std::string("\xB9\x19\x99"), ">1.999M#S258"},
        {std::string("\x11\x01\x23", 3), "0.123kV"},
        {std::string("\x0C\x02\x30", 3), "230V"},
        {std::string("\x20\x00\x82", 3), "0.0082mA"},
        {std::string("\x46\x00\x12", 3), "1200s"},
        {std::string("\x7C\x12\x34", 3), "1234"},
    };
    // None of these marks the value corrupted, the stars, underscores and "-" included.
    for (const Case& c : cases) {
        bool corrupted = false;
        EXPECT_EQ(DecodeValueC(c.bytes, corrupted), c.text);
        EXPECT_FALSE(corrupted);
    }
    // With 0x1F among the digit bytes the value reads "-" and corrupted is set.
    bool corrupted = false;
    EXPECT_EQ(DecodeValueC(std::string("\x1A\x1F\x34"), corrupted), "-");
    EXPECT_TRUE(corrupted);
}

TEST(DecodeMachineRecordC, RecordBecomesItsFunctionWithLocationAndDate) {
    sim::BinaryRecordC record;
    // Location and date come back beside the decoded record rather than inside its text.
    record.location = 260;
    record.function = 1;
    record.date = "12.03.24";
    record.values = {sim::BinaryValueC{"1.23", 4}, sim::BinaryValueC{"1.500", 2}, sim::BinaryValueC{"10.00", 4}};
    const DecodedRecordC d = DecodeMachineRecordC(sim::encodeRecordC(record, 1));
    EXPECT_FALSE(d.decoded.corrupted);
    EXPECT_EQ(d.location, 260);
    EXPECT_EQ(d.date, "12.03.24");
    // Function 1 gives code 301. The value fields read "1.230mA", "1.500kV", "-" and "10.00mA",
    // "1.23" gaining a digit, and two empty fields close the record.
    EXPECT_EQ(d.decoded.text, "F;301;1.230mA;1.500kV;-;10.00mA;;;");
    // The "-" value gets no line in the presentation.
    EXPECT_EQ(Joined(Present(d.decoded.text).lines),
              "X#PR#L1[HV_16]\nX#PR#L2I: 1.230mA\nX#PR#L2U: 1.500kV\nX#PR#L3Imax: 10.00mA\n");
    EXPECT_FALSE(Present(d.decoded.text).newFunction);
}

TEST(DecodeMachineRecordC, EveryFunctionHasItsCodeAndName) {
    // Names of functions 1 to 5 in order; function n gets code 300 + n.
    const char* names[] = {"HV_16", "dU_16", "R-10A_16", "MOhm_16", "dT_16"};
    for (int function = 1; function <= 5; ++function) {
        sim::BinaryRecordC record;
        record.function = function;
        // A record with only its function set is enough to check the code, the name, and that
        // presenting it raises no NewFunctionFound.
        const DecodedRecordC d = DecodeMachineRecordC(sim::encodeRecordC(record, 1));
        EXPECT_EQ(d.decoded.code, 300 + function);
        EXPECT_EQ(d.decoded.name, text::Text(names[function - 1]));
        EXPECT_FALSE(Present(d.decoded.text).newFunction) << d.decoded.text;
    }
    sim::BinaryRecordC unknown;
    unknown.function = 6;
    // Function 6 is unknown and marks the record corrupted.
    EXPECT_TRUE(DecodeMachineRecordC(sim::encodeRecordC(unknown, 1)).decoded.corrupted);
    // 21 bytes of 0xFF mark the end of the instrument memory, while 20 zero bytes are read as a
    // corrupted record.
    EXPECT_TRUE(DecodeMachineRecordC(std::string(21, '\xFF')).endOfMemory);
    EXPECT_TRUE(DecodeMachineRecordC(std::string(20, '\0')).decoded.corrupted);
}

}  // namespace
}  // namespace kor::instrument
