/*
 * Draws numbered SVG pictures of the program's data folder at any size; each index is read once
 * and its renderer, or a null entry for a missing or invalid file, is kept for reuse.
 */
#include "printing/image_pictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <map>
#include <memory>

#include "platform/data_folder.h"

namespace kor::print {

// The index is padded to two digits: 7 gives "img_07.svg" and 123 gives "img_123.svg".
QString imageFile(int index) {
    return kor::platform::programDataFile(QStringLiteral("icons/img_%1.svg").arg(index, 2, 10, QLatin1Char('0')));
}

bool drawImage(QPainter& painter, int index, const QRectF& rect) {
    if (index < 0) return false;
    // Loaded once per index; a picture that cannot be read stays a null entry.
    static std::map<int, std::unique_ptr<QSvgRenderer>> cache;
    auto it = cache.find(index);
    if (it == cache.end()) {
        std::unique_ptr<QSvgRenderer> renderer;
        const QString file = imageFile(index);
        if (QFile::exists(file)) {
            renderer = std::make_unique<QSvgRenderer>(file);
            if (!renderer->isValid()) renderer.reset();
        }
        it = cache.emplace(index, std::move(renderer)).first;
    }
    // A cached null entry answers false without the file being looked up again.
    if (!it->second) return false;
    it->second->render(&painter, rect);
    return true;
}

}  // namespace kor::print
