/*
 * Verifies the CRC-16/X-25 checksum that may follow a reply line's last ";!" mark by comparing it
 * with the checksum of everything before the mark.
 */
#include "instrument/measurement_record.h"

#include "instrument/crc16.h"
#include "instrument/hex_text.h"

namespace kor::instrument {

LineCheck CheckLineChecksum(std::string_view line) {
    const std::size_t mark = line.rfind(";!");
    if (mark == std::string_view::npos) return LineCheck::NoChecksum;
    const std::string_view sum = line.substr(mark + 2);
    bool hasDigit = false;
    for (char c : sum) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        // Only hexadecimal digits (and a closing ";") may follow the mark.
        if (!hex && c != ';') return LineCheck::BadChecksum;
        hasDigit = hasDigit || hex;
    }
    // A sum with no hex digit, such as a lone ";", fails, and so does anything longer than five
    // characters after the mark.
    if (!hasDigit || sum.size() > 5) return LineCheck::BadChecksum;
    // The CRC covers the line up to the ";!" mark and not the mark itself.
    return HexToInt(sum) == Crc16X25(line.substr(0, mark)) ? LineCheck::Good : LineCheck::BadChecksum;
}

}  // namespace kor::instrument
