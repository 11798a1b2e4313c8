#include "core/instrument_identity.h"

#include <cstddef>

namespace kor::core {

namespace {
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
constexpr int kNumberedCount = static_cast<int>(std::size(kNumbered));
}  // namespace

std::string* numberedField(TInstrumentData& data, int number) {
    if (number < 1 || number >= kNumberedCount) return nullptr;
    return &(data.*kNumbered[number].member);
}

const std::string* numberedField(const TInstrumentData& data, int number) {
    if (number < 1 || number >= kNumberedCount) return nullptr;
    return &(data.*kNumbered[number].member);
}

const char* numberedFieldName(int number) {
    if (number < 1 || number >= kNumberedCount) return "";
    return kNumbered[number].name;
}

}  // namespace kor::core
