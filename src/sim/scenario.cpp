/*
 * Turns scenario JSON into a Scenario, checking each field and stopping at the first problem with
 * an exception that names its dotted path, such as structure[0].children[2].measurements[1].date.
 * parseScenario reads the top-level settings and the required identity, then walks the structure
 * through readNode. readNode nests nodes and reads each node's measurements with readMeasurement.
 * Absent or null fields take defaults. After the walk, a group-3 tree is checked against the depth
 * its identity declares.
 */
#include "sim/scenario.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "sim/json_fields.h"

namespace kor::sim {
namespace {

using nlohmann::json;

using json_fields::fail;
using json_fields::integer;
using json_fields::text;

// Accepts both integer and floating JSON numbers. The fixed 0..60000 range fits its only use here,
// replyDelayMs.
double number(const json& object, const char* key, const std::string& where, double fallback) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_number()) fail(where + "." + key, "expected a number");
    const double value = it->get<double>();
    if (value < 0.0 || value > 60000.0) fail(where + "." + key, "must lie between 0 and 60000");
    return value;
}

bool flag(const json& object, const char* key, const std::string& where, bool fallback) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) fail(where + "." + key, "expected true or false");
    return it->get<bool>();
}

// An absent or null key gives an empty list. A single non-text entry rejects the whole list, and
// the message names the key, not the index.
std::vector<std::string> texts(const json& object, const char* key, const std::string& where) {
    std::vector<std::string> out;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return out;
    if (!it->is_array()) fail(where + "." + key, "expected a list of texts");
    for (const auto& entry : *it) {
        if (!entry.is_string()) fail(where + "." + key, "expected a list of texts");
        out.push_back(entry.get<std::string>());
    }
    return out;
}

// "YYYY-MM-DD hh:mm:ss" (seconds optional).
void checkDate(const std::string& date, const std::string& where) {
    // Checks the length first, so a short date fails instead of being read past its end.
    const auto digitsAt = [&date](std::size_t pos, std::size_t count) {
        if (pos + count > date.size()) return false;
        for (std::size_t i = pos; i < pos + count; ++i) {
            if (date[i] < '0' || date[i] > '9') return false;
        }
        return true;
    };
    // Only the layout of digits and separators is checked, not the calendar values. 16 characters
    // is the form without seconds, 19 the form with them.
    const bool shapeOk = (date.size() == 16 || date.size() == 19) && digitsAt(0, 4) && date[4] == '-' &&
                         digitsAt(5, 2) && date[7] == '-' && digitsAt(8, 2) && date[10] == ' ' && digitsAt(11, 2) &&
                         date[13] == ':' && digitsAt(14, 2) &&
                         (date.size() == 16 || (date[16] == ':' && digitsAt(17, 2)));
    if (!shapeOk) fail(where, "date must look like \"2024-03-12 09:14:33\"");
}

ScenarioMeasurement readMeasurement(const json& value, const std::string& where) {
    if (!value.is_object()) fail(where, "expected an object");
    ScenarioMeasurement m;
    m.rawLines = texts(value, "lines", where);
    // When absent, the default date is used, and it has the required shape.
    m.date = text(value, "date", where, "2024-01-01 00:00:00");
    checkDate(m.date, where + ".date");
    m.functions = texts(value, "functions", where);
    // The "F;" check before guarantees at least two characters, so back() and pop_back() never
    // meet an empty line. For example, "F;12;" becomes "F;12".
    for (auto& f : m.functions) {
        if (f.rfind("F;", 0) != 0) fail(where + ".functions", "a function line begins with \"F;\"");
        // The instrument closes the last field with the checksum's ";" or the host adds one.
        if (f.back() == ';') f.pop_back();
    }
    // Either list is enough, so a measurement made only of raw lines needs no function lines.
    if (m.functions.empty() && m.rawLines.empty()) fail(where, "a measurement needs \"functions\" or \"lines\"");
    m.autoSequence = integer(value, "autoSequence", where, 0, 0, 4);
    // For example, two function lines with autoSequence 0 fail, and the same lines with 2 pass.
    if (m.autoSequence == 0 && m.functions.size() > 1) {
        fail(where, "several function lines are stored only as an auto sequence (\"autoSequence\": 1..4)");
    }
    m.version = integer(value, "version", where, 0, 0, 9);
    m.name = text(value, "name", where);
    return m;
}

