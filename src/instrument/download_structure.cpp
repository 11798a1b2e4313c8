/*
 * Turns the function records of a download into the installation tree that the project reader
 * loads. BuildStructure makes one node for each distinct four-number location and for every
 * ancestor of it. ApplyNodeName then names nodes from the instrument's name lines. FinishStructure
 * numbers the nodes by position, links parents and previous siblings, and hangs each record below
 * its node as a measurement entry. The writers emit all nodes before all entries, and use default
 * names and kinds for nodes the instrument did not name. NodeIndex finds nodes by their numbers
 * and stores positions rather than pointers, because adding a node can move the vector.
 */
#include "instrument/download_structure.h"

#include <algorithm>
#include <map>

#include "core/file_text.h"
#include "instrument/function_codes.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

using Numbers = std::array<int, 4>;

// Measurement entries are numbered from here, above every node.
constexpr int kFirstMeasurementId = 5000;
// Kind given to the node without numbers, to nodes whose wire type has no default row, to unknown
// wire types, and, in depth-4 structures, to nodes whose parent is missing.
constexpr int kLocationNodeKind = 22;

// Pairs an instrument wire type with a project kind. Both columns hold distinct values, so
// KindOfWireType and WireTypeOfKind are exact inverses over the table, each scanning it in order.
struct WireKind {
    int wire;
    int kind;
};

// clang-format off
constexpr WireKind kWireKinds[] = {
    {1, 1}, {2, 30}, {3, 2}, {4, 31}, {5, 5}, {6, 33}, {7, 42}, {8, 34}, {9, 36}, {10, 37}, {11, 38},
    {12, 39}, {13, 40}, {14, 41}, {19, 15}, {20, 16}, {21, 17}, {22, 14}, {23, 6}, {24, 3}, {25, 4},
    {26, 7}, {27, 8}, {28, 9}, {29, 10}, {30, 11}, {31, 12}, {32, 13},
};

// How a default name carries the node's number.
enum class NumberStyle { Direct, AfterBlank, Location1, Location2, Circuit, None };

// Default name and kind of an unnamed node by its wire type, used when defaults go by wire type.
// Wires 16, 17 and 18 appear only here, so KindOfWireType maps them to kind 22 although their
// defaults carry other kinds.
struct WireDefault {
    int wire;
    const char* key;
    NumberStyle style;
    int kind;
};

constexpr WireDefault kWireDefaults[] = {
    {1, "labObject_15", NumberStyle::Direct, 1},
    {2, "labObject_15", NumberStyle::Direct, 30},
    {16, "labObject_15", NumberStyle::AfterBlank, 1},
    {3, "labBlock_15", NumberStyle::Direct, 2},
    {4, "labDistBoard_15", NumberStyle::Direct, 31},
    {17, "labLocation_15", NumberStyle::Location1, 12},
    {18, "labLocation_15", NumberStyle::Location2, 13},
    {19, "labInverter_15", NumberStyle::Direct, 15},
    {20, "labPanel_15", NumberStyle::Direct, 16},
    {21, "labString_15", NumberStyle::Direct, 17},
    {22, "labConnection_15", NumberStyle::Direct, 14},
    {5, "labFuse_15", NumberStyle::Direct, 5},
    {6, "labCicuit_15", NumberStyle::Circuit, 33},
    {7, "labEarthElectr_15", NumberStyle::None, 42},
    {8, "labEarthCond_15", NumberStyle::None, 34},
    {9, "labWaterServ_15", NumberStyle::None, 36},
    {10, "labOilServ_15", NumberStyle::None, 37},
    {11, "labLightProt_15", NumberStyle::None, 38},
    {12, "labGasServ_15", NumberStyle::None, 39},
    {13, "labStructSteel_15", NumberStyle::None, 40},
    {14, "labOtherServ_15", NumberStyle::None, 41},
};
// clang-format on

constexpr std::string_view kNamingModels[] = {"QT213",   "QT207",    "QT208",   "QT209", "QT205BT",
                                              "QT205HBT", "QT203SE", "QT232",   "QT228"};
constexpr std::string_view kLevelDefaultModels[] = {"QT210", "QT210H", "QT211", "QT212", "QT225", "QT226", "QT227"};

