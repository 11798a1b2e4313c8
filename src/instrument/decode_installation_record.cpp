// Installation-tester records of dialect E turned into function records of the unified codes
// 101 to 127.
//
// The instrument documentation places each entry by (code, kind, identifier) into an output
// field. Where that placement and the result parser's layout of the same code disagree, the
// field is moved here (kLayoutMoves) so that every value is shown under its own name; enumeration
// fields the instrument leaves open get the value meaning "not set" (kLayoutDefaults), since an
// empty enumeration would be read as an unknown function. Units: the instrument sends a unit per
// value, the parser gives every member its default unit; the value keeps the instrument's
// decimal prefix ("0.50k" + "V") and the base unit is the member's, so each value shows one unit.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>

#include "instrument/binary_records.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace kor::instrument {

namespace {

// ---- function bytes ------------------------------------------------------------------------------

// The continuity codes depend on the family the instrument belongs to (its protocol code).
bool ContinuityFamily(int protocolCode) {
    return protocolCode == 24 || protocolCode == 25;
}

constexpr int kNoSub = -1;
// Field 3 is the sub-function, 4 the verdict; the values start here.
constexpr int kFirstValueField = 5;

struct FunctionRow {
    uint8_t first;
    uint8_t last;
    int code;            // unified code (protocol 20, 26 and all others)
    int codeFamily;      // the code for protocol 24, 25
    int sub;             // sub-function of the first byte (kNoSub: none); the range counts on from it
    int subFamily;       // the same for protocol 24, 25
    const char* name;    // name key; nullptr: named by the sub-function (RCD) or like continuity
    const char* suffix;  // catalogue text appended after a blank
    const char* nameFamily = nullptr;  // the name for protocol 24, 25 where it differs
};

// clang-format off
constexpr FunctionRow kFunctions[] = {
    {2, 2,     103, 125, 1, 4,         "Funct_R-LowOhm", nullptr, "Funct_CONT"},
    {6, 6,     106, 106, 3, 3,         "Funct_RCD-Uc", nullptr},
    {7, 7,     106, 106, 0, 0,         "Funct_RCD-t", nullptr},
    {8, 8,     106, 106, 1, 1,         "Funct_RCD-I", nullptr},
    {9, 9,     106, 106, 2, 2,         "Funct_RCD-Auto", nullptr},
    {11, 11,   108, 108, 0, 0,         "Funct_EARTH", nullptr},
    {12, 12,   108, 108, 2, 2,         "Funct_EARTH", "text342"},
    {15, 15,   102, 102, 0, 11,        "Funct_R-ISO", nullptr},
    {16, 18,   102, 102, 12, 12,       "Funct_R-ISO", nullptr},
    {100, 109, 102, 102, 20, 20,       "Funct_R-ISO", nullptr},
    {21, 21,   109, 109, 0, 0,         "Funct_CURRENT", nullptr},
    {28, 28,   105, 105, 0, 0,         "Funct_Z-LOOP", nullptr},
    {130, 132, 105, 105, 10, 10,       "Funct_Z-LOOP", nullptr},
    {135, 137, 105, 105, 13, 13,       "Funct_Z-LOOP", nullptr},
    {30, 30,   104, 104, 0, 0,         "Funct_Z-LINE", nullptr},
    {120, 125, 104, 104, 10, 10,       "Funct_Z-LINE", nullptr},
    {33, 33,   101, 101, kNoSub, kNoSub, "Funct_PHASEROT", nullptr},
    {34, 34,   103, 103, 0, 0,         nullptr, nullptr},
    {36, 36,   125, 125, 5, 5,         nullptr, nullptr},
    {37, 37,   125, 125, 6, 6,         nullptr, nullptr},
    {38, 38,   127, 127, 4, 4,         nullptr, nullptr},
    {39, 39,   127, 127, 5, 5,         nullptr, nullptr},
    {56, 56,   105, 105, 3, 3,         "Funct_ZsRCD", nullptr},
    {57, 57,   113, 113, kNoSub, kNoSub, "Funct_ILLUM", nullptr},
    {61, 61,   104, 104, 0, 0,         "Funct_R-LINE", nullptr},
    {62, 62,   105, 105, 0, 0,         "Funct_R-LOOP", nullptr},
    {63, 63,   101, 101, kNoSub, kNoSub, "Funct_VOLT", nullptr},
    {64, 64,   115, 115, kNoSub, kNoSub, "Funct_ISFL", nullptr},
    {65, 65,   114, 114, kNoSub, kNoSub, "Funct_IMD-CHECK", nullptr},
    {66, 66,   116, 116, kNoSub, kNoSub, "Funct_R_DIAGN", nullptr},
    {140, 140, 106, 106, 10, 10, nullptr, nullptr}, {141, 141, 106, 106, 13, 13, nullptr, nullptr},
    {142, 142, 106, 106, 16, 16, nullptr, nullptr}, {143, 143, 106, 106, 19, 19, nullptr, nullptr},
    {144, 144, 106, 106, 11, 11, nullptr, nullptr}, {145, 145, 106, 106, 14, 14, nullptr, nullptr},
    {146, 146, 106, 106, 17, 17, nullptr, nullptr}, {147, 147, 106, 106, 20, 20, nullptr, nullptr},
    {148, 148, 106, 106, 12, 12, nullptr, nullptr}, {149, 149, 106, 106, 15, 15, nullptr, nullptr},
    {150, 150, 106, 106, 18, 18, nullptr, nullptr}, {151, 151, 106, 106, 21, 21, nullptr, nullptr},
};
// clang-format on

const FunctionRow* FindFunction(uint8_t byte) {
    for (const FunctionRow& row : kFunctions) {
        if (byte >= row.first && byte <= row.last) return &row;
    }
    return nullptr;
}

// The RCD group of a sub-function (0 to 3 by function, 10 to 21 three phases per group).
const char* RcdName(int sub) {
    if (sub == 3 || (sub >= 10 && sub <= 12)) return "Funct_RCD-Uc";
    if (sub == 0 || (sub >= 13 && sub <= 15)) return "Funct_RCD-t";
    if (sub == 1 || (sub >= 16 && sub <= 18)) return "Funct_RCD-I";
    return "Funct_RCD-Auto";
}

std::string FunctionName(const FunctionRow& row, bool family, int code, int sub) {
    if (code == 106 && row.name == nullptr) return text::Text(RcdName(sub));
    const char* key = family && row.nameFamily != nullptr ? row.nameFamily : row.name;
    // The continuity functions without a name of their own are shown as continuity.
    std::string name = text::Text(key != nullptr ? key : "Funct_CONT");
    if (row.suffix != nullptr) name += " " + text::Text(row.suffix);
    return name;
}

// ---- value placement ---------------------------------------------------------------------------

// A short list of value identifiers.
struct Ids {
    std::array<uint8_t, 10> values{};
    uint8_t count = 0;
    bool any = false;  // every identifier not placed by an earlier row

