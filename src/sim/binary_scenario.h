#pragma once
// Scenarios of the older instruments that answer in binary (dialects "E" and "C"). The records
// are written readably, as entries and values with their units; the simulator turns them into
// the instruments' byte layouts.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kor::sim {

// One entry of a dialect "E" record: kind "M" (limit), "P" (parameter) or "R" (result), value
// identifier, unit and value text.
struct BinaryEntry {
    char kind = 'R';
    int id = 0;
    int unit = 0;  // unit byte (from the unit's name, or given as a number)
    std::string value;
};

struct BinaryRecordE {
    std::array<int, 3> levels{1, 0, 0};
    int function = 0;
    std::vector<BinaryEntry> entries;
    std::vector<std::string> graph;  // machine testers: graph lines sent after the record
};

// One of the three values of a dialect "C" record.
struct BinaryValueC {
    std::string text;  // "12.34", ">1.999", "*****" (overflow), "____" (no result), "" (no value)
    int unit = 0;      // unit code 1 "V" ... 8 "s"
};

struct BinaryRecordC {
    int location = 1;
    int function = 1;  // 1 HV test ... 5 discharge time
    std::string date;  // "dd.mm.yy"
    std::array<BinaryValueC, 3> values;
};

struct BinaryScenario {
    std::string description;
    char dialect = 'E';
    int baud = 9600;
    double replyDelayMs = 0.0;
    // Identification: byte 0 the protocol code, then CR-separated texts.
    int protocolCode = 0;
    std::string instrumentName, modelName, firmwareVersion, serialNumber, firmwareData, userData, item06;
    std::vector<BinaryRecordE> recordsE;
    std::vector<BinaryRecordC> recordsC;
};

// True when the JSON text describes a binary-dialect instrument ("dialect": "E" or "C").
bool isBinaryScenario(const std::string& jsonText);
// Reads a binary scenario; throws std::runtime_error naming what and where on bad input.
BinaryScenario parseBinaryScenario(const std::string& jsonText);
BinaryScenario loadBinaryScenario(const std::filesystem::path& path);

// Unit byte of a dialect "E" unit name ("V", "kOhm", ...); nullopt for an unknown name.
std::optional<int> unitByteE(const std::string& name);
// Unit code of a dialect "C" unit name ("V", "kV", "A", "mA", "Ohm", "mOhm", "MOhm", "s").
std::optional<int> unitCodeC(const std::string& name);

}  // namespace kor::sim