ScenarioNode readNode(const json& value, const std::string& where, int level) {
    if (!value.is_object()) fail(where, "expected an object");
    // Top-level nodes enter at level 1, so the first node refused is one at level 11.
    // parseScenario later checks the depth again against the instrument's own limit.
    if (level > 10) fail(where, "structures have at most ten levels");
    ScenarioNode node;
    node.name = text(value, "name", where);
    node.wire = integer(value, "wire", where, 0, 0, 99);
    node.kind = integer(value, "kind", where, 0, 0, 42);
    node.number = integer(value, "number", where, 0, 0, 999);
    // Each nested call extends where with the child's index, so an error deep in the tree carries
    // its full path.
    if (const auto it = value.find("children"); it != value.end() && !it->is_null()) {
        if (!it->is_array()) fail(where + ".children", "expected a list");
        for (std::size_t i = 0; i < it->size(); ++i) {
            node.children.push_back(readNode((*it)[i], where + ".children[" + std::to_string(i) + "]", level + 1));
        }
    }
    if (const auto it = value.find("measurements"); it != value.end() && !it->is_null()) {
        if (!it->is_array()) fail(where + ".measurements", "expected a list");
        for (std::size_t i = 0; i < it->size(); ++i) {
            node.measurements.push_back(readMeasurement((*it)[i], where + ".measurements[" + std::to_string(i) + "]"));
        }
    }
    return node;
}

// An empty list has depth 0. A top node with one child that has one grandchild gives 3.
int depthOf(const std::vector<ScenarioNode>& nodes) {
    int deepest = 0;
    for (const auto& n : nodes) deepest = std::max(deepest, 1 + depthOf(n.children));
    return deepest;
}

}  // namespace

Scenario parseScenario(const std::string& jsonText) {
    json root;
    try {
        // Parser errors are rethrown as runtime_error, so callers handle one exception type for
        // every bad scenario.
        root = json::parse(jsonText);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("scenario: not valid JSON: ") + e.what());
    }
    if (!root.is_object()) fail("top level", "expected an object");

    Scenario s;
    s.description = text(root, "description", "top level");
    // Only groups 2 and 3 are accepted, and 3 is used when the field is absent.
    s.protocolGroup = integer(root, "protocolGroup", "top level", 3, 2, 3);
    s.baud = integer(root, "baud", "top level", 115200, 300, 4000000);
    s.replyDelayMs = number(root, "replyDelayMs", "top level", 0.0);
    // The default depends on protocolGroup, so that field must be read first. A group-2 file
    // without "checksums" gets false.
    s.checksums = flag(root, "checksums", "top level", s.protocolGroup == 3);
    s.recordVersion = integer(root, "recordVersion", "top level", 1, 1, 9);

    const auto id = root.find("identity");
    // identity is the one required object. Its texts default to empty, except modelName, which
    // must be present and non-empty.
    if (id == root.end() || !id->is_object()) fail("identity", "missing");
    const std::string w = "identity";
    auto& i = s.identity;
    i.protocolCode = text(*id, "protocolCode", w);
    i.instrumentName = text(*id, "instrumentName", w);
    i.modelName = text(*id, "modelName", w);
    i.firmwareVersion = text(*id, "firmwareVersion", w);
    i.hardwareVersion = text(*id, "hardwareVersion", w);
    i.item06 = text(*id, "item06", w);
    i.serialNumber = text(*id, "serialNumber", w);
    i.firmwareData = text(*id, "firmwareData", w);
    i.userData = text(*id, "userData", w);
    i.docVersion = text(*id, "docVersion", w);
    i.calibrationDate = text(*id, "calibrationDate", w);
    i.structureDepth = text(*id, "structureDepth", w);
    if (i.modelName.empty()) fail("identity.modelName", "missing");

    if (const auto it = root.find("structure"); it != root.end() && !it->is_null()) {
        if (!it->is_array()) fail("structure", "expected a list");
        for (std::size_t k = 0; k < it->size(); ++k) {
            s.structure.push_back(readNode((*it)[k], "structure[" + std::to_string(k) + "]", 1));
        }
    }
    s.measureSentItems = flag(root, "measureSentItems", "top level", false);
    s.pvModules = texts(root, "pvModules", "top level");
    // Runs only after the whole structure is read. A four-level tree fails when identity field
    // "12." is not "4", while group 2 skips this check.
    if (s.protocolGroup == 3 && depthOf(s.structure) > s.structureDepth()) {
        fail("structure", "deeper than the instrument's " + std::to_string(s.structureDepth()) + " levels");
    }
    return s;
}

Scenario loadScenario(const std::filesystem::path& path) {
    // Read errors and JSON errors both reach the caller as runtime_error beginning with "scenario:
    // ".
    return parseScenario(json_fields::fileText(path));
}

}  // namespace kor::sim
