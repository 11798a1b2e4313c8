#pragma once
// Width of a text as it would be drawn, for word wrap. The program measures with its font
// metrics; kor-cli and the tests count character cells.

#include <cstdint>
#include <string_view>

#include "results/markup.h"

namespace kor::results {

struct FontSpec {
    std::string_view family = kResultFont;
    int pointSize = kResultFontSize;
    uint8_t styles = 0;  // kBold, kItalic, kUnderline
};

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width of a UTF-8 text in pixels.
    virtual int width(std::string_view text, const FontSpec& font) const = 0;
};

// Every character takes one cell; the cell grows with the point size.
class FixedPitchMeasure final : public TextMeasure {
public:
    // cellWidth: pixels of one character at the result font size.
    explicit FixedPitchMeasure(int cellWidth = 8) : cellWidth_(cellWidth) {}

    int width(std::string_view text, const FontSpec& font) const override {
        int characters = 0;
        for (const char c : text) {
            // Continuation bytes of UTF-8 belong to the character before them.
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
        }
        return characters * cellWidth_ * font.pointSize / kResultFontSize;
    }

    int cellWidth() const { return cellWidth_; }

private:
    int cellWidth_;
};

}  // namespace kor::results
