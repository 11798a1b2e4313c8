#include "pv/pv_module.h"

#include <charconv>
#include <utility>
#include <vector>

namespace kor::pv {

namespace {

constexpr std::string_view kUnknownName = "UNKNOWN";
// The field the instrument expects in the third place of a module line.
constexpr std::string_view kModuleLineConstant = "12";

std::vector<std::string_view> Fields(std::string_view record) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t end = record.find(';');
        fields.push_back(record.substr(0, end));
        if (end == std::string_view::npos) return fields;
        record.remove_prefix(end + 1);
    }
}

std::string LineValue(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        if (c == ';') c = ',';
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return out;
}

}  // namespace

std::optional<TPV_Modul> ParseInstrumentModule(std::string_view record) {
    const std::size_t end = record.find(";!");
    const std::vector<std::string_view> fields = Fields(record.substr(0, end));
    if (fields.front() != "M") return std::nullopt;
    TPV_Modul module;
    module.transferText = std::string(record);
    const auto field = [&](std::size_t index) {
        return index < fields.size() ? std::string(fields[index]) : std::string();
    };
    module.value(1) = field(1).empty() ? std::string(kUnknownName) : field(1);
    // Field 3 is the constant of the module line; value 10 carries its unit as the last character.
    constexpr std::pair<int, std::size_t> kPlaces[] = {{4, 2}, {9, 4}, {5, 5}, {6, 6}, {8, 7}, {7, 8}, {11, 10}, {12, 11}, {13, 12}};
    for (const auto& [value, index] : kPlaces) module.value(value) = field(index);
    std::string current = field(9);
    if (!current.empty()) current.pop_back();
    module.value(10) = current;
    return module;
}

std::string ModuleCurrentText(std::string_view value10) {
    std::string text(value10);
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return text;
    char buffer[64];
    const auto [last, written] = std::to_chars(buffer, buffer + sizeof buffer, value / 1000.0, std::chars_format::fixed, 6);
    if (written != std::errc()) return text;
    return std::string(buffer, last);
}

std::string InstrumentModuleLine(const TPV_Modul& module) {
    std::string line = "M;";
    const auto add = [&](std::string_view value) {
        line += LineValue(value);
        line += ';';
    };
    add(module.value(1));
    add(module.value(4));
    add(kModuleLineConstant);
    for (const int n : {9, 5, 6, 8, 7}) add(module.value(n));
    add(ModuleCurrentText(module.value(10)));
    for (const int n : {11, 12, 13}) add(module.value(n));
    return line;
}

}  // namespace kor::pv
