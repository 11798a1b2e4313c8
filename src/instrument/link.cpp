/*
 * Wraps a serial port in polling exchanges with an instrument. Every read goes through waiting(),
 * which moves whatever the port holds into received_, and through take() and consume(), which
 * advance the consumed_ offset. The higher primitives loop on waiting() with idle() between turns
 * and measure their limits with the injected Clock. A failed primitive shows its catalogue message
 * through showFailure and hides the progress window, except after Cancel. A conversation starts
 * with ConnectInstrument, which opens the port, and ends with EndTransfer, which closes it and
 * clears the cancel flag.
 */
#include "instrument/link.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "instrument/link_timing.h"
#include "text/catalogue.h"
#include "text/text_with.h"
#include "text/encoding.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

constexpr char kCR = '\r';
// ReadUntilEof stops once its text ends with these bytes, and the marker stays in the returned
// text.
constexpr std::string_view kEndMarker = "\n\r#EOF;";
// Start of a reply line that carries graph data of a QT 207 / QT 208.
constexpr std::string_view kGraphRecordStart = "F;12;5;";

// The wake-up that ConnectInstrument sends again on every turn; only dialect A ends it with a CR.
std::string_view WakeUpCommand(Dialect dialect) {
    switch (dialect) {
        case Dialect::A:
            return "MRD\r";
        case Dialect::E:
            return "MRD";
        case Dialect::C:
            return "P";
    }
    return {};
}

// A reply line starting with '%' makes awaitWakeUpAnswer restart its per-wait timer instead of
// judging the line.
bool IsBusyLine(std::string_view line) { return !line.empty() && line.front() == '%'; }

// How an acknowledgement is read: wait for waitFor bytes, read `reads` bytes, compare the echo
// (its first echoLength bytes) and take the value from the bytes named.
enum class AckValue { None, Byte3, Bytes34, Bytes45, Bytes12 };
struct AckShape {
    std::string_view command;
    std::size_t waitFor;
    std::size_t reads;
    std::size_t echoLength;
    AckValue value;
};

// Looked up by exact command text, so a command with a CR or an argument falls to kOtherAck. For
// example, "MEX" waits for 3 bytes, then tries to read 5 through takeWithin, and its value is byte
// 3 * 256 + byte 4.
constexpr AckShape kAckShapes[] = {
    {"MNU", 6, 6, 3, AckValue::Bytes45},
    {"MRE", 4, 4, 3, AckValue::Byte3},
    {"MRG", 4, 4, 3, AckValue::Byte3},
    {"MEX", 3, 5, 3, AckValue::Bytes34},
    {"P", 1, 1, 1, AckValue::None},
    {"R\xFF", 3, 3, 1, AckValue::Bytes12},
};
// Every other command ("MWH", "MHW", ...).
constexpr AckShape kOtherAck = {"", 6, 5, 3, AckValue::Bytes34};

// Searches the table in order; any command not listed, including the empty one, gets kOtherAck.
const AckShape& ShapeOf(std::string_view command) {
    for (const AckShape& shape : kAckShapes) {
        if (shape.command == command) return shape;
    }
    return kOtherAck;
}

// Reads the byte as 0..255, so values above 0x7F do not turn negative in the sums below.
int Byte(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

// The value an acknowledgement carries, or nullopt when its bytes are missing.
std::optional<int> AckValueOf(AckValue form, std::string_view bytes) {
    // Each form first checks that the reply reaches its highest byte index. The values are
    // big-endian: bytes 0x01 and 0x2C at 3 and 4 give 1 * 256 + 44 = 300.
    auto need = [&](std::size_t count) { return bytes.size() >= count; };
    switch (form) {
        case AckValue::None:
            return 0;
        case AckValue::Byte3:
            if (!need(4)) return std::nullopt;
            return Byte(bytes, 3);
        case AckValue::Bytes34:
            if (!need(5)) return std::nullopt;
            return Byte(bytes, 3) * 256 + Byte(bytes, 4);
        case AckValue::Bytes45:
            if (!need(6)) return std::nullopt;
            return Byte(bytes, 4) * 256 + Byte(bytes, 5);
        case AckValue::Bytes12:
            if (!need(3)) return std::nullopt;
            return Byte(bytes, 1) * 256 + Byte(bytes, 2);
    }
    return std::nullopt;
}

// Rounds to the nearest whole percent and clamps to 0..100, so the negative start of the graph
// formula shows as 0.
int RoundedPercent(double percent) {
    return std::clamp(static_cast<int>(std::lround(percent)), 0, 100);
}

}  // namespace