// The deepest level in use (1..4); a location without any level counts as level 1.
int LevelOf(const Numbers& numbers) {
    // Scans from level 4 down, so a gap does not hide a deeper level: {1,0,3,0} is level 3, and
    // all zeros counts as level 1.
    for (int level = 4; level >= 1; --level) {
        if (numbers[static_cast<std::size_t>(level - 1)] != 0) return level;
    }
    return 1;
}

// The number on the deepest used level: {2,5,0,0} gives 5, and all zeros gives 0.
int NumberOnLevel(const Numbers& numbers) { return numbers[static_cast<std::size_t>(LevelOf(numbers) - 1)]; }

// Clears the deepest used level, so {2,5,7,0} becomes {2,5,0,0}. A level-1 location would become
// all zeros, so callers stop climbing at level 1.
Numbers ParentNumbers(Numbers numbers) {
    numbers[static_cast<std::size_t>(LevelOf(numbers) - 1)] = 0;
    return numbers;
}

// Reads a fixed-width field at 1-based column firstChar; in "P;001;002;003;12;05;00" columns 3 to
// 5 hold "001", giving 1. A line too short, a field not wholly digits (a blank included) or a
// negative value gives 0, the same as an unused level.
int NumberAt(std::string_view line, std::size_t firstChar, std::size_t length) {
    if (line.size() < firstChar - 1 + length) return 0;
    const int value = FieldNumber(line.substr(firstChar - 1, length));
    return value < 0 ? 0 : value;
}

// Semicolon counterpart of NumberAt: the field index counts from 0, and a missing, non-numeric or
// negative field gives 0.
int FieldValue(std::string_view line, int index) {
    const int value = FieldNumber(LineField(line, index));
    return value < 0 ? 0 : value;
}

// Keeps vector positions because emplace_back may reallocate the nodes. A pointer from find stays
// valid only until the next ensure adds a node. The map is filled once at construction, so nodes
// added to the structure by other means are not seen.
class NodeIndex {
public:
    explicit NodeIndex(DownloadStructure& structure) : structure_(structure) {
        for (std::size_t i = 0; i < structure.nodes.size(); ++i) index_.emplace(structure.nodes[i].numbers, i);
    }
    StructureNode* find(const Numbers& numbers) {
        const auto it = index_.find(numbers);
        return it == index_.end() ? nullptr : &structure_.nodes[it->second];
    }
    // An existing node is returned unchanged and keeps the wire it was created with, so the first
    // record at a location decides its wire. Otherwise a node is appended with kind -1, marking it
    // unnamed.
    StructureNode& ensure(const Numbers& numbers, int wire) {
        if (StructureNode* node = find(numbers)) return *node;
        index_.emplace(numbers, structure_.nodes.size());
        StructureNode& node = structure_.nodes.emplace_back();
        node.numbers = numbers;
        node.wire = wire;
        return node;
    }

private:
    DownloadStructure& structure_;
    std::map<Numbers, std::size_t> index_;
};

// Catalogue text followed by the node's number in the chosen style. Location1 and Location2 put a
// digit and two blanks before the number. Circuit uses level 3 less 8, never below 0, so numbers
// {1,2,11,0} give the text followed by 3.
std::string DefaultName(const StructureNode& node, const WireDefault& entry) {
    const std::string text = text::Text(entry.key);
    const std::string number = std::to_string(NumberOnLevel(node.numbers));
    switch (entry.style) {
        case NumberStyle::Direct:
            return text + number;
        case NumberStyle::AfterBlank:
            return text + " " + number;
        case NumberStyle::Location1:
            return text + "1  " + number;
        case NumberStyle::Location2:
            return text + "2  " + number;
        case NumberStyle::Circuit:
            return text + std::to_string(std::max(0, node.numbers[2] - 8));
        case NumberStyle::None:
            return text;
    }
    return text;
}

struct NameAndKind {
    std::string name;
    int kind;
};