    constexpr Ids(std::initializer_list<int> list) {
        for (int v : list) values[count++] = static_cast<uint8_t>(v);
    }
    constexpr Ids operator+(Ids other) const {
        Ids sum = *this;
        for (uint8_t i = 0; i < other.count; ++i) sum.values[sum.count++] = other.values[i];
        return sum;
    }
    constexpr bool holds(uint8_t id) const {
        if (any) return true;
        return std::find(values.begin(), values.begin() + count, id) != values.begin() + count;
    }
};

constexpr Ids kGroupA{1, 4, 22, 26};
constexpr Ids kGroupB{28, 50, 53, 57};
constexpr Ids kGroupAB = kGroupA + kGroupB;
constexpr Ids AnyOther() {
    Ids ids{};
    ids.any = true;
    return ids;
}

constexpr uint32_t kAnySub = 0;
constexpr uint32_t SubMask(std::initializer_list<int> subs) {
    uint32_t mask = 0;
    for (int s : subs) mask |= uint32_t{1} << s;
    return mask;
}

struct Placement {
    int code;
    char kind;
    Ids ids;
    int field;
    uint32_t subs = kAnySub;  // only for these sub-functions
};

// (code, kind, identifiers) -> output field, counting "F" as field 1.
// clang-format off
constexpr Placement kPlacements[] = {
    {101, 'P', {0}, 5},
    {101, 'R', {0}, 4}, {101, 'R', {16}, 7}, {101, 'R', {17, 244, 247}, 8}, {101, 'R', {18, 245, 248}, 9},
    {101, 'R', {19, 246, 249}, 10}, {101, 'R', {243}, 11},

    {102, 'M', kGroupAB, 6},
    {102, 'P', {0}, 13}, {102, 'P', {90}, 5},
    {102, 'R', {0}, 4}, {102, 'R', kGroupAB, 7}, {102, 'R', {5}, 8},

    {103, 'M', kGroupAB, 5},
    {103, 'P', {0}, 12},
    {103, 'R', {0}, 4}, {103, 'R', kGroupA, 6}, {103, 'R', {2}, 7}, {103, 'R', {3}, 8}, {103, 'R', kGroupB, 6},

    {104, 'M', {8, 9, 22, 74}, 8},
    {104, 'P', {0}, 18}, {104, 'P', {240}, 5}, {104, 'P', {241}, 6}, {104, 'P', {242}, 7},
    {104, 'R', {0}, 4}, {104, 'R', kGroupA, 9}, {104, 'R', {20, 24}, 9}, {104, 'R', {21, 25, 29}, 10},
    {104, 'R', kGroupB, 9},

    {105, 'M', {8, 9, 22, 74}, 9},
    {105, 'P', {0}, 5}, {105, 'P', {240}, 6}, {105, 'P', {241}, 7}, {105, 'P', {242}, 8},
    {105, 'R', {0}, 4}, {105, 'R', kGroupAB + Ids{215}, 12}, {105, 'R', {20, 24, 214}, 10},
    {105, 'R', {21, 25, 29, 216}, 11}, {105, 'R', {217}, 13},

    {106, 'M', {22}, 11},
    {106, 'M', {31}, 9, SubMask({0, 13, 14, 15})},
    {106, 'M', {31}, 8, SubMask({1, 2, 3, 10, 11, 12, 16, 17, 18, 19, 20, 21})},
    {106, 'P', {0}, 5}, {106, 'P', {87}, 6}, {106, 'P', {88}, 8}, {106, 'P', {89, 91}, 7},
    {106, 'R', {0}, 4}, {106, 'R', {30, 36, 40, 220}, 9}, {106, 'R', {32, 33, 38, 41, 218}, 10},
    {106, 'R', {35, 39, 42, 221}, 11}, {106, 'R', {43, 219}, 12}, {106, 'R', {44}, 13}, {106, 'R', {45}, 14},
    {106, 'R', {46}, 15},

    {108, 'M', kGroupAB, 5},
    {108, 'P', {0}, 10},
    {108, 'R', {0}, 4}, {108, 'R', kGroupAB, 6}, {108, 'R', {51, 55, 59}, 7}, {108, 'R', {52, 56, 60}, 8},

    {109, 'P', {0}, 7},
    {109, 'R', {0}, 4}, {109, 'R', {74}, 5}, {109, 'R', AnyOther(), 6},

    {113, 'P', {0}, 7},
    {113, 'R', {0}, 4}, {113, 'R', {95}, 5},

    {114, 'P', {0}, 11},
    {114, 'R', {0}, 4}, {114, 'R', {74}, 6}, {114, 'R', {224}, 7}, {114, 'R', {225}, 8}, {114, 'R', {218}, 9},
    {114, 'R', {219}, 10},

    {115, 'P', {0}, 9},
    {115, 'R', {0}, 4}, {115, 'R', {74}, 5}, {115, 'R', {222}, 6}, {115, 'R', {223}, 7},

    {116, 'P', {0}, 11}, {116, 'P', {90}, 10},
    {116, 'R', {0}, 4}, {116, 'R', {250}, 5}, {116, 'R', {251}, 6}, {116, 'R', {252}, 7}, {116, 'R', {253}, 8},
    {116, 'R', {254}, 9},

    {125, 'M', kGroupAB, 11},
    {125, 'P', {0}, 10},
    {125, 'R', {0}, 4}, {125, 'R', kGroupAB, 5}, {125, 'R', {2}, 8}, {125, 'R', {3}, 9}, {125, 'R', {96}, 6},
    {125, 'R', {97}, 7},

    {127, 'M', kGroupAB, 6},
    {127, 'P', {0}, 10},
    {127, 'R', {0}, 4}, {127, 'R', {2}, 8}, {127, 'R', {3}, 9}, {127, 'R', {98, 99}, 7},
};
// clang-format on

std::optional<int> PlaceEntry(int code, char kind, uint8_t id, int sub) {
    for (const Placement& row : kPlacements) {
        if (row.code != code || row.kind != kind || !row.ids.holds(id)) continue;
        if (row.subs != kAnySub && (sub < 0 || sub > 31 || ((row.subs >> sub) & 1U) == 0)) continue;
        return row.field;
    }
    return std::nullopt;
}

// ---- where the result parser reads a code differently ------------------------------------------

// A field the instrument documentation places elsewhere than the parser's layout of the code reads it.
struct LayoutMove {
    int code;
    int from;
    int to;  // 0: the parser has no member for it; the value is dropped from the record
};

// clang-format off
constexpr LayoutMove kLayoutMoves[] = {
    // insulation: the resistance and its test voltage follow the sub-function in field 9; System in 7
    {102, 7, 10}, {102, 8, 11}, {102, 13, 7},
    // continuity (read as low-ohm with reversal): 5 R, 6 Lim, 7 R+, 8 R-, 9 System
    {103, 5, 6}, {103, 6, 5}, {103, 12, 9},
    // line impedance: System in 13
    {104, 18, 13},
    // earth resistance: 5 Lim, 7 Re, 8 Rc, 9 Rp
    {108, 6, 7}, {108, 7, 8}, {108, 8, 9},
    // illuminance: 5 is the limit, 6 the measured value
    {113, 5, 6},
    // protective conductor (read as sub-function 2): 7 R3, 8 R+, 9 R-; no System member there
    {127, 10, 0},
};

// Entries the parser's layout of the code has no member for: left out rather than shown under
// another member's name.
struct DroppedEntry {
    int code;
    char kind;
    uint8_t id;
};
constexpr DroppedEntry kDroppedEntries[] = {
    {106, 'M', 22},  // the contact-voltage limit: field 11 is read as Uc or a trip time
};

bool Dropped(int code, char kind, uint8_t id) {
    return std::any_of(std::begin(kDroppedEntries), std::end(kDroppedEntries),
                       [&](const DroppedEntry& e) { return e.code == code && e.kind == kind && e.id == id; });
}

// The instrument's sub-function as the parser's layout of the code numbers it.
struct SubTranslation {
    int code;
    int from;
    const char* to;
};

constexpr SubTranslation kSubTranslations[] = {
    {103, 0, "2"}, {103, 4, "2"},                       // plain continuity: R, Lim, R+, R-, System
    {105, 10, "0"}, {105, 11, "0"}, {105, 12, "0"},     // loop impedance per phase, no RCD test
    {105, 13, "0"}, {105, 14, "0"}, {105, 15, "0"},
    {105, 3, "9"},                                      // Zs through the RCD
    {108, 2, "0"},                                      // earth resistance, the method is in the name
    {127, 4, "2"}, {127, 5, "2"},
};

// Sub-functions decided by the function byte rather than by the code.
struct ByteSub {
    uint8_t byte;
    const char* sub;
};
constexpr ByteSub kByteSubs[] = {
    {61, "2"},  // line resistance
    {62, "2"},  // loop resistance
};

// Enumeration fields read as "not set" when the instrument sends nothing for them; values whose
// line would show only a unit read as "no value" ("-").
struct LayoutDefault {
    int code;
    int field;
    const char* text;
};

constexpr LayoutDefault kLayoutDefaults[] = {
    {101, 4, "6"}, {101, 5, "0"}, {101, 6, "0"}, {101, 7, "0"}, {101, 11, "-"},
    {102, 4, "6"}, {102, 7, "0"}, {102, 9, "0"},
    {103, 4, "6"}, {103, 9, "0"},
    {104, 4, "6"}, {104, 13, "0"}, {104, 14, "0"},
    {105, 4, "6"}, {105, 5, "0"}, {105, 14, "0"},
    {106, 4, "6"}, {106, 5, "0"},
    {108, 4, "6"}, {108, 10, "0"},
    {109, 4, "6"}, {109, 7, "0"},
    {113, 4, "6"}, {113, 5, "-"}, {113, 7, "0"},
    {114, 4, "6"}, {114, 5, "0"}, {114, 11, "0"},
    {115, 4, "6"}, {115, 9, "0"},
    {116, 4, "6"}, {116, 11, "0"},
    {125, 4, "6"}, {125, 10, "0"},
    {127, 4, "6"},
};
// clang-format on

// ---- units, RCD types, pass/fail words ---------------------------------------------------------

struct Unit {
    const char* text;
    const char* prefix;  // what stays with the value; the member's default unit gives the rest
};

// Unit byte -> unit; 0 is a value without unit. Bytes past the table are unknown units.
constexpr Unit kUnits[] = {
    {"", ""},    {"V", ""},   {"kOhm", "k"}, {"MOhm", "M"}, {"GOhm", "G"}, {"TOhm", "T"},
    {"mA", "m"}, {"uA", "u"}, {"uF", "u"},   {"nF", "n"},   {"pF", "p"},   {"min", ""},
    {"Ohm", ""}, {"kV", "k"}, {"nA", "n"},   {"Hz", ""},    {"s", ""},
};

// Entries whose result member has no unit of its own: the value keeps the whole unit.
struct OwnUnit {
    int code;
    uint8_t id;
};
constexpr OwnUnit kOwnUnits[] = {{104, 241}, {104, 242}, {105, 241}, {105, 242}};

bool KeepsWholeUnit(int code, uint8_t id) {
    return std::any_of(std::begin(kOwnUnits), std::end(kOwnUnits),
                       [&](const OwnUnit& u) { return u.code == code && u.id == id; });
}

bool IsCurrentUnit(uint8_t unit) {
    return unit == 6 || unit == 7 || unit == 14;
}

// Unit bytes that carry the earthing system in an entry of identifier 0.
constexpr int kFirstSystemUnit = 62;
constexpr int kLastSystemUnit = 65;

enum class RcdFamily { AC, Pulse, B };

struct RcdType {
    std::string_view name;
    RcdFamily family;
    bool selective;
    const char* suffix;
};

constexpr RcdType kRcdTypes[] = {
    {"General", RcdFamily::AC, false, "AC"},      {"Selective", RcdFamily::AC, true, "AC"},
    {"AC_General", RcdFamily::AC, false, "AC"},   {"AC_Selective", RcdFamily::AC, true, "AC"},
    {"AC", RcdFamily::AC, false, "AC"},           {"General_Pulse", RcdFamily::Pulse, false, "A "},
    {"Pulse", RcdFamily::Pulse, false, "A "},     {"Selective_Pulse", RcdFamily::Pulse, true, "A "},
    {"F_Pulse", RcdFamily::Pulse, false, "F "},   {"F_Selective_Pulse", RcdFamily::Pulse, true, "F "},
    {"General_B", RcdFamily::B, false, "B "},     {"B", RcdFamily::B, false, "B "},
    {"Selective_B", RcdFamily::B, true, "B "},    {"B+_B", RcdFamily::B, false, "B+"},
    {"B+_Selective_B", RcdFamily::B, true, "B+"},
};

const RcdType* FindRcdType(std::string_view name) {
    for (const RcdType& type : kRcdTypes) {
        if (type.name == name) return &type;
    }
    return nullptr;
}

// The waveform symbol of an RCD type at a start phase; nullptr for an unknown phase.
const char* RcdSymbol(const RcdType& type, std::string_view phase, int sub) {
    const bool zero = phase.empty() || phase == "0\xB0" || phase == "0\xC2\xB0";
    const bool half = phase == "180\xB0" || phase == "180\xC2\xB0";
    if (!zero && !half) return nullptr;
    switch (type.family) {
        case RcdFamily::AC:
            return zero ? "#S330" : "#S331";
        case RcdFamily::Pulse:
            return zero ? "#S332" : "#S333";
        case RcdFamily::B:
            if (sub == 2 || sub == 3) return "#S323";
            return zero ? "#S322" : "#S321";
    }
    return nullptr;
}

// The verdict words of every language the instruments speak (Windows-1251 for the Cyrillic ones).
constexpr std::string_view kFailWords[] = {
    "Fail!",
    "NEIN!",
    "NO PASA",
    "Nevyhovuje",
    "Fejl",
    "Nem jo",
    "ZLY!",
    "MAUVAIS",
    "Fout",
    "Fallito",
    "Fel",
    "Nao Passo",
    "\xCD\xE5 \xF1\xEE\xEE\xF2\xE2\xE5\xF2\xF1\xF2\xE2\xF3\xE5\xF2!",  // "Не соответствует!"
    "Virhe!",
    "Nevyhovuje!",
};
constexpr std::string_view kPassWords[] = {
    "Pass",
    "JA",
    "PASA",
    "Vyhovuje",
    "Rendben",
    "BON",
    "DOBRY",
    "Goed",
    "Buono",
    "OK",
    "Passa",
    "\xD1\xEE\xEE\xF2\xE2\xE5\xF2\xF1\xF2\xE2\xF3\xE5\xF2",  // "Соответствует"
    "Ohitus",
};

std::optional<std::string> VerdictNumber(std::string_view word) {
    if (std::find(std::begin(kFailWords), std::end(kFailWords), word) != std::end(kFailWords)) return "1";
    if (std::find(std::begin(kPassWords), std::end(kPassWords), word) != std::end(kPassWords)) return "0";
    return std::nullopt;
}

// "1.2.3" and "2.1.3" as the phase-order numbers of the voltage record.
std::optional<std::string> PhaseOrderNumber(std::string_view text) {
    if (text == "1.2.3") return "1";
    if (text == "2.1.3") return "2";
    return std::nullopt;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// A value text that cannot stand in a function record: it would split or end the record.
bool Unwritable(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c == ';' || static_cast<unsigned char>(c) < 0x20; });
}

