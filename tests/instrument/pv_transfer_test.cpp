/*
 * Tests sending PV module records to the simulated instrument and receiving them back. A round
 * trip returns the records in the instrument's own formatting with a checksum field. Records that
 * fail their checksum are retried and then counted as corrupted. A count followed by a checksum is
 * still parsed. A full memory fails the send, and only the PV-capable models are contacted. Each
 * test starts from a PV scenario emptied of modules.
 */
#include <gtest/gtest.h>

#include "instrument/instrument_text.h"
#include "text/text_with.h"
#include "instrument/pv_transfer.h"
#include "sim_link_fixture.h"

namespace kor::instrument::testing {
namespace {

// Semicolon-separated module records starting with "M;". The second has a name beyond ASCII, sent
// as given.
const std::vector<std::string> kModules = {
    "M;SunLine 250;250.00;12;45;37.20;8.40;8.31;30.10;0.210000;-0.1050;-0.440;0.50;",
    "M;Pölzl Mono 320;320.00;12;44;40.10;10.10;9.70;33.00;4.250000;-0.1400;-0.390;0.45;",
};

class PvTransferTest : public SimLinkTest {
protected:
    // A QT 208 holding no modules yet.
    void start(sim::FaultOptions faults = {}, std::string_view key = "QT208") {
        // Clearing pvModules means the receive returns exactly what the test sent.
        sim::Scenario scenario = ShippedScenario("qt208_pv.json");
        scenario.pvModules.clear();
        SimLinkTest::start(scenario, faults, key);
    }
};

TEST_F(PvTransferTest, SentModulesAreReceivedBack) {
    start();
    ASSERT_EQ(SendPvModules(*link, selection, kModules), PvStatus::Done);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgSuccesExec_35")});
    const PvReceived modules = ReceivePvModules(*link, selection);
    ASSERT_EQ(modules.status, PvStatus::Done);
    ASSERT_EQ(modules.records.size(), 2U);
    // The instrument reports value 10 in milliamperes; its checksum closes the record.
    EXPECT_TRUE(modules.records[1].starts_with("M;Pölzl Mono 320;320.00;12;44;40.10;10.10;9.70;33.00;4250m;")) << modules.records[1];
    // The instrument appends a ";!" checksum field to each record it returns.
    EXPECT_NE(modules.records[0].find(";!"), std::string::npos);
    EXPECT_EQ(modules.corrupted, 0);
    EXPECT_FALSE(port->isOpen());
}

TEST_F(PvTransferTest, ModulesFailingTheirChecksumAreCountedAsCorrupted) {
    sim::FaultOptions faults;
    faults.corruptChecksumRate = 1.0;
    start(faults);
    ASSERT_EQ(SendPvModules(*link, selection, kModules), PvStatus::Done);
    prompter.infos.clear();
    const PvReceived modules = ReceivePvModules(*link, selection);
    EXPECT_TRUE(modules.records.empty());
    // With every checksum corrupted, no record survives. Both are counted and named together in a
    // single message.
    EXPECT_EQ(modules.corrupted, 2);
    // Not "successfully completed" beside it.
    EXPECT_EQ(prompter.infos, std::vector<std::string>{text::TextWith(
                                  "msgCorruptedModules_50", {"2", RecordName(1) + ", " + RecordName(2)})});
    EXPECT_EQ(received("MM1;"), 12U) << "six tries each";
}

// The count reply carries a checksum after its number. Parsing stops at the semicolon, so
// announced is 2 rather than a parse failure.
TEST_F(PvTransferTest, CountFollowedByAChecksumIsReadBeforeTheSemicolon) {
    sim::FaultOptions faults;
    faults.countChecksums = true;  // "2;!E2E9"
    start(faults);
    ASSERT_EQ(SendPvModules(*link, selection, kModules), PvStatus::Done);
    const PvReceived modules = ReceivePvModules(*link, selection);
    ASSERT_EQ(modules.status, PvStatus::Done);
    EXPECT_EQ(modules.announced, 2);
    EXPECT_EQ(modules.records.size(), 2U);
}

// Memory is full after the first module, so sending the second fails with the memory-full message.
TEST_F(PvTransferTest, FullMemoryStopsTheSend) {
    sim::FaultOptions faults;
    faults.memoryFullAfter = 1;
    start(faults);
    EXPECT_EQ(SendPvModules(*link, selection, kModules), PvStatus::Failed);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgMemoryFull_35")});
}

// A model outside the PV pair is refused before any command is sent. A PV key answered by the
// other PV model connects but is refused with a connect error.
TEST_F(PvTransferTest, OnlyTheTwoPvTestersTakePart) {
    start({}, "QT213");
    EXPECT_EQ(ReceivePvModules(*link, selection).status, PvStatus::NotAvailable);
    EXPECT_TRUE(simulator->commands().empty());
    start({}, "QT207");
    EXPECT_EQ(ReceivePvModules(*link, selection).status, PvStatus::NotConnected) << "a QT 208 answers";
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgConnectError_35")});
}

}  // namespace
}  // namespace kor::instrument::testing