// Name and kind for a node the instrument did not name; the node without numbers always gets the
// no-location text. ByLevel goes by depth: level 1 object, level 2 block or lightning rod, and
// deeper levels fuse or electrode, each followed by its number. Otherwise the kWireDefaults row
// for the node's wire decides.
NameAndKind Defaults(const DownloadStructure& structure, const StructureNode& node) {
    if (node.numbers == Numbers{}) return {text::Text("labNoLocation_15"), kLocationNodeKind};
    if (structure.defaults == NodeDefaults::ByLevel) {
        const std::string number = std::to_string(NumberOnLevel(node.numbers));
        switch (LevelOf(node.numbers)) {
            case 1:
                return {text::Text("labObject_15") + number, 1};
            case 2:
                return structure.lightningProtection ? NameAndKind{text::Text("labLightRod_15") + number, 3}
                                                     : NameAndKind{text::Text("labBlock_15") + number, 2};
            default:
                return structure.lightningProtection ? NameAndKind{text::Text("labElectrode_15") + number, 7}
                                                     : NameAndKind{text::Text("labFuse_15") + number, 5};
        }
    }
    for (const WireDefault& entry : kWireDefaults) {
        if (entry.wire == node.wire) return {DefaultName(node, entry), entry.kind};
    }
    // A wire type this program does not know: a plain location node named by its number.
    return {std::to_string(NumberOnLevel(node.numbers)), kLocationNodeKind};
}

// Lines end in LF here only; DownloadFileBytes turns each into CR LF.
void AppendLine(std::string& out, std::string_view line) {
    out += line;
    out += '\n';
}

// The form of the first location line decides how all of them are read.
LocationForm FormOf(const std::vector<MeasurementRecord>& records) {
    // Only the first record with a location line is inspected. Without one the answer is Columns,
    // which changes nothing, since every record then maps to the node without numbers.
    const auto first = std::find_if(records.begin(), records.end(),
                                    [](const MeasurementRecord& r) { return !r.location.empty(); });
    return first == records.end() ? LocationForm::Columns : LocationFormOf(first->location);
}

// A record without a location line belongs to the node without numbers, which keeps every such
// measurement in the project instead of losing it.
Location LocationOf(const MeasurementRecord& record, LocationForm form) {
    return record.location.empty() ? Location{} : ParseLocation(record.location, form);
}

}  // namespace

// A line beginning "P2" is read as semicolon fields; any other line is read by fixed columns.
LocationForm LocationFormOf(std::string_view firstLocationLine) {
    return firstLocationLine.starts_with("P2") ? LocationForm::Fields : LocationForm::Columns;
}

// In the field form, field 1 is the depth, kept only when it is 4 and otherwise 3, and levels 1 to
// 4 take number and wire from fields 2 and 3, 4 and 5, 6 and 7, 8 and 9. The column form holds
// three levels and no depth, so level 4 stays 0 and depth stays 3.
Location ParseLocation(std::string_view line, LocationForm form) {
    Location location;
    if (form == LocationForm::Fields) {
        const int depth = FieldNumber(LineField(line, 1));
        location.depth = depth == 4 ? 4 : 3;
        for (int level = 0; level < 4; ++level) {
            location.numbers[static_cast<std::size_t>(level)] = FieldValue(line, 2 + 2 * level);
            location.wires[static_cast<std::size_t>(level)] = FieldValue(line, 3 + 2 * level);
        }
        return location;
    }
    location.numbers = {NumberAt(line, 3, 3), NumberAt(line, 7, 3), NumberAt(line, 11, 3), 0};
    location.wires = {NumberAt(line, 15, 2), NumberAt(line, 18, 2), NumberAt(line, 21, 2), 0};
    return location;
}

// The depth in field 1 of an "S2" line is skipped; its numbers come from fields 2 to 5 and its
// wire from field 6. An "S;" line is read by the same fixed columns as a location line and holds
// three levels. Any other line gives no name.
std::optional<NodeName> ParseNodeName(std::string_view line) {
    NodeName name;
    if (line.starts_with("S2")) {
        for (int level = 0; level < 4; ++level) name.numbers[static_cast<std::size_t>(level)] = FieldValue(line, 2 + level);
        name.wire = FieldValue(line, 6);
        name.name = std::string(LineField(line, 7));
        return name;
    }
    if (line.starts_with("S;")) {
        name.numbers = {NumberAt(line, 3, 3), NumberAt(line, 7, 3), NumberAt(line, 11, 3), 0};
        name.wire = NumberAt(line, 15, 2);
        name.name = std::string(LineField(line, 5));
        return name;
    }
    return std::nullopt;
}

// The first matching row decides; an unknown wire gets kind 22.
int KindOfWireType(int wire) {
    for (const WireKind& entry : kWireKinds) {
        if (entry.wire == wire) return entry.kind;
    }
    return kLocationNodeKind;
}

