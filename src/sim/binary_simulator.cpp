/*
 * Simulates a binary instrument that speaks dialect E or dialect C. Host bytes go to
 * Impl::receive, which buffers them in pending_, splits off complete commands and answers each
 * through send. send queues the reply in an OutputQueue that the public available and read calls
 * drain against the caller's clock. Replies are built by the free encoders in this file. A single
 * cursor, next_, walks the scenario's records and is reset by "MNU" or by "R" with argument 0.
 * FaultOptions decide whether a reply is withheld or spoiled, and recordsSent_ counts toward
 * disconnection.
 */
#include "sim/binary_simulator.h"

#include <algorithm>
#include <utility>

#include "sim/output_queue.h"
#include "sim/windows1252.h"

namespace kor::sim {
namespace {

// Bytes of a command left unfinished this long are forgotten (the probes of other dialects).
constexpr double kStaleCommandMs = 1000.0;
// The one-byte length of a dialect "E" record.
constexpr std::size_t kMaxRecordE = 255;
// A dialect C record is this many bytes. When the records run out, a block of this size filled
// with 0xFF is sent instead.
constexpr std::size_t kRecordSizeC = 21;
// Total size of the block answered to "t".
constexpr std::size_t kDataBlockC = 362;
// Each of the four text fields in the "t" block gets this many bytes: at most 39 characters plus a
// zero terminator.
constexpr std::size_t kDataFieldC = 40;
// A unit byte no instrument uses: what a corrupted record carries.
constexpr char kBrokenUnit = static_cast<char>(200);

// Keeps only the low eight bits, so 0x1234 becomes 0x34.
char byte(int value) {
    return static_cast<char>(value & 0xFF);
}

// Writes two bytes, high byte first, and keeps only the low 16 bits, so 300 becomes 0x01 0x2C.
std::string high16(int value) {
    return {byte(value >> 8), byte(value)};
}

// Packs the last two decimal digits into two nibbles, so 24 becomes 0x24 and 124 also becomes
// 0x24.
char bcd(int value) {
    return byte(((value / 10) % 10) << 4 | (value % 10));
}

// A three-byte value: unit code, "greater than" flag and integer digits, then four BCD digits.
std::string encodeValueC(const BinaryValueC& v) {
    // Empty text or "-" carries unit 0 and two 0xFF digit bytes.
    if (v.text.empty() || v.text == "-") return {'\x00', '\xFF', '\xFF'};
    const char unit = byte(v.unit << 3);
    if (v.text == "*****") return {unit, '\xAA', '\xAA'};
    if (v.text == "____") return {unit, '\xBB', '\xBB'};
    std::string digits;
    // -1 means no decimal separator has been seen yet.
    int integers = -1;
    bool greater = false;
    for (const char c : v.text) {
        if (c == '>') {
            greater = true;
        } else if (c == '.' || c == ',') {
            // Marks how many digits come before the separator. If there are several separators,
            // the last one counts.
            integers = static_cast<int>(digits.size());
        } else if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    // Without a separator, every digit belongs to the integer part.
    if (integers < 0) integers = static_cast<int>(digits.size());
    // Four digits: leading zeros of the integer part go first, the decimals are cut or padded.
    while (digits.size() > 4 && digits.front() == '0' && integers > 0) {
        digits.erase(0, 1);
        --integers;
    }
    // "3.14159" is cut to "3141", and "7" is padded to "7000".
    digits.resize(4, '0');
    // Bit 7 is the ">" flag, the unit sits from bit 3 upward, and the low three bits hold the
    // integer count clamped to 0..7. Example: "12.5" with unit 2 gives 0x10 | 2 = 0x12.
    const char head = byte((greater ? 0x80 : 0) | (v.unit << 3) | std::clamp(integers, 0, 7));
    // The four digits become two bytes, with the first digit of each pair in the high nibble.
    return {head, byte((digits[0] - '0') << 4 | (digits[1] - '0')), byte((digits[2] - '0') << 4 | (digits[3] - '0'))};
}

}  // namespace

// Layout: three 16-bit levels (bytes 0-5), the function byte at offset 6, then for each entry its
// kind, id, unit, Windows-1252 value and a zero byte. The first entry's unit therefore sits at
// offset 9.
std::string encodeRecordE(const BinaryRecordE& record) {
    std::string out = high16(record.levels[0]) + high16(record.levels[1]) + high16(record.levels[2]);
    out += byte(record.function);
    for (const BinaryEntry& e : record.entries) {
        out += e.kind;
        out += byte(e.id);
        out += byte(e.unit);
        out += utf8ToWindows1252(e.value);
        out += '\0';
    }
    // Graph data follows the record: announced by a zero byte, "G" and four characters.
    if (!record.graph.empty()) {
        // With no entries there is no terminating zero yet, so one is added before the graph
        // marker.
        if (record.entries.empty()) out += '\0';
        out += "G0001";
    }
    return out;
}

// The 21 bytes are laid out as: byte 0 zero, byte 1 the low byte of the number, bytes 2-3 the
// location high byte first, byte 4 the function, bytes 5-8 zero, bytes 9-11 the date in BCD, and
// bytes 12-20 three 3-byte values.
std::string encodeRecordC(const BinaryRecordC& record, int number) {
    std::string out(kRecordSizeC, '\0');
    out[1] = byte(number);
    out[2] = byte(record.location >> 8);
    out[3] = byte(record.location);
    out[4] = byte(record.function);
    // The date defaults to 01.01.24 unless it is exactly eight characters read as "DD?MM?YY". For
    // example, "12.03.24" becomes 0x12 0x03 0x24.
    int day = 1, month = 1, year = 24;
    if (record.date.size() == 8) {
        day = std::atoi(record.date.substr(0, 2).c_str());
        month = std::atoi(record.date.substr(3, 2).c_str());
        year = std::atoi(record.date.substr(6, 2).c_str());
    }
    out[9] = bcd(day);
    out[10] = bcd(month);
    out[11] = bcd(year);
    // Value i overwrites bytes 12+3i to 14+3i, so the first value's digit bytes are at 13 and 14.
    for (std::size_t i = 0; i < 3; ++i) out.replace(12 + 3 * i, 3, encodeValueC(record.values[i]));
    return out;
}

// The block is the protocol code byte, a zero byte, then seven fields, each converted to
// Windows-1252 and ended by CR.
std::string identificationBlockE(const BinaryScenario& s) {
    std::string block{byte(s.protocolCode), '\0'};
    for (const std::string* field : {&s.instrumentName, &s.modelName, &s.firmwareVersion, &s.serialNumber,
                                     &s.firmwareData, &s.userData, &s.item06}) {
        block += utf8ToWindows1252(*field) + '\r';
    }
    return block;
}

// The four fields start at offsets 2, 42, 82 and 122. The first two bytes and everything after
// each field's terminator stay 0xFF.
std::string instrumentDataBlockC(const BinaryScenario& s) {
    // Unused bytes of the instrument's memory read 255.
    std::string block(kDataBlockC, '\xFF');
    const std::string* fields[] = {&s.firmwareData, &s.instrumentName, &s.firmwareVersion, &s.serialNumber};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        std::string text = utf8ToWindows1252(*fields[i]).substr(0, kDataFieldC - 1);
        text += '\0';
        // Overwrites only text.size() bytes, so the block keeps its fixed length.
        block.replace(2 + i * kDataFieldC, text.size(), text);
    }
    return block;
}

class BinarySimulator::Impl {
public:
    // A limit of 0 means the simulator is disconnected before any record is sent.
    Impl(BinaryScenario scenario, FaultOptions faults)
        : scenario_(std::move(scenario)),
          faults_(std::move(faults)),
          output_(scenario_.baud),
          disconnected_(faults_.disconnectAfterRecords == 0) {}

