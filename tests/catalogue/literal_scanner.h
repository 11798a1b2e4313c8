#pragma once
// Finds the string literals of C++ source text that look like catalogue keys.

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace kor::testing {

struct Literal {
    std::string text;  // the characters between the quotes, escapes left as written
    int line;
};

namespace detail {
inline bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The identifier-like run that ends just before position end.
inline std::string_view runBefore(std::string_view src, size_t end) {
    size_t begin = end;
    while (begin > 0 && isIdentChar(src[begin - 1])) --begin;
    return src.substr(begin, end - begin);
}
}  // namespace detail

// Every ordinary and raw string literal outside comments, in order. Character literals and
// digit separators (1'000) are skipped so that a quote inside them starts no string.
inline std::vector<Literal> stringLiterals(std::string_view src) {
    std::vector<Literal> out;
    int line = 1;
    size_t i = 0;
    auto advance = [&](size_t to) {
        for (; i < to && i < src.size(); ++i) {
            if (src[i] == '\n') ++line;
        }
    };
    while (i < src.size()) {
        const char c = src[i];
        const char next = i + 1 < src.size() ? src[i + 1] : '\0';
        if (c == '/' && next == '/') {
            const size_t end = src.find('\n', i);
            advance(end == std::string_view::npos ? src.size() : end);
        } else if (c == '/' && next == '*') {
            const size_t end = src.find("*/", i + 2);
            advance(end == std::string_view::npos ? src.size() : end + 2);
        } else if (c == '\'') {
            const std::string_view run = detail::runBefore(src, i);
            if (!run.empty() && std::isdigit(static_cast<unsigned char>(run.front()))) {
                advance(i + 1);  // digit separator
                continue;
            }
            size_t j = i + 1;
            while (j < src.size() && src[j] != '\'' && src[j] != '\n') j += (src[j] == '\\') ? 2 : 1;
            advance(j + 1);
        } else if (c == '"') {
            const std::string_view run = detail::runBefore(src, i);
            const bool raw = !run.empty() && run.back() == 'R' &&
                             (run == "R" || run == "u8R" || run == "uR" || run == "UR" || run == "LR");
            const int startLine = line;
            if (raw) {
                const size_t open = src.find('(', i + 1);
                if (open == std::string_view::npos) break;
                const std::string close = ")" + std::string(src.substr(i + 1, open - i - 1)) + "\"";
                const size_t end = src.find(close, open + 1);
                const size_t stop = end == std::string_view::npos ? src.size() : end;
                out.push_back({std::string(src.substr(open + 1, stop - open - 1)), startLine});
                advance(stop + close.size());
            } else {
                size_t j = i + 1;
                while (j < src.size() && src[j] != '"' && src[j] != '\n') j += (src[j] == '\\') ? 2 : 1;
                out.push_back({std::string(src.substr(i + 1, std::min(j, src.size()) - i - 1)), startLine});
                advance(j + 1);
            }
        } else {
            advance(i + 1);
        }
    }
    return out;
}

// A catalogue key: a name of letters, digits and "_" followed by "_" and a number, the width the
// text was written for (1..99). Not keys: names without a lower-case letter (model names such as
// "QT_213"), names of the form T + capital (record types such as "TFunct_REBT_73"), and numbers
// 0, 00.. or of three digits (result member names such as "t1_0", "Id_180").
inline bool looksLikeCatalogueKey(std::string_view s) {
    const size_t us = s.rfind('_');
    if (us == std::string_view::npos || us == 0) return false;
    const std::string_view number = s.substr(us + 1);
    if (number.empty() || number.size() > 2 || number.front() == '0') return false;
    for (char c : number) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    if (!std::isalpha(static_cast<unsigned char>(s.front()))) return false;
    if (s.size() > 1 && s[0] == 'T' && std::isupper(static_cast<unsigned char>(s[1]))) return false;
    bool lower = false;
    for (size_t k = 0; k < us; ++k) {
        if (!detail::isIdentChar(s[k])) return false;
        lower = lower || std::islower(static_cast<unsigned char>(s[k]));
    }
    return lower;
}

}  // namespace kor::testing
