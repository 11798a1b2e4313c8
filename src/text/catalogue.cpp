/*
 * Loads the "Language" section of an ini text into a catalogue and serves its texts by key; it
 * also holds the process-wide catalogue that Text() and NumberedText() read. Each text is stored
 * twice: entries_ keeps keys as spelled, while byKey_ answers lookups without regard to case. A
 * load replaces the whole content, and setCurrentCatalogue publishes a catalogue through an
 * atomically swapped shared pointer.
 */
#include "text/catalogue.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "text/ini_file.h"

namespace kor::text {

namespace {
constexpr std::string_view kSection = "Language";
constexpr std::string_view kParagraph = "\xC2\xA7";  // "§" in UTF-8

// "§" stands for a line break, except as the text's last character.
std::string expandLineBreaks(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        // For example, "A§B" becomes "A", a line break, "B", while in "A§" the sign is the last
        // character and is kept.
        if (raw.substr(i, kParagraph.size()) == kParagraph && i + kParagraph.size() < raw.size()) {
            out += '\n';
            i += kParagraph.size();
        } else {
            out += raw[i++];
        }
    }
    return out;
}

// The function-local static starts as an empty catalogue, so readers find a catalogue even before
// one is set.
std::shared_ptr<const Catalogue>& currentSlot() {
    static std::shared_ptr<const Catalogue> current = std::make_shared<Catalogue>();
    return current;
}
}  // namespace

// Each byte is compared after std::tolower, so "Text1" and "TEXT1" are the same key in byKey_.
bool Catalogue::KeyLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

void Catalogue::add(const std::string& key, std::string_view rawText) {
    std::string text = expandLineBreaks(rawText);
    entries_[key] = text;
    byKey_[key] = std::move(text);
}

bool Catalogue::load(const std::filesystem::path& file) {
    auto ini = IniFile::read(file);
    // An unreadable file returns before the maps are cleared, so the previous texts stay.
    if (!ini) return false;
    entries_.clear();
    byKey_.clear();
    if (const auto* s = ini->section(kSection)) {
        for (const auto& [k, v] : s->entries) add(k, v);
    }
    return true;
}

void Catalogue::loadFromText(std::string_view iniText) {
    entries_.clear();
    byKey_.clear();
    const IniFile ini = IniFile::parse(iniText);
    if (const auto* s = ini.section(kSection)) {
        for (const auto& [k, v] : s->entries) add(k, v);
    }
}

std::string Catalogue::text(std::string_view key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? std::string(kMissingText) : it->second;
}

bool Catalogue::contains(std::string_view key) const {
    return byKey_.find(key) != byKey_.end();
}

std::string Catalogue::numbered(int n) const {
    if (n < 0 || n >= kNumberedTextCount) return std::string(kMissingText);
    // For example, numbered(22) reads "text22_B" and numbered(21) reads "text21"; outside 0..600
    // the result is "**".
    if (n == 20 || n == 22 || n == 23) return text("text" + std::to_string(n) + "_B");
    return text("text" + std::to_string(n));
}

std::vector<std::string> Catalogue::numberedTable() const {
    std::vector<std::string> rows;
    rows.reserve(kNumberedTextCount);
    for (int n = 0; n < kNumberedTextCount; ++n) rows.push_back(numbered(n));
    return rows;
}

void setCurrentCatalogue(std::shared_ptr<const Catalogue> catalogue) {
    // A null argument is replaced by an empty catalogue, keeping the slot non-null. atomic_store
    // lets concurrent readers see either the old pointer or the new one whole.
    std::atomic_store(&currentSlot(), catalogue ? std::move(catalogue) : std::make_shared<Catalogue>());
}

const Catalogue& currentCatalogue() {
    return *std::atomic_load(&currentSlot());
}

std::string Text(std::string_view key) {
    return currentCatalogue().text(key);
}
std::string NumberedText(int n) {
    return currentCatalogue().numbered(n);
}

}  // namespace kor::text
