#pragma once
// Rebuilding the installation tree of a download from the locations of its measurements, naming
// its nodes, and writing everything as a project file for the project reader to load.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/measurement_record.h"

namespace kor::instrument {

// Where a measurement was stored: the numbers on levels 1 to 4 (0 = level not used) and the wire
// type of the node on each level.
struct Location {
    std::array<int, 4> numbers{};
    std::array<int, 4> wires{};
    int depth = 3;
    bool operator==(const Location&) const = default;
};

// The two forms of location lines: "P2;depth;n1;w1;...;n4;w4" and "P;nnn;nnn;nnn;ww;ww;ww".
enum class LocationForm { Fields, Columns };
LocationForm LocationFormOf(std::string_view firstLocationLine);
Location ParseLocation(std::string_view line, LocationForm form);

// A name line of the instrument ("S;nnn;nnn;nnn;ww;;name" or "S2;depth;n1;n2;n3;n4;wire;name").
struct NodeName {
    std::array<int, 4> numbers{};
    int wire = 0;
    std::string name;
};
std::optional<NodeName> ParseNodeName(std::string_view line);

struct StructureNode {
    std::array<int, 4> numbers{};
    int wire = 0;    // wire type of the deepest used level
    int kind = -1;   // kind code once named by the instrument; -1 = unnamed
    std::string name;
    int id = 0;
    int parentId = -1;
    int previousId = -1;
};

struct MeasurementEntry {
    std::size_t record = 0;  // index into the records
    int id = 0;
    int parentId = -1;
    int previousId = -1;
};

// How the default names and kinds of unnamed nodes are chosen.
enum class NodeDefaults {
    ByWireType,  // from the wire type of each node
    ByLevel,     // level 1 object, 2 block, 3 fuse (the group-2 testers with results on level 4)
};

struct DownloadStructure {
    std::vector<StructureNode> nodes;
    std::vector<MeasurementEntry> entries;
    int depth = 3;
    NodeDefaults defaults = NodeDefaults::ByWireType;
    bool lightningProtection = false;  // protocol code 53: level 2 lightning rods, level 3 electrodes
};

// Creates a node for the location of every record (and every missing ancestor). Records without
// a location line share one top-level node without numbers ("labNoLocation_15", kind 22).
DownloadStructure BuildStructure(const std::vector<MeasurementRecord>& records);
// Names the node of a name line and gives it the kind of its wire type (created when absent).
void ApplyNodeName(DownloadStructure& structure, const NodeName& name);
// Numbers the nodes, links parents and previous siblings, and attaches the records as measurement entries.
void FinishStructure(DownloadStructure& structure, const std::vector<MeasurementRecord>& records);

// The kind a wire type stands for; 22 (location node) for an unknown wire type.
int KindOfWireType(int wire);
// The wire type of a kind (the inverse, for sending structures); 0 when the kind has none.
int WireTypeOfKind(int kind);

// Whether the instrument of key can name the nodes of its structure ("MNN").
bool ModelNamesNodes(std::string_view key);
// Whether the nodes of key are named and typed by their level.
bool ModelUsesLevelDefaults(std::string_view key);

// The project file version a download file is written in; graph texts of the older machine
// testers are read only from files of version 15.
inline constexpr int kDownloadFileVersion = 7;
inline constexpr int kDownloadFileVersionWithGraphs = 15;

// The head of a download file, up to and including "$StructureItems%", in memory form (UTF-8, LF).
std::string DownloadFileHead(int version = kDownloadFileVersion);
// Every node and measurement entry in the project file's item layout (UTF-8, LF).
std::string DownloadFileItems(const DownloadStructure& structure, const std::vector<MeasurementRecord>& records);
// The whole file as stored on disk (Windows-1252, CR LF).
std::string DownloadFileBytes(const DownloadStructure& structure, const std::vector<MeasurementRecord>& records,
                              int version = kDownloadFileVersion);

}  // namespace kor::instrument
