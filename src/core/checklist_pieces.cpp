/*
 * Cuts a checklist line into fixed-width pieces, each led by the line's first four fields and
 * followed by its piece number.
 */
#include "core/checklist_pieces.h"

namespace kor::core {

namespace {

// The i-th ";"-terminated field (0-based) of a line, without its ";"; the rest of the line for
// a last field without ";".
std::string_view field(std::string_view line, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const size_t semi = line.find(';', start);
        // An index past the last ";" gives an empty field; e.g. index 4 of "F;22;0;" is empty.
        if (semi == std::string_view::npos) return {};
        start = semi + 1;
    }
    const size_t end = line.find(';', start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

std::vector<std::string> SplitIntoPieces(std::string_view line, std::initializer_list<int> widths) {
    std::string prefix;
    // The prefix always has four ";"-ended fields, empty where the line has fewer.
    for (int i = 0; i < 4; ++i) {
        prefix += field(line, i);
        prefix += ';';
    }
    const std::string_view answers = field(line, 4);
    std::vector<std::string> pieces;
    size_t start = 0;
    int k = 1;
    for (const int width : widths) {
        const std::string_view piece =
            start < answers.size() ? answers.substr(start, static_cast<size_t>(width)) : std::string_view{};
        pieces.push_back(prefix + std::string(piece) + ";" + std::to_string(k++) + ";");
        start += static_cast<size_t>(width);
    }
    return pieces;
}

}  // namespace kor::core
