// Fault injection: each fault does what it says, and a seed repeats a run exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sim/crc16_x25.h"
#include "sim_test_support.h"

namespace kor::sim {
namespace {

using test::VirtualHost;
using Lines = std::vector<std::string>;

// The checksum is the four hex digits after the last ";!", computed as CRC-16/X-25 over everything
// before the mark. A line without the mark fails.
bool checksumOk(const std::string& line) {
    const auto mark = line.rfind(";!");
    return mark != std::string::npos && crcHex(crc16X25(line.substr(0, mark))) == line.substr(mark + 2);
}

// The whole download conversation as one text, so two runs can be compared byte for byte.
std::string downloadTranscript(const FaultOptions& faults) {
    Simulator sim(test::shippedScenario("qt213_house.json"), faults);
    VirtualHost host(sim);
    std::string transcript;
    // The three opening commands come first, then one request for each of records 1 to 24, the
    // same order a download uses.
    for (const char* command : {"MRD\r", "MWH\r", "MNU\r"}) {
        sim.receive(command, host.now());
        transcript += host.drain();
    }
    for (int k = 1; k <= 24; ++k) {
        sim.receive("MR1;" + std::to_string(k) + "\r", host.now());
        // Appending the virtual time after each reply makes timing differences such as busy delays
        // show in the comparison too.
        transcript += host.drain() + "|" + std::to_string(host.now()) + "\n";
    }
    return transcript;
}

// Four fault rates at once make it likely that a changed seed changes at least one reply.
TEST(SimFaults, SameSeedSameRunOtherSeedOtherRun) {
    FaultOptions faults;
    faults.seed = 42;
    faults.corruptChecksumRate = 0.2;
    faults.dropLineRate = 0.05;
    faults.busyRate = 0.3;
    faults.repeatRequestRate = 0.1;
    const std::string first = downloadTranscript(faults);
    EXPECT_EQ(first, downloadTranscript(faults));
    faults.seed = 43;
    EXPECT_NE(first, downloadTranscript(faults));
    // Options left at their defaults give a run without these faults, which must differ from the
    // faulty one.
    EXPECT_NE(first, downloadTranscript(FaultOptions{}));
}

TEST(SimFaults, CorruptionRateSpoilsOnlyChecksums) {
    FaultOptions faults;
    faults.corruptChecksumRate = 0.25;
    Simulator sim(test::shippedScenario("qt213_house.json"), faults);
    VirtualHost host(sim);
    int bad = 0;
    int total = 0;
    for (int round = 0; round < 4; ++round) {
        for (int k = 1; k <= 24; ++k) {
            for (const auto& line : host.ask("MR1;" + std::to_string(k) + "\r")) {
                ++total;
                if (!checksumOk(line)) ++bad;
                // Six characters, ";!" plus four digits, end every line, so corruption here alters
                // digits without moving the mark or cutting the line.
                EXPECT_EQ(line.find(";!"), line.size() - 6) << line;
            }
        }
    }
    // About a quarter of roughly 400 lines; the bounds are far from anything a seed could miss.
    EXPECT_GT(bad, total / 8);
    // total / 8 and total / 2 bracket the rate 0.25 between 12.5 % and 50 % of the lines.
    EXPECT_LT(bad, total / 2);
}

TEST(SimFaults, CorruptRecordAlwaysFailsItsFunctionLines) {
    FaultOptions faults;
    faults.corruptRecords = {6};
    Simulator sim(test::shippedScenario("qt213_house.json"), faults);
    VirtualHost host(sim);
    for (int attempt = 0; attempt < 7; ++attempt) {
        const Lines lines = host.ask("MR1;6\r");
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_TRUE(checksumOk(lines[0]));
        EXPECT_TRUE(checksumOk(lines[2]));
        EXPECT_FALSE(checksumOk(lines[3]));
    }
    // Record 7 is not in corruptRecords, so all of its lines pass.
    for (const auto& line : host.ask("MR1;7\r")) EXPECT_TRUE(checksumOk(line));
}

// Record 9 of the house is an auto sequence: location, version, date, "A" line, three "F" lines.
TEST(SimFaults, CorruptLineChoosesWhichLineOfTheRecordIsSpoiled) {
    using Line = FaultOptions::Line;
    struct Case {
        Line line;
        int number;
        std::vector<std::size_t> spoiled;
    };
    // Functions spoils the three "F" lines at indexes 4 to 6. First spoils index 0, Middle index 3
    // of seven lines, and Last index 6. Number 3 counts from one and spoils index 2.
    const Case cases[] = {
        {Line::Functions, 0, {4, 5, 6}}, {Line::First, 0, {0}}, {Line::Middle, 0, {3}},
        {Line::Last, 0, {6}},           {Line::Number, 3, {2}},
    };
    for (const Case& c : cases) {
        FaultOptions faults;
        faults.corruptRecords = {9};
        faults.corruptLine = c.line;
        faults.corruptLineNumber = c.number;
        Simulator sim(test::shippedScenario("qt213_house.json"), faults);
        VirtualHost host(sim);
        const Lines lines = host.ask("MR1;9\r");
        ASSERT_EQ(lines.size(), 7u);
        // Index 3 must be the "A" line, which confirms the line order the cases assume.
        EXPECT_TRUE(lines[3].starts_with("A;3;"));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool spoiled = std::find(c.spoiled.begin(), c.spoiled.end(), i) != c.spoiled.end();
            EXPECT_EQ(checksumOk(lines[i]), !spoiled) << static_cast<int>(c.line) << " line " << i << ": " << lines[i];
        }
    }
}

TEST(SimFaults, CorruptTimesSpoilsOnlyTheFirstRepliesAndGarbleHidesTheLineKind) {
    FaultOptions faults;
    faults.corruptRecords = {2};
    faults.corruptLine = FaultOptions::Line::First;
    // With corruptTimes 2 only the first two replies to record 2 are spoiled, and the third is
    // intact.
    faults.corruptTimes = 2;
    // Garble replaces the leading kind character 'P' with '?' instead of changing the checksum.
    faults.corruption = FaultOptions::Corruption::Garble;
    Simulator sim(test::shippedScenario("qt213_house.json"), faults);
    VirtualHost host(sim);
    for (int reply = 1; reply <= 3; ++reply) {
        const Lines lines = host.ask("MR1;2\r");
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].front(), reply <= 2 ? '?' : 'P') << reply;
        // The characters after the first are unchanged, so only the kind is hidden.
        EXPECT_EQ(lines[0].substr(1, 3), "2;4") << "only the first character is spoiled";
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(checksumOk(lines[i]));
    }
    // Group 2 lines carry no checksum: a spoiled line is always garbled.
    FaultOptions plain;
    plain.corruptRecords = {1};
    plain.corruptLine = FaultOptions::Line::Last;
    Simulator group2(test::shippedScenario("qt204_flat.json"), plain);
    VirtualHost host2(group2);
    // A group-2 record request is two lines: "MR1" alone gets no answer, and the record number on
    // the next line brings the record.
    host2.ask("MR1\r");
    const Lines record = host2.ask("1\r");
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back().front(), '?');
    // The first line of the record is left as "P;", so Last spoils only the final line.
    EXPECT_EQ(record.front().substr(0, 2), "P;");
}

