/*
 * Reads and writes the identity data of the connected instrument over the selected model's
 * dialect, and supplies helpers for the service settings and the wire formats. Reading clears the
 * identity fields, then identifies over dialect A or hands the older dialects to
 * ReceiveOlderIdentity. Writing works only in dialect A: it sends each requested item as a request
 * line plus data and checks the status line that ReadWriteStatus reads back. Texts travel with a
 * 16-bit little-endian byte-sum checksum, and the serial number's checksum is additionally XORed
 * with a configurable constant.
 */
#include "instrument/instrument_data.h"

#include <chrono>
#include <ctime>

#include "core/file_text.h"
#include "instrument/download_older.h"
#include "instrument/hex_text.h"
#include "instrument/identification.h"
#include "instrument/reply_requests.h"
#include "instrument/status_line.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

// The values the instruments were built with: any settings value replaces them.
constexpr std::string_view kCalibrationWordKey = "CalibrationModeWord";
constexpr std::string_view kInspectionWordKey = "InspectionModeWord";
constexpr std::string_view kSerialCheckKey = "SerialCheckConstant";
constexpr std::string_view kDefaultCalibrationWord = "eichwerkstatt";
constexpr std::string_view kDefaultInspectionWord = "pruefung";
constexpr int kDefaultSerialCheckConstant = 0x5A3C;

// A serial number equal to this is returned unchanged by IncrementSerialNumber.
constexpr std::string_view kFullSerial = "99999999";
constexpr std::size_t kSerialLength = 8;
// The time allowance passed to ReadAnswerLine for a write status line.
constexpr double kStatusUnits = 1.5;
// Companion units send their status only after this long.
constexpr auto kCompanionStatusDelay = 500ms;

// Matched by the exact reported model name. Only these models get the kCompanionStatusDelay pause
// before their status is read.
bool IsCompanionUnit(std::string_view modelName) { return modelName == "QT 219S" || modelName == "QT224S"; }

void Tell(Link& link, std::string_view key) { link.prompter().info(text::Text(key)); }

// Dialect C instruments (QT 233) keep their identity in the block of the older-instrument transfer.
bool ExchangesTextIdentity(const ModelInfo& model) { return model.dialect == Dialect::A; }

// Sends the request followed by six hex lines, each closed by CR, in the order year, month, day,
// hour, minute, second. For example, hour 13 is sent as "0D\r". It then waits for the status line.
bool WriteDate(Link& link, std::string_view request, const DateTimeFields& when) {
    std::string bytes(request);
    for (const std::string& line : DateTimeLines(when)) bytes += line + "\r";
    link.writeText(bytes);
    return ReadWriteStatus(link);
}

bool WriteText(Link& link, std::string_view request, std::uint16_t check, std::string_view wireText) {
    link.writeText(TextWriteRequest(request, check, wireText));
    return ReadWriteStatus(link);
}

}  // namespace

// A serial check constant outside 0 to 0xFFFF falls back to the default, so 70000 gives
// kDefaultSerialCheckConstant rather than a truncated value.
ServiceSettings LoadServiceSettings(const core::Settings& settings) {
    ServiceSettings out;
    out.calibrationWord = settings.text(std::string(kCalibrationWordKey), std::string(kDefaultCalibrationWord));
    out.inspectionWord = settings.text(std::string(kInspectionWordKey), std::string(kDefaultInspectionWord));
    const int constant = settings.integer(std::string(kSerialCheckKey), kDefaultSerialCheckConstant);
    out.serialCheckConstant = static_cast<std::uint16_t>(constant >= 0 && constant <= 0xFFFF ? constant : kDefaultSerialCheckConstant);
    return out;
}

// Calibration is recognised only from the first argument, while inspection may come from the first
// or second. For example, {calibration word, inspection word} turns on both modes. An empty
// configured word never matches.
ServiceModes ServiceModesOf(const std::vector<std::string>& arguments, const ServiceSettings& settings) {
    ServiceModes modes;
    const auto is = [](const std::string& argument, const std::string& word) { return !word.empty() && argument == word; };
    modes.calibration = !arguments.empty() && is(arguments[0], settings.calibrationWord);
    modes.inspection = (!arguments.empty() && is(arguments[0], settings.inspectionWord)) ||
                       (arguments.size() > 1 && is(arguments[1], settings.inspectionWord));
    return modes;
}

