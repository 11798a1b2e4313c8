#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings.h"
#include "instrument/pv_transfer.h"
#include "link_fixture.h"
#include "sim/scenario.h"
#include "sim/simulator.h"
#include "sim_port.h"

namespace kor::instrument::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kModules = {
    "M;SunLine 250;250.00;12;45;37.20;8.40;8.31;30.10;0.210000;-0.1050;-0.440;0.50;",
    "M;Pölzl Mono 320;320.00;12;44;40.10;10.10;9.70;33.00;4.250000;-0.1400;-0.390;0.45;",
};

class PvTransferTest : public ::testing::Test {
protected:
    void start(sim::FaultOptions faults = {}, std::string_view key = "QT208") {
        sim::Scenario scenario = sim::loadScenario(fs::path(KOR_SOURCE_DIR) / "data/sim/qt213_house.json");
        scenario.identity.modelName = "QT 208";
        scenario.identity.protocolCode = "72";
        scenario.replyDelayMs = 2;
        simulator = std::make_unique<sim::Simulator>(std::move(scenario), faults);
        port = std::make_unique<SimPort>(*simulator, clock);
        link = std::make_unique<Link>(*port, clock, progress, prompter);
        link->setPortSettings("/dev/pts/sim", 115200);
        selection.SelectModel(key);
    }
    VirtualClock clock;
    RecordingProgress progress{clock};
    RecordingPrompter prompter;
    core::MemorySettings settings;
    ModelSelection selection{settings};
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<SimPort> port;
    std::unique_ptr<Link> link;
};

TEST_F(PvTransferTest, SentModulesAreReceivedBack) {
    start();
    ASSERT_EQ(SendPvModules(*link, selection, kModules), PvStatus::Done);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgSuccesExec_35")});
    const PvReceived received = ReceivePvModules(*link, selection);
    ASSERT_EQ(received.status, PvStatus::Done);
    ASSERT_EQ(received.records.size(), 2U);
    // The instrument reports value 10 in milliamperes; its checksum closes the record.
    EXPECT_TRUE(received.records[1].starts_with("M;Pölzl Mono 320;320.00;12;44;40.10;10.10;9.70;33.00;4250m;")) << received.records[1];
    EXPECT_NE(received.records[0].find(";!"), std::string::npos);
    EXPECT_EQ(received.corrupted, 0);
    EXPECT_FALSE(port->isOpen());
}

TEST_F(PvTransferTest, ModulesFailingTheirChecksumAreCountedAsCorrupted) {
    start();
    ASSERT_EQ(SendPvModules(*link, selection, kModules), PvStatus::Done);
    prompter.infos.clear();
    sim::FaultOptions faults;
    faults.corruptChecksumRate = 1.0;
    // The same instrument, now with a line that spoils every checksum.
    start(faults);
    ASSERT_EQ(SendPvModules(*link, selection, kModules), PvStatus::Done);
    prompter.infos.clear();
    const PvReceived received = ReceivePvModules(*link, selection);
    EXPECT_TRUE(received.records.empty());
    EXPECT_EQ(received.corrupted, 2);
    EXPECT_EQ(prompter.infos,
              (std::vector<std::string>{"Recognised   2  corrupted modules !", Failure("msgSuccesExec_35")}));
    std::size_t requests = 0;
    for (const std::string& c : simulator->commands()) requests += c.starts_with("MM1;") ? 1U : 0U;
    EXPECT_EQ(requests, 12U) << "six tries each";
}

TEST_F(PvTransferTest, FullMemoryStopsTheSend) {
    sim::FaultOptions faults;
    faults.memoryFullAfter = 1;
    start(faults);
    EXPECT_EQ(SendPvModules(*link, selection, kModules), PvStatus::Failed);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgMemoryFull_35")});
}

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
