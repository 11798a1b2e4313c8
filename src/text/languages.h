#pragma once
// Languages: the main ini file names one catalogue file per language; the language in force is
// chosen once at start-up, and the Language dialog offers the languages whose files exist.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/ini_file.h"

namespace kor::text {

inline constexpr std::string_view kMainIniName = "KOR - Software_Main.ini";
inline constexpr std::string_view kEnglish = "ENGLISH";
inline constexpr std::string_view kGerman = "DEUTSCH";
inline constexpr std::string_view kEnglishFile = "English.ini";
inline constexpr std::string_view kGermanFile = "Deutsch.ini";
// Shown when the catalogue file in force is missing: there is no catalogue to take a text from.
inline constexpr std::string_view kLanguageErrorText = "Language Error !";
inline constexpr std::string_view kMsgLangError = "msgLangError_30";
inline constexpr std::string_view kRadioEnglishKey = "rgLangEn_15";

// ---- Start-up -------------------------------------------------------------------------------

struct StartupLanguage {
    std::string language;     // section name of the language in force ("DEUTSCH")
    std::string file;         // its catalogue file name, relative to the data folder
    std::string helpFile;     // the section's "helpfile" value, relative to the data folder; may be empty
    bool firstStart = false;  // no language was stored: the caller stores "Language" and "LangIndex"
    bool loaded = false;      // the catalogue file was read and is now the current catalogue
};

// Decides the language in force from the stored "Language" value (missing or empty: first start,
// German). The file comes from the language's section of the main ini file; without one the
// defaults are "Deutsch.ini" at first start and "English.ini" otherwise.
StartupLanguage chooseStartupLanguage(const IniFile& mainIni, const std::optional<std::string>& storedLanguage);
// Reads the main ini file of the data folder, chooses the language and makes its catalogue the
// current one (an empty catalogue when the file cannot be read, so every text shows "**").
StartupLanguage loadStartupLanguage(const std::filesystem::path& dataDir,
                                    const std::optional<std::string>& storedLanguage);

// ---- Language dialog ------------------------------------------------------------------------

struct LanguageEntry {
    std::string section;      // "ENGLISH"
    std::string displayName;  // radio item text
};

enum class LanguageDialogStatus {
    Ready,             // show the dialog
    Fallback,          // show the message (msgLangError_30) first; only English is offered
    CatalogueMissing,  // show the message ("Language Error !") and end the application
};

struct LanguageChoice {
    LanguageDialogStatus status = LanguageDialogStatus::Ready;
    std::string message;  // text of the information box to show before the dialog; empty: none
    std::vector<LanguageEntry> languages;
    int selected = 0;

    // Section name of the language at index (the dialog's answer); empty outside the list.
    std::string sectionAt(int index) const;
};

// Prepares the Language dialog. currentLanguage and languageFile are the ones in force since
// start-up; langIndex is the stored "LangIndex" (missing, or outside the list: the first entry).
LanguageChoice prepareLanguageDialog(const std::filesystem::path& dataDir, std::string_view currentLanguage,
                                     std::string_view languageFile, std::optional<int> langIndex);

}  // namespace kor::text