DateTimeFields LocalNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // std::tm counts years from 1900 and months from 0, hence the offsets.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::vector<std::string> DateTimeLines(const DateTimeFields& when) {
    std::vector<std::string> lines;
    for (const int value : {when.year, when.month, when.day, when.hour, when.minute, when.second}) {
        // Negative values are sent as 0. Values up to 255 are two digits, and larger values such
        // as a year take as many digits as they need.
        lines.push_back(IntToHex(static_cast<std::uint32_t>(value < 0 ? 0 : value)));
    }
    return lines;
}

// Converts the memo with core::appendFileText and removes every LF the conversion leaves.
std::string MemoWireText(std::string_view utf8Memo) {
    std::string wire;
    core::appendFileText(wire, utf8Memo);
    std::erase(wire, '\n');
    return wire;
}

// Sums the bytes as unsigned values modulo 65536. For example, "AB" gives 65 + 66 = 131.
std::uint16_t TextChecksum(std::string_view bytes) {
    std::uint16_t sum = 0;
    for (const char c : bytes) sum = static_cast<std::uint16_t>(sum + static_cast<unsigned char>(c));
    return sum;
}

std::uint16_t SerialCheckValue(std::string_view serial, std::uint16_t constant) {
    return static_cast<std::uint16_t>(TextChecksum(serial) ^ constant);
}

// The check goes low byte first, so 0x1234 is sent as 0x34 then 0x12. The text follows, and a NUL
// byte ends it.
std::string TextWriteRequest(std::string_view request, std::uint16_t check, std::string_view wireText) {
    std::string bytes(request);
    bytes += static_cast<char>(check & 0xFFU);
    bytes += static_cast<char>(check >> 8U);
    bytes += wireText;
    bytes += '\0';
    return bytes;
}

// Adds one to an all-digit serial number and keeps its leading zeros. For example, "00123" becomes
// "00124", and "09999999" gives "010000000", which is cut back to "10000000". Empty, non-numeric,
// longer than 18 characters or equal to kFullSerial comes back unchanged.
std::string IncrementSerialNumber(std::string_view serial) {
    // At most 18 decimal digits keeps the value and value + 1 within unsigned long long for
    // std::stoull.
    if (serial == kFullSerial || serial.empty() || serial.size() > 18) return std::string(serial);
    for (const char c : serial) {
        if (c < '0' || c > '9') return std::string(serial);
    }
    // A lone "0" is the number itself, not a leading zero.
    std::size_t zeros = 0;
    while (zeros + 1 < serial.size() && serial[zeros] == '0') ++zeros;
    const unsigned long long value = std::stoull(std::string(serial.substr(zeros)));
    std::string result = std::string(zeros, '0') + std::to_string(value + 1);
    if (zeros > 0 && result.size() > kSerialLength) result.erase(0, 1);
    return result;
}

std::string IdentitySummary(const core::TInstrumentData& identity) {
    return "Name:      " + identity.InstrumentName + "\nModel:     " + identity.ModelName +
           "\nFW ver.:   " + identity.FirmwareVersion + "\nHW ver.:   " + identity.HardwareVersion +
           "\nDoc. ver.: " + identity.DocVersion + "\nCal. date: " + identity.CalibrationDate;
}

// Gives only the labels, with every value empty.
std::string EmptyIdentitySummary() { return IdentitySummary(core::TInstrumentData{}); }

// Reads one status line. An error status is shown to the user with its code and gives false, as
// does a missing line.
bool ReadWriteStatus(Link& link) {
    if (IsCompanionUnit(link.instrument().ModelName)) link.delay(kCompanionStatusDelay);
    std::string line;
    if (!ok(ReadAnswerLine(link, line, kStatusUnits))) return false;
    if (IsErrorStatus(line)) {
        link.prompter().info("Error: #" + std::string(*StatusCodeOf(line)));
        return false;
    }
    return true;
}

