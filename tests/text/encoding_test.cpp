#include "text/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace kor::text {
namespace {

// Files are Windows-1252: a character that code page lacks is written in a readable form,
// never as the "?" that cannot be told from a real question mark.
TEST(Encoding, CharactersTheCodePageLacksGetAReadableForm) {
    struct Case {
        std::string utf8;
        std::string cp1252;
    };
    const Case cases[] = {
        {"Küche – 5 Ω", "K\xFC" "che \x96 5 Ohm"},
        {"\u03C1: 85.3", "rho: 85.3"},
        {"\u03C6u-i", "phiu-i"},
        {"\u03B7: 96%", "eta: 96%"},
        {"\u03BCA", "\xB5" "A"},
        {"\u2265 1 M\u2126", ">= 1 MOhm"},
        {"\u010Crpalka \u0160ola", "Crpalka \x8Aola"},
        {"Z\u0142ote \u0151", "Zlote o"},
        {"e\u0301", "e"},
        {"\u0416", "[U+0416]"},
        {"\xE9t\xE9", "\xE9t\xE9"},  // Windows-1252 bytes that were never converted stay as they are
        {"what?", "what?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
    // Everything the code page has round-trips.
    std::string all;
    for (int b = 0x20; b < 0x100; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

}  // namespace
}  // namespace kor::text
