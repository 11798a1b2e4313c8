// Catalogue and language files are read from the program folder, where anybody may have put
// anything: the reader must cope with any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/catalogue.h"
#include "text/encoding.h"
#include "text/ini_file.h"
#include "text/text_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = kor::text::decodeDataFile(bytes);
    kor::text::Catalogue catalogue;
    catalogue.loadFromText(text);
    for (const auto& [key, value] : catalogue.entries()) {
        std::string upper = key;  // keys compare case-insensitively in ASCII, as ini files do
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        if (catalogue.text(upper) != value) __builtin_trap();
        (void)kor::text::toUpper(value);
    }
    (void)catalogue.numberedTable();
    const kor::text::IniFile ini = kor::text::IniFile::parse(text);
    for (const auto& name : ini.sectionNames()) (void)ini.keys(name);
    return 0;
}
