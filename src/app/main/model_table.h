#pragma once
// The entries of the Model menu: one per instrument model and "Auto Find". The stored text is
// what the per-user value "InstrModel" holds; the group is what the transfers branch on.

#include <array>
#include <string_view>

namespace kor::app {

struct ModelEntry {
    std::string_view key;      // object name of the menu entry
    std::string_view caption;  // shown as is (Auto Find: catalogue text)
    std::string_view stored;
    int group;
};

inline constexpr std::string_view kAutoFind = "AutoFind";

// clang-format off
inline constexpr std::array<ModelEntry, 38> kModelMenu{{
    {"QT201",    "QT 201",    "QT201",      3},
    {"QT202",    "QT 202",    "QT202",      1},
    {"QT203SE",  "QT 203SE",  "QT203SE",    3},
    {"QT204",    "QT 204",    "QT204",      2},
    {"QT205",    "QT 205",    "QT205",      1},
    {"QT205H",   "QT 205H",   "QT205H",     1},
    {"QT205BT",  "QT 205BT",  "QT205BT",    3},
    {"QT205HBT", "QT 205HBT", "QT205HBT",   3},
    {"QT206",    "QT 206",    "QT206",      2},
    {"QT207",    "QT 207",    "QT207",      3},
    {"QT208",    "QT 208",    "QT208",      3},
    {"QT209",    "QT 209",    "QT209",      3},
    {"QT210",    "QT 210",    "QT210",      2},
    {"QT210H",   "QT 210H",   "QT210H",     2},
    {"QT211",    "QT 211",    "QT211",      2},
    {"QT212",    "QT 212",    "QT212",      2},
    {"QT213",    "QT 213",    "QT213",      3},
    {"QT214",    "QT 214",    "QT214",      1},
    {"QT215",    "QT 215",    "QT215",      1},
    {"QT216",    "QT 216",    "QT216",      3},
    {"QT217",    "QT 217",    "QT217",      3},
    {"QT218",    "QT 218",    "QT218",      3},
    {"QT219M",   "QT 219M",   "QT219M",     3},
    {"QT220",    "QT 220",    "QT220",      2},
    {"QT221",    "QT 221",    "QT221",      2},
    {"QT222",    "QT 222",    "QT222",      1},
    {"QT223",    "QT223",     "QT223",      1},
    {"QT224M",   "QT224M",    "QT224M",     3},
    {"QT225",    "QT 225",    "QT225",      2},
    {"QT226",    "QT 226",    "QT226",      2},
    {"QT227",    "QT 227",    "QT227",      2},
    {"QT228",    "QT 228",    "QT228",      3},
    {"QT229",    "QT-229",    "QT-229",     1},
    {"QT230",    "QT-230",    "QT-230",     1},
    {"QT231B",   "QT 231B",   "QT231/231B", 1},
    {"QT232",    "QT 232",    "QT232",      3},
    {"QT233",    "QT 233",    "QT233",      1},
    {kAutoFind,  "",          "AutoFind",   0},
}};
// clang-format on

// Models that take no structure upload: the Send button stays disabled for them.
inline constexpr std::array<std::string_view, 16> kNoSendButtonModels{
    "QT205", "QT205H", "QT202", "QT210", "QT210H", "QT219M", "QT224M", "QT218",
    "QT217", "QT216",  "QT211", "QT212", "QT225",  "QT226",  "QT227",  "QT222"};
// Models for which Instrument > Send Structure stays disabled.
inline constexpr std::array<std::string_view, 11> kNoSendMenuModels{
    "QT205", "QT205H", "QT202", "QT210H", "QT210", "QT211", "QT212", "QT225", "QT226", "QT227", "QT222"};
// Models that keep a PV module catalogue.
inline constexpr std::array<std::string_view, 2> kPvModuleModels{"QT207", "QT208"};

template <size_t N>
constexpr bool listed(const std::array<std::string_view, N>& list, std::string_view key) {
    for (auto k : list) {
        if (k == key) return true;
    }
    return false;
}

// The entry whose stored text this is; nullptr when none.
constexpr const ModelEntry* modelByStored(std::string_view stored) {
    for (const auto& m : kModelMenu) {
        if (m.stored == stored) return &m;
    }
    return nullptr;
}

constexpr const ModelEntry* modelByKey(std::string_view key) {
    for (const auto& m : kModelMenu) {
        if (m.key == key) return &m;
    }
    return nullptr;
}

}  // namespace kor::app
