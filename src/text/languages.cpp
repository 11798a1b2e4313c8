/*
 * Chooses the language in force at start-up, loads its catalogue, and builds the list the Language
 * dialog offers. chooseStartupLanguage only picks names and files from the stored value and the
 * main ini file. loadStartupLanguage reads that ini file, calls chooseStartupLanguage and makes
 * the catalogue it loads the current one. prepareLanguageDialog first checks the catalogue file in
 * force, then offers each section after the first whose "file" value names an existing file.
 */
#include "text/languages.h"

#include <memory>
#include <system_error>

#include "text/catalogue.h"

namespace kor::text {

namespace {
bool fileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

// The default file depends on the case. A first start (nothing stored, or an empty string) gives
// DEUTSCH with Deutsch.ini. A stored language whose section lacks "file" gives English.ini.
StartupLanguage chooseStartupLanguage(const IniFile& mainIni, const std::optional<std::string>& storedLanguage) {
    StartupLanguage out;
    out.firstStart = !storedLanguage || storedLanguage->empty();
    out.language = out.firstStart ? std::string(kGerman) : *storedLanguage;
    out.file = mainIni.value(out.language, "file", out.firstStart ? kGermanFile : kEnglishFile);
    out.helpFile = mainIni.value(out.language, "helpfile", "");
    return out;
}

StartupLanguage loadStartupLanguage(const std::filesystem::path& dataDir,
                                    const std::optional<std::string>& storedLanguage) {
    // An unreadable main ini file becomes an empty one, so the language falls back to its default
    // file name instead of failing.
    const IniFile mainIni = IniFile::read(dataDir / kMainIniName).value_or(IniFile{});
    StartupLanguage out = chooseStartupLanguage(mainIni, storedLanguage);
    auto catalogue = std::make_shared<Catalogue>();
    out.loaded = catalogue->load(dataDir / out.file);
    // The catalogue becomes current whether or not load succeeded; out.loaded reports which case
    // happened.
    setCurrentCatalogue(std::move(catalogue));
    return out;
}

std::string LanguageChoice::sectionAt(int index) const {
    // The negative check comes before the cast, so a negative index cannot wrap to a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= languages.size()) return {};
    return languages[static_cast<size_t>(index)].section;
}

LanguageChoice prepareLanguageDialog(const std::filesystem::path& dataDir, std::string_view currentLanguage,
                                     std::string_view languageFile, std::optional<int> langIndex) {
    LanguageChoice out;
    // This check comes first because without the catalogue in force no catalogue text can be
    // fetched, so the fixed message is used.
    if (languageFile.empty() || !fileExists(dataDir / languageFile)) {
        out.status = LanguageDialogStatus::CatalogueMissing;
        out.message = std::string(kLanguageErrorText);
        return out;
    }
    const IniFile mainIni = IniFile::read(dataDir / kMainIniName).value_or(IniFile{});
    const auto& sections = mainIni.sections();
    // The first section holds no language, so it cannot stand for the current one either.
    const bool known = sections.size() > 1 && !equalsIgnoreCase(sections.front().name, currentLanguage) &&
                       mainIni.hasSection(currentLanguage);
    // The full list is built only when currentLanguage names an existing section other than the
    // first, compared case-insensitively. For example, with a first section plus DEUTSCH and
    // ENGLISH, "deutsch" qualifies and both language sections are checked.
    if (known) {
        for (size_t i = 1; i < sections.size(); ++i) {
            const std::string file = mainIni.value(sections[i].name, "file", "");
            if (file.empty() || !fileExists(dataDir / file)) continue;
            out.languages.push_back({sections[i].name, mainIni.value(sections[i].name, "dispname", "")});
        }
    } else {
        // Otherwise English alone is offered, with its radio text from the catalogue, and the
        // message is shown before the dialog.
        out.status = LanguageDialogStatus::Fallback;
        out.message = Text(kMsgLangError);
        out.languages.push_back({std::string(kEnglish), Text(kRadioEnglishKey)});
    }
    // A missing, negative or too large index leaves selected at 0. For example, LangIndex 3 with
    // two languages offered selects the first.
    if (langIndex && *langIndex >= 0 && static_cast<size_t>(*langIndex) < out.languages.size()) {
        out.selected = *langIndex;
    }
    return out;
}

}  // namespace kor::text
