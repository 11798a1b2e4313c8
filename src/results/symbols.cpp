/*
 * Holds the symbol table of result lines as a constant array sorted by code, and looks a code up
 * by binary search. Each entry is made by one of four helpers: an entry has either a picture name
 * or a glyph with an optional font, plus a plain text. The plain text is either written as it
 * stands or is a catalogue key. symbolPlainText turns an entry into copied text and goes through
 * the catalogue only for keyed entries.
 */
#include "results/symbols.h"

#include <array>

#include "text/catalogue.h"

namespace kor::results {

namespace {

// A picture symbol whose plain text is written literally; glyph and glyph font stay empty.
constexpr Symbol pic(int code, std::string_view picture, std::string_view plain) {
    return Symbol{code, picture, {}, {}, plain, false};
}
// Like pic, but the plain text is a catalogue key, so symbolPlainText translates it instead of
// writing it.
constexpr Symbol picKey(int code, std::string_view picture, std::string_view key) {
    return Symbol{code, picture, {}, {}, key, true};
}
// A character symbol with its own font; an empty font (as for the Greek letters) draws it in the
// font of the surrounding text.
constexpr Symbol glyph(int code, std::string_view character, std::string_view font, std::string_view plain) {
    return Symbol{code, {}, character, font, plain, false};
}
// A character in the surrounding font whose plain text is a catalogue key.
constexpr Symbol glyphKey(int code, std::string_view character, std::string_view key) {
    return Symbol{code, {}, character, {}, key, true};
}

// Copied text must stay readable: the Greek letters, which have no other plain form,
// are written as themselves; pictures without a meaning in text are written as nothing.
constexpr std::array kSymbols{
    picKey(257, "imSmer", "imSmer"),
    glyphKey(258, "\u03A9", "imOhm"),
    glyph(270, "\u2265", "Symbol", ">="),
    glyph(272, "_", "Courier New", "_"),
    glyph(274, "\u03C1", {}, "\u03C1"),
    glyph(275, "\u03C6", {}, "\u03C6"),
    glyph(276, "\u03B7", {}, "\u03B7"),
    pic(277, "imX12", "x 1/2"),
    pic(278, "imX1", "x 1"),
    pic(279, "imX5", "x 5"),
    pic(300, "imAC0", "AC 0\u00B0"),
    pic(301, "imAC180", "AC 180\u00B0"),
    pic(302, "imA0", "A 0\u00B0"),
    pic(303, "imA180", "A 180\u00B0"),
    pic(304, "imAc120", "AC x 1/2 0\u00B0"),
    pic(305, "imAc12180", "AC x 1/2 180"),
    pic(306, "imA120", "A x 1/2 0\u00B0"),
    pic(307, "imA12180", "A x 1/2 180\u00B0"),
    pic(308, "imAC10", "AC x 1 0\u00B0"),
    pic(309, "imAC1180", "AC x 1 180\u00B0"),
    pic(310, "imA10", "A x 1 0\u00B0"),
    pic(311, "imA1180", "A x 1 180\u00B0"),
    pic(312, "imAC50", "AC x 5 0\u00B0"),
    pic(313, "imAC5180", "AC x 5 180\u00B0"),
    pic(314, "imA50", "A x 5 0\u00B0"),
    pic(315, "imA5180", "A x 5 180\u00B0"),
    pic(316, "imGen", "G"),
    pic(317, "imSel", "S"),
    pic(318, "imAC0_v", "AC"),
    pic(319, "imA0_v", "A"),
    picKey(320, "imStep", "imStep"),
    pic(321, "imBm", "B neg"),
    pic(322, "imBp", "B pos"),
    pic(323, "imB", "B"),
    pic(324, "imB12p", "B x 1/2 pos"),
    pic(325, "imB12m", "B x 1/2 neg"),
    pic(326, "imB1p", "B x 1 pos"),
    pic(327, "imB1m", "B x 1 neg"),
    pic(328, "imB5p", "B x 5 pos"),
    pic(329, "imB5m", "B x 5 neg"),
    pic(330, "imAC0", "AC 0\u00B0"),
    pic(331, "imAC180", "AC 180\u00B0"),
    pic(332, "imA0", "A 0\u00B0"),
    pic(333, "imA180", "A 180\u00B0"),
    pic(341, "imClamp", " "),
    pic(342, "imUnChecked", "  "),
    pic(343, "imNonSelected", "  "),
    pic(344, "imChecked", "  "),
    pic(346, "imEmpty", ""),
    pic(348, "imPass", "  "),
    pic(349, "imFail", "  "),
    pic(350, "imBlanc", "  "),
    pic(351, "imL", "  "),
    pic(352, "imMinus", "  "),
    pic(356, "imAC20", "AC x 2 0\u00B0"),
    pic(357, "imAC2180", "AC x 2 180\u00B0"),
    pic(358, "imA20", "A x 2 0\u00B0"),
    pic(359, "imA2180", "A x 2 180\u00B0"),
    pic(360, "imB2p", "B x 2 pos"),
    pic(361, "imB2m", "B x 2 neg"),
    pic(363, "imNA", "  "),
    pic(364, "imFI", "  "),
    pic(365, "imC1", "  "),
    pic(366, "imC2", "  "),
    pic(367, "imC3", "  "),
    pic(370, "imC_charact", ""),
    pic(371, "imL_charact", ""),
    pic(375, "imAC0_s", "AC 0\u00B0"),
    pic(376, "imAC180_s", "AC 180\u00B0"),
    pic(377, "imA0_s", "A 0\u00B0"),
    pic(378, "imA180_s", "A 180\u00B0"),
    pic(379, "imBm_s", "B neg"),
    pic(380, "imBp_s", "B pos"),
};

// Requires strictly increasing codes, so a duplicate code fails the static_assert as well as a
// misplaced one. Repeated picture names such as "imAC0" under 300 and 330 are allowed because
// their codes differ.
constexpr bool sortedByCode() {
    for (size_t i = 1; i < kSymbols.size(); ++i) {
        if (kSymbols[i - 1].code >= kSymbols[i].code) return false;
    }
    return true;
}
static_assert(sortedByCode(), "the symbol table is looked up by binary search");

}  // namespace

// Lower-bound search: lo ends at the first entry whose code is not below the wanted one. For
// example, code 340 stops at the entry for 341.
const Symbol* findSymbol(int code) {
    size_t lo = 0;
    size_t hi = kSymbols.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (kSymbols[mid].code < code) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // The lower bound may hold a larger code (340 finds 341) or lie past the end (any code above
    // 380), and both give null.
    return lo < kSymbols.size() && kSymbols[lo].code == code ? &kSymbols[lo] : nullptr;
}

// Keyed entries are translated through the catalogue. The others are returned as written, so code
// 270 gives ">=" and 346 gives an empty text.
std::string symbolPlainText(const Symbol& symbol) {
    return symbol.plainIsKey ? kor::text::Text(symbol.plain) : std::string(symbol.plain);
}

}  // namespace kor::results
