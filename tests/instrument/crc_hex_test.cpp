/*
 * Checks the CRC-16/X.25 checksum and the hex text helpers against known values and edge cases.
 */
#include <gtest/gtest.h>

#include "instrument/crc16.h"
#include "instrument/hex_text.h"

namespace kor::instrument {
namespace {

TEST(Crc16X25, CheckValueAndEdges) {
    // 0x906E is the standard CRC-16/X.25 check value for "123456789".
    EXPECT_EQ(Crc16X25("123456789"), 0x906E);
    EXPECT_EQ(Crc16X25(""), 0x0000);  // complement of the initial value
    // The explicit length makes this one zero byte, not an empty string.
    EXPECT_EQ(Crc16X25(std::string_view("\x00", 1)), 0xF078);
    EXPECT_NE(Crc16X25("F;1;2;"), Crc16X25("F;1;3;"));
}

TEST(HexText, AtLeastTwoUpperCaseDigits) {
    EXPECT_EQ(IntToHex(0), "00");
    EXPECT_EQ(IntToHex(5), "05");
    EXPECT_EQ(IntToHex(0xAB), "AB");
    EXPECT_EQ(IntToHex(0x906E), "906E");
    EXPECT_EQ(IntToHex(0x1ABC), "1ABC");
}

TEST(HexText, ReadsDigitsAndSkipsEverythingElse) {
    EXPECT_EQ(HexToInt("906E"), 0x906Eu);
    // Lower-case digits are read; the space and the carriage return are skipped.
    EXPECT_EQ(HexToInt("90 6e\r"), 0x906Eu);
    EXPECT_EQ(HexToInt("!x;"), 0u);
    EXPECT_EQ(HexToInt(""), 0u);
    EXPECT_EQ(HexToInt(IntToHex(0xFFFFFFFF)), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kor::instrument
