#pragma once
// Which language the program speaks: resolved once at start-up from the per-user settings and
// the main ini file, and the list of languages the Language dialog offers.

#include <QString>
#include <string>
#include <vector>

#include "core/settings.h"
#include "text/ini_file.h"

namespace kor::app {

inline constexpr char kGerman[] = "DEUTSCH";
inline constexpr char kEnglish[] = "ENGLISH";

struct LanguageChoice {
    std::string language;       // section name in the main ini file
    std::string catalogueFile;  // relative to the program data folder
    QString helpFile;           // full path
};

// settings is null when the settings store cannot be opened: English is used then. On the
// first start (no "Language" value) German is chosen and stored.
LanguageChoice resolveStartupLanguage(kor::core::Settings* settings, const kor::text::IniFile& mainIni,
                                      const QString& dataDir);

struct LanguageEntry {
    std::string section;
    QString displayName;
};

struct LanguageList {
    std::vector<LanguageEntry> entries;
    // The current language has no section in the main ini file: only English is offered.
    bool currentMissing = false;
};

// Qt's own texts (file and print dialogs, standard buttons) in the given language, from the
// translations installed with Qt. Replaces what an earlier call installed; false when Qt has no
// translation for it (English needs none).
bool installQtTranslations(const std::string& language);

// Every language section after the first whose catalogue file exists, in file order.
LanguageList availableLanguages(const kor::text::IniFile& mainIni, const QString& dataDir,
                                const std::string& currentLanguage);

}  // namespace kor::app
