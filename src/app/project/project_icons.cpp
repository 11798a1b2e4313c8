/*
 * Caches icons per image index and per kind-and-marker pair, so each picture is loaded or painted
 * once per ProjectIcons instance.
 */
#include "app/project/project_icons.h"

#include "app/common/icons.h"

#include <QPainter>

namespace kor::app {

namespace {
constexpr int kIconSize = 16;
}

QIcon ProjectIcons::image(int index) {
    // A negative index gives a null icon and is not cached.
    if (index < 0) return {};
    auto it = images_.find(index);
    if (it != images_.end()) return *it;
    QIcon icon = imageIcon(index);
    // A null icon is cached as well, so a missing file is not looked up again.
    images_.insert(index, icon);
    return icon;
}

QIcon ProjectIcons::nodeIcon(int kindImage, kor::core::AttachmentMarker marker) {
    if (marker == kor::core::AttachmentMarker::None) return image(kindImage);
    const int markerImage =
        marker == kor::core::AttachmentMarker::HasAttachment ? kImageHasAttachment : kImageNoAttachment;
    // Example: kind 12 with marker 76 gives 12076; keys stay distinct while marker indexes are
    // below 1000.
    const int key = kindImage * 1000 + markerImage;
    auto it = composed_.find(key);
    if (it != composed_.end()) return *it;
    // Both pictures side by side in one icon, the marker first, as the tree shows one decoration.
    QPixmap pixmap(2 * kIconSize + 2, kIconSize);
    pixmap.fill(Qt::transparent);
    {
        // The painter is scoped so that it ends before the pixmap is copied into the icon.
        QPainter painter(&pixmap);
        image(markerImage).paint(&painter, QRect(0, 0, kIconSize, kIconSize));
        image(kindImage).paint(&painter, QRect(kIconSize + 2, 0, kIconSize, kIconSize));
    }
    QIcon icon(pixmap);
    composed_.insert(key, icon);
    return icon;
}

}  // namespace kor::app