// The house at 9600 baud without think time, so arrival times are whole byte times.
Scenario houseAt9600() {
    auto scenario = test::shippedScenario("qt213_house.json");
    scenario.replyDelayMs = 0;
    scenario.baud = 9600;
    return scenario;
}

TEST(SimFaults, LinePauseSpacesTheLinesOfOneReply) {
    FaultOptions faults;
    faults.linePauseMs = 300;
    Simulator sim(houseAt9600(), faults);
    sim.receive("MNU\r", 0.0);  // "24\r" then "SER0\r"
    // At 9600 baud with ten bits a byte, one byte takes 10000 / 9600 ≈ 1.042 ms.
    const double byteMs = 10000.0 / 9600;
    EXPECT_EQ(sim.read(100, 3 * byteMs), "24\r");
    // 299 ms after "24\r" the 300 ms pause has not ended, so nothing more has arrived.
    EXPECT_EQ(sim.read(100, 3 * byteMs + 299), "");
    // The next byte, "S", arrives one byte time after the pause ends.
    EXPECT_DOUBLE_EQ(sim.nextOutputAtMs(), 3 * byteMs + 300 + byteMs);
    // "SER0\r" is five bytes, so it is complete at 3 + 5 = 8 byte times plus the pause.
    EXPECT_EQ(sim.read(100, 8 * byteMs + 300), "SER0\r");
}