    void receive(std::string_view bytes, double nowMs) {
        // A gap of more than a second drops a half-received command. For example, "MR" at 0 ms
        // followed by "D" at 1500 ms leaves only "D".
        if (!pending_.empty() && nowMs - lastByteAtMs_ > kStaleCommandMs) pending_.clear();
        lastByteAtMs_ = nowMs;
        pending_ += bytes;
        if (scenario_.dialect == 'E') {
            // Any dialect other than 'E' is parsed as dialect C.
            takeCommandsE(nowMs);
        } else {
            takeCommandsC(nowMs);
        }
    }

    OutputQueue& output() { return output_; }
    const OutputQueue& output() const { return output_; }
    bool disconnected() const { return disconnected_; }
    const std::vector<std::string>& commands() const { return commands_; }

private:
    void takeCommandsE(double nowMs) {
        static constexpr std::string_view kCommands[] = {"MRD", "MWH", "MNU", "MRE", "MRG", "MEX"};
        while (!pending_.empty()) {
            // The dialect A form of a command ends in CR, the dialect E form does not.
            if (pending_.front() == '\r' || pending_.front() == '\n') {
                pending_.erase(0, 1);
                continue;
            }
            // With fewer than three bytes the command is incomplete, so the rest is awaited.
            if (pending_.size() < 3) return;
            const std::string command = pending_.substr(0, 3);
            // Unknown text slides forward by one byte, so "XMRD" yields "MRD" once the "X" is
            // dropped.
            if (std::find(std::begin(kCommands), std::end(kCommands), command) == std::end(kCommands)) {
                pending_.erase(0, 1);
                continue;
            }
            pending_.erase(0, 3);
            commands_.push_back(command);
            // Commands are logged even when silent or disconnected; answerE decides whether a
            // reply goes out.
            answerE(command, nowMs);
        }
    }

