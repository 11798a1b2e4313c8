/*
 * Tests instrument identification against a scripted serial port. The text and binary identity
 * replies are parsed into TInstrumentData, a connected model is checked against a selected key,
 * and a firmware variant is derived from the version suffix. The tests also cover mapping
 * identified names for each kind of search, the automatic identification loop, and the search over
 * ports and baud rates. The LinkTest fixture supplies a fake port whose on/always scripts answer
 * written commands with delayed replies. It also supplies a prompter, progress and clock, which
 * let the tests check messages, cancellation and elapsed time. Each test scripts replies, calls
 * one function, then inspects the instrument data, port writes, settings or logged lines.
 */
#include <gtest/gtest.h>

#include "common/param_name.h"
#include "core/settings.h"
#include "instrument/identification.h"
#include "instrument/port_search.h"
#include "link_fixture.h"

namespace kor::instrument::testing {
namespace {

using namespace std::chrono_literals;
using std::string_literals::operator""s;

// Builds a text identity reply of numbered "NN." lines, each ended by CR. An unnumbered line is
// included that must be ignored, and a final "SER" line closes the reply. Field 08 holds a control
// byte and an underscore so that text cleaning is exercised.
std::string IdentityLines(const std::string& protocol, const std::string& model, const std::string& hardware) {
    return "01." + protocol + "\r02.Installationstester\r03." + model + "\r04.1.20-DE\r05." + hardware +
           "\r06.x6\r07.12345678\r08.Fa\x01rm_Data\r09.User_Line\r10.3\r11.2024-01-31\r12.4\rXX ignored\rSER\r";
}

// ---- IdentifyText ----

TEST_F(LinkTest, IdentifyTextFillsTheNumberedFields) {
    openPort();
    // The preset values show what IdentifyText does with each field: RawIdentification is kept,
    // SerialNumber is overwritten, and Variant is recomputed from the hardware version.
    link.instrument().RawIdentification = "kept";
    link.instrument().Variant = "OLD";
    link.instrument().SerialNumber = "overwritten";
    port.on("MWH\r", {{30ms, IdentityLines("50", "QT 213", "HW 2.1-ESPx")}});
    ASSERT_TRUE(IdentifyText(link));
    const core::TInstrumentData& d = link.instrument();
    EXPECT_EQ(d.ProtocolCode, "50");
    EXPECT_EQ(d.InstrumentName, "Installationstester");
    EXPECT_EQ(d.ModelName, "QT 213");
    EXPECT_EQ(d.FirmwareVersion, "1.20-DE");
    EXPECT_EQ(d.HardwareVersion, "HW 2.1-ESPx");
    EXPECT_EQ(d.Item06, "x6");
    EXPECT_EQ(d.SerialNumber, "12345678");
    EXPECT_EQ(d.FirmwareData, "Farm\rData");  // control characters dropped, "_" is a line break
    EXPECT_EQ(d.UserData, "User\rLine");
    EXPECT_EQ(d.DocVersion, "3");
    EXPECT_EQ(d.CalibrationDate, "2024-01-31");
    EXPECT_EQ(d.StructureDepth, "4");
    EXPECT_EQ(d.RawIdentification, "kept");
    EXPECT_EQ(d.Variant, "ESP");  // from the hardware version
}

// A numbered field missing from the reply is cleared rather than left with its old value.
TEST_F(LinkTest, IdentifyTextClearsFieldsTheInstrumentNoLongerSends) {
    openPort();
    link.instrument().StructureDepth = "4";
    link.instrument().CalibrationDate = "old";
    port.on("MWH\r", {{30ms, "01.50\r03.QT 213\rSER\r"}});
    ASSERT_TRUE(IdentifyText(link));
    EXPECT_EQ(link.instrument().StructureDepth, "");
    EXPECT_EQ(link.instrument().CalibrationDate, "");
}

// A reply with no SER line fails, and so does an empty line within an otherwise valid reply.
TEST_F(LinkTest, IdentifyTextFailsOnSilenceOrAnEmptyLine) {
    openPort();
    port.on("MWH\r", {{30ms, "01.50\r03.QT 213\r"}});
    EXPECT_FALSE(IdentifyText(link));
    port.on("MWH\r", {{30ms, "01.50\r\rSER\r"}});
    EXPECT_FALSE(IdentifyText(link));
}

// Two hundred repeated lines come before the SER line, and identification still fails, so the
// number of lines read is capped.
TEST_F(LinkTest, IdentifyTextGivesUpOnEndlessLines) {
    openPort();
    std::string endless;
    for (int i = 0; i < 200; ++i) endless += "01.50\r";
    port.on("MWH\r", {{30ms, endless + "SER\r"}});
    EXPECT_FALSE(IdentifyText(link));
}

// ---- IdentifyBinary ----

TEST_F(LinkTest, IdentifyBinarySplitsTheBlockAtCr) {
    openPort();
    // Fields are separated by CR. The third field is skipped, and the last field after the seventh
    // is not expected in any checked field.
    const std::string block = "\x33\x00Tester\rQT 214\rnot stored\rSN42\rFW data\rUser\rI6\rdropped"s;
    // The acknowledgement is "SWH" followed by two length bytes, zero and then the block size, and
    // the block follows directly after it.
    std::string ack = "SWH";
    ack += static_cast<char>(0);
    ack += static_cast<char>(block.size());
    port.on("MWH", {{30ms, ack + block}});
    // RawIdentification is appended to, so "A" plus the block is expected. The variant follows the
    // suffix of the preset firmware version, matching the table tested further down.
    link.instrument().RawIdentification = "A";
    link.instrument().FirmwareVersion = "1.0-OST";
    ASSERT_TRUE(IdentifyBinary(link));
    const core::TInstrumentData& d = link.instrument();
    EXPECT_EQ(d.ProtocolCode, "51");
    EXPECT_EQ(d.RawIdentification, "A" + block);
    EXPECT_EQ(d.InstrumentName, "Tester");
    EXPECT_EQ(d.ModelName, "QT 214");
    EXPECT_EQ(d.SerialNumber, "SN42");
    EXPECT_EQ(d.FirmwareData, "FW data");
    EXPECT_EQ(d.UserData, "User");
    EXPECT_EQ(d.Item06, "I6");
    EXPECT_EQ(d.Variant, "AVSTRIJA");
}

// ---- VerifyConnectedModel ----

struct VerifyCase {
    std::string protocol;
    std::string modelName;
    std::string key;
    bool match;
};

class Verify : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(Verify, ProtocolAndNameMustFitTheKey) {
    core::TInstrumentData data;
    data.ProtocolCode = GetParam().protocol;
    data.ModelName = GetParam().modelName;
    EXPECT_EQ(VerifyConnectedModel(data, GetParam().key), GetParam().match);
}

// A match needs both a fitting protocol and a fitting name. Protocol "56" fails, an empty protocol
// fails, and the name comparison is case-sensitive ("qt 213" fails). "KOR" is accepted for QT213
// under protocol 83, and "KOR-T" is accepted under protocol 50.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Verify,
    ::testing::Values(VerifyCase{"50", "QT 213", "QT213", true}, VerifyCase{"83", "KOR", "QT213", true},
                      VerifyCase{"50", "KOR-T", "QT213", true}, VerifyCase{"56", "QT 213", "QT213", false},
                      VerifyCase{"", "QT 213", "QT213", false}, VerifyCase{"50", "QT 213", "QT207", false},
                      VerifyCase{"70", "RUVELO QT228BT", "QT228", true}, VerifyCase{"60", "QT 210", "QT210H", false},
                      VerifyCase{"62", "QT224M", "QT224M", true}, VerifyCase{"50", "QT 214", "QT214", false},
                      VerifyCase{"50", "qt 213", "QT213", false}),
    [](const ::testing::TestParamInfo<VerifyCase>& param) {
        const VerifyCase& c = param.param;
        return kor::testing::ParamName("Protocol" + c.protocol + " " + c.modelName + " as " + c.key);
    });

// ---- FirmwareVariant ----

TEST(FirmwareVariantTable, SuffixNamesTheVariant) {
    // A suffix may carry a trailing "x" or trailing spaces, and several suffixes lead to the same
    // variant name.
    const std::pair<std::string, std::string> cases[] = {
        {"1.02-ESPx", "ESP"}, {"2.0UKx  ", "OMBRIX"}, {"1.0-E", "EU"},      {"1.0-Ex", "EU"},
        {"3.1-DE", "DE"},     {"3.1-DEx", "DE"},      {"1-Q", "OMBRIX"},    {"1-AUSx", "AUS"},
        {"1-CH", "SVICA"},    {"1-ITx", "FRISA"},     {"1-WE", "WENDAK"},   {"1-GRUSx", "GRUS"},
        {"1-PELS", "PELS"},   {"2.0UK  ", "OMBRIX"},  {"1-OST", "AVSTRIJA"}};
    for (const auto& [version, variant] : cases) {
        std::string out = "before";
        FirmwareVariant(version, out);
        EXPECT_EQ(out, variant) << version;
    }
    // An unknown suffix, a lowercase suffix, "UK" with neither "x" nor spaces, or an empty version
    // leaves the output untouched, so the caller's earlier value survives.
    for (const std::string version : {"1.0", "1.0-e", "2.0UK", "1.0-ESP ", ""}) {
        std::string out = "before";
        FirmwareVariant(version, out);
        EXPECT_EQ(out, "before") << version;
    }
}

// ---- Mapping identified names ----

TEST(ModelNameMapping, EachSearchKnowsItsOwnRows) {
    // Each search uses its own rows. "KOR" maps only for the port search, "QT 237" maps only for
    // auto identification, and "QT 299" maps for neither. A label can differ from the identified
    // name.
    const IdentifiedModel* kor = MapModelName("KOR", MappingUse::PortSearch);
    ASSERT_NE(kor, nullptr);
    EXPECT_EQ(kor->key, "QT213");
    EXPECT_EQ(LabelOf(*kor), "HALVOR - KOR");
    EXPECT_EQ(MapModelName("KOR", MappingUse::AutoIdentify), nullptr);
    EXPECT_EQ(MapModelName("QT 237", MappingUse::PortSearch), nullptr);
    ASSERT_NE(MapModelName("QT 237", MappingUse::AutoIdentify), nullptr);
    EXPECT_EQ(LabelOf(*MapModelName("QT 232", MappingUse::AutoIdentify)), "KASTREL QT 232");
    EXPECT_EQ(LabelOf(*MapModelName("QT 207", MappingUse::PortSearch)), "QT 207");
    EXPECT_EQ(MapModelName("QT 231", MappingUse::PortSearch)->key, "QT231B");
    EXPECT_EQ(MapModelName("QT 299", MappingUse::PortSearch), nullptr);
}

// ---- AutoIdentify ----

class AutoIdentifyTest : public LinkTest {
protected:
    // Memory-backed settings let the test read back the model that the selection stored.
    core::MemorySettings settings;
    ModelSelection selection{settings};
};

TEST_F(AutoIdentifyTest, DialectAInstrumentIsIdentifiedAndSelected) {
    // The first probe is answered with "%" lines spread over 1.4 s before the SER line arrives, so
    // the reader must keep waiting through them.
    port.always("MRD\r", {{20ms, "SER\r"}});
    port.on("MRD\r", {{20ms, "%\r"}, {700ms, "%\r"}, {1400ms, "SER\r"}});
    port.always("MWH\r", {{20ms, IdentityLines("50", "QT 213", "1")}});
    std::string key;
    EXPECT_TRUE(AutoIdentify(link, selection, key));
    EXPECT_EQ(key, "QT213");
    EXPECT_EQ(selection.checkedKey(), "QT213");
    EXPECT_EQ(settings.text("InstrModel"), "QT213");
    // After success the session is ended with "MEX\r" and the port is closed. No info message is
    // shown, and the progress text names the protocol.
    EXPECT_EQ(port.writes.back(), "MEX\r");
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(prompter.infos.empty());
    EXPECT_EQ(progress.texts.front(), "AutoIdentify_50");
}

// "KOR" is mapped only for the port search, so identification succeeds but the key is cleared and
// the selection stays on AutoFind.
TEST_F(AutoIdentifyTest, NameKnownOnlyToThePortSearchLeavesTheKeyEmpty) {
    port.always("MRD\r", {{20ms, "SER\r"}});
    port.always("MWH\r", {{20ms, IdentityLines("50", "KOR", "1")}});
    std::string key = "stale";
    EXPECT_TRUE(AutoIdentify(link, selection, key));
    EXPECT_EQ(key, "");
    EXPECT_EQ(selection.checkedKey(), "AutoFind");
}

// Here the commands have no CR. The CR-terminated probe gets no answer, the bare "MRD" probe
// succeeds, and "QT-230" maps to key QT230 in model group 1.
TEST_F(AutoIdentifyTest, DialectEInstrumentAnswersTheSecondProbe) {
    const std::string block = "\x32\x00Tester\rQT-230\r"s;
    port.always("MRD", {{20ms, "SER\x00\x00"s}});
    port.always("MWH", {{20ms, "SWH\x00"s + static_cast<char>(block.size()) + block}});
    std::string key;
    EXPECT_TRUE(AutoIdentify(link, selection, key));
    EXPECT_EQ(key, "QT230");
    EXPECT_EQ(selection.ModelGroup(), 1);
    EXPECT_EQ(port.writes.back(), "MEX");
}

// Nothing is scripted, so every probe times out. The elapsed time must fall between the listed
// bounds, exactly one connect-error message is shown, and the port ends up closed.
TEST_F(AutoIdentifyTest, SilentInstrumentFailsAfterTheSearchTime) {
    std::string key;
    const double seconds = timed([&] { EXPECT_FALSE(AutoIdentify(link, selection, key)); });
    EXPECT_GT(seconds, 0.3 + 4.32);
    EXPECT_LT(seconds, 0.3 + 4.32 + 1.296 + 0.864 + 0.01);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgConnectError_35")});
    EXPECT_FALSE(port.isOpen());
}

// A cancel at 1 s returns false with no message. The cancel flag is reset afterwards, and the
// clock stops close to the cancel time.
TEST_F(AutoIdentifyTest, CancelEndsTheSearchQuietly) {
    progress.cancelAt = std::chrono::seconds(1);
    std::string key;
    EXPECT_FALSE(AutoIdentify(link, selection, key));
    EXPECT_TRUE(prompter.infos.empty());
    EXPECT_FALSE(progress.cancelled());
    EXPECT_LT(Seconds(clock.now()), 1.01);
}

// SelectedModelKey runs identification and returns the key mapped from the reported name, without
// the caller choosing a model first.
TEST_F(AutoIdentifyTest, SelectedModelKeyIdentifiesForAutoFind) {
    port.always("MRD\r", {{20ms, "SER\r"}});
    port.always("MWH\r", {{20ms, IdentityLines("50", "QT 207", "1")}});
    EXPECT_EQ(SelectedModelKey(link, selection), "QT207");
}

// ---- AutoFindPort ----

class RecordingSearch final : public PortSearchListener {
public:
    // The listener records each logged line and asks for a stop once stopAfterLines lines have
    // been logged. A value of zero never asks for a stop.
    void log(const std::string& line) override { lines.push_back(line); }
    bool stopRequested() override { return stopAfterLines > 0 && static_cast<int>(lines.size()) >= stopAfterLines; }
    std::vector<std::string> lines;
    int stopAfterLines = 0;
};

class PortSearchTest : public LinkTest {
protected:
    core::MemorySettings settings;
    ModelSelection selection{settings};
    RecordingSearch listener;
    // The port choice in effect before the search; a search that finds nothing or is stopped
    // returns it unchanged.
    const PortChoice current{"/dev/ttyS0", 1};
};

// With no candidate ports, only the current port is tried. AutoFind runs all three probe passes,
// while a specific model runs only its own pass. Repeated writes are collapsed so that the command
// list shows each pass once.
TEST_F(PortSearchTest, RoundOneTriesEachFittingPassOnce) {
    const struct {
        std::string key;
        int tries;
        std::vector<std::string> commands;
    } cases[] = {{"AutoFind", 3, {"MRD\r", "MRD", "P"}}, {"QT233", 1, {"P"}}, {"QT213", 1, {"MRD\r"}},
                 {"QT214", 1, {"MRD"}}};
    for (const auto& c : cases) {
        port.writes.clear();
        port.opens = 0;
        prompter.infos.clear();
        selection.SelectModel(c.key);
        const PortSearchResult result = AutoFindPort(link, selection, {}, current, listener);
        EXPECT_FALSE(result.found);
        EXPECT_EQ(port.opens, c.tries) << c.key;
        std::vector<std::string> commands;
        for (const std::string& w : port.writes) {
            if (commands.empty() || commands.back() != w) commands.push_back(w);
        }
        EXPECT_EQ(commands, c.commands) << c.key;
        EXPECT_EQ(result.choice, current);
        EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgConnectError_35")});
    }
}

// The unsolicited "%" lines arrive every 250 ms for 10 s. The try still ends after its fixed time,
// and "MRD\r" is written only once.
TEST_F(PortSearchTest, BusyLinesRestartTheWaitButNotTheTry) {
    selection.SelectModel("QT213");
    for (int i = 0; i < 40; ++i) port.unsolicited(std::chrono::milliseconds(250 + 250 * i), "%\r");
    const double seconds = timed([&] { EXPECT_FALSE(AutoFindPort(link, selection, {}, current, listener).found); });
    // 0.2 s settle + the 2.16 s try, however busy the instrument is.
    EXPECT_GT(seconds, 0.2 + 2.16);
    EXPECT_LT(seconds, 0.2 + 2.16 + 0.3);
    EXPECT_EQ(port.writes, std::vector<std::string>{"MRD\r"});
}

// The instrument answers only on ttyUSB1 at 19200, and ttyS1 does not exist. A find leaves the
// link on that device and rate, shows one message naming both, and selects QT213 through the "KOR"
// mapping.
TEST_F(PortSearchTest, FindsTheInstrumentOnAnotherPortAndRate) {
    port.listensOn = "/dev/ttyUSB1";
    port.listensAt = 19200;
    port.missingDevices = {"/dev/ttyS1"};
    port.always("MRD\r", {{20ms, "SER\r"}});
    port.always("MWH\r", {{20ms, IdentityLines("83", "KOR", "1")}});
    const PortSearchResult result =
        AutoFindPort(link, selection, {"/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1"}, current, listener);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.choice, (PortChoice{"/dev/ttyUSB1", 2}));
    EXPECT_EQ(result.label, "HALVOR - KOR");
    EXPECT_EQ(selection.checkedKey(), "QT213");
    EXPECT_EQ(link.device(), "/dev/ttyUSB1");
    EXPECT_EQ(link.currentBaudRate(), 19200);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::Text("rgComPort_10") + ":  /dev/ttyUSB1\n\r\n\r" +
                                                       text::Text("rgBaudRate_15") + ":  19200\n\r"});
    // The log names the missing port once and the rates tried on the others.
    EXPECT_NE(std::find(listener.lines.begin(), listener.lines.end(), "COM:/dev/ttyS1 / BR:256000   EXCEPT_1A"),
              listener.lines.end());
    EXPECT_NE(std::find(listener.lines.begin(), listener.lines.end(), "COM:/dev/ttyUSB1 / BR:19200   SUCCESS_2A"),
              listener.lines.end());
    EXPECT_NE(std::find(listener.lines.begin(), listener.lines.end(), "   SER"), listener.lines.end());
}

// A stop after three logged lines ends the search early, with no message and the original port
// restored.
TEST_F(PortSearchTest, StopEndsTheSearchWithoutAMessageAndRestoresTheChoice) {
    listener.stopAfterLines = 3;
    const PortSearchResult result = AutoFindPort(link, selection, {"/dev/ttyUSB0"}, current, listener);
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.choice, current);
    EXPECT_EQ(link.device(), "/dev/ttyS0");
    EXPECT_TRUE(prompter.infos.empty());
}

// The "P" probe is answered with "E". The instrument is then left with "u", and the label is empty
// because no name was read.
TEST_F(PortSearchTest, DialectCInstrumentIsLeftWithU) {
    selection.SelectModel("QT233");
    port.always("P", {{20ms, "E"}});
    const PortSearchResult result = AutoFindPort(link, selection, {}, current, listener);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.label, "");
    EXPECT_EQ(port.writes.back(), "u");
    EXPECT_EQ(selection.checkedKey(), "QT233");
}

}  // namespace
}  // namespace kor::instrument::testing
