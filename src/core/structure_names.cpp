/*
 * Keeps two copies of every named kind's box, committed_ for what the ini file and settings hold
 * and edited_ for the dialog. create seeds missing default names into the ini file and settings,
 * show reloads both copies, the edit calls change only edited_ and the Add Name state, ok writes
 * edited_ back and commits it, cancel restores it. currentDefaultName, nameList and adoptName
 * serve the rest of the program from committed_.
 */
#include "core/structure_names.h"

#include <algorithm>
#include <utility>

#include "text/catalogue.h"
#include "text/ini_file.h"
#include "text/text_case.h"

namespace kor::core {

namespace {
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A name that survives as an ini key: not empty, no "=", and not read back as a comment or a
// section header. Blanks around it would be lost, so they are dropped before it is stored.
bool storableName(std::string_view name) {
    // The checks apply to the trimmed name, which is what addName stores.
    name = trimmed(name);
    if (name.empty() || name.find('=') != std::string_view::npos) return false;
    if (name.find('\n') != std::string_view::npos || name.find('\r') != std::string_view::npos) return false;
    return name.front() != ';' && name.front() != '#' && name.front() != '[';
}

text::IniFile readIni(const std::filesystem::path& path) {
    // A missing or unreadable file counts as an empty one.
    return text::IniFile::read(path).value_or(text::IniFile{});
}

const std::vector<std::string>& noList() {
    static const std::vector<std::string> none;
    return none;
}
const std::string& noText() {
    static const std::string none;
    return none;
}
}  // namespace

std::string upperDefaultName(int32_t kind) {
    return text::toUpper(text::Text(kindLabelKey(kind)));
}

std::string boxLabel(int32_t kind) {
    return upperDefaultName(kind) + " :";
}

StructureNames::StructureNames(std::filesystem::path iniPath, Settings& settings)
    : iniPath_(std::move(iniPath)), settings_(settings) {}

std::optional<size_t> StructureNames::boxIndex(int32_t kind) {
    for (size_t i = 0; i < kNamedKinds.size(); ++i) {
        if (kNamedKinds[i] == kind) return i;
    }
    return std::nullopt;
}

bool StructureNames::create() {
    text::IniFile ini = readIni(iniPath_);
    bool changed = false;
    for (int32_t kind : kNamedKinds) {
        const std::string_view section = kindKey(kind);
        const std::string d = upperDefaultName(kind);
        const std::vector<std::string> keys = ini.keys(section);
        // Matching ignores case, so an entry differing from the default name only in case already
        // counts as listed.
        const bool listed = std::any_of(keys.begin(), keys.end(),
                                        [&](const std::string& k) { return text::equalsIgnoreCaseText(k, d); });
        if (listed) continue;
        // Clearing and re-adding puts the default name first and keeps the old keys after it in
        // their order; their values become empty.
        ini.clearSection(section);
        ini.setValue(section, d, "");
        for (const auto& k : keys) ini.setValue(section, k, "");
        changed = true;
    }
    // Without a change nothing is written and the result is true.
    const bool written = !changed || ini.write(iniPath_);

    for (int32_t kind : kNamedKinds) {
        const std::string key(kindKey(kind));
        // Only an empty or missing stored name is replaced, so a user's choice survives.
        if (settings_.text(key).empty()) settings_.setValue(key, text::Text(kindLabelKey(kind)));
    }
    // show() runs after both stores are updated, so the boxes load the seeded values.
    show();
    return written;
}

void StructureNames::load(Boxes& boxes) const {
    const text::IniFile ini = readIni(iniPath_);
    for (size_t i = 0; i < kNamedKinds.size(); ++i) {
        const std::string key(kindKey(kNamedKinds[i]));
        boxes[i].list = ini.keys(key);
        boxes[i].text = settings_.text(key);
    }
}

void StructureNames::show() {
    load(committed_);
    edited_ = committed_;
    lastEntered_.reset();
    addNameEnabled_ = false;
}

const std::vector<std::string>& StructureNames::list(int32_t kind) const {
    const auto i = boxIndex(kind);
    // Reads edited_, so the dialog sees unsaved edits; nameList reads committed_.
    return i ? edited_[*i].list : noList();
}

const std::string& StructureNames::text(int32_t kind) const {
    const auto i = boxIndex(kind);
    return i ? edited_[*i].text : noText();
}

bool StructureNames::isListed(const Box& box, std::string_view name) const {
    return std::any_of(box.list.begin(), box.list.end(),
                       [&](const std::string& entry) { return text::equalsIgnoreCaseText(entry, name); });
}

void StructureNames::enterBox(int32_t kind) {
    lastEntered_ = boxIndex(kind);
    addNameEnabled_ = false;
}

void StructureNames::editBox(int32_t kind, std::string newText) {
    const auto i = boxIndex(kind);
    if (!i) return;
    lastEntered_ = i;
    Box& box = edited_[*i];
    box.text = std::move(newText);
    const std::string_view candidate = trimmed(box.text);
    // Add Name needs a box with a list, a storable trimmed text and no entry equal to it ignoring
    // case; "  Room " in a box listing "ROOM" stays disabled.
    addNameEnabled_ = !box.list.empty() && storableName(candidate) && !isListed(box, candidate);
}

void StructureNames::addName() {
    if (!addNameEnabled_ || !lastEntered_) return;
    Box& box = edited_[*lastEntered_];
    // The new entry goes first, without its surrounding blanks; edited_ holds it until ok() writes
    // it.
    box.list.insert(box.list.begin(), std::string(trimmed(box.text)));
    addNameEnabled_ = false;
}

void StructureNames::defaultNames() {
    for (size_t i = 0; i < kNamedKinds.size(); ++i) edited_[i].text = upperDefaultName(kNamedKinds[i]);
}

bool StructureNames::ok() {
    text::IniFile ini = readIni(iniPath_);
    for (size_t i = 0; i < kNamedKinds.size(); ++i) {
        const std::string_view section = kindKey(kNamedKinds[i]);
        ini.clearSection(section);
        for (const auto& entry : edited_[i].list) ini.setValue(section, entry, "");
    }
    // Sections of kinds without a box are kept because the file is read first and only these
    // sections are cleared.
    const bool written = ini.write(iniPath_);
    for (size_t i = 0; i < kNamedKinds.size(); ++i) {
        settings_.setValue(std::string(kindKey(kNamedKinds[i])), edited_[i].text);
    }
    // Committing after writing makes currentDefaultName and nameList show the saved state.
    committed_ = edited_;
    addNameEnabled_ = false;
    return written;
}

void StructureNames::cancel() {
    edited_ = committed_;
    lastEntered_.reset();
    addNameEnabled_ = false;
}

std::optional<std::string> StructureNames::currentDefaultName(int32_t kind) const {
    const auto i = boxIndex(kind);
    if (!i) return std::nullopt;
    return committed_[*i].text;
}

const std::vector<std::string>& StructureNames::nameList(int32_t kind) const {
    const auto i = boxIndex(kind);
    return i ? committed_[*i].list : noList();
}

bool StructureNames::adoptName(int32_t kind, std::string_view name) {
    const auto i = boxIndex(kind);
    if (!i) return false;
    const auto& entries = committed_[*i].list;
    // Unlike the dialog, this match is exact: with "ROOM" listed, "Room" is not adopted.
    if (std::find(entries.begin(), entries.end(), name) == entries.end()) return false;
    committed_[*i].text = std::string(name);
    // Both copies change so an open dialog shows the adopted name and cancel keeps it.
    edited_[*i].text = committed_[*i].text;
    settings_.setValue(std::string(kindKey(kind)), committed_[*i].text);
    return true;
}

}  // namespace kor::core