// Keeps references only, so the port, clock, progress window and prompter must outlive the Link.
Link::Link(Port& port, Clock& clock, Progress& progress, core::Prompter& prompter)
    : port_(port), clock_(clock), progress_(progress), prompter_(prompter) {}

void Link::setPortSettings(std::string device, int baudRate) {
    if (port_.isOpen()) return;  // a running conversation keeps its line settings
    device_ = std::move(device);
    baudRate_ = baudRate;
}

// One polling turn, used between polls by every wait loop. It pumps the window, then sleeps on the
// clock when the port is closed or waitForData returns false.
void Link::idle() {
    progress_.pump();
    // A real port wakes up as soon as bytes arrive; the others let the clock run.
    if (!port_.isOpen() || !port_.waitForData(kPollInterval)) clock_.sleepFor(kPollInterval);
}

// Sleeps in slices no longer than kPollInterval and pumps the window between them; a zero or
// negative duration returns at once.
void Link::delay(Duration duration) {
    const Duration end = clock_.now() + duration;
    for (Duration now = clock_.now(); now < end; now = clock_.now()) {
        progress_.pump();
        clock_.sleepFor(std::min(kPollInterval, end - now));
    }
}

// Moves everything the port has into received_ and returns the unconsumed count. With the port
// closed it only reports what is already buffered.
std::size_t Link::waiting() {
    if (port_.isOpen()) {
        if (const std::size_t count = port_.bytesWaiting(); count > 0) received_ += port_.read(count);
    }
    return pending().size();
}

// Never consumes past the pending bytes. Everything consumed empties the buffer; otherwise the
// prefix is erased once it is at least 4096 bytes and at least half the buffer. For example, 5000
// consumed of 9000 is erased, but 5000 of 12000 is kept.
void Link::consume(std::size_t count) {
    consumed_ += std::min(count, pending().size());
    if (consumed_ == received_.size()) {
        clearReceived();
    } else if (consumed_ >= 4096 && 2 * consumed_ >= received_.size()) {
        received_.erase(0, consumed_);
        consumed_ = 0;
    }
}

// Refreshes from the port, then returns up to count bytes without waiting; fewer when fewer have
// arrived.
std::string Link::take(std::size_t count) {
    waiting();
    std::string out(pending().substr(0, count));
    consume(out.size());
    return out;
}

// Polls until count bytes are pending, kPortCallTimeout has passed or Cancel is pressed, then
// takes what is there, which can be short.
std::string Link::takeWithin(std::size_t count) {
    const Duration start = clock_.now();
    while (waiting() < count && elapsedSince(start) <= kPortCallTimeout && !progress_.cancelled()) idle();
    return take(count);
}

// Writes nothing and returns false while the port is closed.
bool Link::writeText(std::string_view text) { return port_.isOpen() && port_.write(text); }

bool Link::writeByte(unsigned char byte) {
    const char c = static_cast<char>(byte);
    return writeText(std::string_view(&c, 1));
}

std::size_t Link::bytesWaiting() { return waiting(); }

std::string Link::readAll() { return take(waiting()); }

// Dropping the local buffer as well keeps bytes already read from the port out of the next reply.
void Link::purge(bool receive, bool transmit) {
    if (receive) clearReceived();
    if (port_.isOpen()) port_.purge(receive, transmit);
}

void Link::closePort() {
    clearReceived();
    port_.close();
}

// The code is appended right after the catalogue text, e.g. the message followed by "   Error #3".
void Link::showFailure(std::string_view key, std::string_view code) {
    std::string message = text::Text(key);
    message += code;
    prompter_.info(message);
}

