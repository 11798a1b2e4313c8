#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kor::sim {

// CRC-16/X-25: reflected polynomial 0x8408, initial value 0xFFFF, final complement.
std::uint16_t crc16X25(std::string_view bytes);

// The checksum as the instrument writes it: four upper-case hexadecimal digits.
std::string crcHex(std::uint16_t crc);

}  // namespace kor::sim
