#pragma once
// The instrument models the program serves: one row per entry of the Model menu, with the
// dialect each speaks and how its results and structures are transferred.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "instrument/link.h"

namespace kor::instrument {

// What most transfer code branches on.
enum ModelGroupValue : int {
    kGroupAutoFind = 0,     // identify the instrument before each transfer
    kGroupBinary = 1,       // dialect E or C instruments, binary records
    kGroupTwoLine = 2,      // dialect A, two-line indexed commands, instrument-assigned structure identifiers
    kGroupLevelNumbered = 3 // dialect A, one-line indexed commands, checksummed lines, level-numbered structures
};

enum class DownloadPath {
    Results,              // results read line by line
    StructureAndResults,  // the instrument's structure first, then the results
    OlderInstrument,      // binary records of the older instruments
    AfterIdentification,  // whatever the identified model does
};

enum class StructureSend {
    No,
    ConnectOnly,  // connects and identifies, sends nothing
    LevelNumbered,
    IdentifierBased,
    AfterIdentification,
};

struct ModelInfo {
    std::string_view key;
    std::string_view caption;
    std::string_view stored;  // the persisted "InstrModel" text
    int group;
    std::optional<Dialect> dialect;
    DownloadPath download;
    StructureSend sendStructure;
};

inline constexpr std::string_view kAutoFindKey = "AutoFind";
inline constexpr std::string_view kAutoFindCaptionKey = "mmInstrModelAutoFind_15";

// clang-format off
inline constexpr ModelInfo kModels[] = {
    {"QT201",    "QT 201",    "QT201",      3, Dialect::A, DownloadPath::Results,             StructureSend::ConnectOnly},
    {"QT202",    "QT 202",    "QT202",      1, Dialect::E, DownloadPath::OlderInstrument,     StructureSend::No},
    {"QT203SE",  "QT 203SE",  "QT203SE",    3, Dialect::A, DownloadPath::Results,             StructureSend::LevelNumbered},
    {"QT204",    "QT 204",    "QT204",      2, Dialect::A, DownloadPath::StructureAndResults, StructureSend::IdentifierBased},
    {"QT205",    "QT 205",    "QT205",      1, Dialect::E, DownloadPath::OlderInstrument,     StructureSend::No},
    {"QT205H",   "QT 205H",   "QT205H",     1, Dialect::E, DownloadPath::OlderInstrument,     StructureSend::No},
    {"QT205BT",  "QT 205BT",  "QT205BT",    3, Dialect::A, DownloadPath::Results,             StructureSend::LevelNumbered},
    {"QT205HBT", "QT 205HBT", "QT205HBT",   3, Dialect::A, DownloadPath::Results,             StructureSend::LevelNumbered},
    {"QT206",    "QT 206",    "QT206",      2, Dialect::A, DownloadPath::StructureAndResults, StructureSend::IdentifierBased},
    {"QT207",    "QT 207",    "QT207",      3, Dialect::A, DownloadPath::Results,             StructureSend::LevelNumbered},
    {"QT208",    "QT 208",    "QT208",      3, Dialect::A, DownloadPath::Results,             StructureSend::LevelNumbered},
    {"QT209",    "QT 209",    "QT209",      3, Dialect::A, DownloadPath::Results,             StructureSend::LevelNumbered},
    {"QT210",    "QT 210",    "QT210",      2, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT210H",   "QT 210H",   "QT210H",     2, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT211",    "QT 211",    "QT211",      2, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT212",    "QT 212",    "QT212",      2, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT213",    "QT 213",    "QT213",      3, Dialect::A, DownloadPath::Results,             StructureSend::LevelNumbered},
    {"QT214",    "QT 214",    "QT214",      1, Dialect::E, DownloadPath::OlderInstrument,     StructureSend::No},
    {"QT215",    "QT 215",    "QT215",      1, Dialect::E, DownloadPath::OlderInstrument,     StructureSend::No},
    {"QT216",    "QT 216",    "QT216",      3, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT217",    "QT 217",    "QT217",      3, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT218",    "QT 218",    "QT218",      3, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT219M",   "QT 219M",   "QT219M",     3, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT220",    "QT 220",    "QT220",      2, Dialect::A, DownloadPath::StructureAndResults, StructureSend::IdentifierBased},
    {"QT221",    "QT 221",    "QT221",      2, Dialect::A, DownloadPath::StructureAndResults, StructureSend::IdentifierBased},
    {"QT222",    "QT 222",    "QT222",      1, Dialect::E, DownloadPath::OlderInstrument,     StructureSend::No},
    {"QT223",    "QT223",     "QT223",      1, Dialect::E, DownloadPath::OlderInstrument,     StructureSend::No},
    {"QT224M",   "QT224M",    "QT224M",     3, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT225",    "QT 225",    "QT225",      2, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT226",    "QT 226",    "QT226",      2, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT227",    "QT 227",    "QT227",      2, Dialect::A, DownloadPath::Results,             StructureSend::No},
    {"QT228",    "QT 228",    "QT228",      3, Dialect::A, DownloadPath::Results,             StructureSend::LevelNumbered},
    {"QT229",    "QT-229",    "QT-229",     1, Dialect::E, DownloadPath::OlderInstrument,     StructureSend::No},
    {"QT230",    "QT-230",    "QT-230",     1, Dialect::E, DownloadPath::OlderInstrument,     StructureSend::No},
    {"QT231B",   "QT 231B",   "QT231/231B", 1, Dialect::E, DownloadPath::OlderInstrument,     StructureSend::No},
    {"QT232",    "QT 232",    "QT232",      3, Dialect::A, DownloadPath::Results,             StructureSend::LevelNumbered},
    {"QT233",    "QT 233",    "QT233",      1, Dialect::C, DownloadPath::OlderInstrument,     StructureSend::No},
    {"AutoFind", "Auto Find", "AutoFind",   0, std::nullopt, DownloadPath::AfterIdentification, StructureSend::AfterIdentification},
};
// The accessory without a menu entry: only the automatic identification selects it.
inline constexpr ModelInfo kAccessoryQT237 =
    {"QT237",    "QT 237",    "QT237",      3, Dialect::A, DownloadPath::Results,             StructureSend::No};
// clang-format on

// The row of key (menu entries and the accessory), nullptr for an unknown key.
const ModelInfo* FindModel(std::string_view key);
// The row whose key or stored text is text, nullptr when none.
const ModelInfo* FindModelByStored(std::string_view text);

// The model chosen in the Model menu, persisted as "InstrModel".
class ModelSelection {
public:
    explicit ModelSelection(core::Settings& settings, std::function<void()> onChanged = {});

    // Checks the entry of key, stores "InstrModel", refreshes the commands and sets ModelGroup.
    // An unknown key changes nothing.
    void SelectModel(std::string_view key);
    // Start-up: checks the stored model; a missing or unknown value checks "Auto Find" and
    // leaves ModelGroup as it was.
    void Restore();

    // The checked key, "AutoFind" when none is checked.
    std::string checkedKey() const;
    int ModelGroup() const { return group_; }
    // What the port dialog shows for the instrument found by its search.
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }

private:
    core::Settings& settings_;
    std::function<void()> onChanged_;
    std::string key_;
    int group_ = kGroupAutoFind;
    std::string label_;
};

// The key every transfer starts with: the checked key, or for "AutoFind" the key found by
// AutoIdentify (empty when none was found). After a successful identification it waits 1000 ms.
std::string SelectedModelKey(Link& link, ModelSelection& selection);

}  // namespace kor::instrument
