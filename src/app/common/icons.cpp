/*
 * Turns image indexes and command names into icons loaded from SVG files in the program data
 * folder. Each path's icon is cached, including the null icon of a missing file, so each file is
 * looked up once.
 */
#include "app/common/icons.h"

#include <QFileInfo>
#include <QHash>

#include "app/common/data_paths.h"

namespace kor::app {

namespace {
QIcon cached(const QString& file) {
    static QHash<QString, QIcon> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return *it;
    QIcon icon;
    if (QFileInfo::exists(file)) icon = QIcon(file);
    cache.insert(file, icon);
    return icon;
}
}  // namespace

QIcon imageIcon(int index) {
    if (index < 0) return {};
    return cached(imageFile(index));
}

QIcon commandIcon(const QString& name) { return cached(programDataFile(QStringLiteral("icons/") + name + QStringLiteral(".svg"))); }

}  // namespace kor::app
