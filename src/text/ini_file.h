#pragma once
// Ini files with ordinary section/key semantics. Sections and keys keep their file order
// (the default-name lists of "StructureNames.ini" are ordered key lists).
// Section and key names compare case-insensitively, as Windows ini files do.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kor::text {

class IniFile {
public:
    using Entry = std::pair<std::string, std::string>;
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    // Parses UTF-8 text (comment lines start with ';' or '#').
    static IniFile parse(std::string_view text);
    // Reads a data file (UTF-8, or Windows-1252 when not valid UTF-8); nullopt when unreadable.
    static std::optional<IniFile> read(const std::filesystem::path& path);
    // Writes UTF-8 with CR LF line ends, atomically (temporary file renamed over the target).
    bool write(const std::filesystem::path& path) const;
    std::string toText() const;

    const std::vector<Section>& sections() const { return sections_; }
    std::vector<std::string> sectionNames() const;
    bool hasSection(std::string_view section) const;
    const Section* section(std::string_view name) const;
    // Keys of a section in file order (empty when there is no such section).
    std::vector<std::string> keys(std::string_view section) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string value(std::string_view section, std::string_view key, std::string_view fallback) const;

    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // Removes every key of the section (the section stays).
    void clearSection(std::string_view section);

private:
    Section* findSection(std::string_view name);
    std::vector<Section> sections_;
};

bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace kor::text
