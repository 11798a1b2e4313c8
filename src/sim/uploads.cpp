/*
 * Applies the host's write commands to the Scenario the simulator reads from: structure items,
 * clock and calibration date, identity texts and PV module records. command() recognises a command
 * and either answers at once or switches into a mode, collecting CR-ended argument lines for
 * argument() or raw payload bytes for byte(); the caller routes input by those modes, and
 * abandon() cancels them. Each write checks its format and check value, may then be refused by a
 * seeded random error or a memory-full limit, and on success sets a flag that takeChanged() hands
 * out once, so the caller reloads what it shows.
 */
#include "sim/uploads.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "sim/crc16_x25.h"
#include "sim/windows1252.h"

namespace kor::sim {
namespace {

constexpr const char* kOk = "SER0";
constexpr const char* kBadArgument = "SER3";
constexpr const char* kBadChecksum = "SER4";
constexpr const char* kRefused = "SER5";
constexpr const char* kBadCheckValue = "SER6";
constexpr const char* kMemoryFull = "SER99";
// Identifier-based instruments answer an item they did not store with this identifier.
constexpr const char* kNoIdentifier = "FFFF";
// At most this many PV module slots are accepted, and a payload longer than kMaxPayload bytes is
// dropped with SER3.
constexpr std::size_t kMaxModules = 20;
constexpr std::size_t kMaxPayload = 512;
// The measurement an item gets when sent items are "tested on site": a voltage reading.
constexpr const char* kSiteMeasurementDate = "2024-03-05 14:07:09";
constexpr const char* kSiteMeasurementFunction = "F;1;0;0;1;1;231;230;229;50.0";
// Separates the fault stream of uploads from those of the fault injector.
constexpr std::uint64_t kUploadStream = 0x55504C4F4144ULL;

// A reply made of one status line without a checksum.
std::vector<WireLine> status(const char* code) { return {{code, false, false}}; }

// Empty fields are kept, including one after a trailing separator: "a;;b;" gives "a", "", "b", "".
// An empty line gives one empty field.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// A decimal number of the whole text, or -1.
int decimal(const std::string& text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A negative text such as "-5" parses to a negative value, which callers reject like -1.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

// A hexadecimal number of the whole text, or -1.
long hexadecimal(const std::string& text) {
    long value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Either letter case is accepted, but no "0x" prefix: "FFF0" gives 65520, while "0xFF" stops
    // at the 'x' and gives -1.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

// Pads to at least two digits: 5 gives "05", and 123 stays "123".
std::string twoDigits(long value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02ld", value);
    return buffer;
}

// Walks the stored nodes depth first, as the instrument numbers them.
void forEachNode(std::vector<ScenarioNode>& nodes, const std::function<void(ScenarioNode&, std::size_t)>& visit) {
    // The index passed is the node's position among its siblings, not a running count over the
    // tree.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        visit(nodes[i], i);
        forEachNode(nodes[i].children, visit);
    }
}

// The whole tree is walked without stopping early, so if ids repeat, the last node visited wins.
ScenarioNode* findById(std::vector<ScenarioNode>& nodes, int id) {
    ScenarioNode* found = nullptr;
    forEachNode(nodes, [&](ScenarioNode& node, std::size_t) {
        if (node.id == id) found = &node;
    });
    return found;
}

// Texts come with CR for a line break; the scenario keeps "\n".
std::string storedText(const std::string& wire) {
    // The text is converted to UTF-8 first, then each CR becomes LF.
    std::string text = windows1252ToUtf8(wire);
    for (char& c : text) {
        if (c == '\r') c = '\n';
    }
    return text;
}

}  // namespace

// serialCheck_ is XORed into the payload sum of serial-number writes in payloadWritten.
Uploads::Uploads(Scenario& scenario, const FaultOptions& faults, std::uint16_t serialCheckConstant)
    : scenario_(scenario), faults_(faults), serialCheck_(serialCheckConstant), errors_(faults.seed ^ kUploadStream) {}

// Reports whether anything was stored since the last call and clears the flag, so each change
// causes one reload.
bool Uploads::takeChanged() { return std::exchange(changed_, false); }

// Drops any half-collected argument list or payload; the simulator calls it on a stale line, and
// byte() calls it on an oversized payload.
void Uploads::abandon() {
    pending_ = Pending::None;
    arguments_.clear();
    write_ = Write::None;
    payload_.clear();
}

std::optional<std::vector<WireLine>> Uploads::command(const std::string& line) {
    if (line == "MCM") return deleteStructure();
    // The frame around a level-numbered send is not answered: the item statuses follow it.
    if (line == "MFM;1" || line == "MFM;0") return std::vector<WireLine>{};
    // A level-numbered item comes whole in one command line, whereas a bare MAS starts the
    // identifier form, whose five fields follow as argument lines.
    if (line.rfind("MAS;", 0) == 0) return levelNumberedItem(line);
    const auto expect = [&](Pending pending) {
        pending_ = pending;
        arguments_.clear();
        return std::vector<WireLine>{};
    };
    if (line == "MAS") return expect(Pending::IdentifierItem);
    if (line == "MDT") return expect(Pending::Clock);
    if (line == "MCD") return expect(Pending::CalibrationDate);
    const auto payload = [&](Write write) {
        write_ = write;
        payload_.clear();
        return std::vector<WireLine>{};
    };
    // MWN, MWU and MWF switch to byte mode; the payload follows as raw bytes.
    if (line == "MWN") return payload(Write::Serial);
    if (line == "MWU") return payload(Write::UserText);
    if (line == "MWF") return payload(Write::FirmwareText);
    if (line == "MNM") {
        return std::vector<WireLine>{{std::to_string(scenario_.pvModules.size()), faults_.countChecksums, false},
                                     {kOk, false, false}};
    }
    // A bad index becomes -1 in decimal(), and moduleAnswer answers it with SER3.
    if (line.rfind("MM1;", 0) == 0) return moduleAnswer(decimal(line.substr(4)));
    if (line == "MCP") {
        scenario_.pvModules.clear();
        return status(kOk);
    }
    if (line.rfind("MAM;", 0) == 0) {
        // The index is kept until the module line arrives and is checked only then, in
        // moduleWritten.
        moduleIndex_ = decimal(line.substr(4));
        return expect(Pending::Module);
    }
    // Returning nullopt hands the line back to the simulator as an ordinary command.
    return std::nullopt;
}

std::vector<WireLine> Uploads::argument(const std::string& line) {
    // Lines are appended even when nothing is pending; the list is cleared when a command starts a
    // new wait.
    arguments_.push_back(line);
    switch (pending_) {
        case Pending::IdentifierItem:
            // The identifier item needs five lines, and nothing is answered before the fifth.
            if (arguments_.size() < 5) return {};
            pending_ = Pending::None;
            return identifierItem();
        case Pending::Clock:
        case Pending::CalibrationDate:
            // Clock and calibration date take six lines, year through second.
            if (arguments_.size() < 6) return {};
            return dateWritten();
        case Pending::Module:
            pending_ = Pending::None;
            return moduleWritten(line);
        case Pending::None:
            break;
    }
    return {};
}

std::optional<std::vector<WireLine>> Uploads::byte(char c) {
    payload_ += c;
    // Two bytes of check value, then the text up to its closing zero byte.
    if (payload_.size() > 2 && c == '\0') return payloadWritten();
    // The size > 2 test above keeps a zero in the check value from ending the payload. A payload
    // with no zero byte after that is dropped at its 513th byte and answered with SER3.
    if (payload_.size() > kMaxPayload) {
        abandon();
        return status(kBadArgument);
    }
    return std::nullopt;
}

std::optional<std::string> Uploads::refusal() {
    // The random refusal is drawn first, so it can strike even when memory is full. The
    // memory-full limit counts items stored since the last MCM.
    if (errors_.chance(faults_.uploadErrorRate)) return std::string(kRefused);
    if (faults_.memoryFullAfter >= 0 && storedItems_ >= faults_.memoryFullAfter) return std::string(kMemoryFull);
    return std::nullopt;
}

// Before the first write, every existing node lacking a place number gets its 1-based sibling
// position, and every node lacking an id gets one in visiting order; nextId_ rises to the highest
// id, so new items get ids above all existing ones. It runs only once, and MCM marks it done
// because the tree is then empty.
void Uploads::freezePlaces() {
    if (frozen_) return;
    frozen_ = true;
    int id = 0;
    forEachNode(scenario_.structure, [&](ScenarioNode& node, std::size_t index) {
        if (node.number == 0) node.number = static_cast<int>(index) + 1;
        if (node.id == 0) node.id = ++id;
        nextId_ = std::max(nextId_, node.id);
    });
}

// With measureSentItems, a fixed measurement is appended each time an item is stored, so storing
// the same place twice gives it two.
void Uploads::stored(ScenarioNode& node) {
    ++storedItems_;
    changed_ = true;
    if (scenario_.measureSentItems) {
        ScenarioMeasurement measurement;
        measurement.date = kSiteMeasurementDate;
        measurement.functions = {kSiteMeasurementFunction};
        node.measurements.push_back(measurement);
    }
}

std::vector<WireLine> Uploads::deleteStructure() {
    scenario_.structure.clear();
    storedItems_ = 0;
    nextId_ = 0;
    frozen_ = true;
    changed_ = true;
    // Four progress lines precede SER0.
    return {{"%25", false, false}, {"%50", false, false}, {"%75", false, false}, {"%100", false, false}, {kOk, false, false}};
}

std::vector<WireLine> Uploads::levelNumberedItem(const std::string& line) {
    // A four-level structure frames the line with a trailing ";00" and a checksum; three-level
    // lines have neither.
    const bool fourLevels = scenario_.structureDepth() == 4;
    std::string body = line;
    if (fourLevels) {
        // "...;00;!" + CRC-16/X-25 of everything before ";!".
        const std::size_t mark = body.rfind(";!");
        // The text after ";!" is read as hex and compared with the CRC-16/X-25 of everything
        // before it; a missing mark or unreadable hex also gives SER4.
        if (mark == std::string::npos || hexadecimal(body.substr(mark + 2)) != crc16X25(body.substr(0, mark))) {
            return status(kBadChecksum);
        }
        body.resize(mark);
        if (body.size() < 3 || body.compare(body.size() - 3, 3, ";00") != 0) return status(kBadArgument);
        body.resize(body.size() - 3);
    }
    const std::size_t levels = fourLevels ? 4 : 3;
    std::vector<std::string> fields = split(body, ';');
    // Fields are the command, one number per level, a decimal value stored as wire, then the name,
    // which may itself contain ';' and is rejoined.
    if (fields.size() < levels + 3) return status(kBadArgument);
    // The name is everything after the type.
    std::string name = fields[levels + 2];
    for (std::size_t k = levels + 3; k < fields.size(); ++k) name += ";" + fields[k];
    int numbers[4] = {0, 0, 0, 0};
    std::size_t level = 0;
    // Each number must be 0 to 999, nonzero numbers must start at the top without a gap, and the
    // item's level is the count of leading nonzero numbers. E.g. with three levels, 2;5;0 is level
    // 2, while 0;5;0 and 2;0;3 are refused.
    for (std::size_t k = 0; k < levels; ++k) {
        numbers[k] = decimal(fields[k + 1]);
        if (numbers[k] < 0 || numbers[k] > 999) return status(kBadArgument);
        if (numbers[k] > 0) {
            if (level != k) return status(kBadArgument);  // a gap above the item's own level
            level = k + 1;
        }
    }
    const int wire = decimal(fields[levels + 1]);
    if (level == 0 || wire < 0) return status(kBadArgument);
    // Refusal is checked after parsing but before anything changes.
    if (const auto refused = refusal()) return status(refused->c_str());

    freezePlaces();
    // Each number above the item's own level selects a parent among the siblings by place number;
    // a missing parent gives SER3, and if siblings share a number the last one wins.
    std::vector<ScenarioNode>* siblings = &scenario_.structure;
    for (std::size_t k = 0; k + 1 < level; ++k) {
        ScenarioNode* parent = nullptr;
        for (ScenarioNode& node : *siblings) {
            if (node.number == numbers[k]) parent = &node;
        }
        if (parent == nullptr) return status(kBadArgument);
        siblings = &parent->children;
    }
    ScenarioNode* node = nullptr;
    for (ScenarioNode& existing : *siblings) {
        if (existing.number == numbers[level - 1]) node = &existing;
    }
    // A new place number appends a node with a fresh id; an existing place is overwritten and
    // keeps its id and children.
    if (node == nullptr) {
        siblings->emplace_back();
        node = &siblings->back();
        node->number = numbers[level - 1];
        node->id = ++nextId_;
    }
    node->name = windows1252ToUtf8(name);
    node->wire = wire;
    // Level-numbered items carry no kind, so any earlier kind is reset to 0.
    node->kind = 0;
    stored(*node);
    return status(kOk);
}

std::vector<WireLine> Uploads::identifierItem() {
    // "FFF0", parent, "FFF0", name, kind and measurement set.
    const std::vector<std::string> a = std::move(arguments_);
    // Cleared after the move because a moved-from vector is only guaranteed valid, not empty.
    arguments_.clear();
    // "FFFF" as parent means the top level (0). The kind is the first two hex digits of the fifth
    // argument, e.g. "1A…" gives 26.
    const long parentId = a[1] == "FFFF" ? 0 : hexadecimal(a[1]);
    const long kind = a[4].size() >= 2 ? hexadecimal(a[4].substr(0, 2)) : -1;
    // Every failure answers "FFFF" as the identifier before the status, so the host always reads
    // two lines.
    if (a[0] != "FFF0" || a[2] != "FFF0" || parentId < 0 || kind < 0) {
        return {{kNoIdentifier, false, false}, {kBadArgument, false, false}};
    }
    if (const auto refused = refusal()) return {{kNoIdentifier, false, false}, {*refused, false, false}};
    freezePlaces();
    std::vector<ScenarioNode>* siblings = &scenario_.structure;
    if (parentId != 0) {
        ScenarioNode* parent = findById(scenario_.structure, static_cast<int>(parentId));
        if (parent == nullptr) return {{kNoIdentifier, false, false}, {kBadArgument, false, false}};
        siblings = &parent->children;
    }
    siblings->emplace_back();
    ScenarioNode& node = siblings->back();
    node.id = ++nextId_;
    // Identifier items are always appended, and their place number is the new sibling count, e.g.
    // a parent's fourth child gets 4.
    node.number = static_cast<int>(siblings->size());
    node.name = windows1252ToUtf8(a[3]);
    node.kind = static_cast<int>(kind);
    stored(node);
    return {{hexText(static_cast<unsigned>(node.id)), false, false}, {kOk, false, false}};
}

std::vector<WireLine> Uploads::dateWritten() {
    // The pending mode is cleared at once, so after a failed date the host must send MDT or MCD
    // again.
    const Pending which = std::exchange(pending_, Pending::None);
    long v[6];
    // All six fields are hex, so year 2024 arrives as "7E8". An unreadable field is -1 and fails
    // the range test, and any day from 1 to 31 passes regardless of month.
    for (std::size_t k = 0; k < 6; ++k) v[k] = hexadecimal(arguments_[k]);
    arguments_.clear();
    const bool valid = v[0] >= 2000 && v[0] <= 2099 && v[1] >= 1 && v[1] <= 12 && v[2] >= 1 && v[2] <= 31 &&
                       v[3] >= 0 && v[3] <= 23 && v[4] >= 0 && v[4] <= 59 && v[5] >= 0 && v[5] <= 59;
    if (!valid) return status(kBadArgument);
    if (errors_.chance(faults_.uploadErrorRate)) return status(kRefused);
    if (which == Pending::Clock) {
        // The clock is only kept in clock_; unlike the calibration date, it sets no change flag.
        clock_ = std::to_string(v[0]) + "-" + twoDigits(v[1]) + "-" + twoDigits(v[2]) + " " + twoDigits(v[3]) + ":" +
                 twoDigits(v[4]) + ":" + twoDigits(v[5]);
    } else {
        // Stored day first with dots: day 5 and month 3 give "05.03." followed by the year.
        scenario_.identity.calibrationDate = twoDigits(v[2]) + "." + twoDigits(v[1]) + "." + std::to_string(v[0]);
        changed_ = true;
    }
    return status(kOk);
}

std::vector<WireLine> Uploads::payloadWritten() {
    const Write which = std::exchange(write_, Write::None);
    // The check value is the first two bytes, low byte first, and the text lies between them and
    // the closing zero byte.
    const unsigned check = static_cast<unsigned char>(payload_[0]) | (static_cast<unsigned char>(payload_[1]) << 8U);
    const std::string text = payload_.substr(2, payload_.size() - 3);
    payload_.clear();
    std::uint16_t sum = 0;
    // A 16-bit sum of the text bytes that wraps on overflow, e.g. "AB" sums to 131, so check bytes
    // 0x83 0x00 pass for a user text; a serial number's sum is XORed with serialCheck_ first.
    for (const char c : text) sum = static_cast<std::uint16_t>(sum + static_cast<unsigned char>(c));
    if (which == Write::Serial) sum ^= serialCheck_;
    if (sum != check) return status(kBadCheckValue);
    if (errors_.chance(faults_.uploadErrorRate)) return status(kRefused);
    auto& identity = scenario_.identity;
    switch (which) {
        case Write::Serial:
            identity.serialNumber = storedText(text);
            break;
        case Write::UserText:
            identity.userData = storedText(text);
            break;
        case Write::FirmwareText:
            identity.firmwareData = storedText(text);
            break;
        case Write::None:
            break;
    }
    changed_ = true;
    return status(kOk);
}

std::vector<WireLine> Uploads::moduleWritten(const std::string& line) {
    // "M;" name ";" 11 values, each closed by ";".
    std::vector<std::string> fields = split(line, ';');
    // The closing ';' leaves an empty last field, which is removed; "M", the name and 11 values
    // then make 13 fields.
    if (!fields.empty() && fields.back().empty()) fields.pop_back();
    const auto index = static_cast<std::size_t>(moduleIndex_);
    // The index may name an existing module or the next free slot; e.g. with 3 stored, 1 to 4 pass
    // here.
    if (fields.size() != 13 || fields[0] != "M" || moduleIndex_ < 1 || index > scenario_.pvModules.size() + 1) {
        return status(kBadArgument);
    }
    // Here the memory limit applies to the slot index, not to stored items: with memoryFullAfter
    // 2, slot 3 gets SER99.
    if (index > kMaxModules || (faults_.memoryFullAfter >= 0 && index > static_cast<std::size_t>(faults_.memoryFullAfter))) {
        return status(kMemoryFull);
    }
    if (errors_.chance(faults_.uploadErrorRate)) return status(kRefused);
    // The instrument keeps value 10 in amperes and reports it in milliamperes, marked "m".
    char* end = nullptr;
    // The whole field must parse as a number; 0.25 becomes "250m", and %g keeps six significant
    // digits.
    const double amperes = std::strtod(fields[9].c_str(), &end);
    if (end == fields[9].c_str() || *end != '\0') return status(kBadArgument);
    char milli[32];
    std::snprintf(milli, sizeof milli, "%gm", amperes * 1000.0);
    fields[9] = milli;
    std::string stored = fields[0];
    for (std::size_t k = 1; k < fields.size(); ++k) stored += ";" + fields[k];
    if (index == scenario_.pvModules.size() + 1) {
        scenario_.pvModules.push_back(windows1252ToUtf8(stored));
    } else {
        scenario_.pvModules[index - 1] = windows1252ToUtf8(stored);
    }
    return status(kOk);
}

std::vector<WireLine> Uploads::moduleAnswer(int index) const {
    if (index < 1 || static_cast<std::size_t>(index) > scenario_.pvModules.size()) return status(kBadArgument);
    // Sent back in the wire's code page, with a checksum only when the scenario uses checksums.
    return {{utf8ToWindows1252(scenario_.pvModules[static_cast<std::size_t>(index) - 1]), scenario_.checksums, false},
            {kOk, false, false}};
}

}  // namespace kor::sim
