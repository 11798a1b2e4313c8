#pragma once
// The pictures of result-line symbols: SVG files in the "symbols" folder of the program data
// folder, named as the image store names them ("imAC0.svg").

#include <string_view>

class QPainter;
class QRectF;

namespace kor::print {

// Width over height of the picture; 0 when there is no such picture.
double symbolAspect(std::string_view picture);
// Draws the picture into rect; false when there is no such picture.
bool drawSymbol(QPainter& painter, std::string_view picture, const QRectF& rect);

}  // namespace kor::print
