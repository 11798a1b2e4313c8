// The group-3 protocol of a QT 213 as the download reads it: identification, counts, records
// with checksums, version and sequence lines, and the structure names.
#include <gtest/gtest.h>

#include "sim/crc16_x25.h"
#include "sim_test_support.h"

namespace kor::sim {
namespace {

using test::VirtualHost;

// The line without its checksum, or "" when the checksum is missing or wrong.
std::string checkedBody(const std::string& line) {
    const auto mark = line.rfind(";!");
    if (mark == std::string::npos || line.size() != mark + 6) return "";
    const std::string body = line.substr(0, mark);
    return crcHex(crc16X25(body)) == line.substr(mark + 2) ? body : "";
}

std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> out(1);
    for (const char c : text) {
        if (c == ';') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

class SimGroup3 : public ::testing::Test {
protected:
    Simulator sim{test::shippedScenario("qt213_house.json")};
    VirtualHost host{sim};
};

TEST_F(SimGroup3, WakeUpAndIdentification) {
    EXPECT_EQ(host.ask("MRD\r"), std::vector<std::string>{"SER0"});
    const std::vector<std::string> expected = {
        "01.80",
        "02.HALVOR",
        "03.QT 213",
        "04.2.04.11",
        "05.3.2-DE",
        "06.A",
        "07.21319047",
        "08.15.01.2024_(c) Halvor",
        "09.Elektro Brandl GmbH_Lindenstra\xDF"
        "e 12_80331 M\xFCnchen",
        "10.1.3",
        "11.15.01.2024",
        "12.4",
        "SER0",
    };
    EXPECT_EQ(host.ask("MWH\r"), expected);
}

TEST_F(SimGroup3, EveryRecordIsComplete) {
    const auto count = host.ask("MNU\r");
    ASSERT_EQ(count.size(), 2u);
    EXPECT_EQ(count[1], "SER0");
    const int n = std::stoi(count[0]);
    EXPECT_EQ(n, 24);

    int sequences = 0;
    for (int k = 1; k <= n; ++k) {
        SCOPED_TRACE("record " + std::to_string(k));
        const auto lines = host.ask("MR1;" + std::to_string(k) + "\r");
        // The download takes 3 lines, 4 with a version line, plus the function lines an "A" line announces.
        std::size_t expected = 3;
        for (const auto& line : lines) {
            const std::string body = checkedBody(line);
            ASSERT_FALSE(body.empty()) << line;
            if (body[0] == 'V') expected = 4;
            if (body[0] == 'A') {
                expected += static_cast<std::size_t>(std::stoi(fields(body)[1]));
                ++sequences;
            }
        }
        EXPECT_EQ(lines.size(), expected);
        EXPECT_EQ(lines[0].substr(0, 4), "P2;4");
        EXPECT_EQ(lines[1].substr(0, 4), "V;2;");
        EXPECT_EQ(lines[2].substr(0, 2), "D;");
        EXPECT_EQ(lines.back().substr(0, 2), "F;");
    }
    EXPECT_EQ(sequences, 1);
}

TEST_F(SimGroup3, RecordLinesCarryLocationDateAndFunction) {
    // Record 6: insulation L/N on fuse 1 below RCD 1 of the main board.
    const auto lines = host.ask("MR1;6\r");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(checkedBody(lines[0]), "P2;4;1;1;1;3;1;23;1;5");
    EXPECT_EQ(checkedBody(lines[1]), "V;2");
    EXPECT_EQ(checkedBody(lines[2]), "D;12;03;24;08;33;10");
    EXPECT_EQ(checkedBody(lines[3]), "F;5;2;0;500;1.0M;>999M;531");
}

TEST_F(SimGroup3, AutoSequenceRecord) {
    const auto lines = host.ask("MR1;9\r");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(checkedBody(lines[3]), "A;3;1;2");
    EXPECT_EQ(checkedBody(lines[4]).substr(0, 4), "F;2;");
    EXPECT_EQ(checkedBody(lines[5]).substr(0, 5), "F;3;1");
    EXPECT_EQ(checkedBody(lines[6]).substr(0, 4), "F;4;");
}

TEST_F(SimGroup3, NamesOfTheStructure) {
    const auto count = host.ask("MNN\r");
    ASSERT_EQ(count.size(), 2u);
    EXPECT_EQ(count[0], "13");  // one of the fuses below RCD 2 carries no name
    EXPECT_EQ(checkedBody(host.ask("MN1;1\r").at(0)), "S2;4;1;0;0;0;1;Einfamilienhaus Huber");
    EXPECT_EQ(checkedBody(host.ask("MN1;4\r").at(0)),
              "S2;4;1;1;1;1;5;F1 K\xFC"
              "che Steckdosen");
    EXPECT_EQ(checkedBody(host.ask("MN1;13\r").at(0)), "S2;4;1;2;1;0;29;Fundamenterder");
}

TEST_F(SimGroup3, RefusesWhatItDoesNotKnow) {
    const std::vector<std::string> bad = {"SER3"};
    EXPECT_EQ(host.ask("MR1;0\r"), bad);
    EXPECT_EQ(host.ask("MR1;25\r"), bad);
    EXPECT_EQ(host.ask("MR1;x\r"), bad);
    EXPECT_EQ(host.ask("MN1;14\r"), bad);
    const std::vector<std::string> unknown = {"SER1"};
    EXPECT_EQ(host.ask("MR1\r"), unknown);  // the group-2 form
    EXPECT_EQ(host.ask("MST\r"), unknown);
    EXPECT_EQ(host.ask("mrd\r"), unknown);
    EXPECT_EQ(host.ask(std::string(300, 'M') + "\r"), unknown);
    EXPECT_TRUE(host.ask("MEX\r").empty());
    EXPECT_TRUE(host.ask("-\r").empty());
    EXPECT_TRUE(host.ask("\r").empty());
    // A command may arrive in pieces and with a stray line feed.
    sim.receive("MR", host.now());
    EXPECT_TRUE(host.drain().empty());
    EXPECT_EQ(host.ask("D\r\n"), std::vector<std::string>{"SER0"});
    EXPECT_EQ(sim.commands().back(), "MRD");
}

TEST_F(SimGroup3, ForgetsAnUnfinishedCommandAfterASecond) {
    // A dialect-E probe without CR, then the dialect-A wake-up much later.
    sim.receive("MRD", host.now());
    host.advance(1500);
    EXPECT_EQ(host.ask("MRD\r"), std::vector<std::string>{"SER0"});
    // Within the second the pieces still make one command.
    sim.receive("MW", host.now());
    host.advance(900);
    EXPECT_EQ(host.ask("H\r").size(), 13u);
}

TEST(SimGroup3ThreeLevels, FixedColumnLocationsAndNames) {
    Simulator sim(test::shippedScenario("kor_3level.json"));
    VirtualHost host(sim);
    EXPECT_EQ(host.ask("MWH\r").at(11), "12.");

    const auto record = host.ask("MR1;2\r");
    ASSERT_EQ(record.size(), 3u);  // version 1: no "V" line
    const std::string p = checkedBody(record[0]);
    EXPECT_EQ(p, "P;001;001;001;01;03;05");
    // Columns counted from 1: level numbers at 3-5, 7-9, 11-13; wire types of levels 1, 2, 3 at 15-16, 18-19, 21-22.
    EXPECT_EQ(p.substr(2, 3), "001");
    EXPECT_EQ(p.substr(14, 2), "01");
    EXPECT_EQ(p.substr(17, 2), "03");
    EXPECT_EQ(p.substr(20, 2), "05");

    const std::string s = checkedBody(host.ask("MN1;3\r").at(0));
    EXPECT_EQ(s, "S;001;001;001;05;F1 Arbeitspl\xE4tze");
    // The name stands between the fifth ";" and the one that opens the checksum.
    EXPECT_EQ(fields(s).at(5), "F1 Arbeitspl\xE4tze");
}

}  // namespace
}  // namespace kor::sim
