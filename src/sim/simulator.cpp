/*
 * Simulates the instrument's side of a serial conversation. receive() gathers host bytes into
 * CR-ended lines, handleLine and handleCommand dispatch them, and every answer goes through
 * reply(), which times it into the OutputQueue. Stored data comes from InstrumentMemory, writes go
 * through Uploads (which has its own byte and argument-line modes), and FaultInjector decides when
 * lines are dropped, spoiled, delayed or refused. State kept between calls includes the partial
 * line, the command awaiting an argument, the running "+"/"-" list and the count of records sent,
 * which can end the conversation. The public Simulator methods only forward to the hidden Impl.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "sim/crc16_x25.h"
#include "sim/fault_injector.h"
#include "sim/instrument_memory.h"
#include "sim/output_queue.h"
#include "sim/uploads.h"

namespace kor::sim {
namespace {

// A longer line is no command of ours; it is swallowed up to its CR and answered as unknown.
constexpr std::size_t kMaxCommandLength = 256;
// Bytes of a command left unfinished this long are forgotten, so the CR-less probes of the other
// dialects ("MRD", "P") do not spoil the next real command.
constexpr double kStaleCommandMs = 1000.0;

// Status lines. "SER2" (ask again) comes only from the fault injector.
constexpr const char* kOk = "SER0";
constexpr const char* kUnknownCommand = "SER1";
constexpr const char* kRepeat = "SER2";
constexpr const char* kBadArgument = "SER3";
// Closes the "MRA" list: its characters after the first are three minus signs.
constexpr const char* kEndOfMeasurements = "[---";

// One reply line before framing. reply() appends ";!" and a CRC-16/X-25 to checksummed lines, and
// corrupt marks a line the fault options chose to spoil.
struct OutLine {
    std::string body;
    bool checksummed = false;
    bool corrupt = false;
};

// Wraps texts as lines with neither checksum nor spoil mark, e.g. plain({kOk}) gives one bare
// status line.
std::vector<OutLine> plain(std::initializer_list<std::string> texts) {
    std::vector<OutLine> out;
    for (const auto& t : texts) out.push_back({t, false, false});
    return out;
}

// Strips spaces, LF, tab and NUL from both ends, so "\nMNU " becomes "MNU". A line made only of
// those becomes empty, and handleLine drops it without logging it.
std::string trimmed(const std::string& line) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\0'; };
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && isSpace(line[begin])) ++begin;
    while (end > begin && isSpace(line[end - 1])) --end;
    return line.substr(begin, end - begin);
}

// A decimal index from 1 on; 0 for anything else.
int parseIndex(const std::string& text) {
    // Text longer than six characters gives 0 without parsing. A sign, trailing junk or a value
    // below 1 also gives 0, e.g. "12a", "-1" or "0", and callers answer 0 as out of range.
    if (text.empty() || text.size() > 6) return 0;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return 0;
    return value;
}

}  // namespace

class Simulator::Impl {
public:
    // uploads_ is given scenario_ and faults_.options(), so both must already exist; the
    // declaration order of the fields below ensures it. A disconnect limit of 0 means the
    // instrument is gone before the first command.
    Impl(Scenario scenario, FaultOptions faults)
        : scenario_(std::move(scenario)),
          memory_(scenario_),
          faults_(std::move(faults)),
          output_(scenario_.baud),
          uploads_(scenario_, faults_.options()),
          disconnected_(faults_.options().disconnectAfterRecords == 0) {}

    void receive(std::string_view bytes, double nowMs) {
        if (bytes.empty()) return;
        // A partial line or overflow older than a second is dropped, together with any
        // half-collected upload, so the next command starts clean.
        if ((!lineBuffer_.empty() || lineOverflow_) && nowMs - lastByteAtMs_ > kStaleCommandMs) {
            lineBuffer_.clear();
            lineOverflow_ = false;
            uploads_.abandon();
        }
        // All bytes of one call share nowMs, so this is the time of the latest chunk, not of each
        // byte.
        lastByteAtMs_ = nowMs;
        for (const char c : bytes) {
            // Upload modes come first: while a payload is open, every byte goes to Uploads and
            // never reaches the line buffer.
            if (uploads_.takesBytes()) {
                // The binary payload of a write request: its bytes are data, CR included.
                if (auto answer = uploads_.byte(c)) replyStored(std::move(*answer), nowMs);
                continue;
            }
            // While Uploads waits for argument lines, each CR ends one argument. It is not
            // trimmed, only LF and NUL are removed, and it is logged in commands_ like a command.
            if (c == '\r' && uploads_.takesLines()) {
                // Arguments are taken as they come: an empty or blank name is a name.
                std::string argument = std::exchange(lineBuffer_, std::string());
                std::erase_if(argument, [](char b) { return b == '\n' || b == '\0'; });
                commands_.push_back(argument);
                replyStored(uploads_.argument(argument), nowMs);
                continue;
            }
            if (c == '\r') {
                // An overlong line becomes 257 '?' characters, so handleLine still logs it and
                // sees a length above kMaxCommandLength, which it answers with SER1.
                std::string line = lineOverflow_ ? std::string(kMaxCommandLength + 1, '?') : trimmed(lineBuffer_);
                lineBuffer_.clear();
                lineOverflow_ = false;
                handleLine(line, nowMs);
            } else if (lineBuffer_.size() < kMaxCommandLength) {
                lineBuffer_ += c;
            } else {
                lineOverflow_ = true;
            }
        }
    }

    OutputQueue& output() { return output_; }
    const OutputQueue& output() const { return output_; }
    bool disconnected() const { return disconnected_; }
    const std::vector<std::string>& commands() const { return commands_; }

private:
    enum class Listing { None, Structure, Measurements };

    // Every nonblank line is logged and stops an endless reply, even while silent or disconnected.
    // Only then come, in this order, a pending argument, a list step and an ordinary command.
    void handleLine(const std::string& line, double nowMs) {
        if (line.empty()) return;
        commands_.push_back(line);
        // A reply that never ends lasts until the host says something.
        output_.stopEndless(nowMs);
        currentCommand_ = line;
        if (faults_.options().silent || disconnected_) return;
        if (line.size() > kMaxCommandLength) {
            reply(plain({kUnknownCommand}), nowMs);
            return;
        }
        // After MR1 or MPR, the next line is taken as their argument whatever it says, even "+" or
        // another command name.
        if (!awaitingArgumentFor_.empty()) {
            const std::string command = std::exchange(awaitingArgumentFor_, std::string());
            handleArgument(command, line, nowMs);
            return;
        }
        if (line == "+" || line == "-") {
            handleListStep(line == "+", nowMs);
            return;
        }
        // Any other command ends a running MST or MRA list, so a later "+" is ignored.
        listing_ = Listing::None;
        handleCommand(line, nowMs);
    }

    void handleCommand(const std::string& line, double nowMs) {
        // Uploads sees every command first. A present answer, even an empty list, means the
        // command was handled there, and replyStored sends nothing for an empty list.
        if (auto answer = uploads_.command(line)) {
            replyStored(std::move(*answer), nowMs);
            return;
        }
        // What the host wrote is read back from here on.
        if (uploads_.takeChanged()) memory_.reload();
        // Group 3 carries the index inside the command (MR1;n, MN1;n); the other groups send MR1
        // alone and the index as the next line.
        const bool group3 = scenario_.protocolGroup == 3;
        if (line == "MRD") {
            reply(plain({kOk}), nowMs);
        } else if (line == "MWH") {
            std::vector<OutLine> lines;
            for (const auto& l : memory_.identification()) lines.push_back({l, false, false});
            lines.push_back({kOk, false, false});
            reply(std::move(lines), nowMs);
        } else if (line == "MNU") {
            // A non-negative announceCount replaces the true number, so the host can be told of
            // more or fewer records than exist.
            const long long announced = faults_.options().announceCount;
            replyCount(announced >= 0 ? announced : static_cast<long long>(memory_.records().size()), nowMs);
        } else if (line == "MEX") {
            // The conversation is over; nothing is answered.
        } else if (group3 && line.rfind("MR1;", 0) == 0) {
            sendRecord(parseIndex(line.substr(4)), nowMs);
        } else if (group3 && line == "MNN") {
            replyCount(static_cast<long long>(memory_.names().size()), nowMs);
        } else if (group3 && line.rfind("MN1;", 0) == 0) {
            sendName(parseIndex(line.substr(4)), nowMs);
        } else if (!group3 && (line == "MR1" || line == "MPR")) {
            awaitingArgumentFor_ = line;
        } else if (!group3 && line == "MNS") {
            replyCount(static_cast<long long>(memory_.structureItems().size()), nowMs);
        } else if (!group3 && line == "MST") {
            listing_ = Listing::Structure;
            listIndex_ = 0;
            sendStructureItem(nowMs);
        } else if (!group3 && line == "MRA") {
            listing_ = Listing::Measurements;
            listIndex_ = 0;
            sendMeasurementBlock(nowMs);
        } else {
            reply(plain({kUnknownCommand}), nowMs);
        }
    }

    void handleArgument(const std::string& command, const std::string& argument, double nowMs) {
        if (command == "MR1") {
            sendRecord(parseIndex(argument), nowMs);
            return;
        }
        // "MPR": the print mode only changes how the instrument prints; any digit is accepted.
        const bool digit = argument.size() == 1 && argument[0] >= '0' && argument[0] <= '9';
        reply(plain({digit ? kOk : kBadArgument}), nowMs);
    }

    // "+" asks for the next entry of a running list, "-" ends it. Outside a list both are ignored:
    // the host sends "-" to break off a record download too.
    void handleListStep(bool next, double nowMs) {
        if (!next || listing_ == Listing::None) {
            listing_ = Listing::None;
            return;
        }
        // listIndex_ is the entry last sent; once it passes the end, the send function closes the
        // list itself.
        ++listIndex_;
        if (listing_ == Listing::Structure) {
            sendStructureItem(nowMs);
        } else {
            sendMeasurementBlock(nowMs);
        }
    }

    // Checks run in a fixed order. Past the recordsStopAfter limit nothing at all is answered,
    // then a bad index gets SER3, then a repeat fault gets SER2. Only a full send counts toward
    // the disconnect limit. E.g. with stopAfter 2, the third request gets no reply, not even SER3.
    void sendRecord(int index, double nowMs) {
        const auto& records = memory_.records();
        const int stopAfter = faults_.options().recordsStopAfter;
        if (stopAfter >= 0 && recordsSent_ >= stopAfter) return;
        if (index < 1 || static_cast<std::size_t>(index) > records.size()) {
            reply(plain({kBadArgument}), nowMs);
            return;
        }
        if (faults_.repeatRequest()) {
            reply(plain({kRepeat}), nowMs);
            return;
        }
        const auto& stored = records[static_cast<std::size_t>(index) - 1];
        // Because of the &&, spoilThisReply runs only for records that alwaysCorrupt selects, so
        // only their replies advance the counter.
        const bool corrupt = faults_.alwaysCorrupt(index) && spoilThisReply(index);
        std::vector<OutLine> lines;
        const bool cut = std::find(faults_.options().cutRecords.begin(), faults_.options().cutRecords.end(), index) !=
                         faults_.options().cutRecords.end();
        // A cut record keeps only its first line.
        for (std::size_t i = 0; i < stored.size() && (i == 0 || !cut); ++i) {
            lines.push_back({stored[i].body, stored[i].checksummed, corrupt && spoiledLine(stored, i)});
        }
        reply(std::move(lines), nowMs);
        countRecord();
    }

    // Counts the replies to a spoiled record: only the first `corruptTimes` of them are spoiled.
    bool spoilThisReply(int index) {
        const int times = faults_.options().corruptTimes;
        // A corruptTimes of zero or less spoils every reply. With 2, the first and second replies
        // are spoiled and the third is intact, because the count is compared before it is
        // incremented.
        return times <= 0 || spoiledReplies_[index]++ < times;
    }

    // Chooses which line of a spoiled record is marked. Middle uses size/2, so 4- and 5-line
    // records both spoil index 2; Number counts lines from 1.
    bool spoiledLine(const std::vector<WireLine>& record, std::size_t i) const {
        using Line = FaultOptions::Line;
        switch (faults_.options().corruptLine) {
            case Line::Functions:
                return record[i].functionLine;
            case Line::First:
                return i == 0;
            case Line::Middle:
                return i == record.size() / 2;
            case Line::Last:
                return i + 1 == record.size();
            case Line::Number:
                return static_cast<int>(i) + 1 == faults_.options().corruptLineNumber;
        }
        return false;
    }

    // Unlike sendRecord, it ignores the stop limit, does not count toward disconnection and never
    // spoils its line.
    void sendName(int index, double nowMs) {
        const auto& names = memory_.names();
        if (index < 1 || static_cast<std::size_t>(index) > names.size()) {
            reply(plain({kBadArgument}), nowMs);
            return;
        }
        if (faults_.repeatRequest()) {
            reply(plain({kRepeat}), nowMs);
            return;
        }
        const auto& name = names[static_cast<std::size_t>(index) - 1];
        reply({{name.body, name.checksummed, false}}, nowMs);
    }

    // Sends entry listIndex_ of the MST list; past the end the list closes with SER0, so an empty
    // structure answers MST with SER0 at once.
    void sendStructureItem(double nowMs) {
        const auto& items = memory_.structureItems();
        if (listIndex_ >= items.size()) {
            listing_ = Listing::None;
            reply(plain({kOk}), nowMs);
            return;
        }
        std::vector<OutLine> lines;
        for (const auto& l : items[listIndex_]) lines.push_back({l, false, false});
        reply(std::move(lines), nowMs);
    }

    // Works like the structure list but closes with kEndOfMeasurements, and each block sent counts
    // as a record toward the disconnect limit.
    void sendMeasurementBlock(double nowMs) {
        const auto& blocks = memory_.measurementBlocks();
        if (listIndex_ >= blocks.size()) {
            listing_ = Listing::None;
            reply(plain({kEndOfMeasurements}), nowMs);
            return;
        }
        std::vector<OutLine> lines;
        for (const auto& l : blocks[listIndex_]) lines.push_back({l, false, false});
        reply(std::move(lines), nowMs);
        countRecord();
    }

    void countRecord() {
        ++recordsSent_;
        const int limit = faults_.options().disconnectAfterRecords;
        // Once disconnected, handleLine and replyStored answer nothing more; the constructor
        // already sets this when the limit is 0.
        if (limit >= 0 && recordsSent_ >= limit) disconnected_ = true;
    }

    // A count and "SER0"; with count checksums the count line carries one.
    void replyCount(long long count, double nowMs) {
        reply({{std::to_string(count), faults_.options().countChecksums, false}, {kOk, false, false}}, nowMs);
    }

    // The first line starts replyDelayMs after nowMs, behind any busy lines; each later line waits
    // until the queue's line is free plus linePauseMs. If the current command starts with
    // endlessReplyTo, only the first line's body goes to pushEndless and nothing else is sent.
    void reply(std::vector<OutLine> lines, double nowMs) {
        double start = nowMs + scenario_.replyDelayMs;
        const std::string& endless = faults_.options().endlessReplyTo;
        if (!endless.empty() && currentCommand_.starts_with(endless) && !lines.empty()) {
            output_.pushEndless(lines.front().body, start);
            return;
        }
        // Busy "%" lines are spaced busyIntervalMs apart, which moves the reply's own start back
        // by busyLines times the interval; e.g. 3 lines at 100 ms delay it by 300 ms.
        if (faults_.busy()) {
            for (int i = 0; i < faults_.options().busyLines; ++i) {
                output_.push("%\r", start);
                start += faults_.options().busyIntervalMs;
            }
        }
        const bool garble = faults_.options().corruption == FaultOptions::Corruption::Garble;
        bool first = true;
        for (auto& line : lines) {
            // A dropped line leaves no trace, and the remaining lines still follow one another.
            if (faults_.dropLine()) continue;
            std::string text = std::move(line.body);
            if (line.checksummed) {
                std::uint16_t crc = crc16X25(text);
                // Without garble, a spoiled checksummed line keeps its text but gets a check value
                // that no longer matches; a corruptChecksum fault does the same to any checksummed
                // line.
                if (faults_.corruptChecksum() || (line.corrupt && !garble)) crc ^= 0x0101;
                text += ";!" + crcHex(crc);
            }
            // Under garble, or for a spoiled line with no checksum to spoil, the first character
            // becomes '?'. A garbled checksummed line keeps the CRC of its original text, which
            // then disagrees with what is sent.
            if (line.corrupt && (garble || !line.checksummed) && !text.empty()) text.front() = '?';
            text += '\r';
            // Later lines are timed from lineFreeAtMs, not from nowMs.
            if (!first) start = output_.lineFreeAtMs() + faults_.options().linePauseMs;
            first = false;
            output_.push(text, start);
        }
    }

    // The answer to something the host wrote; nothing while silent or gone.
    void replyStored(std::vector<WireLine> answer, double nowMs) {
        if (answer.empty() || faults_.options().silent || disconnected_) return;
        std::vector<OutLine> lines;
        // Stored answers are never spoiled: their corrupt flag is always false.
        for (auto& l : answer) lines.push_back({std::move(l.body), l.checksummed, false});
        reply(std::move(lines), nowMs);
    }

    Scenario scenario_;
    InstrumentMemory memory_;
    FaultInjector faults_;
    OutputQueue output_;
    Uploads uploads_;
    // The command being typed, at most kMaxCommandLength bytes.
    std::string lineBuffer_;
    bool lineOverflow_ = false;
    double lastByteAtMs_ = 0.0;
    // "MR1" or "MPR" while its argument line is awaited, empty otherwise.
    std::string awaitingArgumentFor_;
    std::string currentCommand_;  // the last command line, whose reply is being built
    Listing listing_ = Listing::None;
    // Index of the list entry last sent; "+" increments it before sending.
    std::size_t listIndex_ = 0;
    // Records and measurement blocks sent in full, compared with both recordsStopAfter and
    // disconnectAfterRecords.
    int recordsSent_ = 0;
    std::map<int, int> spoiledReplies_;  // replies sent so far to each spoiled record
    bool disconnected_ = false;
    // Commands and upload arguments alike, in the order they arrived.
    std::vector<std::string> commands_;
};

Simulator::Simulator(Scenario scenario, FaultOptions faults)
    : impl_(std::make_unique<Impl>(std::move(scenario), std::move(faults))) {}

Simulator::~Simulator() = default;

void Simulator::receive(std::string_view hostBytes, double nowMs) {
    impl_->receive(hostBytes, nowMs);
}

// All output state lives in the queue, so the methods from here on only forward to it.
std::size_t Simulator::available(double nowMs) const {
    return impl_->output().available(nowMs);
}

std::string Simulator::read(std::size_t max, double nowMs) {
    return impl_->output().read(max, nowMs);
}

double Simulator::nextOutputAtMs() const {
    return impl_->output().nextAtMs();
}

int Simulator::baudRate() const {
    return impl_->output().baud();
}

void Simulator::setBaudRate(int baud) {
    impl_->output().setBaud(baud);
}

bool Simulator::disconnected() const {
    return impl_->disconnected();
}

const std::vector<std::string>& Simulator::commands() const {
    return impl_->commands();
}

}  // namespace kor::sim
