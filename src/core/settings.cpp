/*
 * Typed access over three virtual string accessors: each getter reads the key through value() and
 * returns the fallback when it is absent or unparsable, each setter stores text through
 * setValue(); MemorySettings keeps the strings in a map.
 */
#include "core/settings.h"

#include <charconv>

namespace kor::core {

std::string Settings::text(const std::string& key, const std::string& fallback) const {
    auto v = value(key);
    return v ? *v : fallback;
}

int Settings::integer(const std::string& key, int fallback) const {
    auto v = value(key);
    if (!v) return fallback;
    int out = 0;
    const auto* end = v->data() + v->size();
    // Requiring ptr == end rejects trailing text, so "12x" gives the fallback; an empty value, a
    // leading blank or plus, or a number beyond int also fails.
    auto [ptr, ec] = std::from_chars(v->data(), end, out);
    return (ec == std::errc() && ptr == end) ? out : fallback;
}

bool Settings::boolean(const std::string& key, bool fallback) const {
    auto v = value(key);
    if (!v) return fallback;
    if (*v == "true" || *v == "1" || *v == "True") return true;
    if (*v == "false" || *v == "0" || *v == "False") return false;
    return fallback;
}

void Settings::setInteger(const std::string& key, int v) { setValue(key, std::to_string(v)); }
void Settings::setBoolean(const std::string& key, bool v) { setValue(key, v ? "true" : "false"); }

std::optional<std::string> MemorySettings::value(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemorySettings::setValue(const std::string& key, const std::string& v) { values_[key] = v; }
void MemorySettings::remove(const std::string& key) { values_.erase(key); }

}  // namespace kor::core
