// Machine-tester records of dialect E turned into the function records of the tester codes
// 201 to 207. The entries use the installation testers' layout (kind, identifier, unit, value);
// the identifier of a value is the field it fills, so the tables hold only each function's code,
// name and last field. Errors stay readable in the record itself (field 3, which the tester
// layouts do not read) and mark it corrupted.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "instrument/binary_records.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace kor::instrument {

namespace {

struct MachineFunction {
    uint8_t function;  // low four bits of the function byte; the high four carry the sub-function
    int code;
    const char* name;
    int lastField;  // the last field the result layout of the code reads
};

// clang-format off
constexpr MachineFunction kMachineFunctions[] = {
    {1, 201, "Funct_VOLTAGE", 8},
    {2, 202, "Funct_INSUL-RES", 14},
    {4, 204, "Funct_DIAGN-TEST", 21},
    {6, 206, "Funct_STEP-VOLT", 27},
    {7, 207, "Funct_WITH-VOLT", 14},
};
// clang-format on

constexpr int kVerdictField = 4;
constexpr int kFirstValueField = 5;

// The testers' verdict numbers: "1" passed, "2" failed.
constexpr std::string_view kPassWords[] = {"Pass", "OK", "JA", "PASA", "Vyhovuje", "BON", "DOBRY", "Goed", "Buono"};
constexpr std::string_view kFailWords[] = {"Fail!",   "NEIN!", "NO PASA", "Nevyhovuje",
                                           "MAUVAIS", "ZLY!",  "Fout",    "Fallito"};

// Unit byte -> the decimal prefix kept with the value (the result member supplies the unit);
// the same unit numbers as the installation testers.
constexpr const char* kUnitPrefixes[] = {"", "", "k", "M", "G", "T", "m", "u", "u", "n", "p", "", "", "k", "n", "", ""};

const MachineFunction* FindMachineFunction(uint8_t low) {
    for (const MachineFunction& f : kMachineFunctions) {
        if (f.function == low) return &f;
    }
    return nullptr;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool AnnouncesGraph(std::string_view record) {
    if (record.size() <= 5) return false;
    return record.substr(5).find(std::string_view("\0G", 2)) != std::string_view::npos;
}

MachineRecordParts SplitMachineRecord(std::string_view received) {
    MachineRecordParts parts;
    const std::size_t marker =
        received.size() > 5 ? received.find(std::string_view("\0G", 2), 5) : std::string_view::npos;
    if (marker == std::string_view::npos) {
        parts.record = received;
        return parts;
    }
    // The zero byte before "G" ends the record's last value and stays with the record.
    parts.record = received.substr(0, marker + 1);
    parts.hasGraph = true;
    // The graph starts at the fifth character after the zero byte and "G".
    const std::size_t start = marker + 2 + 4;
    if (start + 2 < received.size()) {
        std::string_view graph = received.substr(start, received.size() - 2 - start);
        const std::size_t end = graph.find("*#");
        parts.graph = end == std::string_view::npos ? graph : graph.substr(0, end);
    }
    return parts;
}

DecodedRecord DecodeMachineRecord(std::string_view record) {
    DecodedRecord out;
    const uint8_t functionByte = record.size() > 6 ? static_cast<uint8_t>(record[6]) : 0;
    const MachineFunction* function = FindMachineFunction(functionByte & 0x0F);
    if (function == nullptr) {
        out.corrupted = true;
        out.name = "Function Fail";
        out.text = "F;0;Function Fail;";
        return out;
    }
    out.code = function->code;
    out.name = text::Text(function->name);
    std::string errors;
    const auto fail = [&](const std::string& word) {
        if (errors.find(word) == std::string::npos) errors += (errors.empty() ? "" : " ") + word;
        out.corrupted = true;
    };
    if ((functionByte >> 4) != 0) fail("Sub Function Fail");

    std::map<int, std::string> fields;
    int quantity = 0;
    std::size_t at = 7;
    // A record that announced graph data ends in the zero byte before "G".
    const std::size_t stop = record.size() == 8 && record[7] == '\0' ? 7 : record.size();
    while (at < stop) {
        if (at + 3 > record.size()) {
            fail("CodePosit Fail");
            break;
        }
        const char kind = record[at];
        const auto id = static_cast<uint8_t>(record[at + 1]);
        const auto unit = static_cast<uint8_t>(record[at + 2]);
        const std::size_t end = record.find('\0', at + 3);
        if ((kind != 'M' && kind != 'P' && kind != 'R') || end == std::string_view::npos) {
            fail("CodePosit Fail");
            break;
        }
        const std::string_view value = Trimmed(record.substr(at + 3, end - at - 3));
        at = end + 1;
        ++quantity;
        const bool writable = std::none_of(value.begin(), value.end(),
                                           [](char c) { return c == ';' || static_cast<unsigned char>(c) < 0x20; });
        if (id == 0) {
            const bool pass = std::find(std::begin(kPassWords), std::end(kPassWords), value) != std::end(kPassWords);
            const bool failed = std::find(std::begin(kFailWords), std::end(kFailWords), value) != std::end(kFailWords);
            if (pass || failed) {
                fields[kVerdictField] = pass ? "1" : "2";
            } else {
                fail("CodePosit Fail");
            }
            continue;
        }
        if (id < kFirstValueField || id > function->lastField || !writable) {
            fail("CodePosit Fail");
            continue;
        }
        if (unit >= std::size(kUnitPrefixes)) {
            fail("Unit Fail");
            continue;
        }
        fields[id] = text::cp1252ToUtf8(value) + kUnitPrefixes[unit];
    }
    const int expected = function->lastField - kFirstValueField + 2;  // the values and the verdict
    if (quantity == 0 || quantity > expected) {
        fail("Quantity Fail FC:" + std::to_string(function->code) + " QC:" + std::to_string(quantity));
    }
    // No verdict from the instrument: the testers' "not evaluated".
    if (!fields.empty() && fields[kVerdictField].empty()) fields[kVerdictField] = "0";

    out.text = "F;" + std::to_string(function->code) + ";" + errors + ";";
    const int last = fields.empty() ? 3 : fields.rbegin()->first;
    for (int field = kVerdictField; field <= last; ++field) {
        const auto it = fields.find(field);
        if (it != fields.end()) out.text += it->second;
        out.text += ';';
    }
    return out;
}

}  // namespace kor::instrument
