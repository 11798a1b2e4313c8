// Output pacing on a virtual clock: 10 bit times per byte, replies start after the think time
// and queue behind what is still on the line.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/output_queue.h"
#include "sim_test_support.h"

namespace kor::sim {
namespace {

Scenario quietScenario(int baud, double replyDelayMs) {
    auto s = test::shippedScenario("qt213_house.json");
    s.baud = baud;
    s.replyDelayMs = replyDelayMs;
    return s;
}

TEST(SimPacing, BytesArriveOneCharacterTimeApart) {
    Simulator sim(quietScenario(9600, 0.0));
    EXPECT_TRUE(std::isinf(sim.nextOutputAtMs()));
    sim.receive("MRD\r", 100.0);
    const double byteMs = 10000.0 / 9600;  // 1.0417 ms
    EXPECT_DOUBLE_EQ(sim.nextOutputAtMs(), 100.0 + byteMs);
    EXPECT_EQ(sim.available(100.0 + byteMs - 0.001), 0u);
    EXPECT_EQ(sim.available(100.0 + byteMs), 1u);
    EXPECT_EQ(sim.available(100.0 + 3.5 * byteMs), 3u);
    EXPECT_EQ(sim.read(2, 100.0 + 3.5 * byteMs), "SE");
    EXPECT_EQ(sim.available(100.0 + 3.5 * byteMs), 1u);
    EXPECT_DOUBLE_EQ(sim.nextOutputAtMs(), 100.0 + 3 * byteMs);
    EXPECT_EQ(sim.read(100, 100.0 + 5 * byteMs), "R0\r");
    EXPECT_TRUE(std::isinf(sim.nextOutputAtMs()));
}

TEST(SimPacing, ThinkTimeAndQueueing) {
    Simulator sim(quietScenario(4800, 20.0));
    const double byteMs = 10000.0 / 4800;
    sim.receive("MRD\r", 0.0);  // 5 bytes from 20 ms
    sim.receive("MNU\r", 1.0);  // "24\rSER0\r", 8 bytes, behind the first reply
    EXPECT_DOUBLE_EQ(sim.nextOutputAtMs(), 20.0 + byteMs);
    const double end = 20.0 + 13 * byteMs + 1e-9;
    EXPECT_EQ(sim.available(end - 0.01), 12u);
    EXPECT_EQ(sim.read(100, end), "SER0\r24\rSER0\r");
    // A later command starts on an idle line at its own time plus the think time.
    sim.receive("MRD\r", 1000.0);
    EXPECT_DOUBLE_EQ(sim.nextOutputAtMs(), 1020.0 + byteMs);
}

TEST(SimPacing, IdentificationAtEveryRateTakesItsByteCount) {
    for (const int baud : {4800, 9600, 19200, 38400, 57600, 115200, 256000}) {
        Simulator sim(quietScenario(baud, 0.0));
        test::VirtualHost host(sim);
        sim.receive("MWH\r", 0.0);
        const std::string reply = host.drain();
        EXPECT_NEAR(host.now(), reply.size() * 10000.0 / baud, 1e-6) << baud;
    }
}

TEST(SimPacing, BaudRateChangeAppliesToLaterBytes) {
    Simulator sim(quietScenario(115200, 0.0));
    sim.setBaudRate(9600);
    EXPECT_EQ(sim.baudRate(), 9600);
    sim.receive("MRD\r", 0.0);
    EXPECT_DOUBLE_EQ(sim.nextOutputAtMs(), 10000.0 / 9600);

    OutputQueue queue(0);  // a nonsense rate falls back to 9600
    EXPECT_EQ(queue.baud(), 9600);
}

}  // namespace
}  // namespace kor::sim
