/*
 * Tests the choice of language from a main ini in a data folder, where each section other than
 * "Main" names a catalogue file, a display name and an optional help file. prepareLanguageDialog
 * lists only languages whose file exists and reports Ready, Fallback or CatalogueMissing.
 * loadStartupLanguage picks the stored language or a default and installs its catalogue as the
 * current one. The fixture installs its own catalogue first, because the dialog takes some of its
 * messages through Text; TearDown clears it, since that catalogue is shared by the whole process.
 */
#include "text/languages.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/temp_dir.h"
#include "text/catalogue.h"

namespace kor::text {
namespace {

// CR LF line ends as in a Windows file; "FRANCAIS" has no help file, and "[Main]" is not a
// language.
constexpr std::string_view kMainIni =
    "[Main]\r\nVersion=1\r\n\r\n"
    "[ENGLISH]\r\nfile=English.ini\r\ndispname=English\r\nhelpfile=help/en/index.html\r\n\r\n"
    "[FRANCAIS]\r\nfile=Francais.ini\r\ndispname=Français\r\n\r\n"
    "[DEUTSCH]\r\nfile=Deutsch.ini\r\ndispname=Deutsch\r\nhelpfile=help/de/index.html\r\n";

class Languages : public ::testing::Test {
protected:
    kor::testing::TempDir dir;

