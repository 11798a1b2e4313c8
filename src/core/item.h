#pragma once
// The item record: one per node of the structure tree.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/item_kind.h"

namespace kor::core {

// Values of the settings panel. They live only in memory (never in project files),
// so measurement items, which never have them, carry none.
struct ItemSettings {
    std::string Phase;
    std::string Number = "1";  // decimal 1..1000
    std::string CrossSection;
    std::string Wiring;
    std::string Insulation;
    std::string CircuitBreaker;
    std::string TripTime;
    std::string RcdType;
    std::string NominalCurrent;
    std::string DiffCurrent;
    std::string Comment;

    bool operator==(const ItemSettings&) const = default;
};

// One row of page 2 of the DE protocol: the fuse, RCD or connection it describes.
struct DeBlockRow {
    std::array<std::string, 19> Values;  // Values[0] is the name of the described item
    int32_t ShowIndex = 0;               // DE ShowIndex of the described item
    std::string Extra;
    bool Flag1 = false;  // the two flags are never stored in files
    bool Flag2 = false;

    bool operator==(const DeBlockRow& o) const {
        return Values == o.Values && ShowIndex == o.ShowIndex && Extra == o.Extra;
    }
};

// The completion of an object's inspection: when, by whom, and the SHA-256 of the object's
// protocol and measurements at that moment (core/protocol_seal.h). Empty: not completed.
struct ProtocolSeal {
    std::string CompletedAt;  // "YYYY-MM-DD HH:MM:SS", local time of the completing computer
    std::string Tester;
    std::string Digest;  // 64 lower-case hexadecimal digits

    bool empty() const { return CompletedAt.empty() && Tester.empty() && Digest.empty(); }
    bool operator==(const ProtocolSeal&) const = default;
};

// ZVEH / SiNa / OeVE protocol pages. An OBJECT uses the object part, a BLOCK the block part.
struct DeProtocolPages {
    // object part
    std::array<std::string, 29> Page1Texts;
    std::array<bool, 84> Page1Checks{};
    std::array<std::string, 4> Page4Texts;
    // block part
    std::array<std::string, 5> Page2Texts;
    std::array<bool, 2> Page2Checks{};
    std::vector<DeBlockRow> Page2Rows;
    std::array<std::string, 60> Page3Texts;
    std::array<bool, 8> Page3Checks{};
    std::array<std::array<std::string, 22>, 25> Page3Devices;
    // object part: set when the inspection was completed
    ProtocolSeal Seal;

    bool operator==(const DeProtocolPages&) const = default;
};

// A row of the legacy general protocol.
struct GeneralRow {
    std::vector<std::string> Values;  // 18 strings (block rows) or 9 (lightning-rod rows)
    int32_t Number = 0;
    int32_t Kind = 0;  // 1 block, 2 fuse, 3 RCD, 4 lightning rod

    bool operator==(const GeneralRow&) const = default;
};

// Legacy inspection data; read from old files and written back, edited by no window.
struct GeneralProtocolData {
    std::vector<std::string> ObjectTexts;     // up to 14
    std::vector<std::string> BlockTexts;      // up to 6
    std::vector<bool> BlockChecks;            // up to 32
    std::vector<GeneralRow> BlockRows;
    std::vector<std::string> RodTexts;        // up to 20
    std::vector<std::string> RodSecondTexts;  // up to 2
    std::vector<bool> RodChecks;              // up to 24
    std::vector<GeneralRow> RodRows;

    bool operator==(const GeneralProtocolData&) const = default;
};

// Running numbers of the item inside each national protocol; 0 = not numbered.
struct ShowIndexes {
    int32_t DE = 0;
    int32_t REBT = 0;
    int32_t SINA = 0;
    int32_t HD384 = 0;
    int32_t KEHE = 0;
    int32_t NCIC = 0;
    int32_t PV = 0;

    bool operator==(const ShowIndexes&) const = default;
};

// One bit each: every item of a project carries them.
struct CreatedFlags {
    bool DE : 1 = false;
    bool General : 1 = false;
    bool GeneralUsed : 1 = false;
    bool AN : 1 = false;
    bool NCIC : 1 = false;
    bool REBT : 1 = false;
    bool SINA : 1 = false;
    bool HD384 : 1 = false;
    bool KEHE : 1 = false;
    bool PV : 1 = false;
    bool RS : 1 = false;

    bool operator==(const CreatedFlags&) const = default;
};

inline constexpr int kMeasureCount = 17;  // entries of the measurement list in use
using MeasureSet = std::array<uint8_t, 5>;  // 40 bits: bit n = measurement list entry n

// A text that few items carry (the graph text of machine-tester measurements): one pointer
// until it is set.
class RareText {
public:
    RareText() = default;
    RareText(const RareText& other) : text_(other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr) {}
    RareText& operator=(const RareText& other) {
        if (this != &other) text_ = other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr;
        return *this;
    }
    RareText(RareText&&) noexcept = default;
    RareText& operator=(RareText&&) noexcept = default;
    ~RareText() = default;

    RareText& operator=(std::string text) {
        text_ = text.empty() ? nullptr : std::make_unique<std::string>(std::move(text));
        return *this;
    }
    operator std::string_view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    friend bool operator==(const RareText& a, std::string_view b) { return std::string_view(a) == b; }

private:
    std::unique_ptr<std::string> text_;
};

// The item record. Protocol pages and settings are allocated only for the items that
// carry them, so a project of 100 000 measurements stays small. Copying is deep.
struct TStructItemData {
    int32_t ID = -1;
    int32_t PID = -1;  // kept up to date only in files; in memory the tree is authoritative
    int32_t BID = -1;
    int32_t Type = kind::None;
    int32_t ProtVer = 1;
    int32_t L1Count = 0;
    ShowIndexes ShowIndex;
    uint8_t Status = 5;
    MeasureSet Measures{};
    CreatedFlags Created;
    std::string Name;
    std::unique_ptr<ItemSettings> Settings;  // null = default settings
    std::vector<std::string> ResText;
    std::vector<std::string> FP_String;
    std::unique_ptr<GeneralProtocolData> General;
    std::unique_ptr<DeProtocolPages> DE;
    RareText GraphString;

    TStructItemData() = default;
    TStructItemData(const TStructItemData& other);
    TStructItemData& operator=(const TStructItemData& other);
    TStructItemData(TStructItemData&&) noexcept = default;
    TStructItemData& operator=(TStructItemData&&) noexcept = default;
    ~TStructItemData() = default;

    // Settings-panel values; the defaults when the item has none.
    const ItemSettings& settings() const;
    ItemSettings& mutableSettings();
    // The DE pages, created on first use.
    DeProtocolPages& de();
    GeneralProtocolData& general();

    bool measure(int entry) const;
    void setMeasure(int entry, bool on);
};

}  // namespace kor::core