// Opens quietly first and tells the user only on failure. When the port reported denied access,
// the message names the device, group and user; otherwise it gives the generic "not available"
// text.
LinkResult Link::EnsurePortOpen() {
    if (openQuietly()) return LinkResult::Ok;
    if (const PortOpenFailure failure = port_.lastOpenFailure(); failure.permissionDenied) {
        // The port is there: telling the user how to get the right helps where "not available" does not.
        prompter_.info(text::TextWith("msgPortPermission_35", {device_, failure.group, failure.user}));
    } else {
        showFailure("msgNotAvailPort_35");
    }
    return LinkResult::PortUnavailable;
}

// Received bytes are cleared before opening, and a failed open is closed again so the next try
// starts from a closed port.
bool Link::openQuietly() {
    if (port_.isOpen()) return true;
    clearReceived();
    if (port_.open(device_, baudRate_)) return true;
    port_.close();
    return false;
}

// Opens the port, shows a busy window, pauses 200 ms and drops anything already queued. It then
// sends wake-ups and waits for answers until kConnectAttempt has passed. In every case it then
// pauses a second and purges both directions, so leftover wake-up answers do not reach the first
// exchange.
LinkResult Link::ConnectInstrument(Dialect dialect) {
    if (const LinkResult opened = EnsurePortOpen(); !ok(opened)) return opened;
    progress_.gauge(0);
    progress_.setGaugeVisible(false);
    progress_.setCancelVisible(true);
    progress_.show("ConnectInstr_35");
    progress_.setBusy(true);
    progress_.pump();
    delay(200ms);

    const Duration start = clock_.now();
    if (waiting() > 0) purge(true, false);
    LinkResult result = LinkResult::TimedOut;
    bool answered = false;
    // Each turn sends a fresh wake-up; awaitWakeUpAnswer returns early on silence so the next turn
    // can resend.
    while (elapsedSince(start) <= kConnectAttempt) {
        writeText(WakeUpCommand(dialect));
        if (progress_.cancelled()) {
            // The user gave up: no further wake-up.
            progress_.hide();
            result = LinkResult::Cancelled;
            break;
        }
        const LinkResult answer = awaitWakeUpAnswer(dialect, start);
        if (answer == LinkResult::Ok || answer == LinkResult::Cancelled) {
            // The instrument is awake, or the user gave up during the wait.
            result = answer;
            break;
        }
        // No answer, or not the wake-up answer: wake it again until the whole attempt is over.
        answered = answered || answer == LinkResult::ProtocolError;
    }
    // An attempt that ran out after at least one wrong answer is reported as ProtocolError rather
    // than TimedOut.
    if (result == LinkResult::TimedOut && answered) result = LinkResult::ProtocolError;

    progress_.pump();
    delay(1000ms);
    purge(true, true);
    progress_.setBusy(false);
    progress_.hide();
    progress_.setGaugeVisible(true);
    // Any failure, Cancel included, closes the port and clears the cancel flag; only the other
    // failures are shown.
    if (!ok(result)) {
        closePort();
        if (result != LinkResult::Cancelled) showFailure("msgConnectError_35");
        progress_.clearCancel();
    }
    return result;
}

