// The group-2 structure protocol of a QT 204: structure count and list, print mode, the
// identifier-based measurement list and the two-line indexed record request.
#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace kor::sim {
namespace {

using test::VirtualHost;
using Lines = std::vector<std::string>;

class SimGroup2 : public ::testing::Test {
protected:
    Simulator sim{test::shippedScenario("qt204_flat.json")};
    VirtualHost host{sim};
};

TEST_F(SimGroup2, StructureListIsWalkedWithPlus) {
    EXPECT_EQ(host.ask("MNS\r"), (Lines{"6", "SER0"}));
    const std::vector<Lines> expected = {
        {"01", "FFFF", "FFFF", "Wohnung Meier, 2. OG", "01"},
        {"02", "01", "FFFF", "UV Wohnung", "02"},
        {"03", "02", "FFFF", "FI 40A/30mA", "06"},
        {"04", "03", "FFFF",
         "F1 K\xFC"
         "che",
         "05"},
        {"05", "03", "04", "F2 Bad", "05"},
        {"06", "02", "03", "F3 Durchlauferhitzer", "05"},
    };
    EXPECT_EQ(host.ask("MST\r"), expected[0]);
    for (std::size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(host.ask("+\r"), expected[i]);
    EXPECT_EQ(host.ask("+\r"), Lines{"SER0"});
    // The list is over: a further "+" is not answered.
    EXPECT_TRUE(host.ask("+\r").empty());
}

TEST_F(SimGroup2, MinusBreaksOffTheStructureList) {
    EXPECT_EQ(host.ask("MST\r").size(), 5u);
    EXPECT_TRUE(host.ask("-\r").empty());
    EXPECT_TRUE(host.ask("+\r").empty());
    // A new "MST" starts from the top again.
    EXPECT_EQ(host.ask("MST\r").at(0), "01");
}

TEST_F(SimGroup2, PrintModeAndMeasurementList) {
    EXPECT_EQ(host.ask("MNU\r"), (Lines{"9", "SER0"}));
    EXPECT_TRUE(host.ask("MPR\r").empty());  // waits for its argument line
    EXPECT_EQ(host.ask("1\r"), Lines{"SER0"});

    EXPECT_EQ(host.ask("MRA\r"),
              (Lines{"[02]", "X#PD03.04.24  10:12", "X#PNSpannung UV", "F;51;0;0;1;0;231;230;0.4;50.0;", "-"}));
    const Lines checklist = host.ask("+\r");
    ASSERT_EQ(checklist.size(), 5u);
    EXPECT_EQ(checklist[0], "[02]");
    EXPECT_EQ(checklist[3], "F;23;0;0;" + std::string(50, '1') + std::string(10, '0') + ";");
    EXPECT_EQ(host.ask("+\r").at(0), "[03]");
    int blocks = 3;
    for (Lines block = host.ask("+\r"); block != Lines{"[---"}; block = host.ask("+\r")) {
        ASSERT_GE(block.size(), 3u);
        EXPECT_EQ(block.back(), "-");
        ASSERT_LT(++blocks, 100);
    }
    EXPECT_EQ(blocks, 9);
}

TEST_F(SimGroup2, TwoLineRecordRequest) {
    EXPECT_TRUE(host.ask("MR1\r").empty());
    // Record 4: continuity on F1 below the RCD, three-level location and no checksums.
    EXPECT_EQ(host.ask("4\r"),
              (Lines{"P;001;001;001;01;03;23", "X#PD03.04.24  10:40", "F;56;1;0;2.00;0.41;0.41;0.42"}));
    EXPECT_TRUE(host.ask("MR1\r").empty());
    EXPECT_EQ(host.ask("99\r"), Lines{"SER3"});
    EXPECT_TRUE(host.ask("MPR\r").empty());
    EXPECT_EQ(host.ask("on\r"), Lines{"SER3"});
    // Group-3 forms are foreign to this instrument.
    EXPECT_EQ(host.ask("MR1;1\r"), Lines{"SER1"});
    EXPECT_EQ(host.ask("MNN\r"), Lines{"SER1"});
}

}  // namespace
}  // namespace kor::sim
