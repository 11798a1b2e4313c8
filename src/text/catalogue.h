#pragma once
// The text catalogue: every user-visible word by key, one catalogue file per language.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kor::text {

inline constexpr std::string_view kMissingText = "**";
inline constexpr int kNumberedTextCount = 601;  // "text0" .. "text600"

class Catalogue {
public:
    // Reads the "Language" section of a catalogue file (UTF-8, or Windows-1252 when not valid UTF-8).
    // Returns false when the file cannot be read.
    bool load(const std::filesystem::path& file);
    // Builds a catalogue from "key=value" lines of an ini text (tests, built-in fallbacks).
    void loadFromText(std::string_view iniText);

    // The text of key with "§" turned into a line break (except a final "§"); "**" when missing.
    std::string text(std::string_view key) const;
    bool contains(std::string_view key) const;
    // Row n of the numbered-text table ("text" + n; rows 20, 22, 23 from "text20_B" ...).
    std::string numbered(int n) const;
    // The whole numbered-text table, rows 0..600, as the main window builds it at start-up.
    std::vector<std::string> numberedTable() const;
    // Every key as written in the file, with its text.
    const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }

private:
    // Keys compare without regard to case, as in any Windows ini file.
    struct KeyLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    void add(const std::string& key, std::string_view rawText);

    std::map<std::string, std::string, std::less<>> entries_;
    std::map<std::string, std::string, KeyLess> byKey_;
};

// The catalogue of the current language, used by Text() everywhere.
void setCurrentCatalogue(std::shared_ptr<const Catalogue> catalogue);
const Catalogue& currentCatalogue();

// Text(key): catalogue text in the current language, "**" when missing.
std::string Text(std::string_view key);
// Numbered text n (0..600), used by the "#K" markup of result lines.
std::string NumberedText(int n);

}  // namespace kor::text
