/*
 * Maps the field numbers of the identification reply to members of TInstrumentData through a
 * member-pointer table, and works out the firmware variant from the suffix of a version text. The
 * number is the table index, so both numberedField overloads and numberedFieldName share one
 * bounds check against the table size. ProjectVariant picks the firmware or the hardware version
 * by protocol code and hands it to FirmwareVariant.
 */
#include "core/instrument_identity.h"

#include <cstddef>

namespace kor::core {

namespace {
// Pairs a JSON name with a pointer to the string member it names.
struct NumberedField {
    const char* name;
    std::string TInstrumentData::*member;
};

// Index = number in the identification reply and in project files.
constexpr NumberedField kNumbered[] = {
    {nullptr, nullptr},
    {"ProtocolCode", &TInstrumentData::ProtocolCode},
    {"InstrumentName", &TInstrumentData::InstrumentName},
    {"ModelName", &TInstrumentData::ModelName},
    {"FirmwareVersion", &TInstrumentData::FirmwareVersion},
    {"HardwareVersion", &TInstrumentData::HardwareVersion},
    {"Item06", &TInstrumentData::Item06},
    {"SerialNumber", &TInstrumentData::SerialNumber},
    {"FirmwareData", &TInstrumentData::FirmwareData},
    {"UserData", &TInstrumentData::UserData},
    {"DocVersion", &TInstrumentData::DocVersion},
    {"CalibrationDate", &TInstrumentData::CalibrationDate},
};
// Twelve entries including the empty slot 0, so valid numbers are 1..11.
constexpr int kNumberedCount = static_cast<int>(std::size(kNumbered));

struct VariantSuffix {
    std::string_view suffix;
    std::string_view variant;
};

// Compared in this order; the first suffix the version text ends with names the variant.
// clang-format off
constexpr VariantSuffix kVariantSuffixes[] = {
    {"-E", "EU"},          {"-Ex", "EU"},
    {"-ESP", "ESP"},       {"-ESPx", "ESP"},
    {"-Q", "OMBRIX"},      {"-Qx", "OMBRIX"},
    {"-AUS", "AUS"},       {"-AUSx", "AUS"},
    {"-OST", "AVSTRIJA"},  {"-OSTx", "AVSTRIJA"},
    {"-CH", "SVICA"},      {"-CHx", "SVICA"},
    {"-IT", "FRISA"},      {"-ITx", "FRISA"},
    {"-DE", "DE"},         {"-DEx", "DE"},
    {"UK  ", "OMBRIX"},    {"UKx  ", "OMBRIX"},
    {"-WE", "WENDAK"},     {"-WEx", "WENDAK"},
    {"-GRUS", "GRUS"},     {"-GRUSx", "GRUS"},
    {"-PELS", "PELS"},     {"-PELSx", "PELS"},
};
// clang-format on

// Protocol codes of the older instruments, whose variant suffix ends the firmware version.
constexpr std::string_view kFirmwareSuffixProtocols[] = {"20", "24", "25", "26"};
}  // namespace

std::string* numberedField(TInstrumentData& data, int number) {
    // Slot 0 holds null pointers, so it is refused along with any number past the table.
    if (number < 1 || number >= kNumberedCount) return nullptr;
    return &(data.*kNumbered[number].member);
}

const std::string* numberedField(const TInstrumentData& data, int number) {
    if (number < 1 || number >= kNumberedCount) return nullptr;
    return &(data.*kNumbered[number].member);
}

void FirmwareVariant(std::string_view versionText, std::string& variant) {
    for (const VariantSuffix& entry : kVariantSuffixes) {
        // The first match in table order wins and ends the loop; e.g. "1.2-CH" gives "SVICA". A
        // text without a listed suffix leaves variant untouched, so the caller's earlier value
        // survives.
        if (versionText.ends_with(entry.suffix)) {
            variant = std::string(entry.variant);
            return;
        }
    }
}

std::string ProjectVariant(const TInstrumentData& data) {
    bool byFirmware = false;
    // Protocol codes are compared as whole strings: "20" matches but "20a" does not.
    for (const std::string_view code : kFirmwareSuffixProtocols) byFirmware = byFirmware || data.ProtocolCode == code;
    // Because variant starts empty, a version without a known suffix gives an empty result.
    std::string variant;
    FirmwareVariant(byFirmware ? data.FirmwareVersion : data.HardwareVersion, variant);
    return variant;
}

const char* numberedFieldName(int number) {
    // Returns "" rather than null for numbers outside 1..11.
    if (number < 1 || number >= kNumberedCount) return "";
    return kNumbered[number].name;
}

}  // namespace kor::core
