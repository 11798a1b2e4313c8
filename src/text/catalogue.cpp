#include "text/catalogue.h"

#include <atomic>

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
        if (raw.substr(i, kParagraph.size()) == kParagraph && i + kParagraph.size() < raw.size()) {
            out += '\n';
            i += kParagraph.size();
        } else {
            out += raw[i++];
        }
    }
    return out;
}

std::shared_ptr<const Catalogue>& currentSlot() {
    static std::shared_ptr<const Catalogue> current = std::make_shared<Catalogue>();
    return current;
}
}  // namespace

bool Catalogue::load(const std::filesystem::path& file) {
    auto ini = IniFile::read(file);
    if (!ini) return false;
    entries_.clear();
    if (const auto* s = ini->section(kSection)) {
        for (const auto& [k, v] : s->entries) entries_[k] = expandLineBreaks(v);
    }
    return true;
}

void Catalogue::loadFromText(std::string_view iniText) {
    entries_.clear();
    const IniFile ini = IniFile::parse(iniText);
    if (const auto* s = ini.section(kSection)) {
        for (const auto& [k, v] : s->entries) entries_[k] = expandLineBreaks(v);
    }
}

std::string Catalogue::text(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string(kMissingText) : it->second;
}

bool Catalogue::contains(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::string Catalogue::numbered(int n) const {
    if (n < 0 || n >= kNumberedTextCount) return std::string(kMissingText);
    if (n == 20 || n == 22 || n == 23) return text("text" + std::to_string(n) + "_B");
    return text("text" + std::to_string(n));
}

void setCurrentCatalogue(std::shared_ptr<const Catalogue> catalogue) {
    std::atomic_store(&currentSlot(), catalogue ? std::move(catalogue) : std::make_shared<Catalogue>());
}

const Catalogue& currentCatalogue() { return *std::atomic_load(&currentSlot()); }

std::string Text(std::string_view key) { return currentCatalogue().text(key); }
std::string NumberedText(int n) { return currentCatalogue().numbered(n); }

}  // namespace kor::text
