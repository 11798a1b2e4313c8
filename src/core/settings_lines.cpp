/*
 * Converts an item's settings-panel fields and measurement list to "Setting_" lines and back.
 * readSettingLine strips the prefix and tries each table field, then "Measures";
 * appendSettingLines walks the same table, writing only fields that differ from a default
 * ItemSettings, then the ticked measures as one semicolon list within the range kMeasureBits sets.
 */
#include "core/settings_lines.h"

#include <charconv>

#include "core/line_keys.h"
#include "core/protocol_lines.h"

namespace kor::core {

namespace {

constexpr SettingField kSettingFields[] = {
    {"Phase", &ItemSettings::Phase},
    {"Number", &ItemSettings::Number},
    {"CrossSection", &ItemSettings::CrossSection},
    {"Wiring", &ItemSettings::Wiring},
    {"Insulation", &ItemSettings::Insulation},
    {"CircuitBreaker", &ItemSettings::CircuitBreaker},
    {"TripTime", &ItemSettings::TripTime},
    {"RcdType", &ItemSettings::RcdType},
    {"NominalCurrent", &ItemSettings::NominalCurrent},
    {"DiffCurrent", &ItemSettings::DiffCurrent},
    {"Comment", &ItemSettings::Comment},
};

// Every key is this prefix and a field's name.
constexpr std::string_view kKeyPrefix = "Setting_";

// The ticked entries of the measurement list, as their numbers: "0;3;5".
constexpr std::string_view kMeasuresName = "Measures";
// One entry per bit of MeasureSet: tuple_size counts its elements, each taken as 8 bits, so 4
// elements allow entries 0 to 31.
constexpr int kMeasureBits = static_cast<int>(std::tuple_size_v<MeasureSet>) * 8;

bool readMeasures(std::string_view list, TStructItemData& item) {
    // Clearing first lets the line replace earlier ticks; on a bad entry the ticks read before it
    // stay set.
    item.Measures = {};
    while (!list.empty()) {
        const size_t semi = list.find(';');
        const auto entry = parseDecimal(list.substr(0, semi));
        if (!entry || *entry < 0 || *entry >= kMeasureBits) return false;
        item.setMeasure(*entry, true);
        // A trailing ";" leaves an empty rest and ends the loop, so "0;3;" reads 0 and 3.
        list.remove_prefix(semi == std::string_view::npos ? list.size() : semi + 1);
    }
    return true;
}

}  // namespace

std::span<const SettingField> settingFields() {
    return kSettingFields;
}

SettingLine readSettingLine(std::string_view line, FileEncoding encoding, TStructItemData& item) {
    if (!line.starts_with(kKeyPrefix)) return SettingLine::NotMine;
    line.remove_prefix(kKeyPrefix.size());
    for (const auto& f : kSettingFields) {
        if (const auto v = keyedValue(line, f.name)) {
            item.mutableSettings().*f.field = protocol::decodeValue(*v, encoding);
            return SettingLine::Taken;
        }
    }
    if (const auto v = keyedValue(line, kMeasuresName)) {
        // Blanks at the end are cut first; a bad entry makes the line BadNumber, not NotMine.
        return readMeasures(withoutTrailingBlanks(*v), item) ? SettingLine::Taken : SettingLine::BadNumber;
    }
    return SettingLine::NotMine;
}

std::vector<int> tickedMeasures(const TStructItemData& item) {
    std::vector<int> entries;
    for (int entry = 0; entry < kMeasureBits; ++entry) {
        if (item.measure(entry)) entries.push_back(entry);
    }
    return entries;
}

void appendSettingLines(std::string& out, const TStructItemData& item) {
    const auto startLine = [&out](std::string_view name) {
        out += kKeyPrefix;
        out += name;
        out += ": ";
    };
    if (item.Settings) {
        // One default-constructed ItemSettings is shared by all calls as the reference for
        // "unchanged".
        static const ItemSettings defaults;
        for (const auto& f : kSettingFields) {
            const std::string& value = (*item.Settings).*f.field;
            if (value == defaults.*f.field) continue;
            startLine(f.name);
            protocol::appendStoredText(out, value);
            out += "\r\n";
        }
    }
    const auto entries = tickedMeasures(item);
    if (entries.empty()) return;
    startLine(kMeasuresName);
    char number[8];
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ';';
        // to_chars writes the digits into number and returns their end, which append uses as the
        // length.
        out.append(number, std::to_chars(number, number + sizeof number, entries[i]).ptr);
    }
    out += "\r\n";
}

}  // namespace kor::core