// A kind missing from the table, kind 22 for one, gives 0.
int WireTypeOfKind(int kind) {
    for (const WireKind& entry : kWireKinds) {
        if (entry.kind == kind) return entry.wire;
    }
    return 0;
}

// Exact, case-sensitive match of the model key against the list.
bool ModelNamesNodes(std::string_view key) {
    return std::find(std::begin(kNamingModels), std::end(kNamingModels), key) != std::end(kNamingModels);
}

bool ModelUsesLevelDefaults(std::string_view key) {
    return std::find(std::begin(kLevelDefaultModels), std::end(kLevelDefaultModels), key) !=
           std::end(kLevelDefaultModels);
}

// Depth comes from the first record with a location line. Each record then ensures its own node
// and every ancestor, each with its own level's wire from that record: numbers {2,5,7,0} make
// {2,5,7,0}, {2,5,0,0} and {2,0,0,0} in that order. Nodes keep the order in which they first
// appear, so a node can come before its parent.
DownloadStructure BuildStructure(const std::vector<MeasurementRecord>& records) {
    DownloadStructure structure;
    const LocationForm form = FormOf(records);
    const auto first = std::find_if(records.begin(), records.end(),
                                    [](const MeasurementRecord& r) { return !r.location.empty(); });
    if (first != records.end()) structure.depth = ParseLocation(first->location, form).depth;
    NodeIndex index(structure);
    for (const MeasurementRecord& record : records) {
        const Location location = LocationOf(record, form);
        Numbers numbers = location.numbers;
        index.ensure(numbers, location.wires[static_cast<std::size_t>(LevelOf(numbers) - 1)]);
        while (LevelOf(numbers) > 1) {
            numbers = ParentNumbers(numbers);
            index.ensure(numbers, location.wires[static_cast<std::size_t>(LevelOf(numbers) - 1)]);
        }
    }
    return structure;
}

// Builds a fresh index on every call, so nodes created by earlier calls are found. A missing node
// is created without its ancestors. Setting the kind marks the node as named, and an unknown wire
// gives it kind 22.
void ApplyNodeName(DownloadStructure& structure, const NodeName& name) {
    NodeIndex index(structure);
    StructureNode& node = index.ensure(name.numbers, name.wire);
    node.wire = name.wire;
    node.name = name.name;
    node.kind = KindOfWireType(name.wire);
}

// Runs after BuildStructure and every ApplyNodeName. Ids are the nodes' positions, so a node added
// later would keep id 0 and have no links.
void FinishStructure(DownloadStructure& structure, const std::vector<MeasurementRecord>& records) {
    std::vector<StructureNode>& nodes = structure.nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].id = static_cast<int>(i);

    NodeIndex index(structure);
    for (StructureNode& node : nodes) {
        node.parentId = -1;
        // Level-1 nodes are top-level. A node whose parent is absent, such as one created only by
        // ApplyNodeName, also stays top-level, and in a depth-4 structure it becomes a plain
        // location node.
        if (LevelOf(node.numbers) == 1) continue;
        if (const StructureNode* parent = index.find(ParentNumbers(node.numbers))) {
            node.parentId = parent->id;
        } else if (structure.depth == 4) {
            node.kind = kLocationNodeKind;
        }
    }

    // Groups nodes by parent id, with -1 for the top level, and chains each group by the number on
    // its level; the stable sort keeps creation order among equal numbers. Siblings numbered 3, 1,
    // 2 are chained 1, 2, 3, and the first gets previous id -1.
    std::map<int, std::vector<StructureNode*>> children;
    for (StructureNode& node : nodes) children[node.parentId].push_back(&node);
    for (auto& [parent, list] : children) {
        std::stable_sort(list.begin(), list.end(), [](const StructureNode* a, const StructureNode* b) {
            return NumberOnLevel(a->numbers) < NumberOnLevel(b->numbers);
        });
        int previous = -1;
        for (StructureNode* child : list) {
            child->previousId = previous;
            previous = child->id;
        }
    }

    // Above every node, even in a structure of more than 5000 nodes.
    const int firstEntryId = std::max(kFirstMeasurementId, static_cast<int>(nodes.size()));
    std::map<int, int> attached;
    structure.entries.clear();
    // A structure without nodes gets no entries, and a record whose location matches no node is
    // skipped.
    if (records.empty() || nodes.empty()) return;
    const LocationForm form = FormOf(records);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const StructureNode* node = index.find(LocationOf(records[i], form).numbers);
        if (node == nullptr) continue;
        MeasurementEntry entry;
        entry.record = i;
        // The id follows the record's index, so a skipped record leaves a gap in the ids.
        entry.id = firstEntryId + static_cast<int>(i);
        entry.parentId = node->id;
        entry.previousId = attached[node->id]++ - 1;
        structure.entries.push_back(entry);
    }
}

