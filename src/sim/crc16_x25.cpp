/*
 * Computes the CRC-16/X-25 checksum by processing each byte bit by bit, least significant bit
 * first. crcHex formats a 16-bit value as the four upper-case hex digits the instrument writes.
 */
#include "sim/crc16_x25.h"

namespace kor::sim {

std::uint16_t crc16X25(std::string_view bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408U)
                                  : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return static_cast<std::uint16_t>(~crc);
}

std::string crcHex(std::uint16_t crc) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    // Fills the digits from the right, one nibble at a time, so 0x0A3F becomes "0A3F" with its
    // leading zero kept.
    for (int i = 3; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = digits[crc & 0xFU];
        crc = static_cast<std::uint16_t>(crc >> 4);
    }
    return text;
}

}  // namespace kor::sim
