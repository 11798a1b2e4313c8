/*
 * Reads a JSON scenario for the binary-dialect simulator into a BinaryScenario, checking each
 * value and passing bad input to fail with a path such as "records[2].entries[0].unit". The
 * dialect field decides how each element of "records" is read. "E" records hold entries with unit
 * bytes, and "C" records hold up to three values with unit codes. Unit names are turned into
 * numbers here through the name tables, so the records hold only numbers for their units.
 */
#include "sim/binary_scenario.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "sim/json_fields.h"

namespace kor::sim {
namespace {

using nlohmann::json;

using json_fields::fail;
using json_fields::integer;
using json_fields::text;

// The instruments' unit numbers: 0 no unit, then these in order.
constexpr const char* kUnitsE[] = {"V",  "kOhm", "MOhm", "GOhm", "TOhm", "mA", "uA", "uF",
                                   "nF", "pF",   "min",  "Ohm",  "kV",   "nA", "Hz", "s"};
// Both tables are 1-based with 0 meaning no unit: "V" is 1 in either, "s" is 16 in E and 8 in C.
constexpr const char* kUnitsC[] = {"V", "kV", "A", "mA", "Ohm", "mOhm", "MOhm", "s"};
// The earthing system travels as a unit of its own on a verdict-less entry.
constexpr const char* kSystems[] = {"TN/TT", "IT", "RV55", "RV63"};
// A system unit byte is this number plus the index in kSystems, so "system IT" gives 63 and
// "system RV63" gives 65.
constexpr int kFirstSystemUnit = 62;

// A number is taken as the byte if it lies in 0 to 255. A name is looked up as an E unit first,
// then as "system " followed by an earthing system, and an empty name means no unit.
int unitOf(const json& value, const std::string& where) {
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        if (n < 0 || n > 255) fail(where, "a unit byte lies between 0 and 255");
        return static_cast<int>(n);
    }
    if (!value.is_string()) fail(where, "expected a unit name or a unit byte");
    const std::string name = value.get<std::string>();
    if (name.empty()) return 0;
    if (const auto byte = unitByteE(name)) return *byte;
    for (std::size_t i = 0; i < std::size(kSystems); ++i) {
        if (name == std::string("system ") + kSystems[i]) return kFirstSystemUnit + static_cast<int>(i);
    }
    fail(where, "unknown unit \"" + name + "\"");
}

BinaryEntry readEntry(const json& value, const std::string& where) {
    // ["R", 1, "MOhm", "512"]: kind, identifier, unit, value
    if (!value.is_array() || value.size() != 4 || !value[0].is_string() || !value[1].is_number_integer() ||
        !value[3].is_string()) {
        fail(where, "an entry is [kind, identifier, unit, value]");
    }
    BinaryEntry e;
    const std::string kind = value[0].get<std::string>();
    // Any single character is accepted as the kind.
    if (kind.size() != 1) fail(where, "the kind is one character");
    e.kind = kind[0];
    const auto id = value[1].get<long long>();
    if (id < 0 || id > 255) fail(where, "an identifier lies between 0 and 255");
    e.id = static_cast<int>(id);
    e.unit = unitOf(value[2], where + ".unit");
    e.value = value[3].get<std::string>();
    return e;
}

BinaryRecordE readRecordE(const json& value, const std::string& where) {
    if (!value.is_object()) fail(where, "expected an object");
    BinaryRecordE r;
    // Without "levels" the record keeps {1, 0, 0}. With it, exactly three integers from 0 to 65535
    // are required.
    if (const auto it = value.find("levels"); it != value.end()) {
        if (!it->is_array() || it->size() != 3) fail(where + ".levels", "expected three level numbers");
        for (std::size_t i = 0; i < 3; ++i) {
            if (!(*it)[i].is_number_integer() || (*it)[i].get<long long>() < 0 || (*it)[i].get<long long>() > 65535) {
                fail(where + ".levels", "a level number lies between 0 and 65535");
            }
            r.levels[i] = (*it)[i].get<int>();
        }
    }
    // -1 is given as the default and then refused, so a record without a function fails.
    r.function = integer(value, "function", where, -1, 0, 255);
    if (r.function < 0) fail(where + ".function", "missing");
    if (const auto it = value.find("entries"); it != value.end()) {
        if (!it->is_array()) fail(where + ".entries", "expected a list");
        for (std::size_t i = 0; i < it->size(); ++i) {
            r.entries.push_back(readEntry((*it)[i], where + ".entries[" + std::to_string(i) + "]"));
        }
    }
    if (const auto it = value.find("graph"); it != value.end()) {
        if (!it->is_array()) fail(where + ".graph", "expected a list of lines");
        for (const auto& line : *it) {
            if (!line.is_string()) fail(where + ".graph", "expected a list of lines");
            r.graph.push_back(line.get<std::string>());
        }
    }
    return r;
}

BinaryRecordC readRecordC(const json& value, const std::string& where) {
    if (!value.is_object()) fail(where, "expected an object");
    BinaryRecordC r;
    r.location = integer(value, "location", where, 1, 0, 65535);
    r.function = integer(value, "function", where, 1, 0, 7);
    r.date = text(value, "date", where, "01.01.24");
    const auto it = value.find("values");
    // Unlike the optional entries and graph, "values" must be present even when empty, and more
    // than three values fail.
    if (it == value.end() || !it->is_array() || it->size() > 3) fail(where + ".values", "expected up to three values");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const std::string w = where + ".values[" + std::to_string(i) + "]";
        const json& v = (*it)[i];
        // ["12.34", "A"] or null for no value
        if (v.is_null()) continue;
        if (!v.is_array() || v.size() != 2 || !v[0].is_string() || !v[1].is_string()) {
            fail(w, "a value is [text, unit] or null");
        }
        r.values[i].text = v[0].get<std::string>();
        const std::string unit = v[1].get<std::string>();
        // An empty unit name keeps unit 0, so ["____", ""] gives a value without a unit.
        if (unit.empty()) continue;
        const auto code = unitCodeC(unit);
        if (!code) fail(w, "unknown unit \"" + unit + "\"");
        r.values[i].unit = *code;
    }
    return r;
}

}  // namespace