struct Entry {
    char kind;
    uint8_t id;
    uint8_t unit;
    std::string_view value;
};

// The next entry from position at; nullopt at a broken entry (no zero byte after its value).
std::optional<Entry> NextEntry(std::string_view record, std::size_t& at) {
    if (at + 3 > record.size()) return std::nullopt;
    Entry entry{record[at], static_cast<uint8_t>(record[at + 1]), static_cast<uint8_t>(record[at + 2]), {}};
    const std::size_t end = record.find('\0', at + 3);
    if (end == std::string_view::npos) return std::nullopt;
    entry.value = record.substr(at + 3, end - at - 3);
    at = end + 1;
    return entry;
}

std::string JoinFields(int code, const std::map<int, std::string>& fields) {
    std::string text = "F;" + std::to_string(code) + ";";
    const int last = fields.empty() ? 2 : fields.rbegin()->first;
    for (int field = 3; field <= last; ++field) {
        const auto it = fields.find(field);
        if (it != fields.end()) text += it->second;
        text += ';';
    }
    return text;
}

// Moves, sub-function numbers and defaults for the parser's layout of the code.
void FitParserLayout(int code, uint8_t functionByte, int sub, std::map<int, std::string>& fields) {
    std::map<int, std::string> moved;
    for (auto& [field, value] : fields) {
        int target = field;
        for (const LayoutMove& move : kLayoutMoves) {
            if (move.code == code && move.from == field) target = move.to;
        }
        if (target != 0) moved[target] = std::move(value);
    }
    fields = std::move(moved);
    for (const SubTranslation& row : kSubTranslations) {
        if (row.code == code && row.from == sub) fields[3] = row.to;
    }
    for (const ByteSub& row : kByteSubs) {
        if (row.byte == functionByte) fields[3] = row.sub;
    }
    if (fields.empty()) return;
    // "No value" marks only where the record carries values at all.
    if (fields.rbegin()->first >= kFirstValueField) {
        for (const LayoutDefault& row : kLayoutDefaults) {
            if (row.code == code && std::string_view(row.text) == "-" && fields[row.field].empty()) {
                fields[row.field] = row.text;
            }
        }
    }
    const int last = fields.rbegin()->first;
    for (const LayoutDefault& row : kLayoutDefaults) {
        if (row.code != code || row.field > last) continue;
        std::string& value = fields[row.field];
        if (value.empty()) value = row.text;
    }
}

}  // namespace

