#pragma once
// The program's pictures: SVG files in the "icons" folder of the program data folder.
// Images of the shared image list are named by index (img_09.svg), commands by name.

#include <QIcon>
#include <QString>

#include "printing/image_pictures.h"

namespace kor::app {

// The Move up/down button: released and pressed.
inline constexpr int kImageMoveUp = 28;
inline constexpr int kImageMoveDown = 29;

// The picture with the given index; a null icon for an index without a picture (-1).
QIcon imageIcon(int index);
// A command's picture (for example "open", "download").
QIcon commandIcon(const QString& name);
// Path of the SVG file behind an image index.
using kor::print::imageFile;

}  // namespace kor::app
