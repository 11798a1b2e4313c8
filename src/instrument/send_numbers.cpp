/*
 * Works out what a structure send writes. ItemsToSend picks the items in tree order, and
 * AssignSendNumbers gives each a four-place array of sibling numbers for the level-numbered
 * family. Before anything is sent, CheckLevelNumberedSend applies the depth limit, the number
 * limit and the wire-type check. WireName, LevelNumberedLine and IdentifierBasedLines then turn
 * one item into its request text for either family. The number map is filled here and read by the
 * sender; the tree itself is not changed.
 */
#include "instrument/send_numbers.h"

#include "core/file_text.h"
#include "core/item_kind.h"
#include "instrument/crc16.h"
#include "instrument/download_structure.h"
#include "instrument/hex_text.h"
#include "instrument/instrument_text.h"
#include "text/text_with.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

// A number above this at any level of an item's array refuses the whole send.
constexpr int kMaxSiblingNumber = 199;
// Identifier-based instruments keep names of 16 characters; the cut starts above 13.
constexpr std::size_t kIdentifierNameCutAbove = 13;
constexpr std::size_t kIdentifierNameLength = 16;
// The marker of "no identifier" around the parent's identifier.
constexpr std::string_view kIdentifierFrame = "FFF0";
// The parent identifier sent for an item directly under the top node.
constexpr std::string_view kTopNodeId = "FFFF";

constexpr std::string_view kTooManyChildren = "Maximum 199 Childs of any structure Item is allowed!";

// The top node (no parent) and measurements are never sent.
bool IsSent(const core::StructNode& node) {
    return node.parent() != nullptr && !core::kind::isMeasurement(node.data().Type);
}

}  // namespace

std::vector<const core::StructNode*> ItemsToSend(const core::StructTree& tree) {
    std::vector<const core::StructNode*> items;
    for (const core::StructNode* node : tree.itemsInTreeOrder()) {
        if (IsSent(*node)) items.push_back(node);
    }
    return items;
}

// Numbers count only non-measurement children, from 1. A child copies its parent's array (level 1
// starts from zeros) and sets its own place, so the second item under the first level-1 item gets
// {1, 2, 0, 0}. Each child's entry is stored before its subtree is walked, so its children find
// it.
void AssignSendNumbers(const core::StructNode& node, SendNumberMap& numbers) {
    int number = 0;
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        const core::StructNode& child = *node.child(i);
        if (core::kind::isMeasurement(child.data().Type)) continue;
        ++number;
        const int level = child.level();
        if (level >= 1 && level <= 4) {
            SendNumbers own{};
            if (level > 1) own = numbers[&node];
            own[static_cast<std::size_t>(level - 1)] = number;
            numbers[&child] = own;
        }
        AssignSendNumbers(child, numbers);
    }
}

std::optional<int> StructureDepthLimit(std::string_view structureDepth) {
    // An empty depth field means the instrument takes three levels.
    if (structureDepth.empty()) return 3;
    if (structureDepth == "4") return 4;
    return std::nullopt;
}

std::optional<std::string> CheckLevelNumberedSend(const core::StructTree& tree, std::string_view structureDepth,
                                                  SendNumberMap& numbers) {
    const std::vector<const core::StructNode*> items = ItemsToSend(tree);
    if (const std::optional<int> limit = StructureDepthLimit(structureDepth)) {
        for (const core::StructNode* item : items) {
            if (item->level() > *limit) {
                // Named, so that the user finds what to move.
                return text::TextWith("msgStructTooDeep_70", {std::to_string(*limit), item->data().Name,
                                                              std::to_string(item->level())});
            }
        }
    }
    // Cleared so that entries from an earlier send cannot remain; the checks run in order and the
    // first failure is returned.
    numbers.clear();
    AssignSendNumbers(tree.top(), numbers);
    for (const core::StructNode* item : items) {
        for (const int n : numbers[item]) {
            if (n > kMaxSiblingNumber) return std::string(kTooManyChildren);
        }
    }
    // An item whose kind the instrument has no type for cannot be placed there: it is named
    // rather than sent as a line without a type.
    for (const core::StructNode* item : items) {
        // A wire type of 0 means the instrument has no type for that kind.
        if (WireTypeOfKind(item->data().Type) == 0) {
            return text::Text("msgNoWireType_70") + "\n\"" + item->data().Name + "\"";
        }
    }
    return std::nullopt;
}

std::string WireName(std::string_view utf8Name) {
    std::string name;
    core::appendFileText(name, utf8Name);
    for (char& c : name) {
        // Bytes below 0x20, such as the CR that ends a request, would split the line, so they
        // become blanks.
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return name;
}

// Traced: numbers {1, 2, 0, 0}, wire type 5, name "A;B" and three levels give "MAS;1;2;0;5;A,B".
// With four levels the line is "MAS;1;2;0;0;5;A,B;00" plus ";!" and the CRC over that text.
std::string LevelNumberedLine(const SendNumbers& numbers, int wireType, std::string_view wireName, bool fourLevels) {
    std::string line = "MAS;";
    const std::size_t levels = fourLevels ? 4 : 3;
    for (std::size_t level = 0; level < levels; ++level) line += std::to_string(numbers[level]) + ";";
    line += std::to_string(wireType) + ";";
    for (const char c : wireName) line += c == ';' ? ',' : c;
    if (!fourLevels) return line;
    line += ";00";
    std::string crc = IntToHex(Crc16X25(line));
    // The CRC is left-padded with zeros to four hex digits, so "3F" becomes "003F".
    crc.insert(0, 4 - std::min<std::size_t>(crc.size(), 4), '0');
    return line + ";!" + crc;
}

std::vector<std::string> IdentifierBasedLines(std::optional<unsigned> parentId, std::string_view wireName, int kind,
                                              const core::MeasureSet& measures) {
    std::string name(wireName);
    // Names of 14 to 16 characters stay whole; a 20-character name is cut to its first 16.
    if (name.size() > kIdentifierNameCutAbove) name.resize(std::min(name.size(), kIdentifierNameLength));
    std::string kindAndMeasures = IntToHex(static_cast<std::uint32_t>(kind));
    // The kind and each measurement-set byte are joined in hexadecimal, with no separator.
    for (const std::uint8_t byte : measures) kindAndMeasures += IntToHex(byte);
    return {std::string(kIdentifierFrame), parentId ? IntToHex(*parentId) : std::string(kTopNodeId),
            std::string(kIdentifierFrame), name, kindAndMeasures};
}

}  // namespace kor::instrument