TEST(SimFaults, RepeatRequestsAndDroppedLines) {
    FaultOptions faults;
    // A rate of 1.0 refuses every record and name request with SER2.
    faults.repeatRequestRate = 1.0;
    Simulator asking(test::shippedScenario("qt213_house.json"), faults);
    VirtualHost host(asking);
    EXPECT_EQ(host.ask("MR1;1\r"), Lines{"SER2"});
    EXPECT_EQ(host.ask("MN1;1\r"), Lines{"SER2"});
    EXPECT_EQ(host.ask("MNU\r"), (Lines{"24", "SER0"}));  // counts are never refused

    FaultOptions dropping;
    // A drop rate of 1.0 loses every line, including the SER0 that ends a reply.
    dropping.dropLineRate = 1.0;
    Simulator mute(test::shippedScenario("qt213_house.json"), dropping);
    VirtualHost host2(mute);
    EXPECT_TRUE(host2.ask("MRD\r").empty());
    EXPECT_TRUE(host2.ask("MR1;1\r").empty());
}

TEST(SimFaults, BusyLinesGoFirstAndDelayTheReply) {
    FaultOptions faults;
    faults.busyRate = 1.0;
    // Three busy lines at 500 ms intervals put the reply start at 1500 ms.
    faults.busyLines = 3;
    faults.busyIntervalMs = 500;
    Simulator sim(houseAt9600(), faults);
    sim.receive("MRD\r", 0.0);
    // "%\r" is two bytes; the reply starts after the third interval.
    const double byteMs = 10000.0 / 9600;
    // Each "%\r" is complete two byte times after its interval starts: at 0, 500 and 1000 ms.
    EXPECT_EQ(sim.read(100, 2 * byteMs), "%\r");
    EXPECT_EQ(sim.read(100, 500 + 2 * byteMs), "%\r");
    EXPECT_EQ(sim.read(100, 1000 + 2 * byteMs), "%\r");
    // At 1499 ms the third interval has not ended, so the reply has not begun.
    EXPECT_EQ(sim.read(100, 1499), "");
    EXPECT_DOUBLE_EQ(sim.nextOutputAtMs(), 1500 + byteMs);
    // "SER0\r" takes five byte times from 1500 ms.
    EXPECT_EQ(sim.read(100, 1500 + 5 * byteMs), "SER0\r");
}

TEST(SimFaults, SilentInstrumentHearsButNeverAnswers) {
    FaultOptions faults;
    faults.silent = true;
    Simulator sim(test::shippedScenario("qt213_house.json"), faults);
    VirtualHost host(sim);
    EXPECT_TRUE(host.ask("MRD\r").empty());
    EXPECT_TRUE(host.ask("MWH\r").empty());
    // Commands are recorded even though nothing is sent back.
    EXPECT_EQ(sim.commands(), (Lines{"MRD", "MWH"}));
    // Silence does not count as a disconnect.
    EXPECT_FALSE(sim.disconnected());
}

TEST(SimFaults, DisconnectAfterRecords) {
    FaultOptions faults;
    // The line drops after the second record reply, whether or not it repeats an earlier record.
    faults.disconnectAfterRecords = 2;
    Simulator sim(test::shippedScenario("qt213_house.json"), faults);
    VirtualHost host(sim);
    EXPECT_EQ(host.ask("MR1;1\r").size(), 4u);
    EXPECT_FALSE(sim.disconnected());
    EXPECT_EQ(host.ask("MR1;1\r").size(), 4u);  // a repeated request is another record on the line
    EXPECT_TRUE(sim.disconnected());
    // After the disconnect no request is answered, including the "MRD" that does not ask for a
    // record.
    EXPECT_TRUE(host.ask("MR1;2\r").empty());
    EXPECT_TRUE(host.ask("MRD\r").empty());

    // In group 2, "MRA" gives the first record block and each "+" the next. The third request is
    // the first one after two records and is not answered.
    Simulator group2(test::shippedScenario("qt204_flat.json"), faults);
    VirtualHost host2(group2);
    EXPECT_FALSE(host2.ask("MRA\r").empty());
    EXPECT_FALSE(host2.ask("+\r").empty());
    EXPECT_TRUE(host2.ask("+\r").empty());
}

