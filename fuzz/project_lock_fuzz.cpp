// Lock files beside projects on a shared folder may be written by any program: any bytes must
// parse without harm, and what parses must name a computer and a process.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/project_lock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto owner = kor::core::ParseLockText(text)) {
        if (owner->host.empty() || owner->pid <= 0) __builtin_trap();
        // What it names is written back the same way.
        if (kor::core::ParseLockText(kor::core::LockText(*owner))->pid != owner->pid) __builtin_trap();
    }
    return 0;
}