// Waits up to kCommandWait for one answer, and never past attemptStart plus kConnectAttempt. In
// dialect A, a busy line restarts the wait and a line starting "SER" succeeds; other lines mark
// ProtocolError, but reading goes on. Dialect C judges the first byte ('E' succeeds). Dialect E
// waits for more than four bytes and checks the first three for "SER".
LinkResult Link::awaitWakeUpAnswer(Dialect dialect, Duration attemptStart) {
    Duration waitStart = clock_.now();
    LinkResult result = LinkResult::TimedOut;
    while (elapsedSince(waitStart) <= kCommandWait) {
        // A busy instrument restarts the wait but never stretches the whole attempt.
        if (elapsedSince(attemptStart) > kConnectAttempt) return result;
        if (progress_.cancelled()) return LinkResult::Cancelled;
        switch (dialect) {
            case Dialect::A: {
                std::string line;
                // A line that does not arrive within 1.5 units returns the current result, so
                // ConnectInstrument sends the wake-up again.
                const LinkResult read = ReadReplyLine(line, 1.5);
                if (read == LinkResult::Cancelled) return read;
                if (!ok(read)) return result;  // no line at all: send the wake-up again
                if (IsBusyLine(line)) {
                    waitStart = clock_.now();
                } else if (line.size() > 2 && line.compare(0, 3, "SER") == 0) {
                    return LinkResult::Ok;
                } else {
                    result = LinkResult::ProtocolError;
                }
                break;
            }
            case Dialect::C:
                if (waiting() >= 1) return readAll().front() == 'E' ? LinkResult::Ok : LinkResult::ProtocolError;
                idle();
                break;
            case Dialect::E:
                if (waiting() > 4) {
                    return readAll().compare(0, 3, "SER") == 0 ? LinkResult::Ok : LinkResult::ProtocolError;
                }
                idle();
                break;
        }
    }
    return result;
}

// Appends whatever has arrived on each turn instead of reading byte by byte. The limit is
// timeoutUnits times kReplyUnit in Duration ticks, truncated; 1.5 units is one and a half
// kReplyUnit.
LinkResult Link::ReadReplyLine(std::string& line, double timeoutUnits) {
    line.clear();
    const auto limit = Duration(static_cast<Duration::rep>(timeoutUnits * static_cast<double>(kReplyUnit.count())));
    // These two send long graph records line by line: their limit runs from the last character.
    const bool slowLines = instrument_.ModelName == "QT 207" || instrument_.ModelName == "QT 208";
    bool graphShown = false;
    int fields = 0;
    Duration start = clock_.now();
    LinkResult result = LinkResult::TimedOut;
    for (;;) {
        if (progress_.cancelled()) return LinkResult::Cancelled;
        // Looked at on every turn, also while bytes keep coming: an instrument that streams
        // without ever ending its line must not hold the wait open.
        if (elapsedSince(start) > limit) break;
        if (waiting() == 0) {
            idle();
            continue;
        }
        // Whatever has arrived is taken at once, up to the CR or one byte past the longest line.
        const std::string_view arrived = pending();
        const std::size_t cr = arrived.find(kCR);
        // Takes up to the CR, but never more than one byte beyond kMaxReplyLine in total, so an
        // overlong line is caught without the string growing further.
        const std::size_t length =
            std::min(cr == std::string_view::npos ? arrived.size() : cr, kMaxReplyLine + 1 - line.size());
        const std::size_t firstNew = line.size();
        line.append(arrived.substr(0, length));
        // The line counts as ended only when the CR fell within the allowed length; the CR is then
        // consumed but not stored.
        const bool ended = length == cr;
        consume(ended ? length + 1 : length);
        if (line.size() > kMaxReplyLine) {
            // Longer than any record: a stream, not a reply (and the slow-line limit never ends it).
            // What is kept of it stays within the longest line.
            line.resize(kMaxReplyLine);
            result = LinkResult::BadData;
            break;
        }
        // Each new ';' counts one field. Once the line starts with kGraphRecordStart, the gauge
        // shows 0 first and then (fields * 100 - 3700) / 768 percent. For example, 800 fields give
        // (80000 - 3700) / 768 ≈ 99.3, shown as 99.
        if (slowLines) {
            start = clock_.now();
            for (std::size_t i = firstNew; i < line.size(); ++i) {
                if (line[i] != ';') continue;
                ++fields;
                if (i + 1 >= kGraphRecordStart.size() && line.starts_with(kGraphRecordStart)) {
                    progress_.graphGauge(graphShown ? RoundedPercent((fields * 100.0 - 3700.0) / 768.0) : 0);
                    graphShown = true;
                }
            }
        }
        if (ended) {
            // Every ended line resets the graph gauge, whether or not it was shown.
            progress_.graphGauge(std::nullopt);
            return LinkResult::Ok;
        }
        progress_.pump();
    }
    // After a timeout or an overlong line, the gauge is reset only if it was shown. In debug mode
    // the partial line is shown, converted from Windows-1252.
    if (graphShown) progress_.graphGauge(std::nullopt);
    if (debug_) prompter_.info("Prejeti string: " + text::cp1252ToUtf8(line));
    return result;
}

