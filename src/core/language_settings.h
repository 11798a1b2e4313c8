#pragma once
// The language values of the per-user settings: "Language" (section name) and "LangIndex"
// (item of the Language dialog).

#include <filesystem>

#include "core/settings.h"
#include "text/languages.h"

namespace kor::core {

inline constexpr const char* kLanguageValue = "Language";
inline constexpr const char* kLangIndexValue = "LangIndex";

// Start-up: loads the catalogue of the stored language and makes it current. On first start
// (no stored language) German is chosen and "Language" = "DEUTSCH", "LangIndex" = 1 are stored.
text::StartupLanguage loadCurrentLanguage(const std::filesystem::path& dataDir, Settings& settings);

// The Language dialog's content for the language in force, with the stored "LangIndex" selected.
text::LanguageChoice languageDialogFor(const std::filesystem::path& dataDir, const text::StartupLanguage& inForce,
                                       const Settings& settings);

// After OK: stores the chosen item and its language when they differ from the stored index.
// Returns true when the language changed (the caller then says it takes effect at the next start).
bool storeLanguageChoice(Settings& settings, const text::LanguageChoice& choice, int chosenIndex);

}  // namespace kor::core
