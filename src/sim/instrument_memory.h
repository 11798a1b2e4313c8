#pragma once

#include <string>
#include <vector>

#include "sim/scenario.h"

namespace kor::sim {

// One line as the instrument stores it: Windows-1252, without checksum and CR.
struct WireLine {
    std::string body;
    bool checksummed = false;  // sent with ";!" and the CRC-16/X-25 of the body
    bool functionLine = false;
};

// What the instrument holds in memory, laid out as the lines it answers with. Built once from
// the scenario; the storage order is a depth-first walk of the structure, each node's own
// measurements before those of its children.
class InstrumentMemory {
public:
    explicit InstrumentMemory(const Scenario& scenario);
    // Lays the lines out again after the scenario has changed (a structure, identity or module sent).
    void reload();

    // Reply lines to "MWH": "01." ... "12.".
    const std::vector<std::string>& identification() const { return identification_; }
    // One entry per stored measurement, answered to "MR1;k" (group 3) or "MR1" + k (group 2).
    const std::vector<std::vector<WireLine>>& records() const { return records_; }
    // Named structure nodes, answered to "MN1;k" (group 3).
    const std::vector<WireLine>& names() const { return names_; }
    // Structure items for "MST" (group 2): identifier, parent, previous sibling, name, type.
    const std::vector<std::vector<std::string>>& structureItems() const { return structureItems_; }
    // Measurement blocks for "MRA" (group 2): header line, result and function lines, "-".
    const std::vector<std::vector<std::string>>& measurementBlocks() const { return measurementBlocks_; }

private:
    struct Place {
        int numbers[4] = {0, 0, 0, 0};
        int wires[4] = {0, 0, 0, 0};
        int level = 0;  // 1-based level of the node
    };

    void walk(const std::vector<ScenarioNode>& nodes, const Place& parent, int parentId);
    void addRecord(const ScenarioMeasurement& m, const Place& place);
    void addBlock(const ScenarioMeasurement& m, int nodeId);
    void addName(const ScenarioNode& node, const Place& place);
    std::string locationLine(const Place& place) const;

    const Scenario& scenario_;
    std::vector<std::string> identification_;
    std::vector<std::vector<WireLine>> records_;
    std::vector<WireLine> names_;
    std::vector<std::vector<std::string>> structureItems_;
    std::vector<std::vector<std::string>> measurementBlocks_;
    int autoSequences_ = 0;
};

// Upper-case hexadecimal with at least two digits, as the instrument writes identifiers.
std::string hexText(unsigned value);

}  // namespace kor::sim