TEST(SimFaults, AnnouncedCountWithChecksumAndRefusedRecords) {
    FaultOptions faults;
    // 2147483647 is the largest 32-bit signed value. It replaces the real count of 24 in the "MNU"
    // reply.
    faults.announceCount = 2147483647;
    faults.countChecksums = true;
    Simulator sim(test::shippedScenario("qt213_house.json"), faults);
    VirtualHost host(sim);
    EXPECT_EQ(host.ask("MNU\r"), (Lines{"2147483647;!" + crcHex(crc16X25("2147483647")), "SER0"}));
    // The scenario still holds only 24 records, so record 25 is refused with SER3 whatever count
    // was announced.
    EXPECT_EQ(host.ask("MR1;25\r"), Lines{"SER3"});
    const Lines names = host.ask("MNN\r");
    ASSERT_EQ(names.size(), 2u);
    // With countChecksums set, the first line of the names reply also carries a checksum.
    EXPECT_TRUE(checksumOk(names[0])) << names[0];
}

TEST(SimFaults, CutRecordAndRecordsThatStopWhileNamesAreAnswered) {
    FaultOptions cut;
    // Record 2's reply is cut to one line on every request, while record 1 is unaffected.
    cut.cutRecords = {2};
    Simulator broken(test::shippedScenario("qt213_house.json"), cut);
    VirtualHost brokenHost(broken);
    EXPECT_EQ(brokenHost.ask("MR1;1\r").size(), 4u);
    EXPECT_EQ(brokenHost.ask("MR1;2\r").size(), 1u);
    EXPECT_EQ(brokenHost.ask("MR1;2\r").size(), 1u) << "every reply";

    FaultOptions stops;
    // After one record, further record requests get no reply.
    stops.recordsStopAfter = 1;
    Simulator hung(test::shippedScenario("qt213_house.json"), stops);
    VirtualHost host(hung);
    EXPECT_EQ(host.ask("MR1;1\r").size(), 4u);
    EXPECT_TRUE(host.ask("MR1;2\r").empty());
    // Name requests are still answered after records stop.
    EXPECT_EQ(host.ask("MNN\r").size(), 2u);
    EXPECT_EQ(host.ask("MN1;1\r").size(), 1u);
    // Stopped records do not count as a disconnect.
    EXPECT_FALSE(hung.disconnected());
}

TEST(SimFaults, EndlessReplyLastsUntilTheNextCommand) {
    FaultOptions faults;
    faults.endlessReplyTo = "MWH";
    Simulator sim(test::shippedScenario("qt213_house.json"), faults);
    // At 115200 baud and ten bits a byte the line carries 11520 bytes a second, so ten seconds
    // allow at most 115200 bytes.
    sim.setBaudRate(115200);
    sim.receive("MWH\r", 0.0);
    // Reads up to a million bytes, all that has arrived by 10,000 ms.
    const std::string streamed = sim.read(1'000'000, 10'000.0);
    // Ten seconds of the line, less the reply delay: about 115 200 bytes, and never a CR.
    EXPECT_GT(streamed.size(), 100'000u);
    EXPECT_LE(streamed.size(), 115'200u);
    // The endless reply never sends a CR, so it never ends a line.
    EXPECT_EQ(streamed.find('\r'), std::string::npos);
    EXPECT_TRUE(streamed.starts_with("01.")) << streamed.substr(0, 20);
    // A finite next output time shows the stream is still running.
    EXPECT_TRUE(std::isfinite(sim.nextOutputAtMs()));

    // Sending the next command ends the stream.
    sim.receive("MRD\r", 10'000.0);
    VirtualHost host(sim);
    host.advance(10'000.0);
    // Only the new command's reply forms a line, so no line from the stream follows it.
    EXPECT_EQ(host.drainLines(), Lines{"SER0"});
}

}  // namespace
}  // namespace kor::sim
