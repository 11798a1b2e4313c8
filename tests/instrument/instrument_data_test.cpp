/*
 * Tests the instrument-data helpers: clock fields, the user-text write and its checksum,
 * serial-number steps and service-mode words read from settings. It then drives
 * ReceiveInstrumentData and SendInstrumentData against a simulated QT 213 link. These link tests
 * start the simulator through SimLinkTest with a shipped scenario. They check what the instrument
 * reports back, what the prompter recorded and which commands reached the simulator.
 */
#include <gtest/gtest.h>

#include "core/settings.h"
#include "instrument/instrument_data.h"
#include "sim/uploads.h"
#include "sim_link_fixture.h"

namespace kor::instrument::testing {
namespace {

TEST(InstrumentData, ClockFieldsAreHexadecimalWithTwoDigitsAtLeast) {
    const DateTimeFields when{2024, 3, 5, 14, 7, 9};
    // Each field is upper-case hex padded to at least two digits: 2024 is 0x7E8, so the year keeps
    // three digits, and hour 14 becomes 0E.
    EXPECT_EQ(DateTimeLines(when), (std::vector<std::string>{"7E8", "03", "05", "0E", "07", "09"}));
}

TEST(InstrumentData, UserTextChecksumCoversExactlyTheBytesSent) {
    // Two memo lines: the line feed goes, the carriage return stays.
    const std::string text = MemoWireText("Elektro Müller\r\nHauptstr. 1");
    // The ü of the source text arrives as the single byte 0xFC, so the checksum below runs over
    // the bytes actually sent rather than over the UTF-8 input.
    EXPECT_EQ(text, "Elektro M\xFCller\rHauptstr. 1");
    const std::uint16_t sum = TextChecksum(text);
    const std::string request = TextWriteRequest("MWU\r", sum, text);
    // Layout: four command bytes, a two-byte checksum, the text, then one terminating NUL.
    ASSERT_EQ(request.size(), 4 + 2 + text.size() + 1);
    EXPECT_EQ(request.substr(0, 4), "MWU\r");
    // The checksum goes low byte first.
    EXPECT_EQ(static_cast<unsigned char>(request[4]) | (static_cast<unsigned char>(request[5]) << 8), sum);
    EXPECT_EQ(request.substr(6, text.size()), text);
    EXPECT_EQ(request.back(), '\0');
    unsigned expected = 0;
    // Recomputes the sum over the text alone, between checksum and NUL, as unsigned bytes so bytes
    // above 0x7F add positively; only the low 16 bits are compared.
    for (const char c : request.substr(6, request.size() - 7)) expected += static_cast<unsigned char>(c);
    EXPECT_EQ(sum, expected & 0xFFFFU);
}

TEST(InstrumentData, SerialIncrement) {
    // Each pair is a serial and its expected successor; a serial with a letter and the empty one
    // come back unchanged, as do eight nines, while 09999999 carries into its first digit.
    const std::pair<std::string, std::string> cases[] = {
        {"00000999", "00001000"}, {"99999999", "99999999"}, {"0", "1"},           {"09999999", "10000000"},
        {"12345678", "12345679"}, {"0012a", "0012a"},       {"", ""},             {"0099", "00100"},
    };
    // Streaming the input names the failing case in the report.
    for (const auto& [serial, next] : cases) EXPECT_EQ(IncrementSerialNumber(serial), next) << serial;
}

TEST(InstrumentData, ServiceModesComeFromTheSettingsNotTheCode) {
    core::MemorySettings settings;
    // The mode words are read from these settings keys, so these made-up words are what must
    // switch the modes on.
    settings.setValue("CalibrationModeWord", "werkstattmodus");
    settings.setValue("InspectionModeWord", "pruefer");
    const ServiceSettings service = LoadServiceSettings(settings);
    EXPECT_TRUE(ServiceModesOf({"werkstattmodus", "pruefer"}, service).calibration);
    EXPECT_TRUE(ServiceModesOf({"werkstattmodus", "pruefer"}, service).inspection);
    // Calibration counts only in first position, while the inspection word matched in first and in
    // second position above.
    EXPECT_FALSE(ServiceModesOf({"pruefer", "werkstattmodus"}, service).calibration) << "only as first argument";
    EXPECT_TRUE(ServiceModesOf({"pruefer"}, service).inspection);
    EXPECT_FALSE(ServiceModesOf({"debug"}, service).inspection);
    settings.setValue("CalibrationModeWord", "");
    EXPECT_FALSE(ServiceModesOf({""}, LoadServiceSettings(settings)).calibration) << "an empty word switches nothing";
    // The defaults are those the instruments were built with: the simulated one checks with the same.
    EXPECT_EQ(LoadServiceSettings(core::MemorySettings{}).serialCheckConstant, sim::kDefaultSerialCheckConstant);
}

class InstrumentDataTest : public SimLinkTest {
protected:
    // The key picks which simulated instrument answers, QT213 unless a test names another, over
    // the same shipped house scenario.
    void start(sim::FaultOptions faults = {}, std::string_view key = "QT213") {
        SimLinkTest::start(ShippedScenario("qt213_house.json"), faults, key);
    }
};

TEST_F(InstrumentDataTest, WrittenDataIsReadBack) {
    start();
    ASSERT_EQ(ReceiveInstrumentData(*link, selection), DataStatus::Done);
    EXPECT_EQ(link->instrument().ModelName, "QT 213");
    // A finished receive leaves the port closed, so the send below must connect again on its own.
    EXPECT_FALSE(port->isOpen());

    InstrumentDataWrite write;
    write.clock = DateTimeFields{2024, 3, 5, 14, 7, 9};
    write.serialNumber = "21319048";
    write.firmwareText = "Werk 2\r\nLinie 4";
    write.userText = "Elektro Müller\r\nHauptstr. 1";
    write.calibrationDate = DateTimeFields{2025, 1, 31, 9, 0, 0};
    // The check constant comes from the fixture's settings, which match the constant the simulator
    // checks serial writes with.
    ASSERT_EQ(SendInstrumentData(*link, selection, write, LoadServiceSettings(settings).serialCheckConstant),
              DataStatus::Done);
    // The streamed message is built only when the check fails, so front() then has an entry to
    // read.
    EXPECT_TRUE(prompter.infos.empty()) << prompter.infos.front();

    ASSERT_EQ(ReceiveInstrumentData(*link, selection), DataStatus::Done);
    const core::TInstrumentData& identity = link->instrument();
    EXPECT_EQ(identity.SerialNumber, "21319048");
    // Read back, the line feeds are gone from both texts and the calibration date comes as
    // day.month.year.
    EXPECT_EQ(identity.UserData, "Elektro Müller\rHauptstr. 1");
    EXPECT_EQ(identity.FirmwareData, "Werk 2\rLinie 4");
    EXPECT_EQ(identity.CalibrationDate, "31.01.2025");
}

TEST_F(InstrumentDataTest, SerialNumberWithAWrongCheckConstantIsRefused) {
    start();
    InstrumentDataWrite write;
    write.serialNumber = "21319048";
    write.userText = "never written";
    // 0x1234 is not the simulator's constant, so the serial write is refused with error #6.
    EXPECT_EQ(SendInstrumentData(*link, selection, write, 0x1234), DataStatus::Failed);
    EXPECT_EQ(prompter.infos, (std::vector<std::string>{"Error: #6", Failure("msgSendError_35")}));
    // MWU is the user-text write, so a count of zero shows nothing was sent after the refused
    // serial write.
    EXPECT_EQ(received("MWU"), 0U) << "the send stops at the first refused write";
}

TEST_F(InstrumentDataTest, SilentWriteAndOlderModels) {
    sim::FaultOptions faults;
    // Every upload fails, which the prompter reports as error #5 ahead of the general send error.
    faults.uploadErrorRate = 1.0;
    start(faults);
    InstrumentDataWrite write;
    write.clock = DateTimeFields{2024, 3, 5, 14, 7, 9};
    EXPECT_EQ(SendInstrumentData(*link, selection, write, 0), DataStatus::Failed);
    EXPECT_EQ(prompter.infos, (std::vector<std::string>{"Error: #5", Failure("msgSendError_35")}));

    prompter.infos.clear();
    // A second start switches to QT214, which takes no data writes, so the send reports
    // NotConnected before writing anything.
    start({}, "QT214");
    EXPECT_EQ(SendInstrumentData(*link, selection, write, 0), DataStatus::NotConnected);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgConnectError_35")});
    // Writing is for the text-protocol instruments only: nothing went out. (Their Receive is in
    // the older instruments' tests.)
    EXPECT_TRUE(simulator->commands().empty());
}

}  // namespace
}  // namespace kor::instrument::testing
