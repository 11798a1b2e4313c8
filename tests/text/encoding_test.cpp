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

// A file is checked in chunks: a sequence split between two chunks is judged as a whole.
TEST(Encoding, Utf8CheckInPiecesAgreesWithTheWholeText) {
    struct Case {
        std::string text;
        bool valid;
        bool multiByte;
    };
    const Case cases[] = {
        {"plain", true, false},
        {"B\xC3\xBCro \xE2\x82\xAC \xF0\x9F\x94\x8C", true, true},
        {"B\xFCro", false, false},
        {"ends open \xE2\x82", false, false},
        {"\x80 alone", false, false},
        {"overlong \xC0\xAF", false, false},
    };
    for (const Case& c : cases) {
        for (size_t cut = 0; cut <= c.text.size(); ++cut) {
            for (size_t second = cut; second <= c.text.size(); ++second) {
                Utf8Check check;
                check.add(std::string_view(c.text).substr(0, cut));
                check.add(std::string_view(c.text).substr(cut, second - cut));
                check.add(std::string_view(c.text).substr(second));
                EXPECT_EQ(check.valid(), c.valid) << c.text << " cut at " << cut << ", " << second;
                if (c.valid) {
                    EXPECT_EQ(check.multiByte(), c.multiByte) << c.text;
                }
            }
        }
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
    }
}

TEST(Encoding, Utf16BothByteOrdersAndBrokenSurrogates) {
    EXPECT_EQ(utf16ToUtf8(std::string("B\0\xFC\0\x3D\xD8\x0C\xDD", 8), false), "B\u00FC\U0001F50C");
    EXPECT_EQ(utf16ToUtf8(std::string("\0B\0\xFC\xD8\x3D\xDD\x0C", 8), true), "B\u00FC\U0001F50C");
    EXPECT_FALSE(utf16ToUtf8(std::string("B\0\xFC", 3), false));
    EXPECT_FALSE(utf16ToUtf8(std::string("\x3D\xD8" "B\0", 4), false));
    EXPECT_FALSE(utf16ToUtf8(std::string("\x0C\xDD", 2), false));
}

TEST(Encoding, WhatFitsWindows1252) {
    EXPECT_TRUE(fitsWindows1252("K\u00FCche \u20AC \u2013 \u0160"));
    EXPECT_FALSE(fitsWindows1252("\u010Crpalka"));
    EXPECT_FALSE(fitsWindows1252("5 \u2126"));
    EXPECT_FALSE(fitsWindows1252("\u0080"));  // a control character the code page leaves out
}

}  // namespace
}  // namespace kor::text
