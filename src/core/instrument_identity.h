#pragma once
// The identity record of an instrument, as read from its identification reply and kept in projects.

#include <array>
#include <string>
#include <string_view>

namespace kor::core {

struct TInstrumentData {
    std::string RawIdentification;  // 0
    std::string ProtocolCode;       // 1  "01."
    std::string InstrumentName;     // 2  "02."
    std::string ModelName;          // 3  "03."
    std::string FirmwareVersion;    // 4  "04."
    std::string HardwareVersion;    // 5  "05."
    std::string SerialNumber;       // 6  "07."
    std::string FirmwareData;       // 7  "08."
    std::string UserData;           // 8  "09."
    std::string Item06;             // 9  "06."
    std::string Variant;            // 10 firmware variant name
    std::string DocVersion;         // 11 "10."
    std::string CalibrationDate;    // 12 "11."
    std::string StructureDepth;     // 13 "12.": "4" = four structure levels, empty = three

    bool operator==(const TInstrumentData&) const = default;
};

// The fields numbered as in the identification reply and in the "$InstrumentData%" section
// of project files: numberedField(1) is the protocol code, ... numberedField(11) the calibration date.
std::string* numberedField(TInstrumentData& data, int number);
const std::string* numberedField(const TInstrumentData& data, int number);
// The name of numbered field n (1..11) as used in JSON output: "ProtocolCode", ...
const char* numberedFieldName(int number);

// Sets variant from the end of a version text (a hardware version ending in "-Q" names
// "OMBRIX"); a text without a known suffix leaves it unchanged.
void FirmwareVariant(std::string_view versionText, std::string& variant);

// The firmware variant of a project's instrument, worked out from the version texts it keeps
// (the variant itself is not stored in project files): the hardware version, or for the older
// protocol codes "20", "24", "25" and "26" the firmware version. Empty when neither names one.
std::string ProjectVariant(const TInstrumentData& data);

}  // namespace kor::core
