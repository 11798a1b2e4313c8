#include "results/result_lines.h"

namespace kor::results {

std::string ConvertDateLine(std::string_view line) {
    if (line.empty() || line.front() != 'D') return std::string(line);
    // What follows each of the first four fields; the fifth ends the text.
    static constexpr std::string_view kSeparators[] = {".", ".", "  ", ":"};
    std::string out = "X#PD";
    std::size_t pos = line.size() > 1 && line[1] == ';' ? 2 : 1;
    std::size_t field = 0;
    for (; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '!') break;
        if (c != ';') {
            out += c;
            continue;
        }
        if (field == std::size(kSeparators)) break;
        out += kSeparators[field++];
    }
    return out;
}

}  // namespace kor::results
