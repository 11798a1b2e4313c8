#pragma once
// The symbols of result lines ("#S" + three digits): how each is drawn and what it
// becomes in copied and exported text.

#include <string>
#include <string_view>

namespace kor::results {

struct Symbol {
    int code = 0;
    // Name of the picture in the image store ("imSmer"); empty when the symbol is a character.
    std::string_view picture;
    // The character drawn (UTF-8) when the symbol is not a picture.
    std::string_view glyph;
    // Font of the glyph; empty means the font of the surrounding text.
    std::string_view glyphFont;
    // Text written for the symbol in copied and exported text; a catalogue key when plainIsKey.
    std::string_view plain;
    bool plainIsKey = false;
};

// The symbol of a code, or null for a code the table does not hold.
const Symbol* findSymbol(int code);

// What a symbol becomes in copied and exported text (catalogue lookup for the keyed ones).
std::string symbolPlainText(const Symbol& symbol);

}  // namespace kor::results
