#include <gtest/gtest.h>

#include "sim/crc16_x25.h"
#include "sim/windows1252.h"

namespace kor::sim {
namespace {

TEST(SimCrc, MatchesThePublishedCheckValues) {
    // The catalogue check value of CRC-16/X-25 and two hand-computed short inputs.
    EXPECT_EQ(crc16X25("123456789"), 0x906E);
    EXPECT_EQ(crc16X25(""), 0x0000);
    EXPECT_EQ(crc16X25("A"), 0xA3F5);
}

TEST(SimCrc, WritesFourUpperCaseDigits) {
    EXPECT_EQ(crcHex(0x906E), "906E");
    EXPECT_EQ(crcHex(0x000A), "000A");
    EXPECT_EQ(crcHex(0xFFFF), "FFFF");
}

TEST(SimWindows1252, ConvertsUmlautsEuroAndRejectsTheRest) {
    EXPECT_EQ(utf8ToWindows1252("Küche Straße"),
              "K\xFC"
              "che Stra\xDF"
              "e");
    EXPECT_EQ(utf8ToWindows1252("5 €"), "5 \x80");
    EXPECT_EQ(utf8ToWindows1252("Ω"), "?");       // not in the code page
    EXPECT_EQ(utf8ToWindows1252("a\xC3"), "a?");  // cut in the middle of a character
    EXPECT_EQ(utf8ToWindows1252("\xFF"
                                "b"),
              "?b");  // never a lead byte
}

}  // namespace
}  // namespace kor::sim
