/*
 * Shared plumbing of the kor-cli commands: argument checks, help and usage output paired with
 * their exit codes, catalogue lookups with placeholders, project loading with its messages
 * flattened to one line, and finding and loading the text catalogue. Texts come from the catalogue
 * that loadCatalogue installs through setCurrentCatalogue, so it has to be loaded before any text
 * is wanted.
 */
#include "cli_common.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <system_error>

#include "core/item_kinds.h"
#include "core/packed_project.h"
#include "text/catalogue.h"
#include "text/text_with.h"

namespace kor::cli {

namespace fs = std::filesystem;

// Each '\n' and '\r' becomes one blank, so a "\r\n" break leaves two blanks.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

std::string textWith(std::string_view key, std::string_view arg) { return textWith(key, {arg}); }

std::string textWith(std::string_view key, std::initializer_list<std::string_view> args) {
    return kor::text::TextWith(key, args);
}

bool wantsHelp(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

int printHelp(std::string_view usageKey, std::string_view helpKey) {
    std::cout << kor::text::Text(usageKey) << "\n";
    if (!helpKey.empty()) std::cout << "\n" << kor::text::Text(helpKey) << "\n";
    return kExitOk;
}

int usageError(std::string_view usageKey) {
    std::cerr << kor::text::Text("cliWrongArguments_90") << "\n" << kor::text::Text(usageKey) << "\n";
    return kExitUsage;
}

// file must come in empty, or the first word already counts as a second file. "--json" may stand
// anywhere and more than once; any other word starting with '-', "-" alone too, fails. {"a.qtl",
// "--json"} gives file "a.qtl" and json true; {"a.qtl", "b.qtl"} fails at the second word.
bool parseFileAndJsonFlag(const std::vector<std::string>& args, std::string& file, bool& json) {
    for (const auto& a : args) {
        if (a == "--json") {
            json = true;
        } else if ((!a.empty() && a[0] == '-') || !file.empty()) {
            return false;
        } else {
            file = a;
        }
    }
    return !file.empty();
}

bool reportRead(const core::ReadResult& result) {
    if (!result.ok) {
        std::cerr << oneLine(result.error.message()) << "\n";
        return false;
    }
    for (const auto& warning : result.warnings) std::cerr << oneLine(warning.message()) << "\n";
    return true;
}

bool loadProject(const fs::path& file, core::Project& project, core::ReadResult& result) {
    // An unpack into the project's folder that was interrupted is completed or undone first, so
    // that the project is read with the attachments that belong to it.
    core::RecoverInterruptedUnpacks(file.has_parent_path() ? file.parent_path() : fs::path("."));
    result = core::readProject(file, project);
    if (!reportRead(result)) return false;
    // Only a successful read sets filePath and hasFile.
    project.filePath = file;
    project.hasFile = true;
    return true;
}

std::string kindText(int32_t type) {
    switch (type) {
        case core::kind::Location:
            return kor::text::Text("cliKindLocation_90");
        case core::kind::Measurement:
            return kor::text::Text("cliKindMeasurement_90");
        case core::kind::PvPanelMeasurement:
            return kor::text::Text("cliKindPvMeasurement_90");
        default:
            break;
    }
    // Top is given no label key, so it is printed by its code, like a kind whose key is empty:
    // kind 42 then gives cliKindCode_90 with "42" for "%1".
    const std::string_view label = type == core::kind::Top ? std::string_view() : core::kindLabelKey(type);
    return label.empty() ? textWith("cliKindCode_90", std::to_string(type)) : kor::text::Text(label);
}

fs::path dataFolder() {
    if (const char* env = std::getenv("KOR_DATA_DIR"); env && *env) return env;
    std::error_code ec;
    // /proc/self/exe is a Linux link to the running executable: /opt/kor/bin/kor-cli gives
    // /opt/kor/share/kor-software. If the link cannot be read, share/kor-software relative to the
    // working folder is used.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("share/kor-software") : exe.parent_path().parent_path() / "share" / "kor-software";
}

void loadCatalogue() {
    const char* language = std::getenv("KOR_LANGUAGE");
    // Only exactly "ENGLISH" picks English.ini; an unset, empty or any other value picks
    // Deutsch.ini.
    const bool english = language && std::string_view(language) == "ENGLISH";
    auto catalogue = std::make_shared<kor::text::Catalogue>();
    // Without a catalogue every text shows "**"; the commands still work.
    catalogue->load(dataFolder() / (english ? "English.ini" : "Deutsch.ini"));
    kor::text::setCurrentCatalogue(std::move(catalogue));
}

}  // namespace kor::cli