    void SetUp() override {
        dir.write(kMainIniName, kMainIni);
        dir.write("English.ini", "[Language]\r\nlabFuse_15=Fuse\r\n");
        // With the French file absent, the dialog offers two of the three languages.
        dir.write("Deutsch.ini", "[Language]\r\nlabFuse_15=Sicherung\r\n");
        // Francais.ini is missing on purpose.
        auto c = std::make_shared<Catalogue>();
        // These keys supply the fallback message and the display name "Englisch" that the fallback
        // case expects.
        c->loadFromText("[Language]\nmsgLangError_30=Sprache fehlt\nrgLangEn_15=Englisch\n");
        setCurrentCatalogue(c);
    }
    void TearDown() override { setCurrentCatalogue(nullptr); }
};

TEST_F(Languages, DialogOffersLanguagesWhoseFileExists) {
    const LanguageChoice c = prepareLanguageDialog(dir.path(), "DEUTSCH", "Deutsch.ini", 1);
    EXPECT_EQ(c.status, LanguageDialogStatus::Ready);
    EXPECT_TRUE(c.message.empty());
    ASSERT_EQ(c.languages.size(), 2U);
    EXPECT_EQ(c.languages[0].section, "ENGLISH");
    EXPECT_EQ(c.languages[0].displayName, "English");
    EXPECT_EQ(c.languages[1].section, "DEUTSCH");
    EXPECT_EQ(c.languages[1].displayName, "Deutsch");
    EXPECT_EQ(c.selected, 1);
    EXPECT_EQ(c.sectionAt(1), "DEUTSCH");
    // An index outside the list gives "" instead of failing.
    EXPECT_EQ(c.sectionAt(2), "");
    EXPECT_EQ(c.sectionAt(-1), "");

    // The section name compares without regard to case, as in any ini file.
    EXPECT_EQ(prepareLanguageDialog(dir.path(), "deutsch", "Deutsch.ini", 0).status, LanguageDialogStatus::Ready);
}

TEST_F(Languages, SelectedItemComesFromLangIndex) {
    struct Case {
        std::optional<int> langIndex;
        int selected;
    };
    // No index, -1 and 2 (past the two entries) all select the first entry.
    const Case cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {2, 0}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(prepareLanguageDialog(dir.path(), "ENGLISH", "English.ini", c.langIndex).selected, c.selected);
    }
}

TEST_F(Languages, CurrentLanguageWithoutSectionOffersEnglishOnly) {
    // "Main" counts as having no language section, like an unknown or empty name; English is then
    // listed under the name from the current catalogue, not from the main ini.
    for (std::string_view current : {"ITALIANO", "Main", ""}) {
        const LanguageChoice c = prepareLanguageDialog(dir.path(), current, "Deutsch.ini", 1);
        EXPECT_EQ(c.status, LanguageDialogStatus::Fallback) << current;
        EXPECT_EQ(c.message, "Sprache fehlt");
        ASSERT_EQ(c.languages.size(), 1U);
        EXPECT_EQ(c.languages[0].section, "ENGLISH");
        EXPECT_EQ(c.languages[0].displayName, "Englisch");
        EXPECT_EQ(c.selected, 0);
    }
}

TEST_F(Languages, MissingCatalogueFileIsReportedNotFatal) {
    // An empty file name is treated as a missing file; the message is fixed English text, not
    // taken from the catalogue.
    for (std::string_view file : {"Francais.ini", ""}) {
        const LanguageChoice c = prepareLanguageDialog(dir.path(), "FRANCAIS", file, 0);
        EXPECT_EQ(c.status, LanguageDialogStatus::CatalogueMissing);
        EXPECT_EQ(c.message, "Language Error !");
        EXPECT_TRUE(c.languages.empty());
    }
}

TEST_F(Languages, StartupChoosesTheStoredLanguage) {
    struct Case {
        std::optional<std::string> stored;
        std::string language;
        std::string file;
        std::string help;
        bool firstStart;
        bool loaded;
        std::string fuse;
    };
    // No stored value or "" means a first start in German; a stored language whose file is missing
    // keeps its name but loads nothing, so Text gives "**"; an unknown name falls back to
    // English.ini with no help file.
    const Case cases[] = {
        {std::nullopt, "DEUTSCH", "Deutsch.ini", "help/de/index.html", true, true, "Sicherung"},
        {"", "DEUTSCH", "Deutsch.ini", "help/de/index.html", true, true, "Sicherung"},
        {"ENGLISH", "ENGLISH", "English.ini", "help/en/index.html", false, true, "Fuse"},
        {"DEUTSCH", "DEUTSCH", "Deutsch.ini", "help/de/index.html", false, true, "Sicherung"},
        {"FRANCAIS", "FRANCAIS", "Francais.ini", "", false, false, "**"},
        {"KLINGON", "KLINGON", "English.ini", "", false, true, "Fuse"},
    };
    for (const auto& c : cases) {
        const StartupLanguage s = loadStartupLanguage(dir.path(), c.stored);
        EXPECT_EQ(s.language, c.language);
        EXPECT_EQ(s.file, c.file);
        EXPECT_EQ(s.helpFile, c.help);
        EXPECT_EQ(s.firstStart, c.firstStart);
        EXPECT_EQ(s.loaded, c.loaded);
        // Each load replaces the current catalogue, so Text reflects the latest case alone.
        EXPECT_EQ(Text("labFuse_15"), c.fuse) << c.language;
    }
}

TEST(LanguagesNoMainIni, DefaultsWithoutMainIni) {
    const kor::testing::TempDir dir;
    // Without a main ini the default file Deutsch.ini still loads.
    dir.write("Deutsch.ini", "[Language]\nlabFuse_15=Sicherung\n");
    const StartupLanguage s = loadStartupLanguage(dir.path(), std::nullopt);
    EXPECT_EQ(s.file, "Deutsch.ini");
    EXPECT_TRUE(s.loaded);
    // Without a main ini there is no section for the language in force.
    EXPECT_EQ(prepareLanguageDialog(dir.path(), s.language, s.file, 1).status, LanguageDialogStatus::Fallback);
    setCurrentCatalogue(nullptr);
}

TEST(LanguagesShipped, DataFolderOffersGermanAndEnglish) {
    const std::filesystem::path data = KOR_BUILD_DATA_DIR;
    // KOR_BUILD_DATA_DIR holds the data that is built and shipped.
    const StartupLanguage s = loadStartupLanguage(data, std::nullopt);
    EXPECT_EQ(s.file, "Deutsch.ini");
    ASSERT_TRUE(s.loaded);
    EXPECT_EQ(Text("labFuse_15"), "Sicherung");
    const LanguageChoice c = prepareLanguageDialog(data, s.language, s.file, 1);
    ASSERT_EQ(c.status, LanguageDialogStatus::Ready);
    ASSERT_EQ(c.languages.size(), 2U);
    EXPECT_EQ(c.sectionAt(0), "ENGLISH");
    EXPECT_EQ(c.sectionAt(c.selected), "DEUTSCH");
    // Loading English replaces the German catalogue installed above.
    EXPECT_TRUE(loadStartupLanguage(data, "ENGLISH").loaded);
    EXPECT_EQ(Text("labFuse_15"), "Fuse");
    setCurrentCatalogue(nullptr);
}

}  // namespace
}  // namespace kor::text
