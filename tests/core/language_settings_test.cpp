#include "core/language_settings.h"

#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "text/catalogue.h"

namespace kor::core {
namespace {

class LanguageSettings : public ::testing::Test {
protected:
    kor::testing::TempDir dir;
    MemorySettings settings;

    void SetUp() override {
        dir.write(text::kMainIniName,
                  "[General]\r\n[ENGLISH]\r\nfile=English.ini\r\ndispname=English\r\n"
                  "[DEUTSCH]\r\nfile=Deutsch.ini\r\ndispname=Deutsch\r\n");
        dir.write("English.ini", "[Language]\r\nbtnCancel_8=Cancel\r\n");
        dir.write("Deutsch.ini", "[Language]\r\nbtnCancel_8=Abbrechen\r\n");
    }
    void TearDown() override { text::setCurrentCatalogue(nullptr); }
};

TEST_F(LanguageSettings, FirstStartIsGermanAndStored) {
    const text::StartupLanguage lang = loadCurrentLanguage(dir.path(), settings);
    EXPECT_EQ(lang.language, "DEUTSCH");
    EXPECT_EQ(text::Text("btnCancel_8"), "Abbrechen");
    EXPECT_EQ(settings.text("Language"), "DEUTSCH");
    EXPECT_EQ(settings.integer("LangIndex", -1), 1);
    EXPECT_EQ(languageDialogFor(dir.path(), lang, settings).selected, 1);
}

TEST_F(LanguageSettings, StoredLanguageIsKeptAndAChoiceIsStored) {
    settings.setValue("Language", "ENGLISH");
    settings.setInteger("LangIndex", 0);
    const text::StartupLanguage lang = loadCurrentLanguage(dir.path(), settings);
    EXPECT_EQ(lang.file, "English.ini");
    EXPECT_EQ(text::Text("btnCancel_8"), "Cancel");

    const text::LanguageChoice choice = languageDialogFor(dir.path(), lang, settings);
    EXPECT_EQ(choice.selected, 0);
    EXPECT_FALSE(storeLanguageChoice(settings, choice, 0));  // unchanged
    EXPECT_FALSE(storeLanguageChoice(settings, choice, 5));  // no such item
    EXPECT_EQ(settings.text("Language"), "ENGLISH");
    EXPECT_TRUE(storeLanguageChoice(settings, choice, 1));
    EXPECT_EQ(settings.text("Language"), "DEUTSCH");
    EXPECT_EQ(settings.integer("LangIndex", -1), 1);
    // The language in force stays until the next start.
    EXPECT_EQ(text::Text("btnCancel_8"), "Cancel");
}

}  // namespace
}  // namespace kor::core
