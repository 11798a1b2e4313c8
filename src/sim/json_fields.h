/*
 * Shared readers for scenario JSON fields. text and integer return the fallback when a key is
 * absent or null; otherwise they check the type, and for integer the inclusive range, before
 * returning the value. Every failure goes through fail, which throws std::runtime_error prefixed
 * "scenario: " with a dotted path such as "identity.modelName".
 */
#pragma once
// Reading the fields of a scenario file: each reader names the field it could not use.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

namespace kor::sim::json_fields {

[[noreturn]] inline void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("scenario: " + where + ": " + what);
}

inline std::string text(const nlohmann::json& object, const char* key, const std::string& where,
                        std::string fallback = {}) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_string()) fail(where + "." + key, "expected a text");
    return it->get<std::string>();
}

inline int integer(const nlohmann::json& object, const char* key, const std::string& where, int fallback, int low,
                   int high) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_number_integer()) fail(where + "." + key, "expected a whole number");
    // Reading as long long lets a value beyond int be range-checked before narrowing. For example,
    // 5000000 against 300..4000000 fails with both bounds in the message.
    const auto value = it->get<long long>();
    if (value < low || value > high) {
        fail(where + "." + key, "must lie between " + std::to_string(low) + " and " + std::to_string(high));
    }
    return static_cast<int>(value);
}

// The whole scenario file, or an error that names it.
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("scenario: cannot read " + path.string());
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace kor::sim::json_fields