std::optional<int> unitByteE(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kUnitsE); ++i) {
        if (name == kUnitsE[i]) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

std::optional<int> unitCodeC(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kUnitsC); ++i) {
        if (name == kUnitsC[i]) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

bool isBinaryScenario(const std::string& jsonText) {
    // Parses without exceptions: invalid JSON gives a discarded value, which is not an object, so
    // the answer is false rather than an error.
    const json root = json::parse(jsonText, nullptr, false);
    if (!root.is_object()) return false;
    const auto it = root.find("dialect");
    return it != root.end() && it->is_string() && (*it == "E" || *it == "C");
}

BinaryScenario parseBinaryScenario(const std::string& jsonText) {
    json root;
    try {
        root = json::parse(jsonText);
    } catch (const json::exception& e) {
        // Syntax errors are rethrown as std::runtime_error carrying the parser's message, the
        // exception type the header promises for bad input.
        throw std::runtime_error(std::string("scenario: not valid JSON: ") + e.what());
    }
    if (!root.is_object()) fail("top level", "expected an object");
    BinaryScenario s;
    s.description = text(root, "description", "top level");
    const std::string dialect = text(root, "dialect", "top level");
    if (dialect != "E" && dialect != "C") fail("top level.dialect", "expected \"E\" or \"C\"");
    s.dialect = dialect[0];
    s.baud = integer(root, "baud", "top level", 9600, 300, 4000000);
    s.replyDelayMs = integer(root, "replyDelayMs", "top level", 0, 0, 60000);
    const auto id = root.find("identity");
    if (id == root.end() || !id->is_object()) fail("identity", "missing");
    s.protocolCode = integer(*id, "protocolCode", "identity", 0, 0, 255);
    s.instrumentName = text(*id, "instrumentName", "identity");
    s.modelName = text(*id, "modelName", "identity");
    s.firmwareVersion = text(*id, "firmwareVersion", "identity");
    s.serialNumber = text(*id, "serialNumber", "identity");
    s.firmwareData = text(*id, "firmwareData", "identity");
    s.userData = text(*id, "userData", "identity");
    s.item06 = text(*id, "item06", "identity");
    const auto records = root.find("records");
    // A missing or null "records" leaves both lists empty. Otherwise each element goes to the list
    // of the dialect, so a scenario fills only one of the two lists.
    if (records != root.end() && !records->is_null()) {
        if (!records->is_array()) fail("records", "expected a list");
        for (std::size_t i = 0; i < records->size(); ++i) {
            const std::string where = "records[" + std::to_string(i) + "]";
            if (s.dialect == 'E') {
                s.recordsE.push_back(readRecordE((*records)[i], where));
            } else {
                s.recordsC.push_back(readRecordC((*records)[i], where));
            }
        }
    }
    return s;
}

BinaryScenario loadBinaryScenario(const std::filesystem::path& path) {
    return parseBinaryScenario(json_fields::fileText(path));
}

}  // namespace kor::sim
