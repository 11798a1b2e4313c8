#pragma once
// Result lines ("X" followed by text and "#" codes) turned into styled runs. The screen
// table, the printer, the clipboard copy and the text export all read lines through here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "results/symbols.h"

namespace kor::results {

inline constexpr std::string_view kResultFont = "Courier New";
inline constexpr int kResultFontSize = 10;

enum class TextColour : uint8_t { Black, Blue, Green, Red };
enum class TextAlign : uint8_t { Left, Right, Centre };

// Font style bits ("#F" codes add them; nothing removes them within a line).
inline constexpr uint8_t kBold = 1;
inline constexpr uint8_t kItalic = 2;
inline constexpr uint8_t kUnderline = 4;

struct RunStyle {
    std::string_view font = kResultFont;
    uint8_t size = kResultFontSize;
    TextColour colour = TextColour::Black;
    uint8_t styles = 0;
    TextAlign align = TextAlign::Left;
    uint8_t level = 1;  // 1 heading, 2 main result, 3 secondary result or setting
    char kind = '\0';   // line kind letter of "#P", '\0' while none was given

    bool operator==(const RunStyle&) const = default;
};

struct TextRun {
    // Text runs: the text. Symbol runs: the symbol's plain text (what copies and exports write).
    std::string text;
    RunStyle style;
    const Symbol* symbol = nullptr;  // set for a "#S" run

    bool isSymbol() const { return symbol != nullptr; }
};

struct MarkupLine {
    std::vector<TextRun> runs;
    // Line kind and level as they stand at the end of the line.
    char kind = '\0';
    uint8_t level = 1;
};

// Interprets one result line. The first character (the "X") is skipped, "#K" texts come
// from the numbered-text table of the current catalogue, symbols from the symbol table.
MarkupLine interpretLine(std::string_view line);
// The same into an existing line object, reusing its storage.
void interpretLine(std::string_view line, MarkupLine& out);

// The runs joined as the clipboard copy and the text export write them: symbols as their
// plain texts, a doubled boundary between two runs written once.
std::string plainText(const MarkupLine& line);
std::string plainText(std::string_view line);

}  // namespace kor::results