// Collects exactly count bytes from whatever is pending on each turn and shows no failure itself.
// kReadCharsLimit runs from the start of the call and is checked only when nothing is pending.
LinkResult Link::ReadChars(std::size_t count, std::string& text) {
    text.clear();
    const Duration start = clock_.now();
    while (text.size() < count) {
        if (progress_.cancelled()) return LinkResult::Cancelled;
        if (waiting() > 0) {
            text += take(count - text.size());
            continue;
        }
        if (elapsedSince(start) > kReadCharsLimit) return LinkResult::TimedOut;
        idle();
    }
    return LinkResult::Ok;
}

// Purges both directions before the first send and the receive side before each resend. It then
// sends the command and awaits the acknowledgement, repeating until kAckAttempt has passed. value
// stays 0 unless an acknowledgement was read, and failures other than Cancel show Error #2C.
LinkResult Link::SendAckCommand(std::string_view command, std::string_view expectedEcho, int& value) {
    value = 0;
    LinkResult result = LinkResult::TimedOut;
    if (!port_.isOpen()) {
        result = LinkResult::PortUnavailable;
    } else {
        const Duration start = clock_.now();
        purge(true, true);
        bool first = true;
        while (elapsedSince(start) <= kAckAttempt) {
            // Leftovers of a wrong answer would spoil the next one.
            if (!first) purge(true, false);
            first = false;
            writeText(command);
            progress_.pump();
            if (progress_.cancelled()) {
                progress_.hide();
                result = LinkResult::Cancelled;
                break;
            }
            result = awaitAck(command, expectedEcho, value);
            // Acknowledged, or the user gave up: either way no further try.
            if (result == LinkResult::Ok || result == LinkResult::Cancelled) break;
            // Silence, a wrong echo or a short answer: ask again until the whole attempt is over.
        }
    }
    // The busy state is cleared on every outcome.
    progress_.setBusy(false);
    if (!ok(result)) {
        if (result != LinkResult::Cancelled) showFailure("msgCommunFail_35", "   Error #2C");
        progress_.hide();
    }
    return result;
}

// Compares at most shape.echoLength leading bytes, fewer when expectedEcho is shorter, so an empty
// echo accepts any reply. A mismatch gives ProtocolError, and a reply too short for its value
// gives BadData.
LinkResult Link::awaitAck(std::string_view command, std::string_view expectedEcho, int& value) {
    const AckShape& shape = ShapeOf(command);
    const Duration start = clock_.now();
    while (elapsedSince(start) <= kCommandWait) {
        if (progress_.cancelled()) return LinkResult::Cancelled;
        if (waiting() >= shape.waitFor) {
            const std::string reply = takeWithin(shape.reads);
            const std::size_t echoLength = std::min(shape.echoLength, expectedEcho.size());
            if (reply.size() < echoLength || reply.compare(0, echoLength, expectedEcho.substr(0, echoLength)) != 0) {
                return LinkResult::ProtocolError;
            }
            const std::optional<int> carried = AckValueOf(shape.value, reply);
            if (!carried) return LinkResult::BadData;
            value = *carried;
            return LinkResult::Ok;
        }
        idle();
    }
    return LinkResult::TimedOut;
}

