// Dialect C records of the QT 233 machine tester: 21 bytes turned into a function record of the
// codes 301 to 305 with its memory location and date.
//
// Each of the three values is three bytes: unit code in bits 3-6 of the first, a "greater than"
// flag in bit 7 and the number of integer digits in bits 0-2; then four BCD digits. The decimal
// point follows the integer digits (0x1A 0x12 0x34 is 12.34 A).

#include <array>
#include <cstdint>

#include "instrument/binary_records.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

// Byte positions in the record.
constexpr std::size_t kNumberByte = 1;
constexpr std::size_t kLocationByte = 2;
constexpr std::size_t kFunctionByte = 4;
constexpr std::size_t kDateByte = 9;
constexpr std::size_t kFirstValueByte = 12;
constexpr std::size_t kValueCount = 3;

// Unit code -> unit text as the result lines draw it.
constexpr const char* kUnitsC[] = {"", "V", "kV", "A", "mA", "#S258", "m#S258", "M#S258", "s"};

constexpr std::size_t kFieldCount = 6;
// Which value fills each of the six fields: 0 to 2 the values in record order; kNone a member
// without value ("-", its line is left out); kSpare an empty field.
constexpr int kNone = -1;
constexpr int kSpare = -2;

struct FunctionC {
    int code;
    const char* name;
    std::array<int, kFieldCount> fields;
};

// Function 1 to 5: HV test (I, U, Un, Imax), voltage drop (dU, dUmax), 10 A continuity
// (R, Rmax), insulation (Rmin), discharge time (t, Syst). Values the result record has no
// member for stay in the spare fields.
// clang-format off
constexpr FunctionC kFunctionsC[] = {
    {301, "HV_16",    {0, 1, kNone, 2, kSpare, kSpare}},
    {302, "dU_16",    {0, 1, 2, kSpare, kSpare, kSpare}},
    {303, "R-10A_16", {0, 1, 2, kSpare, kSpare, kSpare}},
    {304, "MOhm_16",  {0, 1, 2, kSpare, kSpare, kSpare}},
    {305, "dT_16",    {0, 1, 2, kSpare, kSpare, kSpare}},
};
// clang-format on

uint8_t At(std::string_view bytes, std::size_t i) {
    return static_cast<uint8_t>(bytes[i]);
}

bool IsBcd(uint8_t byte) {
    return (byte >> 4) <= 9 && (byte & 0x0F) <= 9;
}

void AppendBcd(std::string& out, uint8_t byte) {
    out += static_cast<char>('0' + (byte >> 4));
    out += static_cast<char>('0' + (byte & 0x0F));
}

}  // namespace

std::string DecodeValueC(std::string_view v, bool& corrupted) {
    const uint8_t head = At(v, 0);
    const uint8_t high = At(v, 1);
    const uint8_t low = At(v, 2);
    if (head == 0x00 && high == 0xFF && low == 0xFF) return "-";
    const std::size_t unitCode = (head >> 3) & 0x0F;
    const std::string unit = unitCode < std::size(kUnitsC) ? kUnitsC[unitCode] : "";
    if (high == 0xAA && low == 0xAA) return "*****" + unit;
    if (high == 0xBB && low == 0xBB) return "____" + unit;
    if (!IsBcd(high) || !IsBcd(low)) {
        corrupted = true;
        return "-";
    }
    std::string digits;
    AppendBcd(digits, high);
    AppendBcd(digits, low);
    const std::size_t integers = head & 0x07;
    std::string number;
    if (integers >= digits.size()) {
        // More integer digits than sent: the value is scaled by the missing ones.
        number = digits + std::string(integers - digits.size(), '0');
        const std::size_t first = number.find_first_not_of('0');
        number = first == std::string::npos ? "0" : number.substr(first);
    } else {
        std::string whole = digits.substr(0, integers);
        const std::size_t first = whole.find_first_not_of('0');
        whole = first == std::string::npos ? "0" : whole.substr(first);
        number = whole + "." + digits.substr(integers);
    }
    return ((head & 0x80) != 0 ? ">" : "") + number + unit;
}

DecodedRecordC DecodeMachineRecordC(std::string_view record) {
    DecodedRecordC out;
    if (record.size() < kRecordSizeC) {
        out.decoded.corrupted = true;
        return out;
    }
    // Erased memory reads as 0xFF: no record is stored from here on.
    if (At(record, kNumberByte) == 0xFF && At(record, kLocationByte) == 0xFF && At(record, kLocationByte + 1) == 0xFF &&
        At(record, kFunctionByte) == 0xFF) {
        out.endOfMemory = true;
        return out;
    }
    out.location = At(record, kLocationByte) * 256 + At(record, kLocationByte + 1);
    for (std::size_t i = 0; i < 3; ++i) {
        const uint8_t byte = At(record, kDateByte + i);
        if (!IsBcd(byte)) out.decoded.corrupted = true;
        if (i > 0) out.date += '.';
        AppendBcd(out.date, IsBcd(byte) ? byte : 0);
    }
    const int function = At(record, kFunctionByte) & 0x07;
    if (function < 1 || function > 5) {
        out.decoded.corrupted = true;
        return out;
    }
    const FunctionC& f = kFunctionsC[function - 1];
    std::array<std::string, kValueCount> values;
    for (std::size_t i = 0; i < kValueCount; ++i) {
        values[i] = DecodeValueC(record.substr(kFirstValueByte + 3 * i, 3), out.decoded.corrupted);
    }
    out.decoded.code = f.code;
    out.decoded.name = text::Text(f.name);
    out.decoded.text = "F;" + std::to_string(f.code) + ";";
    for (const int slot : f.fields) {
        if (slot >= 0) {
            out.decoded.text += values[static_cast<std::size_t>(slot)];
        } else if (slot == kNone) {
            out.decoded.text += "-";
        }
        out.decoded.text += ';';
    }
    return out;
}

}  // namespace kor::instrument
