/*
 * Turns the settings and the main ini file into the language in use, the list the Language dialog
 * offers, and the matching Qt translation. resolveStartupLanguage runs once at start. When nothing
 * is stored yet, it writes its choice, so the next start takes the stored branch.
 * availableLanguages is read each time the dialog opens, and installQtTranslations keeps at most
 * one installed translator in a file-level pointer.
 */
#include "app/main/languages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <string_view>

#include "app/common/product.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {
// The language sections whose words Qt itself knows, with the name of Qt's translation.
struct QtLanguage {
    std::string_view section;
    const char* code;
};
// Only the German section has a Qt translation listed; any other language leaves Qt's own texts
// untranslated.
constexpr QtLanguage kQtLanguages[] = {{kGerman, "de"}};

// The QPointer turns null once the translator is deleted, so a later call removes only a
// translator that still exists.
QPointer<QTranslator> gQtTranslator;

QString inFolder(const QString& dataDir, const std::string& name) {
    return dataDir + QLatin1Char('/') + QString::fromStdString(name);
}
}  // namespace

LanguageChoice resolveStartupLanguage(kor::core::Settings* settings, const kor::text::IniFile& mainIni,
                                      const QString& dataDir) {
    LanguageChoice choice;
    // A stored "Language" wins. Its section's "file" is used, or "English.ini" when the key is
    // absent. The help path comes from its "helpfile" key, so an empty key yields the data folder
    // followed by a slash.
    const auto stored = settings ? settings->value("Language") : std::nullopt;
    if (stored) {
        choice.language = *stored;
        choice.catalogueFile = mainIni.value(choice.language, "file", "English.ini");
        choice.helpFile = inFolder(dataDir, mainIni.value(choice.language, "helpfile", ""));
        return choice;
    }
    // A usable store without a value marks the first start and gives German. No store at all gives
    // English, and nothing is written.
    const bool firstStart = settings != nullptr;
    choice.language = firstStart ? kGerman : kEnglish;
    choice.catalogueFile = mainIni.value(choice.language, "file", firstStart ? "Deutsch.ini" : "English.ini");
    choice.helpFile = inFolder(dataDir, kDefaultHelpFile);
    if (settings) {
        settings->setValue("Language", choice.language);
        // The stored index is the position the Language dialog preselects and compares against in
        // onLanguage.
        settings->setInteger("LangIndex", firstStart ? 1 : 0);
    }
    return choice;
}

LanguageList availableLanguages(const kor::text::IniFile& mainIni, const QString& dataDir,
                                const std::string& currentLanguage) {
    LanguageList list;
    if (!mainIni.hasSection(currentLanguage)) {
        list.currentMissing = true;
        list.entries.push_back({kEnglish, QString::fromStdString(kor::text::Text("rgLangEn_15"))});
        return list;
    }
    const auto& sections = mainIni.sections();
    // Starts at 1, so the first section is never offered. A section is skipped when its "file" key
    // is empty or names no existing file in the data folder, and its display name falls back to
    // the section name.
    for (size_t i = 1; i < sections.size(); ++i) {
        const std::string& name = sections[i].name;
        const std::string file = mainIni.value(name, "file", "");
        if (file.empty() || !QFileInfo::exists(inFolder(dataDir, file))) continue;
        list.entries.push_back({name, QString::fromStdString(mainIni.value(name, "dispname", name))});
    }
    return list;
}

bool installQtTranslations(const std::string& language) {
    // The previous translator is removed before anything else, so a language without a Qt
    // translation, or a failed load, leaves none installed.
    if (gQtTranslator) {
        QCoreApplication::removeTranslator(gQtTranslator);
        delete gQtTranslator;
    }
    for (const auto& l : kQtLanguages) {
        if (l.section != language) continue;
        // Parented to the application object, so it lives until the program ends unless a later
        // call replaces it.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(l.code),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            return false;
        }
        QCoreApplication::installTranslator(translator);
        gQtTranslator = translator;
        return true;
    }
    return false;
}

}  // namespace kor::app
