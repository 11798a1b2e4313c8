#include "text/text_case.h"

namespace kor::text {

std::string toUpper(std::string_view utf8) {
    std::string out(utf8);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b >= 'a' && b <= 'z') {
            out[i] = static_cast<char>(b - 0x20);
            continue;
        }
        if (i + 1 >= out.size()) break;
        const auto next = static_cast<unsigned char>(out[i + 1]);
        if (b == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
            out[i + 1] = static_cast<char>(next - 0x20);  // U+00E0..U+00FE without the division sign
        } else if (b == 0xC3 && next == 0xBF) {
            out[i] = static_cast<char>(0xC5);  // ÿ -> Ÿ (U+0178)
            out[i + 1] = static_cast<char>(0xB8);
        } else if (b == 0xC5 && (next == 0xA1 || next == 0xBE || next == 0x93)) {
            out[i + 1] = static_cast<char>(next - 1);  // š -> Š, ž -> Ž, œ -> Œ
        }
        if (b >= 0xC0) ++i;  // the second byte of a two-byte sequence was handled
    }
    return out;
}

bool equalsIgnoreCaseText(std::string_view a, std::string_view b) {
    return toUpper(a) == toUpper(b);
}

}  // namespace kor::text