// Writes the version line, then each empty section name followed by a dashed line and a blank
// line. It ends at the structure section, where DownloadFileItems continues.
std::string DownloadFileHead(int version) {
    std::string out;
    AppendLine(out, "Version: " + std::to_string(version));
    for (const char* line : {"", "$InstrumentData%", "------", "", "$HeaderOperator%", "------", "",
                             "$HeaderInstrData%", "------", "", "$EndTableData%", "------", "", "$ReportComments%",
                             "------", "", "$StructureItems%"}) {
        AppendLine(out, line);
    }
    return out;
}

// Writes every node, then every entry, each as an ID, PID and BID block closed by a dashed line.
// That line's counter starts at 1 and runs on from the nodes into the entries. A node without a
// name of its own takes the default name, and a kind outside 1 to 42, such as the unnamed -1,
// takes the default kind.
std::string DownloadFileItems(const DownloadStructure& structure, const std::vector<MeasurementRecord>& records) {
    std::string out;
    std::size_t position = 0;
    for (const StructureNode& node : structure.nodes) {
        const NameAndKind defaults = Defaults(structure, node);
        const bool ownKind = node.kind >= 1 && node.kind <= 42;
        AppendLine(out, "ID: " + std::to_string(node.id));
        AppendLine(out, "PID: " + std::to_string(node.parentId));
        AppendLine(out, "BID: " + std::to_string(node.previousId));
        AppendLine(out, "Name: " + (node.name.empty() ? defaults.name : node.name));
        AppendLine(out, "Type: " + std::to_string(ownKind ? node.kind : defaults.kind));
        AppendLine(out, "----------" + std::to_string(++position));
    }
    for (const MeasurementEntry& entry : structure.entries) {
        const MeasurementRecord& record = records[entry.record];
        // Type 24 goes to a measurement with a graph, or whose first function line holds "66;5"
        // from its third character, as in "F;66;5;..."; every other measurement is type 23.
        const bool panelGraph = !record.functions.empty() && record.functions.front().size() >= 6 &&
                                record.functions.front().compare(2, 4, "66;5") == 0;
        AppendLine(out, "ID: " + std::to_string(entry.id));
        AppendLine(out, "PID: " + std::to_string(entry.parentId));
        AppendLine(out, "BID: " + std::to_string(entry.previousId));
        AppendLine(out, "Name: " + record.name);
        AppendLine(out, panelGraph || !record.graph.empty() ? "Type: 24" : "Type: 23");
        // ProtVer is written only above version 1; the result and the sequence text each become a
        // ResText line when not empty.
        if (record.version > 1) AppendLine(out, "ProtVer: " + std::to_string(record.version));
        if (!record.result.empty()) AppendLine(out, "ResText: " + record.result);
        if (!record.sequence.empty()) AppendLine(out, "ResText: " + record.sequence);
        for (const std::string& function : record.functions) AppendLine(out, "FP_String: " + function);
        if (!record.graph.empty()) AppendLine(out, "GraphString: " + record.graph);
        AppendLine(out, "----------" + std::to_string(++position));
    }
    return out;
}

// Every line of text ends in LF through AppendLine, so find always succeeds. Each line is
// converted by core::appendFileText and closed with CR LF, and the reserve allows a sixteenth
// extra for the added bytes.
std::string DownloadFileBytes(const DownloadStructure& structure, const std::vector<MeasurementRecord>& records,
                              int version) {
    const std::string text = DownloadFileHead(version) + DownloadFileItems(structure, records);
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        core::appendFileText(bytes, std::string_view(text).substr(start, end - start));
        bytes += "\r\n";
        start = end + 1;
    }
    return bytes;
}

}  // namespace kor::instrument
