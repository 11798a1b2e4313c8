#pragma once
// What a structure send writes: the level numbers of each item, the checks a tree must pass
// before a level-numbered instrument takes it, and the request lines of both instrument families.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/item.h"
#include "core/tree.h"

namespace kor::instrument {

// An item's position for a level-numbered send (SendLevel1 ... SendLevel4): its number among its
// siblings on its own level and those of its ancestors, 0 below its level.
using SendNumbers = std::array<int, 4>;
// Computed just before each send and kept beside the tree: the items themselves are not changed.
using SendNumberMap = std::unordered_map<const core::StructNode*, SendNumbers>;

// The items a send writes, in tree order: every item but the top node and the measurements.
std::vector<const core::StructNode*> ItemsToSend(const core::StructTree& tree);

// Numbers the children of node and, below them, their subtrees. Measurements are skipped and not
// counted; items deeper than level 4 get no numbers.
void AssignSendNumbers(const core::StructNode& node, SendNumberMap& numbers);

// The deepest level the instrument takes, from the identity field StructureDepth: empty 3, "4" 4,
// anything else unchecked (nullopt).
std::optional<int> StructureDepthLimit(std::string_view structureDepth);

// The first reason a level-numbered instrument cannot take the tree: the message to show, or
// nullopt when the tree can be sent. Numbers the items on the way.
std::optional<std::string> CheckLevelNumberedSend(const core::StructTree& tree, std::string_view structureDepth,
                                                  SendNumberMap& numbers);

// A name as the instrument gets it: Windows-1252, with the characters that would end or split the
// request (control characters) turned into blanks.
std::string WireName(std::string_view utf8Name);

// "MAS;" L1 ";" L2 ";" L3 ";" [L4 ";"] wire ";" name, and for four levels ";00;!" + CRC; without CR.
// In a level-numbered line a ";" in the name would shift the fields after it: it is sent as ",".
std::string LevelNumberedLine(const SendNumbers& numbers, int wireType, std::string_view wireName, bool fourLevels);

// The lines of an identifier-based item request after "MAS" (each to be sent with CR): "FFF0",
// the parent's identifier ("FFFF" for the top node), "FFF0", the name (longer than 13 characters:
// its first 16), and the kind followed by the five measurement-set bytes, all in hexadecimal.
std::vector<std::string> IdentifierBasedLines(std::optional<unsigned> parentId, std::string_view wireName, int kind,
                                              const core::MeasureSet& measures);

}  // namespace kor::instrument
