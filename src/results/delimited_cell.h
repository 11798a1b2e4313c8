#pragma once
// A cell of a delimited text table (the text export, the flat results table, the clipboard).
// A cell that holds the delimiter or a line break would shift every later field of its row, so
// it is written in double quotes with its quotes doubled, as spreadsheet programs read it; so is
// one that begins with a quote, which a reader would otherwise take for the start of one.

#include <string>
#include <string_view>

namespace kor::results {

inline void AppendCell(std::string& out, std::string_view cell, std::string_view delimiter) {
    const bool quoted = cell.find(delimiter) != std::string_view::npos ||
                        cell.find_first_of("\r\n") != std::string_view::npos || cell.starts_with('"');
    if (!quoted) {
        out += cell;
        return;
    }
    out += '"';
    for (const char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace kor::results