// Refuses lengths above kReplyBufferSize outright. Otherwise the limit is the longer of
// kAckAttempt and 8.64 * 4 * length / baudRate seconds; 1000 bytes at 9600 baud give 3.6 s. A baud
// rate of zero leaves only kAckAttempt.
LinkResult Link::ReadBlock(std::size_t length, bool showProgress) {
    replyBuffer_.clear();
    LinkResult result = LinkResult::TimedOut;
    if (length > kReplyBufferSize) {
        // An announced length beyond the reply buffer is a broken record, not a long wait.
        result = LinkResult::BadData;
    } else {
        const Duration start = clock_.now();
        const double wireSeconds =
            baudRate_ > 0 ? 8.64 * 4.0 * static_cast<double>(length) / static_cast<double>(baudRate_) : 0.0;
        const Duration limit = std::max(kAckAttempt, Duration(static_cast<Duration::rep>(wireSeconds * 1e6)));
        for (;;) {
            if (progress_.cancelled()) {
                progress_.hide();
                result = LinkResult::Cancelled;
                break;
            }
            if (waiting() >= length) {
                replyBuffer_ = take(length);
                result = LinkResult::Ok;
                break;
            }
            if (elapsedSince(start) > limit) break;
            idle();
        }
    }
    // The gauge shows the share received: 100 on success, otherwise the pending bytes against
    // length, e.g. 250 of 1000 gives 25.
    if (showProgress && length > 0) {
        const std::size_t received = ok(result) ? length : std::min(waiting(), length);
        progress_.gauge(static_cast<int>(received * 100 / length));
    }
    if (!ok(result)) {
        if (result != LinkResult::Cancelled) showFailure("msgCommunFail_35", "   Error #3");
        progress_.hide();
    }
    return result;
}

// Reads one byte at a time until the text ends with kEndMarker. kTextSilence runs from the last
// byte received, so a long block may take any time while bytes keep coming.
LinkResult Link::ReadUntilEof(std::string& text) {
    text.clear();
    LinkResult result = LinkResult::TimedOut;
    Duration lastReceived = clock_.now();
    int announcedLines = 0;
    int lines = 0;
    for (;;) {
        if (progress_.cancelled()) {
            result = LinkResult::Cancelled;
            break;
        }
        if (waiting() == 0) {
            if (elapsedSince(lastReceived) > kTextSilence) break;
            idle();
            continue;
        }
        const char c = take(1).front();
        lastReceived = clock_.now();
        // This branch runs on a CR while the text starts with '#' and its next-to-last character
        // is ';'. The digits between '#' and the first ';' become the announced count, the text so
        // far is dropped and the line counter restarts. Digits that do not fully parse keep the
        // previous count.
        if (c == kCR && text.starts_with('#') && text.size() >= 2 && text[text.size() - 2] == ';') {
            // The count line "#" count ";": announces how many lines follow.
            const std::size_t semicolon = text.find(';');
            int count = 0;
            const char* first = text.data() + 1;
            const char* last = text.data() + semicolon;
            const auto [end, error] = std::from_chars(first, last, count);
            if (error == std::errc() && end == last && first != last) announcedLines = count;
            text.clear();
            lines = 0;
            continue;
        }
        if (c == kCR) {
            ++lines;
            // Progress is lines against the announced count, e.g. 50 of 200 gives 25 percent.
            // Nothing is shown before the second line or without an announcement.
            if (lines >= 2 && announcedLines > 0) progress_.graphGauge(RoundedPercent(100.0 / announcedLines * lines));
            progress_.pump();
        }
        text.push_back(c);
        if (text.size() > kMaxTextBlock) {
            // No graph is this long: an instrument that never sends the end marker.
            result = LinkResult::BadData;
            break;
        }
        if (text.ends_with(kEndMarker)) {
            result = LinkResult::Ok;
            break;
        }
        progress_.pump();
    }
    if (!ok(result)) {
        if (result != LinkResult::Cancelled) showFailure("msgCommunFail_35", "   Error #4");
        progress_.hide();
    }
    return result;
}

// Dialects A and E get "MEX" (with a CR only for A) to end the transfer, and dialect C gets
// nothing. The port is closed and the cancel flag cleared for every dialect, ready for the next
// ConnectInstrument.
void Link::EndTransfer(Dialect dialect) {
    switch (dialect) {
        case Dialect::A:
            writeText("MEX\r");
            break;
        case Dialect::E:
            writeText("MEX");
            break;
        case Dialect::C:
            break;
    }
    progress_.hide();
    closePort();
    progress_.clearCancel();
    progress_.pump();
}

}  // namespace kor::instrument