    void answerE(const std::string& command, double nowMs) {
        if (faults_.silent || disconnected_) return;
        if (command == "MRD") {
            send("SER00", nowMs);
        } else if (command == "MWH") {
            const std::string block = identificationBlockE(scenario_);
            // The reply is "SWH", the block length as two bytes, then the block.
            send("SWH" + high16(static_cast<int>(block.size())) + block, nowMs);
        } else if (command == "MNU") {
            // Restarts the download, so the next "MRE" or "MRG" returns the first record. The
            // reply is "SNU", a zero byte and the record count in two bytes.
            next_ = 0;
            send("SNU" + std::string(1, '\0') + high16(static_cast<int>(scenario_.recordsE.size())), nowMs);
        } else if (command == "MRE" || command == "MRG") {
            sendRecordE(command, nowMs);
        }
        // "MEX" ends the conversation; nothing is answered.
    }

    void sendRecordE(const std::string& command, double nowMs) {
        // "MRE" is echoed as "SRE" and "MRG" as "SRG".
        const std::string echo = "S" + command.substr(1);
        if (next_ >= scenario_.recordsE.size()) {
            // Past the last record: an empty one.
            send(echo + '\0', nowMs);
            return;
        }
        const int number = static_cast<int>(next_) + 1;
        // A dropped request leaves next_ where it was, so the repeated request receives the same
        // record.
        if (dropAck(number)) return;
        const BinaryRecordE& record = scenario_.recordsE[next_];
        std::string bytes = encodeRecordE(record);
        if (corrupt(number)) {
            if (record.entries.empty()) {
                // With no entries, the function byte at offset 6 is spoiled; otherwise the first
                // entry's unit at offset 9 is.
                bytes[6] = '\xEE';
            } else {
                bytes[9] = kBrokenUnit;
            }
        }
        // Capped at 255 bytes so that the length fits the single byte that follows the echo.
        bytes.resize(std::min(bytes.size(), kMaxRecordE));
        std::string reply = echo + byte(static_cast<int>(bytes.size())) + bytes;
        if (!record.graph.empty()) {
            // The graph text follows the record: "#", the line count and ";", then each line, "*#"
            // and "#EOF;", with every line ended by LF CR.
            reply += "#" + std::to_string(record.graph.size()) + ";\n\r";
            for (const std::string& line : record.graph) reply += utf8ToWindows1252(line) + "\n\r";
            reply += "*#\n\r#EOF;";
        }
        ++next_;
        send(reply, nowMs);
        // Only real records count toward disconnectAfterRecords.
        countRecord();
    }

    void takeCommandsC(double nowMs) {
        while (!pending_.empty()) {
            const char c = pending_.front();
            // "R" needs its argument byte; without it, the simulator waits for more input.
            if (c == 'R') {
                if (pending_.size() < 2) return;
                const auto argument = static_cast<unsigned char>(pending_[1]);
                pending_.erase(0, 2);
                // The argument is logged in decimal, so byte 0xFF becomes "R255".
                commands_.push_back("R" + std::to_string(argument));
                answerRecordC(argument, nowMs);
                continue;
            }
            pending_.erase(0, 1);
            // Only "P", "t" and "u" are logged; any other byte is dropped unlogged.
            if (c == 'P' || c == 't' || c == 'u') commands_.emplace_back(1, c);
            if (faults_.silent || disconnected_) continue;
            if (c == 'P') send("E", nowMs);
            if (c == 't') send(instrumentDataBlockC(scenario_), nowMs);
            // "u" (after the port search) and anything else: no answer.
        }
    }

