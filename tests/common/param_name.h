#pragma once
// Readable names for the cases of value-parameterised tests: GoogleTest (and ctest, which lists
// the tests under the same names) would otherwise show a case as its index or as a dump of its
// bytes. A name keeps letters and digits, writes other bytes below blank and above '~' as "x" and
// two hex digits, and joins everything else with single underscores.

#include <string>
#include <string_view>

namespace kor::testing {

inline std::string ParamName(std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    auto separate = [&name] {
        if (!name.empty() && name.back() != '_') name += '_';
    };
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            name += c;
        } else if (byte < 0x20 || byte > 0x7E) {
            separate();
            name += 'x';
            name += kHex[byte >> 4];
            name += kHex[byte & 0xF];
        } else {
            separate();
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? std::string("empty") : name;
}

}  // namespace kor::testing
