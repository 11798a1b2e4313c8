/*
 * Parses ini text into sections kept in file order, each holding key/value entries in file order,
 * and writes it back. Section names and keys match without regard to case; parsing and setValue
 * keep one section per name and one entry per key. read decodes the raw bytes through
 * decodeDataFile before parsing. write serializes with CRLF line ends into a temporary file, which
 * is then renamed onto the target.
 */
#include "text/ini_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "text/encoding.h"

namespace kor::text {

namespace {
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    Section* current = nullptr;
    size_t pos = 0;
    // The loop runs while pos <= size and leaves once a line ends at the end of the text. A final
    // line without '\n' is therefore still read, and empty text yields no sections.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view t = trim(line);
        if (t.empty() || t.front() == ';' || t.front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        // "[ Language ]" gives the name "Language". A repeated header reopens the existing
        // section, so the entries of both parts merge.
        if (t.front() == '[' && t.back() == ']') {
            const std::string name(trim(t.substr(1, t.size() - 2)));
            current = ini.findSection(name);
            if (!current) {
                ini.sections_.push_back({name, {}});
                current = &ini.sections_.back();
            }
        } else if (current) {
            // A line without '=' becomes a key with an empty value. For example, "a = b " gives
            // key "a" and value "b ", with the trailing blank kept.
            const size_t eq = line.find('=');
            const std::string key(trim(line.substr(0, eq)));
            // Values keep their inner and trailing text; only the blank after '=' is dropped.
            std::string value;
            if (eq != std::string_view::npos) {
                std::string_view v = line.substr(eq + 1);
                while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
                value = std::string(v);
            }
            auto it = std::find_if(current->entries.begin(), current->entries.end(),
                                   [&](const Entry& e) { return equalsIgnoreCase(e.first, key); });
            if (it == current->entries.end()) {
                current->entries.emplace_back(key, std::move(value));
            } else {
                it->second = std::move(value);  // the first occurrence keeps its place, the last value wins
            }
        }
        if (end == text.size()) break;
    }
    return ini;
}

std::optional<IniFile> IniFile::read(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return parse(decodeDataFile(*bytes));
}

// Each section is written as its header, its entries and a blank line, even when it has no
// entries.
std::string IniFile::toText() const {
    std::string out;
    for (const auto& s : sections_) {
        out += "[" + s.name + "]\r\n";
        for (const auto& [k, v] : s.entries) out += k + "=" + v + "\r\n";
        out += "\r\n";
    }
    return out;
}

bool IniFile::write(const std::filesystem::path& path) const {
    // The target is touched only by the final rename, so a failed write leaves any previous file
    // as it was.
    const auto tmp = std::filesystem::path(path.string() + ".tmp");
    {
        // Binary mode keeps the "\r\n" of toText unchanged, and the inner block closes the stream
        // before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        const std::string text = toText();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

std::vector<std::string> IniFile::sectionNames() const {
    std::vector<std::string> names;
    for (const auto& s : sections_) names.push_back(s.name);
    return names;
}

const IniFile::Section* IniFile::section(std::string_view name) const {
    for (const auto& s : sections_) {
        if (equalsIgnoreCase(s.name, name)) return &s;
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(std::string_view name) {
    for (auto& s : sections_) {
        if (equalsIgnoreCase(s.name, name)) return &s;
    }
    return nullptr;
}

bool IniFile::hasSection(std::string_view name) const { return section(name) != nullptr; }

std::vector<std::string> IniFile::keys(std::string_view name) const {
    std::vector<std::string> out;
    if (const Section* s = section(name)) {
        for (const auto& e : s->entries) out.push_back(e.first);
    }
    return out;
}

// Returns the first match, which is the only one because parse and setValue keep keys unique. A
// key with an empty value gives an empty string, not nullopt.
std::optional<std::string> IniFile::value(std::string_view name, std::string_view key) const {
    if (const Section* s = section(name)) {
        for (const auto& e : s->entries) {
            if (equalsIgnoreCase(e.first, key)) return e.second;
        }
    }
    return std::nullopt;
}

// The fallback is used only when the section or key is missing, never for an empty value.
std::string IniFile::value(std::string_view name, std::string_view key, std::string_view fallback) const {
    auto v = value(name, key);
    return v ? *v : std::string(fallback);
}

// A missing section is appended after the others. An existing key keeps its place and its original
// spelling, with only the value changed, while a new key goes last.
void IniFile::setValue(std::string_view name, std::string_view key, std::string_view v) {
    Section* s = findSection(name);
    if (!s) {
        sections_.push_back({std::string(name), {}});
        s = &sections_.back();
    }
    for (auto& e : s->entries) {
        if (equalsIgnoreCase(e.first, key)) {
            e.second = std::string(v);
            return;
        }
    }
    s->entries.emplace_back(std::string(key), std::string(v));
}

// The section itself stays, so toText still writes its header; an unknown name changes nothing.
void IniFile::clearSection(std::string_view name) {
    if (Section* s = findSection(name)) s->entries.clear();
}

}  // namespace kor::text
