/*
 * Lays out an instrument's memory as the lines it answers with, built from a Scenario. reload
 * clears everything, writes twelve identification lines and then calls walk. walk descends the
 * structure depth-first, adding for each node a structure item, a name line if the node is named,
 * and for each measurement both a record and a measurement block. Place carries the numbers and
 * wire types of levels 1 to 4 down the recursion; locationLine and addName format it according to
 * protocol group and depth. scenario_ is a reference, so reload sees later changes, but the
 * scenario must outlive the memory.
 */
#include "sim/instrument_memory.h"

#include <array>
#include <cstdio>

#include "sim/windows1252.h"

namespace kor::sim {
namespace {

// Wire type -> item kind, for group-2 instruments that report kinds instead of wire types.
struct WireKind {
    int wire;
    int kind;
};
constexpr std::array<WireKind, 28> kWireKinds = {{
    {1, 1},   {2, 30},  {3, 2},   {4, 31},  {5, 5},   {6, 33},  {7, 42},  {8, 34},  {9, 36}, {10, 37},
    {11, 38}, {12, 39}, {13, 40}, {14, 41}, {19, 15}, {20, 16}, {21, 17}, {22, 14}, {23, 6}, {24, 3},
    {25, 4},  {26, 7},  {27, 8},  {28, 9},  {29, 10}, {30, 11}, {31, 12}, {32, 13},
}};
constexpr int kConnectionKind = 22;

// An explicit kind wins. Otherwise the wire type is looked up in kWireKinds, and unlisted wires
// become kConnectionKind.
int kindOf(const ScenarioNode& node) {
    if (node.kind != 0) return node.kind;
    for (const auto& entry : kWireKinds) {
        if (entry.wire == node.wire) return entry.kind;
    }
    return kConnectionKind;
}

// A CR inside a text would end the line early; the instrument has no way to send one.
std::string wireText(const std::string& utf8) {
    std::string out;
    for (const char c : utf8ToWindows1252(utf8)) {
        // Drops every byte below 0x20, including CR, LF and tab.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out;
}

// Fields "08." and "09." carry line breaks as "_".
std::string multiLineWireText(const std::string& utf8) {
    std::string withBreaks;
    // Newlines become "_" before wireText, which would otherwise drop them.
    for (const char c : utf8) withBreaks += (c == '\n') ? '_' : c;
    return wireText(withBreaks);
}

std::string padded(int value, int width) {
    std::string digits = std::to_string(value);
    // Pads with zeros but never cuts, so padded(7, 3) gives "007" and padded(1234, 3) gives
    // "1234".
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// "2024-03-12 09:14:33" -> {"12", "03", "24", "09", "14", "33"}
std::array<std::string, 6> dateParts(const std::string& date) {
    // Dates shorter than 19 characters get seconds "00". std::string::substr throws
    // std::out_of_range for dates shorter than 14 characters.
    return {date.substr(8, 2),  date.substr(5, 2),  date.substr(2, 2),
            date.substr(11, 2), date.substr(14, 2), date.size() >= 19 ? date.substr(17, 2) : "00"};
}

}  // namespace

std::string hexText(unsigned value) {
    char buffer[16];
    // Gives 10 as "0A" and 300 as "12C".
    std::snprintf(buffer, sizeof buffer, "%02X", value);
    return buffer;
}

InstrumentMemory::InstrumentMemory(const Scenario& scenario) : scenario_(scenario) { reload(); }

// autoSequences_ is reset too, so sequence numbers restart from 1 after each reload.
void InstrumentMemory::reload() {
    identification_.clear();
    records_.clear();
    names_.clear();
    structureItems_.clear();
    measurementBlocks_.clear();
    autoSequences_ = 0;
    const auto& id = scenario_.identity;
    // The order sets the prefixes: protocolCode gets "01." and structureDepth gets "12.". Only
    // fields 08 and 09 keep their line breaks, written as "_".
    const std::array<std::string, 12> fields = {
        wireText(id.protocolCode),    wireText(id.instrumentName),        wireText(id.modelName),
        wireText(id.firmwareVersion), wireText(id.hardwareVersion),       wireText(id.item06),
        wireText(id.serialNumber),    multiLineWireText(id.firmwareData), multiLineWireText(id.userData),
        wireText(id.docVersion),      wireText(id.calibrationDate),       wireText(id.structureDepth),
    };
    for (std::size_t i = 0; i < fields.size(); ++i)
        identification_.push_back(padded(static_cast<int>(i) + 1, 2) + "." + fields[i]);
    // Top-level nodes start from an empty Place at level 0, and parentId -1 writes their parent as
    // "FFFF".
    walk(scenario_.structure, Place{}, -1);
}

void InstrumentMemory::walk(const std::vector<ScenarioNode>& nodes, const Place& parent, int parentId) {
    int previousId = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& node = nodes[i];
        Place place = parent;
        place.level = parent.level + 1;
        // Nodes deeper than level 4 keep their ancestor's numbers and wires, so they share its
        // location line.
        if (place.level <= 4) {
            // A number of 0 falls back to the node's 1-based position among its siblings.
            place.numbers[place.level - 1] = node.number != 0 ? node.number : static_cast<int>(i) + 1;
            place.wires[place.level - 1] = node.wire;
        }
        // An id of 0 becomes the item count so far plus one, so a third item without an id gets 3.
        const int nodeId = node.id != 0 ? node.id : static_cast<int>(structureItems_.size()) + 1;
        structureItems_.push_back({hexText(static_cast<unsigned>(nodeId)),
                                   parentId < 0 ? "FFFF" : hexText(static_cast<unsigned>(parentId)),
                                   previousId < 0 ? "FFFF" : hexText(static_cast<unsigned>(previousId)),
                                   wireText(node.name), hexText(static_cast<unsigned>(kindOf(node)))});
        // Links each sibling to the one before it. The first sibling's previous is "FFFF".
        previousId = nodeId;
        if (!node.name.empty()) addName(node, place);
        // Each measurement adds to records_ and measurementBlocks_ together, so both lists keep
        // the same order.
        for (const auto& m : node.measurements) {
            addRecord(m, place);
            addBlock(m, nodeId);
        }
        // Children are walked after the node's own measurements, which gives the depth-first
        // storage order.
        walk(node.children, place, nodeId);
    }
}

std::string InstrumentMemory::locationLine(const Place& p) const {
    // Example for group 3 with depth 4: numbers {1,2,0,0} and wires {3,5,0,0} give
    // "P2;4;1;3;2;5;0;0;0;0".
    if (scenario_.protocolGroup == 3 && scenario_.structureDepth() == 4) {
        std::string line = "P2;4";
        for (int level = 0; level < 4; ++level) {
            line += ";" + std::to_string(p.numbers[level]) + ";" + std::to_string(p.wires[level]);
        }
        return line;
    }
    // Fixed columns: three-digit numbers of levels 1 to 3, then the wire types of levels 1 to 3.
    return "P;" + padded(p.numbers[0], 3) + ";" + padded(p.numbers[1], 3) + ";" + padded(p.numbers[2], 3) + ";" +
           padded(p.wires[0], 2) + ";" + padded(p.wires[1], 2) + ";" + padded(p.wires[2], 2);
}

void InstrumentMemory::addRecord(const ScenarioMeasurement& m, const Place& place) {
    const bool sum = scenario_.checksums;
    std::vector<WireLine> lines;
    // Raw lines replace the whole record, with no location line. A raw line counts as a function
    // line when it starts with 'F'.
    if (!m.rawLines.empty()) {
        for (const auto& raw : m.rawLines) {
            const std::string body = wireText(raw);
            lines.push_back({body, sum, !body.empty() && body[0] == 'F'});
        }
        records_.push_back(std::move(lines));
        return;
    }
    lines.push_back({locationLine(place), sum, false});
    const auto d = dateParts(m.date);
    if (scenario_.protocolGroup == 3) {
        const int version = m.version != 0 ? m.version : scenario_.recordVersion;
        // A measurement's version overrides the scenario's unless it is 0. A "V" line is written
        // only for versions above 1.
        if (version > 1) lines.push_back({"V;" + std::to_string(version), sum, false});
        lines.push_back({"D;" + d[0] + ";" + d[1] + ";" + d[2] + ";" + d[3] + ";" + d[4] + ";" + d[5], sum, false});
    } else {
        // Groups other than 3 write the date without seconds, for example "X#PD12.03.24  09:14".
        lines.push_back({"X#PD" + d[0] + "." + d[1] + "." + d[2] + "  " + d[3] + ":" + d[4], sum, false});
    }
    if (m.autoSequence != 0) {
        ++autoSequences_;
        // Written as "A;" + the number of functions + ";" + a running sequence number across all
        // of memory + ";" + the measurement's autoSequence.
        lines.push_back({"A;" + std::to_string(m.functions.size()) + ";" + std::to_string(autoSequences_) + ";" +
                             std::to_string(m.autoSequence),
                         sum, false});
    }
    for (const auto& f : m.functions) lines.push_back({wireText(f), sum, true});
    records_.push_back(std::move(lines));
}

void InstrumentMemory::addBlock(const ScenarioMeasurement& m, int nodeId) {
    // The header holds the node id in hex, so node 26 gives "[1A]".
    std::vector<std::string> block{"[" + hexText(static_cast<unsigned>(nodeId)) + "]"};
    if (!m.rawLines.empty()) {
        for (const auto& raw : m.rawLines) block.push_back(wireText(raw));
    } else {
        const auto d = dateParts(m.date);
        block.push_back("X#PD" + d[0] + "." + d[1] + "." + d[2] + "  " + d[3] + ":" + d[4]);
        if (!m.name.empty()) block.push_back("X#PN" + wireText(m.name));
        // Stored as they are: this list carries no checksums, so each record closes its own last field.
        for (const auto& f : m.functions) block.push_back(wireText(f) + ";");
    }
    // "-" closes every block, raw or built.
    block.emplace_back("-");
    measurementBlocks_.push_back(std::move(block));
}

void InstrumentMemory::addName(const ScenarioNode& node, const Place& p) {
    const std::string name = wireText(node.name);
    std::string line;
    // Depth 4 writes all four numbers after "S2;4". Other depths use fixed columns for levels 1 to
    // 3 only.
    if (scenario_.structureDepth() == 4) {
        line = "S2;4";
        for (const int n : p.numbers) line += ";" + std::to_string(n);
        line += ";" + std::to_string(node.wire) + ";" + name;
    } else {
        line = "S;" + padded(p.numbers[0], 3) + ";" + padded(p.numbers[1], 3) + ";" + padded(p.numbers[2], 3) + ";" +
               padded(node.wire, 2) + ";" + name;
    }
    // Without a checksum the name still needs the ";" that closes it.
    if (!scenario_.checksums) line += ";";
    // The checksummed flag follows the scenario, matching the ";" added above when checksums are
    // off.
    names_.push_back({line, scenario_.checksums, false});
}

}  // namespace kor::sim
