#pragma once
// The pictures of the shared image list (item kinds, markers) on paper: SVG files
// "icons/img_NN.svg" in the program data folder, drawn sharp at any resolution.

#include <QString>

class QPainter;
class QRectF;

namespace kor::print {

// Path of the SVG file behind an image index.
QString imageFile(int index);
// Draws the picture of an image index into rect; false when there is no such picture (a
// missing picture leaves a gap and the drawing goes on).
bool drawImage(QPainter& painter, int index, const QRectF& rect);

}  // namespace kor::print
