// Project files come from anywhere (old program versions, other machines, damaged disks): the
// reader must cope with any bytes, and whatever it accepts must be saved as a file that reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/project_reader.h"
#include "core/project_writer.h"

namespace {
std::string canonical(std::string_view bytes, bool& ok) {
    kor::core::Project project;
    ok = kor::core::readProjectBytes(bytes, project).ok;
    return ok ? kor::core::projectFileBytes(project) : std::string();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool ok = false;
    const std::string first = canonical(std::string_view(reinterpret_cast<const char*>(data), size), ok);
    if (!ok) return 0;
    // A saved file is always readable. One more round may still drop what the first save left
    // without data (an empty measurement); from then on the file is a fixed point.
    const std::string second = canonical(first, ok);
    if (!ok) __builtin_trap();
    const std::string third = canonical(second, ok);
    if (!ok || third != second) __builtin_trap();
    return 0;
}
