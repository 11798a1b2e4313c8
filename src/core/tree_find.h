#pragma once
// Finding items in the structure tree by name, and the measurements that failed.
//
// Names are compared folded: lower case, and the letters with umlauts or accents as their base
// letter ("ä" as "a", "é" as "e", "ß" as "ss"), so "buro" finds "Büro" and "BÜRO". The base
// letter was chosen over the spelled-out form ("ae"): a search typed without umlauts on a
// keyboard that lacks them drops the dots, it rarely spells them out.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/tree.h"

namespace kor::core {

// The evaluation status a measurement takes from its result line when the instrument judged it
// failed ("2" and "3" in the "A" line).
inline constexpr uint8_t kItemStatusFailed = 1;
inline constexpr uint8_t kItemStatusFailed2 = 2;

bool isFailedMeasurement(const TStructItemData& item);

// Lower-case ASCII; the Latin-1 letters of UTF-8 text as their lower-case base letters. Other
// characters are kept as they are.
std::string foldForSearch(std::string_view utf8);

struct FindQuery {
    std::string text;         // as typed; empty: every name matches
    bool failedOnly = false;  // only measurements the instrument judged failed
};

struct FindResult {
    // What F3 steps through, in tree order: with failedOnly the failed measurements whose own
    // name or a name above them matches, otherwise the items whose name matches.
    std::vector<const StructNode*> hits;
    // What the filtered tree shows: the hits and every node above them; without failedOnly also
    // everything below a hit (a found room shows its measurements). The top node is included
    // whenever anything is shown.
    std::unordered_set<const StructNode*> shown;
    // True when the query filters at all (a text or failedOnly).
    bool active = false;
};

FindResult findInTree(const StructNode& top, const FindQuery& query);

}  // namespace kor::core