    void answerRecordC(unsigned char argument, double nowMs) {
        if (faults_.silent || disconnected_) return;
        // For example, "MRD\r" loses 'M', then "RD" carries argument 68 and is ignored, then '\r'
        // is dropped.
        if (faults_.ignoreOtherDialects && argument != 0 && argument != 1 && argument != 0xFF) return;
        if (argument == 0xFF) {
            // Count request: byte 0x02 and the count in two bytes. The cursor is not touched.
            send(std::string(1, '\x02') + high16(static_cast<int>(scenario_.recordsC.size())), nowMs);
            return;
        }
        // Argument 0 restarts from the first record. Any other argument takes the next record.
        if (argument == 0) next_ = 0;
        if (next_ >= scenario_.recordsC.size()) {
            send(std::string(kRecordSizeC, '\xFF'), nowMs);
            return;
        }
        const int number = static_cast<int>(next_) + 1;
        if (dropAck(number)) return;
        std::string bytes = encodeRecordC(scenario_.recordsC[next_], number);
        // Byte 13 is the first value's first digit byte, and 0xFA holds a nibble that is no BCD
        // digit.
        if (corrupt(number)) bytes[13] = '\xFA';
        ++next_;
        send(bytes, nowMs);
        countRecord();
    }

    // Numbers are 1-based positions in request order, next_ + 1.
    bool corrupt(int number) const {
        return std::find(faults_.corruptRecords.begin(), faults_.corruptRecords.end(), number) !=
               faults_.corruptRecords.end();
    }

    // The first request of a listed record goes unanswered.
    bool dropAck(int number) {
        const bool listed = std::find(faults_.dropAckRecords.begin(), faults_.dropAckRecords.end(), number) !=
                            faults_.dropAckRecords.end();
        // Each listed record is dropped at most once in this simulator's lifetime, because
        // dropped_ remembers it.
        if (!listed || std::find(dropped_.begin(), dropped_.end(), number) != dropped_.end()) return false;
        dropped_.push_back(number);
        return true;
    }

    void countRecord() {
        ++recordsSent_;
        // countRecord runs after send, so the record that reaches the limit is still delivered.
        // With a limit of 2, records 1 and 2 go out and then nothing does.
        if (faults_.disconnectAfterRecords >= 0 && recordsSent_ >= faults_.disconnectAfterRecords) {
            disconnected_ = true;
        }
    }

    // Each reply is queued to start replyDelayMs after the command arrived; OutputQueue handles
    // the pacing.
    void send(std::string_view bytes, double nowMs) { output_.push(bytes, nowMs + scenario_.replyDelayMs); }

    BinaryScenario scenario_;
    FaultOptions faults_;
    OutputQueue output_;
    bool disconnected_ = false;
    // Received bytes that do not yet form a whole command.
    std::string pending_;
    double lastByteAtMs_ = 0.0;
    // Zero-based index of the next record to send, shared by "MNU", "MRE", "MRG" and "R".
    std::size_t next_ = 0;
    int recordsSent_ = 0;
    std::vector<int> dropped_;
    // Every command taken, in arrival order, returned by commands().
    std::vector<std::string> commands_;
};

BinarySimulator::BinarySimulator(BinaryScenario scenario, FaultOptions faults)
    : impl_(std::make_unique<Impl>(std::move(scenario), std::move(faults))) {}
BinarySimulator::~BinarySimulator() = default;

void BinarySimulator::receive(std::string_view hostBytes, double nowMs) {
    impl_->receive(hostBytes, nowMs);
}
std::size_t BinarySimulator::available(double nowMs) const {
    return impl_->output().available(nowMs);
}
std::string BinarySimulator::read(std::size_t max, double nowMs) {
    return impl_->output().read(max, nowMs);
}
double BinarySimulator::nextOutputAtMs() const {
    return impl_->output().nextAtMs();
}
int BinarySimulator::baudRate() const {
    return impl_->output().baud();
}
void BinarySimulator::setBaudRate(int baud) {
    impl_->output().setBaud(baud);
}
bool BinarySimulator::disconnected() const {
    return impl_->disconnected();
}
const std::vector<std::string>& BinarySimulator::commands() const {
    return impl_->commands();
}

}  // namespace kor::sim
