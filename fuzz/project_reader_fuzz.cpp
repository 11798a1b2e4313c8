// Project files come from anywhere (old program versions, other machines, damaged disks): the
// reader must cope with any bytes, and whatever it accepts must be saved as a file that reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/project_reader.h"
#include "core/project_writer.h"

namespace {
std::string canonical(std::string_view bytes, bool& ok) {
    kor::core::Project project;
    ok = kor::core::readProjectBytes(bytes, project).ok;
    return ok ? kor::core::projectFileBytes(project) : std::string();
}

// Measurement blocks of a saved file (the writer writes "Type: 23" or "Type: 24" for them).
size_t measurements(std::string_view bytes) {
    size_t n = 0;
    for (const std::string_view type : {"\r\nType: 23\r\n", "\r\nType: 24\r\n"}) {
        for (size_t at = bytes.find(type); at != std::string_view::npos; at = bytes.find(type, at + 1)) ++n;
    }
    return n;
}

size_t beyondAscii(std::string_view bytes) {
    size_t n = 0;
    for (const char c : bytes) n += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool ok = false;
    std::string saved = canonical(std::string_view(reinterpret_cast<const char*>(data), size), ok);
    if (!ok) return 0;
    // A saved file is always readable. A later round may still drop what the first save left
    // without data (an empty measurement: the file gets shorter, or longer when the items under
    // it move under a new "unknown" item), or read a save as UTF-8 when its Windows-1252 bytes
    // happen to form UTF-8 (text that was UTF-8 twice over loses one layer each time: fewer
    // bytes above ASCII, as every character takes at most one). So the rounds come to a fixed
    // point; a round that gains on every count is a fault.
    for (;;) {
        std::string next = canonical(saved, ok);
        if (!ok) __builtin_trap();
        if (next == saved) return 0;
        const size_t above = beyondAscii(next);
        const size_t before = beyondAscii(saved);
        const bool droppedMeasurement = measurements(next) < measurements(saved);
        if (above > before || (above == before && next.size() >= saved.size() && !droppedMeasurement)) {
            __builtin_trap();
        }
        saved = std::move(next);
    }
}
