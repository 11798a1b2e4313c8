#pragma once
// Keyed lines of project files ("Key: value") and their decimal numbers.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kor::core {

// The value of "Key: value" (also "Key:value"), nullopt when the line has another key.
// The key must be followed by ":" so that "ShowIndex" never takes a "ShowIndex_SINA" line.
inline std::optional<std::string_view> keyedValue(std::string_view line, std::string_view key) {
    if (line.size() <= key.size() || line[key.size()] != ':' || line.substr(0, key.size()) != key) {
        return std::nullopt;
    }
    std::string_view value = line.substr(key.size() + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return value;
}

// As keyedValue for keys followed by a row number ("ArrProtVals_DE_P2" + n + ": ...").
inline std::optional<std::string_view> numberedKeyValue(std::string_view line, std::string_view key) {
    if (line.substr(0, key.size()) != key) return std::nullopt;
    size_t i = key.size();
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i >= line.size() || line[i] != ':') return std::nullopt;
    std::string_view value = line.substr(i + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return value;
}

// A marker, flag or field without the blanks an editor may leave at the end of a line.
inline std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A decimal integer with optional blanks around it; nullopt for anything else (also overflow).
inline std::optional<int32_t> parseDecimal(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace kor::core
