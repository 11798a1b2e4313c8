#pragma once
// CRC-16/X-25 over instrument record lines and four-level structure sends:
// reflected polynomial 0x8408, initial value 0xFFFF, final complement ("123456789" gives 0x906E).

#include <cstdint>
#include <string_view>

namespace kor::instrument {

constexpr std::uint16_t Crc16X25(std::string_view bytes) {
    std::uint16_t crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408U) : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return static_cast<std::uint16_t>(~crc);
}

static_assert(Crc16X25("123456789") == 0x906E);

}  // namespace kor::instrument
