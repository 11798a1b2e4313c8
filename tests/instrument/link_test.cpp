/*
 * Exercises each Link primitive against a ScriptedPort on a VirtualClock, so waits cost no real
 * time and elapsed seconds can be checked exactly. Groups cover the connect handshake per dialect,
 * reply lines and their time limits, runs of busy "%" lines, fixed-count reads, acknowledged
 * commands, blocks, text blocks up to #EOF, Cancel in every wait and the closing goodbye. The
 * expected limits are multiples of a 0.864 s unit: 1.5 units is 1.296 s, three acknowledge tries
 * 2.592 s, a connect attempt 8.64 s. StreamingPort stands in for an instrument that never stops
 * sending, to prove every read still ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "common/param_name.h"
#include "instrument/link_timing.h"
#include "instrument/reply_requests.h"
#include "link_fixture.h"

namespace kor::instrument::testing {
namespace {

using namespace std::chrono_literals;
using std::string_literals::operator""s;

// ---- ConnectInstrument ----

struct WakeUpCase {
    // Dialect the connect speaks.
    Dialect dialect;
    // Bytes the link must write to wake the instrument.
    std::string wakeUp;
    // Reply the port sends 40 ms after the wake-up.
    std::string answer;
};

class ConnectAnswers : public LinkTest, public ::testing::WithParamInterface<WakeUpCase> {};

TEST_P(ConnectAnswers, InstrumentAnswerOpensTheConversation) {
    const WakeUpCase& c = GetParam();
    port.on(c.wakeUp, {{40ms, c.answer}});
    EXPECT_EQ(link.ConnectInstrument(c.dialect), LinkResult::Ok);
    EXPECT_EQ(port.writes, std::vector<std::string>{c.wakeUp});
    EXPECT_EQ(port.openedDevice, "/dev/ttyS0");
    EXPECT_EQ(port.openedBaud, 9600);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(prompter.infos.empty());
    // The connect text is shown once and hidden again when the connect returns, leaving the gauge
    // visible.
    EXPECT_EQ(progress.texts, std::vector<std::string>{"ConnectInstr_35"});
    EXPECT_FALSE(progress.shown);
    EXPECT_TRUE(progress.gaugeVisible);
}

// Dialect A accepts SER with or without a digit before the CR; the E answer ends in binary bytes,
// so it needs the s suffix to keep its embedded NUL, which a plain char pointer would end at.
INSTANTIATE_TEST_SUITE_P(Dialects, ConnectAnswers,
                         ::testing::Values(WakeUpCase{Dialect::A, "MRD\r", "SER\r"},
                                           WakeUpCase{Dialect::A, "MRD\r", "SER0\r"},
                                           WakeUpCase{Dialect::E, "MRD", "SER\x00\x01"s},
                                           WakeUpCase{Dialect::C, "P", "E"}),
                         [](const ::testing::TestParamInfo<WakeUpCase>& param) {
                             const WakeUpCase& c = param.param;
                             // Builds the case name from the dialect's character value and the
                             // answer.
                             return kor::testing::ParamName(std::string(1, static_cast<char>(c.dialect)) + " " + c.answer);
                         });

TEST_F(LinkTest, ConnectWaitsForABusyInstrumentBeyondOneCommandWait) {
    port.on("MRD\r", {{500ms, "%\r"}, {1200ms, "%\r"}, {1900ms, "%\r"}, {2600ms, "SER\r"}});
    EXPECT_EQ(link.ConnectInstrument(Dialect::A), LinkResult::Ok);
    // Only one wake-up went out, so each busy line restarted the wait instead of letting it lapse
    // into a new wake-up.
    EXPECT_EQ(port.writes.size(), 1U);  // the busy lines kept the first wait going
    EXPECT_TRUE(prompter.infos.empty());
}

TEST_F(LinkTest, ConnectToAForeverBusyInstrumentEndsWithTheWholeAttempt) {
    // Busy lines every 0.4 s until 23.7 s, far longer than the 8.64 s attempt, so only the
    // attempt's own limit can end the connect.
    for (int i = 0; i < 60; ++i) port.unsolicited(std::chrono::milliseconds(100 + 400 * i), "%\r");
    const double seconds = timed([&] { EXPECT_EQ(link.ConnectInstrument(Dialect::A), LinkResult::TimedOut); });
    // 0.2 s settle + 8.64 s attempt (+ one line read at most) + 1 s closing pause.
    EXPECT_GT(seconds, 0.2 + 8.64 + 1.0);
    // The upper bound leaves room for one 1.296 s line read begun just before the attempt ran out.
    EXPECT_LT(seconds, 0.2 + 8.64 + 1.296 + 1.0 + 0.01);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgConnectError_35")});
    EXPECT_FALSE(port.isOpen());
}

TEST_F(LinkTest, ConnectToASilentPortWakesRepeatedlyThenFails) {
    const double seconds = timed([&] { EXPECT_EQ(link.ConnectInstrument(Dialect::E), LinkResult::TimedOut); });
    // The 0.9 s tolerance absorbs where the last wake-up's wait falls relative to the end of the
    // attempt.
    EXPECT_NEAR(seconds, 0.2 + 8.64 + 1.0, 0.9);
    // 8.64 s divided by 0.864 s gives ten waits, so at least nine wake-ups were written.
    EXPECT_GE(port.writes.size(), 9U);  // one wake-up per 0.864 s wait
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgConnectError_35")});
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(progress.shown);
}

TEST_F(LinkTest, ConnectToAWrongAnswerIsAProtocolError) {
    // always answers every P with X, so a retry would hear the same wrong reply; the connect fails
    // as a protocol error.
    port.always("P", {{10ms, "X"}});
    EXPECT_EQ(link.ConnectInstrument(Dialect::C), LinkResult::ProtocolError);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgConnectError_35")});
}

TEST_F(LinkTest, ConnectPurgesStaleBytesFirst) {
    // Stale bytes already waiting before the connect starts, 300 ms ahead of the real answer.
    port.unsolicited(0ms, "SER\r");  // left over from an earlier conversation
    port.on("MRD\r", {{300ms, "SER\r"}});
    EXPECT_EQ(link.ConnectInstrument(Dialect::A), LinkResult::Ok);
    // At least one purge shows the port was cleared before listening for the answer.
    EXPECT_GE(port.purges, 1);
}

TEST_F(LinkTest, ConnectOnAnUnavailablePortSaysSo) {
    // Opening the port fails, so nothing can be written and the user is told the port is
    // unavailable.
    port.failOpen = true;
    EXPECT_EQ(link.ConnectInstrument(Dialect::A), LinkResult::PortUnavailable);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgNotAvailPort_35")});
    EXPECT_TRUE(port.writes.empty());
}

// ---- ReadReplyLine ----

TEST_F(LinkTest, ReplyLineEndsAtCrAndLeavesTheRestWaiting) {
    openPort();
    // Both lines arrive in one chunk: the first read stops at the first CR and drops it, the
    // second still finds the rest buffered.
    port.unsolicited(10ms, "01.50\r02.QT\r");
    std::string line;
    EXPECT_EQ(link.ReadReplyLine(line, 1.5), LinkResult::Ok);
    EXPECT_EQ(line, "01.50");
    EXPECT_EQ(link.ReadReplyLine(line, 1.5), LinkResult::Ok);
    EXPECT_EQ(line, "02.QT");
}

// ---- Answers of a busy instrument ----

TEST_F(LinkTest, AnswerAfterManyBusyLinesIsWaitedFor) {
    openPort();
    for (int i = 0; i < 150; ++i) port.unsolicited(std::chrono::milliseconds(10 * i), "%\r");
    port.unsolicited(1500ms, "24\r");
    std::string line;
    EXPECT_EQ(ReadAnswerLine(link, line, 5), LinkResult::Ok);
    EXPECT_EQ(line, "24");
}

TEST_F(LinkTest, InstrumentBusyForMoreThanAMinuteCountsAsSilent) {
    openPort();
    // Busy lines every 0.1 s for 90 s: the read stops after just over a minute and reports a
    // timeout with no message.
    for (int i = 0; i < 900; ++i) port.unsolicited(std::chrono::milliseconds(100 * i), "%\r");
    std::string line;
    const double seconds = timed([&] { EXPECT_EQ(ReadAnswerLine(link, line, 5), LinkResult::TimedOut); });
    EXPECT_GT(seconds, 60.0);
    EXPECT_LT(seconds, 60.2);
    EXPECT_TRUE(prompter.infos.empty());
}

TEST_F(LinkTest, CancelEndsTheWaitForABusyInstrument) {
    openPort();
    for (int i = 0; i < 900; ++i) port.unsolicited(std::chrono::milliseconds(100 * i), "%\r");
    // Cancel is pressed at the first pump at or after 5 s, which must end the read within 0.1 s.
    progress.cancelAt = std::chrono::seconds(5);
    std::string line;
    const double seconds = timed([&] { EXPECT_EQ(ReadAnswerLine(link, line, 5), LinkResult::Cancelled); });
    EXPECT_LT(seconds, 5.1);
}

class ReplyLineLimit : public LinkTest, public ::testing::WithParamInterface<double> {};

TEST_P(ReplyLineLimit, UnendedLineFailsAfterItsUnits) {
    openPort();
    // SER never gets its CR, so the line runs to its limit: 1.5 units is 1.296 s, 5 is 4.32 s, 10
    // is 8.64 s.
    port.unsolicited(100ms, "SER");
    std::string line;
    const double seconds = timed([&] { EXPECT_EQ(link.ReadReplyLine(line, GetParam()), LinkResult::TimedOut); });
    EXPECT_NEAR(seconds, GetParam() * 0.864, 0.002);
    // The partial line is left in the output even though the read failed.
    EXPECT_EQ(line, "SER");
    EXPECT_TRUE(prompter.infos.empty());  // only "debug" shows anything
}

INSTANTIATE_TEST_SUITE_P(Units, ReplyLineLimit, ::testing::Values(1.5, 5.0, 10.0),
                         [](const ::testing::TestParamInfo<double>& param) {
                             return kor::testing::ParamName(::testing::PrintToString(param.param));
                         });

TEST_F(LinkTest, DebugShowsWhatArrivedOfATimedOutLine) {
    link.setDebug(true);
    openPort();
    // The byte 0xB5 is shown in the debug message as the UTF-8 pair C2 B5.
    port.unsolicited(0ms, "F;12;\xB5");  // micro sign in Windows-1252
    std::string line;
    EXPECT_EQ(link.ReadReplyLine(line, 1.5), LinkResult::TimedOut);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{"Prejeti string: F;12;\xC2\xB5"});
}

TEST_F(LinkTest, SlowLineModelsRestartTheLimitAfterEveryCharacter) {
    openPort();
    // One character a second until a CR at 6 s; each gap is under the 1.296 s limit, but the whole
    // line takes longer.
    for (int i = 0; i < 5; ++i) port.unsolicited(std::chrono::milliseconds(1000 * (i + 1)), "x");
    port.unsolicited(6000ms, "\r");
    std::string line;
    // QT 207 restarts the limit after each character, so the whole six-second line is read.
    link.instrument().ModelName = "QT 207";
    EXPECT_EQ(link.ReadReplyLine(line, 1.5), LinkResult::Ok);
    EXPECT_EQ(line, "xxxxx");
}

TEST_F(LinkTest, OtherModelsKeepTheLimitFromTheStart) {
    openPort();
    for (int i = 0; i < 5; ++i) port.unsolicited(std::chrono::milliseconds(1000 * (i + 1)), "x");
    port.unsolicited(6000ms, "\r");
    std::string line;
    // QT 213 counts 1.296 s from the start, so only the character at 1 s is in when the read times
    // out.
    link.instrument().ModelName = "QT 213";
    EXPECT_EQ(link.ReadReplyLine(line, 1.5), LinkResult::TimedOut);
    EXPECT_EQ(line, "x");
}

TEST_F(LinkTest, GraphRecordLineMovesTheGraphGauge) {
    openPort();
    std::string record = "F;12;5;";
    // F;12;5; plus 802 fields of 1; gives 805 fields, which the formula makes exactly 100 %.
    for (int i = 0; i < 802; ++i) record += "1;";  // 805 fields: (805 * 100 - 3700) / 768 = 100 %
    port.unsolicited(0ms, record + "\r");
    // QT 208 moves the graph gauge while reading a graph record.
    link.instrument().ModelName = "QT 208";
    std::string line;
    EXPECT_EQ(link.ReadReplyLine(line, 1.5), LinkResult::Ok);
    ASSERT_FALSE(progress.graphGauges.empty());
    EXPECT_EQ(progress.graphGauges.front(), 0);
    EXPECT_EQ(progress.graphGauges.back(), 100);
    // The gauge may repeat a value but never goes back.
    EXPECT_TRUE(std::is_sorted(progress.graphGauges.begin(), progress.graphGauges.end()));
    EXPECT_FALSE(progress.graphVisible);  // hidden again at the end of the line
}

// An instrument that never stops sending: bytes are always waiting, and taking them lets the
// line's time pass (115200 baud). It falls silent only after `budget` bytes, so that a reader
// that never gives up still ends.
class StreamingPort final : public Port {
public:
    StreamingPort(VirtualClock& clock, std::string pattern, std::size_t budget)
        : clock_(clock), pattern_(std::move(pattern)), budget_(budget) {}
    bool open(const std::string&, int) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(std::string_view) override { return open_; }
    // At most 64 bytes a call, until the budget is spent; after that nothing more is waiting.
    std::size_t bytesWaiting() override { return std::min<std::size_t>(64, budget_ - sent_); }
    std::string read(std::size_t count) override {
        std::string out;
        // The count is clipped to what is waiting, and the pattern repeats endlessly, indexed by
        // the running total sent_.
        for (count = std::min(count, bytesWaiting()); out.size() < count; ++sent_) out += pattern_[sent_ % pattern_.size()];
        // Charges 10,000,000 / 115,200 Duration ticks per byte, the same 11,520 bytes a second
        // that kStreamBudget counts in; 64 bytes cost 5,555 ticks after integer division.
        clock_.sleepFor(Duration(static_cast<Duration::rep>(out.size() * 10'000'000 / 115'200)));
        return out;
    }
    void purge(bool, bool) override {}

    // Public so a test can see how many bytes the reader took.
    std::size_t sent_ = 0;

private:
    VirtualClock& clock_;
    std::string pattern_;
    std::size_t budget_;
    bool open_ = false;
};

// Two minutes of line time: far beyond every limit of a reply line.
constexpr std::size_t kStreamBudget = 120 * 11'520;

class StreamingLine : public LinkTest {
protected:
    // A link to an instrument streaming pattern, as model.
    Link& streamingLink(std::string pattern, std::string_view model) {
        // The streaming link shares the fixture's clock, progress and prompter, so the elapsed
        // time and messages are checked the same way.
        streaming_ = std::make_unique<StreamingPort>(clock, std::move(pattern), kStreamBudget);
        streamingLink_ = std::make_unique<Link>(*streaming_, clock, progress, prompter);
        // The model is set before any read, since the line limits depend on it.
        streamingLink_->instrument().ModelName = model;
        EXPECT_TRUE(ok(streamingLink_->EnsurePortOpen()));
        return *streamingLink_;
    }
    std::unique_ptr<StreamingPort> streaming_;
    std::unique_ptr<Link> streamingLink_;
};

TEST_F(StreamingLine, LineThatNeverEndsTimesOutWhileBytesKeepComing) {
    Link& streaming = streamingLink("P2;4;1;1;0;0;0;0;0;0;", "QT 213");
    std::string line;
    const double seconds = timed([&] { EXPECT_EQ(streaming.ReadReplyLine(line, 5), LinkResult::TimedOut); });
    // 5 units is 4.32 s, even though bytes keep arriving the whole time.
    EXPECT_NEAR(seconds, 5 * 0.864, 0.01);
    // At 11,520 bytes a second, 4.32 s is about 49,766 bytes, so the line stays under this bound.
    EXPECT_LE(line.size(), 50'000U);
}

TEST_F(StreamingLine, SlowLineModelsStopALineLongerThanAnyRecord) {
    // A graph record that never ends: the limit restarts with every character, the length does not.
    Link& streaming = streamingLink("F;12;5;0.5;", "QT 207");
    std::string line;
    // The limit never lapses for QT 207 here, so only the length cap stops the line, as bad data.
    EXPECT_EQ(streaming.ReadReplyLine(line, 1.5), LinkResult::BadData);
    EXPECT_EQ(line.size(), kMaxReplyLine);
    // Fewer than kMaxReplyLine + 1000 bytes taken shows the read stopped soon after the cap rather
    // than draining the stream.
    EXPECT_LT(streaming_->sent_, kMaxReplyLine + 1000);
    EXPECT_FALSE(progress.graphVisible) << "the graph gauge ends with the line";
}

TEST_F(StreamingLine, TextBlockWithoutItsEndMarkerStops) {
    Link& streaming = streamingLink("0;1.20G;\n\r", "QT 214");
    std::string text;
    // Lines without #EOF keep coming, so the block fails once it is one character past
    // kMaxTextBlock.
    EXPECT_EQ(streaming.ReadUntilEof(text), LinkResult::BadData);
    EXPECT_EQ(text.size(), kMaxTextBlock + 1);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgCommunFail_35", "   Error #4")});
}

// ---- ReadChars ----

TEST_F(LinkTest, ReadCharsTakesExactlyTheCount) {
    openPort();
    // Five characters are asked for: ABC at 0.1 s, DEFG at 2 s, still inside the 2.16 s limit.
    port.unsolicited(100ms, "ABC").unsolicited(2000ms, "DEFG");
    std::string text;
    EXPECT_EQ(link.ReadChars(5, text), LinkResult::Ok);
    EXPECT_EQ(text, "ABCDE");
    // F and G stay buffered for the next read.
    EXPECT_EQ(link.bytesWaiting(), 2U);
}

TEST_F(LinkTest, ReadCharsGivesUpAfterItsLimit) {
    openPort();
    port.unsolicited(100ms, "ABC");
    std::string text;
    const double seconds = timed([&] { EXPECT_EQ(link.ReadChars(5, text), LinkResult::TimedOut); });
    // Only three of five characters arrive, so the read ends at 2.16 s, 2.5 units.
    EXPECT_NEAR(seconds, 2.16, 0.002);
}

// ---- SendAckCommand ----

struct AckCase {
    // Command written to the port.
    std::string command;
    // Reply prefix that must echo the command.
    std::string echo;
    // Whole reply the port sends 20 ms after the command.
    std::string reply;
    // Number the call must extract from the reply.
    int value;
};

class AckShapes : public LinkTest, public ::testing::WithParamInterface<AckCase> {};

TEST_P(AckShapes, ValueComesFromTheBytesOfItsCommand) {
    const AckCase& c = GetParam();
    openPort();
    port.on(c.command, {{20ms, c.reply}});
    int value = -1;
    EXPECT_EQ(link.SendAckCommand(c.command, c.echo, value), LinkResult::Ok);
    EXPECT_EQ(value, c.value);
    EXPECT_TRUE(prompter.infos.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AckShapes,
    ::testing::Values(AckCase{"MNU", "SNU", "SNU\x00\x01\x02"s, 258}, AckCase{"MRE", "SRE", "SRE\x2A", 42},
                      AckCase{"MRG", "SRG", "SRG\xC8", 200}, AckCase{"MEX", "SEX", "SEX\x01\x00"s, 256},
                      AckCase{"P", "E", "E", 0}, AckCase{"R\xFF", "\x02", "\x02\x00\x07"s, 7},
                      AckCase{"MWH", "SWH", "SWH\x00\x20\x99"s, 32}),
    [](const ::testing::TestParamInfo<AckCase>& param) {
        return kor::testing::ParamName(param.param.command + " " + std::to_string(param.param.value));
    });

TEST_F(LinkTest, AckAsksAgainAfterAWrongEcho) {
    openPort();
    // The first reply has a wrong echo and the second a right one, so the value comes from the
    // second.
    port.on("MNU", {{20ms, "XYZ\x00\x00\x01"s}}).on("MNU", {{20ms, "SNU\x00\x00\x03"s}});
    int value = 0;
    EXPECT_EQ(link.SendAckCommand("MNU", "SNU", value), LinkResult::Ok);
    EXPECT_EQ(value, 3);
    // Two writes: the wrong echo made the link send the command once more.
    EXPECT_EQ(port.writes.size(), 2U);
}

TEST_F(LinkTest, AckThatNeverMatchesFailsWithError2C) {
    openPort();
    port.always("MRE", {{20ms, "SRX\x01"}});
    int value = 0;
    const double seconds = timed([&] { EXPECT_EQ(link.SendAckCommand("MRE", "SRE", value), LinkResult::ProtocolError); });
    // Below four waits of 0.864 s, so the tries stopped after the third wait at the latest.
    EXPECT_LT(seconds, 2.592 + 0.864 + 0.01);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgCommunFail_35", "   Error #2C")});
}

TEST_F(LinkTest, AckFromASilentInstrumentTimesOut) {
    openPort();
    int value = 0;
    const double seconds = timed([&] { EXPECT_EQ(link.SendAckCommand("MWH", "SWH", value), LinkResult::TimedOut); });
    // Three waits of 0.864 s make 2.592 s, one per command written.
    EXPECT_GT(seconds, 2.592);
    EXPECT_LT(seconds, 2.592 + 0.864 + 0.01);
    EXPECT_EQ(port.writes.size(), 3U);  // one command per 0.864 s wait
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgCommunFail_35", "   Error #2C")});
}

TEST_F(LinkTest, AckOnAClosedPortFailsAtOnce) {
    int value = 0;
    EXPECT_EQ(link.SendAckCommand("P", "E", value), LinkResult::PortUnavailable);
    // No time passed: the closed port fails before any wait, though the same error #2C is still
    // shown.
    EXPECT_EQ(clock.now(), Duration(0));
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgCommunFail_35", "   Error #2C")});
}

// ---- ReadBlock ----

struct BlockCase {
    // Bytes in the block.
    std::size_t length;
    // Baud rate set on the port before opening.
    int baud;
    // Seconds the block may take before it times out.
    double allowedSeconds;
};

class BlockLimits : public LinkTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockLimits, BlockMayTakeTheLongerOfAckTimeAndFourTimesWireTime) {
    const BlockCase& c = GetParam();
    link.setPortSettings("/dev/ttyS0", c.baud);
    openPort();
    // The block arrives 5 ms before its limit.
    const auto arrives = std::chrono::milliseconds(static_cast<int>(c.allowedSeconds * 1000) - 5);
    port.unsolicited(arrives, std::string(c.length, 'b'));
    EXPECT_EQ(link.ReadBlock(c.length, true), LinkResult::Ok);
    EXPECT_EQ(link.replyBuffer(), std::string(c.length, 'b'));
    // A complete block leaves the gauge at 100.
    EXPECT_EQ(progress.gauges.back(), 100);
}

TEST_P(BlockLimits, BlockLateByMoreThanItsLimitFailsWithError3) {
    const BlockCase& c = GetParam();
    link.setPortSettings("/dev/ttyS0", c.baud);
    openPort();
    // Half the block is there at once and the rest never comes.
    port.unsolicited(0ms, std::string(c.length / 2, 'b'));
    const double seconds = timed([&] { EXPECT_EQ(link.ReadBlock(c.length, true), LinkResult::TimedOut); });
    EXPECT_NEAR(seconds, c.allowedSeconds, 0.002);
    // The gauge stays at the share that arrived: 500 of 1000 bytes is 50.
    EXPECT_EQ(progress.gauges.back(), static_cast<int>(c.length / 2 * 100 / c.length));
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgCommunFail_35", "   Error #3")});
}

INSTANTIATE_TEST_SUITE_P(LengthsAndRates, BlockLimits,
                         ::testing::Values(BlockCase{1000, 4800, 7.2}, BlockCase{10, 4800, 2.592},
                                           BlockCase{10, 115200, 2.592}, BlockCase{1000, 9600, 3.6}),
                         [](const ::testing::TestParamInfo<BlockCase>& param) {
                             // Names the case by length and baud.
                             return std::to_string(param.param.length) + "bytes_" + std::to_string(param.param.baud) + "baud";
                         });

TEST_F(LinkTest, BlockLongerThanTheReplyBufferIsRefused) {
    openPort();
    EXPECT_EQ(link.ReadBlock(kReplyBufferSize + 1, false), LinkResult::BadData);
    // The length is refused before any wait, so the clock has not moved.
    EXPECT_EQ(clock.now(), Duration(0));
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgCommunFail_35", "   Error #3")});
}

// ---- ReadUntilEof ----

TEST_F(LinkTest, TextBlockAfterItsCountLineMovesTheGraphGaugeInFivePercentSteps) {
    openPort();
    std::string body;
    for (int i = 1; i <= 20; ++i) body += "12.5;" + std::to_string(i) + "\n\r";
    body += "#EOF;";
    // The count line announces 20 lines; the text body follows 40 ms later.
    port.unsolicited(10ms, "#20;\n\r").unsolicited(50ms, body);
    std::string text;
    EXPECT_EQ(link.ReadUntilEof(text), LinkResult::Ok);
    // The count line is not part of the returned text, which ends with the #EOF marker.
    EXPECT_EQ(text, body);
    std::vector<int> steps;
    // Expected gauge values run 10, 15, ... 100, nineteen steps.
    for (int p = 10; p <= 100; p += 5) steps.push_back(p);
    EXPECT_EQ(progress.graphGauges, steps);
}

TEST_F(LinkTest, TextBlockStaysAliveWhileCharactersTrickle) {
    openPort();
    const std::string body = "a\n\rb\n\r#EOF;";
    for (std::size_t i = 0; i < body.size(); ++i) {
        // One character every 1.2 s, each gap under the 1.296 s silence limit.
        port.unsolicited(std::chrono::milliseconds(1200 * static_cast<int>(i + 1)), body.substr(i, 1));
    }
    std::string text;
    EXPECT_EQ(link.ReadUntilEof(text), LinkResult::Ok);
    EXPECT_EQ(text, body);
}

TEST_F(LinkTest, TextBlockSilentFor1296msFailsWithError4) {
    openPort();
    port.unsolicited(500ms, "a\n\rb");
    std::string text;
    const double seconds = timed([&] { EXPECT_EQ(link.ReadUntilEof(text), LinkResult::TimedOut); });
    // The last bytes arrive at 0.5 s, and 1.296 s of silence later the block fails.
    EXPECT_NEAR(seconds, 0.5 + 1.296, 0.002);
    EXPECT_EQ(prompter.infos, std::vector<std::string>{Failure("msgCommunFail_35", "   Error #4")});
}

// ---- Cancel in every wait ----

struct CancelCase {
    // Case name used in the test name.
    const char* name;
    // Primitive under test, called on the fixture's silent link.
    std::function<LinkResult(Link&)> call;
};

class CancelDuringWait : public LinkTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelDuringWait, EndsTheWaitWithoutAMessage) {
    openPort();
    // Nothing ever arrives, so only the Cancel pressed at 0.5 s can end each wait.
    progress.cancelAt = 500ms;
    LinkResult result = LinkResult::Ok;
    const double seconds = timed([&] { result = GetParam().call(link); });
    EXPECT_EQ(result, LinkResult::Cancelled);
    EXPECT_TRUE(prompter.infos.empty());
    // ConnectInstrument still makes its closing pause of one second.
    EXPECT_LT(seconds, 0.5 + 1.0 + 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, CancelDuringWait,
    ::testing::Values(
        CancelCase{"ConnectA", [](Link& l) { return l.ConnectInstrument(Dialect::A); }},
        CancelCase{"ConnectE", [](Link& l) { return l.ConnectInstrument(Dialect::E); }},
        CancelCase{"ConnectC", [](Link& l) { return l.ConnectInstrument(Dialect::C); }},
        CancelCase{"ReplyLine",
                   [](Link& l) {
                       std::string s;
                       return l.ReadReplyLine(s, 10);
                   }},
        CancelCase{"ReadChars",
                   [](Link& l) {
                       std::string s;
                       return l.ReadChars(4, s);
                   }},
        CancelCase{"Ack",
                   [](Link& l) {
                       int v = 0;
                       return l.SendAckCommand("MNU", "SNU", v);
                   }},
        CancelCase{"Block", [](Link& l) { return l.ReadBlock(100, true); }},
        CancelCase{"TextBlock",
                   [](Link& l) {
                       std::string s;
                       return l.ReadUntilEof(s);
                   }}),
    [](const ::testing::TestParamInfo<CancelCase>& param) { return std::string(param.param.name); });

TEST_F(LinkTest, CancelledConnectClearsTheFlagAndClosesThePort) {
    // Cancel at 2 s, partway through the connect attempt.
    progress.cancelAt = std::chrono::seconds(2);
    EXPECT_EQ(link.ConnectInstrument(Dialect::A), LinkResult::Cancelled);
    // The connect clears the cancel flag again after stopping, so the next call is not cancelled
    // at once.
    EXPECT_FALSE(progress.cancelled());
    EXPECT_FALSE(port.isOpen());
}

// ---- EndTransfer ----

TEST_F(LinkTest, EndTransferSaysGoodbyeInTheDialectAndClosesEverything) {
    const std::pair<Dialect, std::vector<std::string>> cases[] = {
        {Dialect::A, {"MEX\r"}}, {Dialect::E, {"MEX"}}, {Dialect::C, {}}};
    for (const auto& [dialect, writes] : cases) {
        port.writes.clear();
        // Each dialect starts from an open port, shown progress and a pressed Cancel, so the
        // checks below prove EndTransfer resets all three.
        openPort();
        progress.show("DLoadResults_35");
        progress.cancel();
        link.EndTransfer(dialect);
        EXPECT_EQ(port.writes, writes);
        EXPECT_FALSE(port.isOpen());
        EXPECT_FALSE(progress.shown);
        EXPECT_FALSE(progress.cancelled());
    }
}

}  // namespace
}  // namespace kor::instrument::testing
