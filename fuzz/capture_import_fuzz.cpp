// Capture files come from outside: any bytes must convert into a project file that the
// project reader accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/capture_import.h"
#include "core/project_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view capture(reinterpret_cast<const char*>(data), size);
    const kor::core::CaptureConversion conversion = kor::core::ConvertCapture(capture, "Messung");
    kor::core::Project project;
    kor::core::ReadOptions options;
    options.converted = true;
    // Hexadecimal IDs may be anything, but never make the file unreadable.
    if (!kor::core::readProjectBytes(conversion.fileBytes, project, options).ok) __builtin_trap();
    return 0;
}
