#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kor::sim {

// One stored measurement. Texts are UTF-8 here; the simulator sends them in Windows-1252.
struct ScenarioMeasurement {
    std::string date;                    // "YYYY-MM-DD hh:mm:ss"
    std::vector<std::string> functions;  // "F;..." lines as the instrument stores them, without closing ";"
    int autoSequence = 0;                // 0: single measurement; 1..4: auto sequence kind ("A" line)
    int version = 0;                     // record version ("V" line, group 3); 0: the scenario's default
    std::string name;                    // optional "X#PN" name line (group 2)
    std::vector<std::string> rawLines;   // when not empty, sent instead of the generated record lines
};

// One node of the stored installation structure.
struct ScenarioNode {
    std::string name;  // empty: the instrument holds no name for this node
    int wire = 0;      // wire type (group 3 locations and names)
    int kind = 0;      // item kind sent by group-2 instruments; 0: converted from `wire`
    int number = 0;    // number on its level; 0: position among its siblings (from 1)
    std::vector<ScenarioNode> children;
    std::vector<ScenarioMeasurement> measurements;
    int id = 0;  // group-2 identifier; 0: its place in the depth-first walk (from 1)
};

// The identification record "01." ... "12." (Windows-1252 on the wire, UTF-8 here).
struct ScenarioIdentity {
    std::string protocolCode;     // 01.
    std::string instrumentName;   // 02.
    std::string modelName;        // 03.
    std::string firmwareVersion;  // 04.
    std::string hardwareVersion;  // 05.
    std::string item06;           // 06.
    std::string serialNumber;     // 07.
    std::string firmwareData;     // 08.
    std::string userData;         // 09.
    std::string docVersion;       // 10.
    std::string calibrationDate;  // 11.
    std::string structureDepth;   // 12. "4" for four structure levels, empty for three
};

struct Scenario {
    std::string description;
    int protocolGroup = 3;  // 2: two-line indexed commands and "MST"/"MRA"; 3: "MR1;k", "MNN"/"MN1;k"
    int baud = 115200;
    double replyDelayMs = 0.0;  // instrument's think time before each reply starts
    bool checksums = true;      // record and name lines end with ";!" and the CRC-16/X-25 in hex
    int recordVersion = 1;      // default record version; above 1 a "V;n" line is sent (group 3)
    ScenarioIdentity identity;
    std::vector<ScenarioNode> structure;
    // PV module records as "MM1;k" answers them, without checksum ("M;name;...").
    std::vector<std::string> pvModules;
    // Every structure item the host sends gets one measurement, as if it had been tested on site,
    // so that a download after a send has something to read (group 3 reads nothing without one).
    bool measureSentItems = false;

    // Four levels when the identity's "12." field says "4", otherwise three.
    int structureDepth() const { return identity.structureDepth == "4" ? 4 : 3; }
};

// Reads a scenario from JSON text. Throws std::runtime_error with a readable message on bad input.
Scenario parseScenario(const std::string& jsonText);
// Reads a scenario file. Throws std::runtime_error when the file cannot be read or is malformed.
Scenario loadScenario(const std::filesystem::path& path);

}  // namespace kor::sim
