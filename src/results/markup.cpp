/*
 * Turns a result line into styled runs. Interpreter::walk collects plain characters into a pending
 * run and, at each '#', closes that run with the style in force before handling the code. Style is
 * passed by value, so changes made inside a "#K" text stay inside it while its runs land in the
 * same output line. Only the outermost walk writes the line's kind and level. plainText joins the
 * runs again for copies and exports, writing a boundary shared by two runs once.
 */
#include "results/markup.h"

#include <algorithm>

#include "text/catalogue.h"

namespace kor::results {

namespace {

// A numbered text may itself hold "#K" codes; a catalogue that refers a text to itself
// must not recurse without end.
constexpr int kMaxTextNesting = 4;

constexpr int kCodeDigits = 3;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of the three digits at text[pos], or -1 when they are not three digits.
int threeDigits(std::string_view text, size_t pos) {
    // Also -1 when fewer than three characters remain, so "#K02" at the end of a line yields -1.
    if (pos + kCodeDigits > text.size()) return -1;
    int value = 0;
    for (size_t i = pos; i < pos + kCodeDigits; ++i) {
        if (!isDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Only '5'-'9' and 'A'-'F' give a size, 5 to 15 ("#HC" is 12); any other parameter gives 0, which
// leaves the size unchanged.
uint8_t hexSize(char c) {
    if (c >= '5' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
}

class Interpreter {
public:
    explicit Interpreter(MarkupLine& out) : out_(out) {}

    // Walks text from start; style changes stay local to this call.
    void walk(std::string_view text, size_t start, RunStyle style, int nesting) {
        std::string current;
        size_t i = start;
        while (i < text.size()) {
            const char c = text[i];
            if (c != '#') {
                i = appendPlain(text, i, current);
                continue;
            }
            close(current, style);
            // A '#' as the last character is dropped.
            if (i + 1 >= text.size()) break;
            const char code = text[i + 1];
            i += 2;
            switch (code) {
                // "##" writes one literal '#' into the new pending run.
                case '#':
                    current += '#';
                    break;
                case 'K': {
                    const int n = threeDigits(text, i);
                    // The three positions are consumed even when they are not digits, clamped to
                    // the text's end.
                    i = std::min(i + kCodeDigits, text.size());
                    // Deeper "#K" codes write nothing, which ends a chain of texts that refer to
                    // each other after four levels.
                    if (n >= 0 && nesting < kMaxTextNesting) {
                        const std::string nested = kor::text::NumberedText(n);
                        walk(nested, 0, style, nesting + 1);
                    }
                    break;
                }
                case 'S': {
                    const int n = threeDigits(text, i);
                    i = std::min(i + kCodeDigits, text.size());
                    // An unknown symbol number or malformed digits write no run.
                    if (const Symbol* symbol = n >= 0 ? findSymbol(n) : nullptr) {
                        out_.runs.push_back(TextRun{symbolPlainText(*symbol), style, symbol});
                    }
                    break;
                }
                default:
                    // Every other code takes the next character as its parameter; a code at the
                    // very end is dropped, and unknown codes consume their parameter without
                    // effect.
                    if (i < text.size()) applyStyleCode(code, text[i++], style);
                    break;
            }
        }
        close(current, style);
        if (nesting == 0) {
            out_.kind = style.kind;
            out_.level = style.level;
        }
    }

private:
    void close(std::string& current, const RunStyle& style) {
        if (current.empty()) return;
        out_.runs.push_back(TextRun{std::move(current), style, nullptr});
        current.clear();
    }

    // Appends the character at text[i] unless it is a control character or "ÿ" (code 255,
    // which the clipboard store uses as its escape); returns the next position.
    static size_t appendPlain(std::string_view text, size_t i, std::string& current) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes below 0x20 are dropped.
        if (byte < 0x20) return i + 1;
        // The two bytes C3 BF are skipped together, so no half of the sequence stays behind.
        if (byte == 0xC3 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF) return i + 2;
        current += text[i];
        return i + 1;
    }

    static void applyStyleCode(char code, char parameter, RunStyle& style) {
        switch (code) {
            case 'P':
                style.kind = parameter;
                break;
            case 'L':
                // Levels outside 1 to 3 leave the level as it was.
                if (parameter >= '1' && parameter <= '3') style.level = static_cast<uint8_t>(parameter - '0');
                break;
            case 'C':
                if (parameter == 'B') style.colour = TextColour::Blue;
                if (parameter == 'G') style.colour = TextColour::Green;
                if (parameter == 'R') style.colour = TextColour::Red;
                // Lowercase 'b' is black and uppercase 'B' blue; other letters keep the colour.
                if (parameter == 'b') style.colour = TextColour::Black;
                break;
            case 'A':
                if (parameter == 'L') style.align = TextAlign::Left;
                if (parameter == 'R') style.align = TextAlign::Right;
                if (parameter == 'C') style.align = TextAlign::Centre;
                break;
            case 'F':
                if (parameter == 'B') style.styles |= kBold;
                if (parameter == 'I') style.styles |= kItalic;
                if (parameter == 'U') style.styles |= kUnderline;
                break;
            case 'H':
                if (const uint8_t size = hexSize(parameter)) style.size = size;
                break;
            default:
                break;
        }
    }

    MarkupLine& out_;
};

bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && std::string_view(text).substr(text.size() - tail.size()) == tail;
}

}  // namespace

// Resets kind and level and starts at index 1, past the leading "X"; a line of one character
// yields no runs.
void interpretLine(std::string_view line, MarkupLine& out) {
    out.runs.clear();
    out.kind = '\0';
    out.level = 1;
    Interpreter(out).walk(line, 1, RunStyle{}, 0);
}

MarkupLine interpretLine(std::string_view line) {
    MarkupLine out;
    interpretLine(line, out);
    return out;
}

std::string plainText(const MarkupLine& line) {
    std::string out;
    for (const TextRun& run : line.runs) {
        std::string_view piece = run.text;
        // A symbol drawn between blanks is written with blanks of its own; the boundary is
        // written once.
        if (out.size() >= 2 && piece.size() >= 2 && endsWith(out, piece.substr(0, 2))) {
            // Two shared characters: after "a: " the run ": b" adds only "b".
            piece.remove_prefix(2);
        } else if (!out.empty() && !piece.empty() && out.back() == piece.front()) {
            // One shared character: "R " followed by " x" gives "R x".
            piece.remove_prefix(1);
        }
        if (!piece.empty() && piece.front() == 'A' &&
            (endsWith(out, "F") || endsWith(out, "F ") || endsWith(out, "A "))) {
            // After "F", "F " or "A ", a leading "A" of the next run is dropped.
            piece.remove_prefix(1);
        }
        out += piece;
    }
    return out;
}

std::string plainText(std::string_view line) {
    return plainText(interpretLine(line));
}

}  // namespace kor::results
