// PV module records as an instrument sends them: whatever they hold, a parsed record gives a
// module line that is one line of exactly thirteen fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pv/pv_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    const auto module = kor::pv::ModuleFromInstrumentRecord(record);
    if (!module) return 0;
    const std::string line = kor::pv::InstrumentModuleLine(*module);
    std::size_t fields = 0;
    for (const char c : line) {
        if (c == '\r' || c == '\n') __builtin_trap();
        fields += c == ';' ? 1U : 0U;
    }
    if (fields != 13) __builtin_trap();
    return 0;
}