namespace {

// The older instruments tell who they are as a download does: dialect E by its binary
// identification, dialect C by its data block.
DataStatus ReceiveOlderIdentity(Link& link, Dialect dialect) {
    // Both the port and the dialect connection must succeed before anything is read. The older
    // conversation is ended whether or not identification succeeded.
    if (!ok(link.EnsurePortOpen()) || !ok(link.ConnectInstrument(dialect))) return DataStatus::NotConnected;
    const bool identified = dialect == Dialect::E ? IdentifyBinary(link) : ReadDataBlockC(link);
    EndOlderConversation(link, dialect);
    if (!identified) {
        Tell(link, "msgConnectError_35");
        return DataStatus::NotConnected;
    }
    return DataStatus::Done;
}

}  // namespace

// Clears the shown identity fields first, so a failed read leaves them empty. Dialects E and C are
// handed to ReceiveOlderIdentity, any other non-A dialect gives NotAvailable, and dialect A is
// identified here.
DataStatus ReceiveInstrumentData(Link& link, ModelSelection& selection) {
    core::TInstrumentData& identity = link.instrument();
    for (std::string* field : {&identity.InstrumentName, &identity.ModelName, &identity.FirmwareVersion,
                               &identity.HardwareVersion, &identity.SerialNumber, &identity.FirmwareData,
                               &identity.UserData, &identity.DocVersion, &identity.CalibrationDate}) {
        field->clear();
    }
    const std::string key = SelectedModelKey(link, selection);
    const ModelInfo* model = FindModel(key);
    if (model == nullptr) return DataStatus::NotConnected;
    if (model->dialect == Dialect::E || model->dialect == Dialect::C) return ReceiveOlderIdentity(link, *model->dialect);
    if (!ExchangesTextIdentity(*model)) return DataStatus::NotAvailable;
    if (!ok(link.ConnectInstrument(Dialect::A))) return DataStatus::NotConnected;
    const bool identified = IdentifyText(link);
    link.EndTransfer(Dialect::A);
    if (!identified) {
        Tell(link, "msgConnectError_35");
        return DataStatus::NotConnected;
    }
    return DataStatus::Done;
}

// Sends the requested items in a fixed order: clock, serial number, firmware text, user text, then
// calibration date. It stops at the first failed write, and clockSent is filled even when the
// clock write fails.
DataStatus SendInstrumentData(Link& link, ModelSelection& selection, const InstrumentDataWrite& write,
                              std::uint16_t serialCheckConstant, DateTimeFields* clockSent) {
    const std::string key = SelectedModelKey(link, selection);
    const ModelInfo* model = FindModel(key);
    if (model == nullptr) return DataStatus::NotConnected;
    if (!ExchangesTextIdentity(*model)) {
        Tell(link, "msgConnectError_35");
        return DataStatus::NotConnected;
    }
    if (!ok(link.ConnectInstrument(Dialect::A))) return DataStatus::NotConnected;
    bool written = true;
    if (write.clock || write.clockNow) {
        // clockNow takes precedence over an explicit clock value.
        const DateTimeFields when = write.clockNow ? LocalNow() : *write.clock;
        written = WriteDate(link, "MDT\r", when);
        if (clockSent != nullptr) *clockSent = when;
    }
    if (written && write.serialNumber) {
        std::string serial;
        core::appendFileText(serial, *write.serialNumber);
        // The serial number's check is its byte sum XORed with serialCheckConstant, unlike the
        // memo texts, which use the plain sum.
        written = WriteText(link, "MWN\r", SerialCheckValue(serial, serialCheckConstant), serial);
    }
    if (written && write.firmwareText) {
        const std::string text = MemoWireText(*write.firmwareText);
        written = WriteText(link, "MWF\r", TextChecksum(text), text);
    }
    if (written && write.userText) {
        const std::string text = MemoWireText(*write.userText);
        written = WriteText(link, "MWU\r", TextChecksum(text), text);
    }
    if (written && write.calibrationDate) written = WriteDate(link, "MCD\r", *write.calibrationDate);
    if (!written) Tell(link, "msgSendError_35");
    // The dialect A transfer is ended on both success and failure.
    link.EndTransfer(Dialect::A);
    return written ? DataStatus::Done : DataStatus::Failed;
}

}  // namespace kor::instrument
