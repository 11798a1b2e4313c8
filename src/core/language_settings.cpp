/*
 * Reads and writes the two language values of the user settings, around start-up and the Language
 * dialog. loadCurrentLanguage runs first and seeds both values on a first start. languageDialogFor
 * fills the dialog for the language in force, and storeLanguageChoice writes the choice back.
 */
#include "core/language_settings.h"

namespace kor::core {

text::StartupLanguage loadCurrentLanguage(const std::filesystem::path& dataDir, Settings& settings) {
    text::StartupLanguage lang = text::loadStartupLanguage(dataDir, settings.value(kLanguageValue));
    if (lang.firstStart) {
        settings.setValue(kLanguageValue, lang.language);
        // LangIndex is seeded together with the language the loader picked, so both values exist
        // after the first run.
        settings.setInteger(kLangIndexValue, 1);
    }
    return lang;
}

text::LanguageChoice languageDialogFor(const std::filesystem::path& dataDir, const text::StartupLanguage& inForce,
                                       const Settings& settings) {
    std::optional<int> index;
    // An unstored LangIndex leaves the index empty, not 0.
    if (settings.value(kLangIndexValue)) index = settings.integer(kLangIndexValue, 0);
    return text::prepareLanguageDialog(dataDir, inForce.language, inForce.file, index);
}

bool storeLanguageChoice(Settings& settings, const text::LanguageChoice& choice, int chosenIndex) {
    const std::string section = choice.sectionAt(chosenIndex);
    // Nothing is written when the item has no section name or matches the stored index. The
    // fallback -1 makes an unset LangIndex differ from every index 0 and above.
    if (section.empty() || settings.integer(kLangIndexValue, -1) == chosenIndex) return false;
    settings.setInteger(kLangIndexValue, chosenIndex);
    settings.setValue(kLanguageValue, section);
    return true;
}

}  // namespace kor::core
