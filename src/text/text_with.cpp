#include "text/text_with.h"

#include <vector>

#include "text/catalogue.h"

namespace kor::text {

std::string TextWith(std::string_view key, std::initializer_list<std::string_view> args) {
    const std::string pattern = Text(key);
    const std::vector<std::string_view> values(args);
    std::string text;
    // One pass over the catalogue text, so that nothing an argument brings is filled in again.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < values.size()) {
                text += values[index];
                ++i;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

}  // namespace kor::text
