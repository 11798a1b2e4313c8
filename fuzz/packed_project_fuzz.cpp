// Packed projects come from outside: whatever an archive holds, unpacking writes nothing
// outside the target folder and leaves no staging folder behind.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/packed_project.h"

namespace {

namespace fs = std::filesystem;

class Yes final : public kor::core::Prompter {
public:
    void info(const std::string&) override {}
    kor::core::Answer question(const std::string&, const std::string&, kor::core::Buttons) override {
        return kor::core::Answer::Yes;
    }
};

// Files and folders under root, links included, without following them.
size_t countEntries(const fs::path& root) {
    size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::none, error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string pattern = (fs::temp_directory_path() / "kor_unpack_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 0;
    const fs::path root = pattern;
    const fs::path target = root / "sites" / "target";
    fs::create_directories(target);
    Yes prompter;
    kor::core::UnpackLimits limits;
    limits.maxTotalBytes = 8 * 1024 * 1024;
    const kor::core::UnpackResult result = kor::core::UnpackProjectBytes(
        std::string_view(reinterpret_cast<const char*>(data), size), "Board.QTLX", target, prompter, limits);
    // Only the target folder may have changed, and only on success.
    const size_t outside = countEntries(root) - countEntries(target);
    const size_t inside = countEntries(target);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    if (outside != 2) __builtin_trap();  // "sites" and "target"
    if (result.status != kor::core::UnpackStatus::Done && inside != 0) __builtin_trap();
    return 0;
}
