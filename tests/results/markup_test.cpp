/*
 * Checks how coded result lines become styled text. interpretLine drops the line's first character
 * and splits the rest into runs: '#' codes change colour, alignment, font style, size, level and
 * kind for the text that follows, #S adds a symbol as a run of its own, and #K pulls in a numbered
 * catalogue text. plainText joins those runs into the string that copies write, and findSymbol and
 * symbolPlainText look up single symbols. The fixture installs a small catalogue before each test
 * and removes it afterwards, because numbered texts and symbol texts resolve through the current
 * catalogue.
 */
#include "results/markup.h"

#include <gtest/gtest.h>

#include <memory>

#include "results/text_measure.h"
#include "text/catalogue.h"

namespace kor::results {
namespace {

class MarkupTest : public ::testing::Test {
protected:
    // The tests below rely on these exact entries: #K304 reads "Netzimpedanz", #K500 refers to
    // itself, and #K501 carries its own colour code.
    void SetUp() override {
        auto catalogue = std::make_shared<kor::text::Catalogue>();
        catalogue->loadFromText(
            "[Language]\n"
            "text0=ohne Bewertung\n"
            "text20_B=NICHT BESTANDEN\n"
            "text23_B=BESTANDEN\n"
            "text304=Netzimpedanz\n"
            "text500=#FBfett#K500\n"
            "text501=vor#CRrot\n"
            "imOhm=Ohm\n"
            "imSmer=Drehfeld\n");
        kor::text::setCurrentCatalogue(catalogue);
    }
    // Clearing the current catalogue keeps later tests from resolving texts through this one.
    void TearDown() override { kor::text::setCurrentCatalogue(nullptr); }
};

TEST_F(MarkupTest, StyleCodesApplyToTheTextThatFollows) {
    // The X is dropped. #PR and #L1 set the kind and level of both the line and the runs.
    // "Spannung" is run one, in the default left alignment. #Cb and #AR only change the style, so
    // they start no run of their own, and #K023 brings in "BESTANDEN" as run two, right-aligned
    // and black.
    const MarkupLine line = interpretLine("X#PR#L1Spannung#Cb#AR#K023");
    ASSERT_EQ(line.runs.size(), 2u);
    EXPECT_EQ(line.runs[0].text, "Spannung");
    EXPECT_EQ(line.runs[0].style.kind, 'R');
    EXPECT_EQ(line.runs[0].style.level, 1);
    EXPECT_EQ(line.runs[0].style.align, TextAlign::Left);
    EXPECT_EQ(line.runs[1].text, "BESTANDEN");
    EXPECT_EQ(line.runs[1].style.align, TextAlign::Right);
    EXPECT_EQ(line.runs[1].style.colour, TextColour::Black);
    EXPECT_EQ(line.kind, 'R');
    EXPECT_EQ(line.level, 1);
}

TEST_F(MarkupTest, EachCodeSetsItsAttribute) {
    struct Case {
        const char* line;
        RunStyle expected;
    };
    RunStyle base;
    // Returns a copy of the default style with a single change applied, so each case states only
    // the attribute that its code should set.
    auto with = [&](auto change) {
        RunStyle s = base;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"Xa", base},
        {"X#CBa", with([](RunStyle& s) { s.colour = TextColour::Blue; })},
        {"X#CGa", with([](RunStyle& s) { s.colour = TextColour::Green; })},
        {"X#CRa", with([](RunStyle& s) { s.colour = TextColour::Red; })},
        {"X#CR#Cba", base},
        {"X#ACa", with([](RunStyle& s) { s.align = TextAlign::Centre; })},
        {"X#AR#ALa", base},
        {"X#FB#FI#FUa", with([](RunStyle& s) { s.styles = kBold | kItalic | kUnderline; })},
        {"X#H5a", with([](RunStyle& s) { s.size = 5; })},
        {"X#HFa", with([](RunStyle& s) { s.size = 15; })},
        {"X#H4a", base},  // below the smallest size: ignored
        {"X#L3a", with([](RunStyle& s) { s.level = 3; })},
        {"X#L7a", base},
        {"X#PLa", with([](RunStyle& s) { s.kind = 'L'; })},
        {"X#Zqa", base},  // unknown code: its parameter is read and dropped
    };
    // None of the codes touches the font, so every run keeps the default "Courier New". A code
    // that is ignored or reset must leave exactly the default style.
    for (const Case& c : cases) {
        const MarkupLine line = interpretLine(c.line);
        ASSERT_EQ(line.runs.size(), 1u) << c.line;
        EXPECT_EQ(line.runs[0].text, "a") << c.line;
        EXPECT_EQ(line.runs[0].style, c.expected) << c.line;
        EXPECT_EQ(line.runs[0].style.font, "Courier New");
    }
}

TEST_F(MarkupTest, SymbolsAreRunsOfTheirOwnWithPlainTexts) {
    // Text up to #S258 forms one run. The symbol run carries its code, its glyph and its catalogue
    // text, and it inherits the level 2 that was set earlier.
    const MarkupLine line = interpretLine("X#PR#L2R: 1.23k#S258");
    ASSERT_EQ(line.runs.size(), 2u);
    EXPECT_EQ(line.runs[0].text, "R: 1.23k");
    ASSERT_TRUE(line.runs[1].isSymbol());
    EXPECT_EQ(line.runs[1].symbol->code, 258);
    EXPECT_EQ(line.runs[1].symbol->glyph, "\u03A9");
    EXPECT_EQ(line.runs[1].text, "Ohm");
    EXPECT_EQ(line.runs[1].style.level, 2);

    // Symbol 305 is drawn from a picture name, and its plain text spells the picture out. Codes
    // 256 and 381 give no symbol.
    const Symbol* waveform = findSymbol(305);
    ASSERT_NE(waveform, nullptr);
    EXPECT_EQ(waveform->picture, "imAc12180");
    EXPECT_EQ(symbolPlainText(*waveform), "AC x 1/2 180");
    EXPECT_EQ(symbolPlainText(*findSymbol(257)), "Drehfeld");
    EXPECT_EQ(findSymbol(256), nullptr);
    EXPECT_EQ(findSymbol(381), nullptr);
}

TEST_F(MarkupTest, PlainTextJoinsRunsAsCopiesWriteThem) {
    struct Case {
        const char* line;
        const char* plain;
    };
    const Case cases[] = {
        {"XNo codes at all", "No codes at all"},
        {"X#PR#L2U: 230V", "U: 230V"},
        {"X#PR#L2R: 1.23k#S258", "R: 1.23kOhm"},
        {"X#PR#L2Wert ##1", "Wert #1"},
        // the blank cells of an empty value overlap one another and are written once
        {"X#PR#L2#S272#S272#S272V", "_V"},
        // a symbol with blanks of its own between blanks: the doubled blank is written once
        {"X#PR #S348 Schutzleiter", "  Schutzleiter"},
        // a run beginning "A" after a text ending "F ": its "A" is dropped
        {"X#PRF #FBAC", "F C"},
        {"X#PRab#FBbc", "abc"},
        {"X#PRabc#FBbcd", "abcd"},
        {"X#PR#S257: 1.2.3", "Drehfeld: 1.2.3"},
        // unknown symbol and text codes write nothing, truncated codes are ignored
        {"Xa#S999b#Kxyzc#S2", "abc"},
        {"X#PR#L1#K304 L1/N", "Netzimpedanz L1/N"},
        {"X", ""},
        {"", ""},
        {"Xab#", "ab"},
    };
    // "##" writes one '#', and a lone trailing '#' is dropped, as the "Xab#" case shows.
    for (const Case& c : cases) EXPECT_EQ(plainText(std::string_view(c.line)), c.plain) << c.line;
}

TEST_F(MarkupTest, ControlCharactersAndCode255AreDropped) {
    // The tab and \x01 vanish, and so does the two-byte character before 'd', which is the code
    // 255 named in the test. The two-byte character after 'd' is kept.
    EXPECT_EQ(plainText(std::string_view("Xa\tb\x01"
                                         "c\xC3\xBF"
                                         "d\xC3\xA4")),
              "abcd\xC3\xA4");
}

TEST_F(MarkupTest, NumberedTextsAreInterpretedWithTheCurrentStyleAndDoNotLeakIt) {
    // Text 501 is read with the blue style in force, so "vor" is blue until its own #CR turns
    // "rot" red. After the numbered text ends, the style goes back to blue for " nach".
    const MarkupLine line = interpretLine("X#CB#K501 nach");
    ASSERT_EQ(line.runs.size(), 3u);
    EXPECT_EQ(line.runs[0].text, "vor");
    EXPECT_EQ(line.runs[0].style.colour, TextColour::Blue);
    EXPECT_EQ(line.runs[1].text, "rot");
    EXPECT_EQ(line.runs[1].style.colour, TextColour::Red);
    EXPECT_EQ(line.runs[2].text, " nach");
    EXPECT_EQ(line.runs[2].style.colour, TextColour::Blue);
}

TEST_F(MarkupTest, ASelfReferringNumberedTextEnds) {
    // Text 500 contains #K500 again. The expansion still ends, and every run it produces reads
    // "fett".
    const MarkupLine line = interpretLine("X#K500");
    EXPECT_FALSE(line.runs.empty());
    for (const TextRun& run : line.runs) EXPECT_EQ(run.text, "fett");
}

TEST(FixedPitchMeasure, CountsCharactersNotBytesAndScalesWithSize) {
    // Width counts characters rather than UTF-8 bytes: the two characters take 4 bytes but measure
    // 16. At size 5 each character is 4 wide, half the 8 of a default FontSpec.
    const FixedPitchMeasure measure(8);
    EXPECT_EQ(measure.width("abc", FontSpec{}), 24);
    EXPECT_EQ(measure.width("\u00C4\u03A9", FontSpec{}), 16);
    EXPECT_EQ(measure.width("abcde", FontSpec{kResultFont, 5, 0}), 20);
}

}  // namespace
}  // namespace kor::results
