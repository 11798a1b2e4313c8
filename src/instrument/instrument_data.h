#pragma once
// The instrument-data exchanges: reading an instrument's identity for the instrument-data dialog,
// and writing back its clock, user text and, in the service modes, serial number, firmware text
// and calibration date.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/instrument_identity.h"
#include "core/settings.h"
#include "instrument/link.h"
#include "instrument/models.h"

namespace kor::instrument {

// The words that switch the dialog into its service modes and the constant of the serial-number
// check value. They are settings (with the values the instruments were built with as defaults),
// never shown in a window, a message or a log.
struct ServiceSettings {
    std::string calibrationWord;
    std::string inspectionWord;
    std::uint16_t serialCheckConstant = 0;
};
ServiceSettings LoadServiceSettings(const core::Settings& settings);

struct ServiceModes {
    bool calibration = false;  // serial number, identity and firmware text editable and written
    bool inspection = false;   // calibration date shown and written
};
// The calibration word must be the first argument, the inspection word the first or the second.
ServiceModes ServiceModesOf(const std::vector<std::string>& arguments, const ServiceSettings& settings);

struct DateTimeFields {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
DateTimeFields LocalNow();
// The six lines after "MDT" / "MCD": each value in upper-case hexadecimal, at least two digits.
std::vector<std::string> DateTimeLines(const DateTimeFields& when);

// A memo's text as the instrument takes it: Windows-1252 without line feeds (carriage returns stay).
std::string MemoWireText(std::string_view utf8Memo);
// The 16-bit sum of the character codes.
std::uint16_t TextChecksum(std::string_view bytes);
// The serial number's check value: its checksum combined with the instrument's constant.
std::uint16_t SerialCheckValue(std::string_view serial, std::uint16_t constant);
// Request, check value (low byte, high byte), text and a closing zero byte.
std::string TextWriteRequest(std::string_view request, std::uint16_t check, std::string_view wireText);

// Adds one to a serial number and keeps its leading zeros within eight characters. "99999999"
// and a text that is no number stay as they are.
std::string IncrementSerialNumber(std::string_view serial);

// The identity summary of the dialog; the empty one before anything was received.
std::string IdentitySummary(const core::TInstrumentData& identity);
std::string EmptyIdentitySummary();

enum class DataStatus {
    Done,
    NotConnected,  // no instrument, the wrong one, or the port could not be opened (told to the user)
    NotAvailable,  // a model this build cannot exchange instrument data with (not told)
    Failed,        // a write was refused or not answered (told to the user)
};

// Reads the identity of the connected instrument into link.instrument().
DataStatus ReceiveInstrumentData(Link& link, ModelSelection& selection);

// What a send writes; the clock is always set when the dialog sends, the rest as the modes say.
struct InstrumentDataWrite {
    std::optional<DateTimeFields> clock;
    // The clock is set to the local time of the moment it is written (clock is not used): the
    // connection takes seconds, and the instrument should not start behind by them.
    bool clockNow = false;
    std::optional<std::string> serialNumber;     // calibration mode
    std::optional<std::string> firmwareText;     // calibration mode (memo text)
    std::optional<std::string> userText;         // memo text
    std::optional<DateTimeFields> calibrationDate;  // inspection mode
};
// Writes in the order clock, serial number, firmware text, user text, calibration date and stops
// at the first write that fails ("msgSendError_35"). clockSent, when given, receives the time that
// was written.
DataStatus SendInstrumentData(Link& link, ModelSelection& selection, const InstrumentDataWrite& write,
                              std::uint16_t serialCheckConstant, DateTimeFields* clockSent = nullptr);

// The status of a write: "SER" with a code other than empty or "0" is shown as "Error: #" code and
// fails, so does no line in 1.5 units; any other line succeeds. Companion units answer 500 ms late.
bool ReadWriteStatus(Link& link);

}  // namespace kor::instrument
