#pragma once
// Node pictures of the project tree: the kind's picture and, while the project has attachments,
// the attachment marker in front of it.

#include <QHash>
#include <QIcon>
#include <QPixmap>

#include "core/tree.h"

namespace kor::app {

inline constexpr int kImageHasAttachment = 76;
inline constexpr int kImageNoAttachment = 77;

class ProjectIcons {
public:
    // The picture of an image index; a null icon for -1 or a missing file.
    QIcon image(int index);
    // Kind picture and, unless the marker is None, the marker picture in front of it.
    QIcon nodeIcon(int kindImage, kor::core::AttachmentMarker marker);

private:
    QHash<int, QIcon> images_;
    QHash<int, QIcon> composed_;
};

}  // namespace kor::app