std::array<int, 3> RecordLevels(std::string_view record) {
    std::array<int, 3> levels{};
    for (std::size_t i = 0; i < 3 && 2 * i + 1 < record.size(); ++i) {
        levels[i] = static_cast<unsigned char>(record[2 * i]) * 256 + static_cast<unsigned char>(record[2 * i + 1]);
    }
    return levels;
}

DecodedRecord DecodeInstallationRecord(std::string_view record, int protocolCode) {
    DecodedRecord out;
    if (record.size() < 7) {
        out.corrupted = true;
        return out;
    }
    const uint8_t functionByte = static_cast<uint8_t>(record[6]);
    const FunctionRow* function = FindFunction(functionByte);
    if (function == nullptr) {
        out.corrupted = true;
        return out;
    }
    const bool family = ContinuityFamily(protocolCode);
    const int code = family ? function->codeFamily : function->code;
    const int firstSub = family ? function->subFamily : function->sub;
    const int sub = firstSub == kNoSub ? kNoSub : firstSub + (functionByte - function->first);
    out.code = code;
    out.name = FunctionName(*function, family, code, sub);

    std::map<int, std::string> fields;
    if (sub != kNoSub) fields[3] = std::to_string(sub);
    std::string rcdTypeName;
    std::size_t at = 7;
    while (at < record.size()) {
        const std::optional<Entry> entry = NextEntry(record, at);
        if (!entry || (entry->kind != 'M' && entry->kind != 'P' && entry->kind != 'R')) {
            out.corrupted = true;
            break;
        }
        const std::optional<int> field = PlaceEntry(code, entry->kind, entry->id, sub);
        const std::string_view value = Trimmed(entry->value);
        if (!field || Unwritable(value)) {
            out.corrupted = true;
            continue;
        }
        if (Dropped(code, entry->kind, entry->id)) continue;
        std::string text;
        if (entry->id == 0 && entry->unit == 0) {
            const std::optional<std::string> verdict = VerdictNumber(value);
            if (!verdict) {
                out.corrupted = true;
                continue;
            }
            text = *verdict;
        } else if (entry->id == 0 && entry->unit >= kFirstSystemUnit && entry->unit <= kLastSystemUnit) {
            text = std::to_string(entry->unit - kFirstSystemUnit + 1);
        } else if (entry->unit >= std::size(kUnits)) {
            out.corrupted = true;
            continue;
        } else if (code == 106 && entry->id == 89) {
            rcdTypeName = std::string(value);
            text = text::cp1252ToUtf8(value);
        } else if (code == 106 && entry->id == 91) {
            const RcdType* type = FindRcdType(rcdTypeName);
            const char* symbol = type != nullptr ? RcdSymbol(*type, value, sub) : nullptr;
            if (symbol == nullptr) {
                out.corrupted = true;
                continue;
            }
            text = std::string(symbol) + (type->selective ? "S" : " ") + type->suffix;
        } else if (code == 101 && entry->id == 16) {
            const std::optional<std::string> order = PhaseOrderNumber(value);
            if (!order) {
                out.corrupted = true;
                continue;
            }
            text = *order;
        } else {
            text = text::cp1252ToUtf8(value) +
                   (KeepsWholeUnit(code, entry->id) ? kUnits[entry->unit].text : kUnits[entry->unit].prefix);
        }
        fields[*field] = std::move(text);
        // Any of the three phase voltages makes the record a three-phase one.
        if (code == 101 && entry->kind == 'R' && entry->id >= 17 && entry->id <= 19) fields[7] = "3";
        // The monitor's limit is a current or a resistance; the record says which by its unit.
        if (code == 114 && entry->id == 74) fields[5] = IsCurrentUnit(entry->unit) ? "1" : "2";
    }
    FitParserLayout(code, functionByte, sub, fields);
    out.text = JoinFields(code, fields);
    return out;
}

}  // namespace kor::instrument
