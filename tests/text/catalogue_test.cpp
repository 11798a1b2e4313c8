/*
 * Exercises Catalogue, which reads keys only from the "[Language]" section of ini text or a
 * Windows-1252 file and returns "**" for anything absent. Values turn inner "§" signs into line
 * breaks, and keys match without regard to case. A numbered table of rows 0 to 600 draws on
 * "textN" keys, with "_B" variants standing in for some rows. A process-wide current catalogue
 * backs Text and NumberedText. The text-case helpers toUpper and equalsIgnoreCaseText are checked
 * here too.
 */
#include "text/catalogue.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/temp_dir.h"
#include "text/text_case.h"

namespace kor::text {
namespace {

Catalogue fromText(std::string_view text) {
    Catalogue c;
    c.loadFromText(text);
    return c;
}

// A "§" only becomes a break when text follows it: "A§§" yields "A", a break, then the final "§"
// kept as written.
TEST(Catalogue, ParagraphSignBreaksLinesExceptAtTheEnd) {
    const Catalogue c = fromText(
        "[Language]\n"
        "twoLines_1=Erste Zeile§zweite Zeile\n"
        "endsWithSign_1=Fertig §\n"
        "twoAtEnd_1=A§§\n"
        "onlySign_1=§\n"
        "threeLines_1=a§b§c\n");
    EXPECT_EQ(c.text("twoLines_1"), "Erste Zeile\nzweite Zeile");
    EXPECT_EQ(c.text("endsWithSign_1"), "Fertig §");
    EXPECT_EQ(c.text("twoAtEnd_1"), "A\n§");
    EXPECT_EQ(c.text("onlySign_1"), "§");
    EXPECT_EQ(c.text("threeLines_1"), "a\nb\nc");
}

TEST(Catalogue, MissingKeysAndCase) {
    const Catalogue c = fromText("[Language]\nbtnOK_8=OK\nMeasure0_70=Durchgängigkeit\nempty_1=\n[Other]\nfoo_1=bar\n");
    EXPECT_EQ(c.text("nothere_15"), "**");
    EXPECT_EQ(c.text("foo_1"), "**");  // only the "Language" section counts
    EXPECT_EQ(c.text(""), "**");
    EXPECT_EQ(c.text("empty_1"), "");  // present but empty is not missing
    // Keys compare without regard to case, as in Windows ini files.
    EXPECT_EQ(c.text("BTNOK_8"), "OK");
    EXPECT_EQ(c.text("measure0_70"), "Durchgängigkeit");
    EXPECT_TRUE(c.contains("btnok_8"));
    EXPECT_FALSE(c.contains("btnOK_9"));
    // entries() is keyed by the key as spelled in the file.
    EXPECT_EQ(c.entries().count("btnOK_8"), 1U);
}

TEST(Catalogue, NumberedTextRows) {
    std::string ini = "[Language]\n";
    // Rows 20, 22 and 23 come from the "_B" keys added below; row 21 has no such key and keeps
    // "T21".
    for (int n = 0; n <= 600; ++n) ini += "text" + std::to_string(n) + "=T" + std::to_string(n) + "\n";
    ini += "text20_B=B20\ntext22_B=B22\ntext23_B=B23\n";
    const Catalogue c = fromText(ini);
    const auto rows = c.numberedTable();
    ASSERT_EQ(rows.size(), 601U);
    for (int n = 0; n <= 600; ++n) {
        const std::string expected =
            (n == 20 || n == 22 || n == 23) ? "B" + std::to_string(n) : "T" + std::to_string(n);
        EXPECT_EQ(rows[static_cast<size_t>(n)], expected) << n;
        EXPECT_EQ(c.numbered(n), expected) << n;
    }
    EXPECT_EQ(c.numbered(21), "T21");
    // Row numbers outside 0 to 600 give "**" rather than failing.
    EXPECT_EQ(c.numbered(-1), "**");
    EXPECT_EQ(c.numbered(601), "**");

    // Row 20 takes "text20_B" only: without it the row shows "**" even when "text20" exists.
    const Catalogue partial = fromText("[Language]\ntext20=plain\ntext5=five\n");
    EXPECT_EQ(partial.numbered(20), "**");
    EXPECT_EQ(partial.numbered(5), "five");
    EXPECT_EQ(partial.numbered(6), "**");
}

TEST(Catalogue, ReadsWindows1252Files) {
    const kor::testing::TempDir dir;
    // "Prüfung§Größe" and "Schließen" in Windows-1252 (0xFC ü, 0xA7 §, 0xF6 ö, 0xDF ß), CR LF.
    const auto file = dir.write("Deutsch.ini",
                                "[Language]\r\nmsgTest_1=Pr\xFC"
                                "fung\xA7Gr\xF6\xDF"
                                "e\r\nbtnClose_8=Schlie\xDF"
                                "en\r\n");
    Catalogue c;
    // load returns true once the file is read; the missing file at the end gives false.
    ASSERT_TRUE(c.load(file));
    // The 0xA7 byte is converted to "§" first and then becomes the line break.
    EXPECT_EQ(c.text("msgTest_1"), "Prüfung\nGröße");
    EXPECT_EQ(c.text("btnClose_8"), "Schließen");
    EXPECT_FALSE(c.load(dir / "missing.ini"));
}

TEST(Catalogue, CurrentCatalogueServesText) {
    auto c = std::make_shared<Catalogue>();
    c->loadFromText("[Language]\nlabFuse_15=Sicherung\ntext20_B=zwanzig\n");
    // Text and NumberedText read whatever catalogue is current; with none set they give "**".
    setCurrentCatalogue(c);
    EXPECT_EQ(Text("labFuse_15"), "Sicherung");
    EXPECT_EQ(Text("labBlock_15"), "**");
    EXPECT_EQ(NumberedText(20), "zwanzig");
    setCurrentCatalogue(nullptr);
    EXPECT_EQ(Text("labFuse_15"), "**");
}

TEST(TextCase, UpperCaseOfNames) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    // "ß", "÷", "²", "µ" and "Δ" have no other uppercase form here and stay as they are; a lone
    // 0xC3 byte passes through unchanged.
    const Case cases[] = {
        {"Objekt", "OBJEKT"},     {"Gebäude", "GEBÄUDE"},
        {"Küche öl", "KÜCHE ÖL"}, {"Straße", "STRAßE"},
        {"éàçñøþ", "ÉÀÇÑØÞ"},     {"ÿšžœ", "ŸŠŽŒ"},
        {"a÷b", "A÷B"},           {"1,5 mm²", "1,5 MM²"},
        {"IΔn – µ", "IΔN – µ"},   {"", ""},
        {"\xC3", "\xC3"},
    };
    for (const auto& c : cases) EXPECT_EQ(toUpper(c.in), c.out) << c.in;
    EXPECT_TRUE(equalsIgnoreCaseText("Sicherung", "SICHERUNG"));
    EXPECT_TRUE(equalsIgnoreCaseText("küche", "KÜCHE"));
    // Case folding does not strip accents: "Küche" and "KUCHE" differ.
    EXPECT_FALSE(equalsIgnoreCaseText("Küche", "KUCHE"));
}

}  // namespace
}  // namespace kor::text
