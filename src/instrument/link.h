#pragma once
// The primitive exchanges every instrument conversation is built of: connect, reply lines,
// acknowledged binary commands, fixed-length blocks, long text blocks and the end of a
// conversation. A conversation is ConnectInstrument, exchanges, EndTransfer.
//
// Each primitive polls the receive queue, pumps the progress window on every turn and ends
// its wait at the next turn after Cancel. Failures are shown here with their catalogue text
// and error code (never after Cancel), so a caller only abandons its operation.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/instrument_identity.h"
#include "core/prompter.h"
#include "instrument/clock.h"
#include "instrument/port.h"
#include "instrument/progress.h"

namespace kor::instrument {

// The command dialect an instrument speaks.
enum class Dialect : char {
    A = 'A',  // CR-terminated text commands and reply lines
    E = 'E',  // text mnemonics without CR, binary replies with a 3-character echo
    C = 'C',  // single-character commands, single bytes and fixed-length blocks
};

enum class LinkResult {
    Ok,
    PortUnavailable,  // the port could not be opened
    TimedOut,         // nothing, or not enough, arrived in time
    ProtocolError,    // an answer came but not the expected one (wrong echo, no "SER")
    BadData,          // an answer that cannot be used (length beyond the reply buffer, short value)
    Cancelled,        // the user pressed Cancel; no message is shown
};

constexpr bool ok(LinkResult result) { return result == LinkResult::Ok; }

// The fixed-length reply buffer of a transfer: longer announced blocks are refused.
inline constexpr std::size_t kReplyBufferSize = 1000;
// The longest reply line taken: the longest real one, a graph record of some 800 fields, stays
// under 10 000 characters. A longer line fails as BadData.
inline constexpr std::size_t kMaxReplyLine = 64 * 1024;
// The longest text block (graph data of a machine tester, a few thousand short lines) taken by
// ReadUntilEof; a longer block fails as a block without its end marker.
inline constexpr std::size_t kMaxTextBlock = 256 * 1024;

class Link {
public:
    Link(Port& port, Clock& clock, Progress& progress, core::Prompter& prompter);

    // The port and baud rate (CurrentBaudRate) for the next open; ignored while the port is open.
    void setPortSettings(std::string device, int baudRate);
    const std::string& device() const { return device_; }
    int currentBaudRate() const { return baudRate_; }
    // Started with "debug": a reply line that times out shows what had arrived.
    void setDebug(bool debug) { debug_ = debug; }

    // The identity record of the connected instrument; ModelName decides how reply lines are timed.
    core::TInstrumentData& instrument() { return instrument_; }
    const core::TInstrumentData& instrument() const { return instrument_; }

    LinkResult EnsurePortOpen();
    // Opens the port if closed without telling the user when that fails (the port search probes many).
    bool openQuietly();
    // Why the last open failed (after openQuietly() returned false).
    PortOpenFailure lastOpenFailure() const { return port_.lastOpenFailure(); }
    LinkResult ConnectInstrument(Dialect dialect);
    // One CR-terminated line (CR not stored); limit in units of 0.864 s (callers pass 1.5, 5 or 10).
    // TimedOut when the line has not ended within the limit (the QT 207 / 208 limit runs from
    // the last character); BadData when it grows beyond kMaxReplyLine.
    LinkResult ReadReplyLine(std::string& line, double timeoutUnits);
    LinkResult ReadChars(std::size_t count, std::string& text);
    // A command answered by a short binary acknowledgement; value is the number it carries.
    LinkResult SendAckCommand(std::string_view command, std::string_view expectedEcho, int& value);
    // length bytes into replyBuffer().
    LinkResult ReadBlock(std::size_t length, bool showProgress);
    const std::string& replyBuffer() const { return replyBuffer_; }
    // A text block up to and including the end marker "\n\r#EOF;", without its count line.
    LinkResult ReadUntilEof(std::string& text);
    void EndTransfer(Dialect dialect);

    // Raw access for the conversations built on top.
    bool writeText(std::string_view text);
    bool writeByte(unsigned char byte);
    std::size_t bytesWaiting();
    std::string readAll();
    void purge(bool receive, bool transmit);
    bool isOpen() const { return port_.isOpen(); }
    void closePort();
    // A fixed pause that keeps the progress window alive.
    void delay(Duration duration);

    Clock& clock() { return clock_; }
    Progress& progress() { return progress_; }
    core::Prompter& prompter() { return prompter_; }

private:
    Duration elapsedSince(Duration start) const { return clock_.now() - start; }
    void idle();
    std::size_t waiting();
    std::string take(std::size_t count);
    // Takes count bytes, waiting up to one port read time-out for the missing ones.
    std::string takeWithin(std::size_t count);
    LinkResult awaitWakeUpAnswer(Dialect dialect, Duration attemptStart);
    LinkResult awaitAck(std::string_view command, std::string_view expectedEcho, int& value);
    void showFailure(std::string_view key, std::string_view code = {});

    Port& port_;
    Clock& clock_;
    Progress& progress_;
    core::Prompter& prompter_;
    std::string device_;
    int baudRate_ = 9600;
    bool debug_ = false;
    core::TInstrumentData instrument_;
    // Taken from the port; the first consumed_ bytes have been consumed. Consuming moves the
    // offset and the buffer is compacted now and then, so a reader that takes one byte at a time
    // while the port keeps delivering does not shift the whole buffer for every byte.
    std::string received_;
    std::size_t consumed_ = 0;
    std::string_view pending() const { return std::string_view(received_).substr(consumed_); }
    void consume(std::size_t count);
    void clearReceived() {
        received_.clear();
        consumed_ = 0;
    }
    std::string replyBuffer_;
};

}  // namespace kor::instrument
