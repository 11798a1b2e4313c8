/*
 * Draws named SVG pictures from the symbols folder of the program data folder and reports their
 * proportions. Both public functions go through one function-local cache, so each name's file is
 * looked up and parsed at most once per run. A missing or unreadable file is kept as a null
 * renderer, so later calls for it fail at once.
 */
#include "printing/symbol_pictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <map>
#include <memory>
#include <string>

#include "platform/data_folder.h"

namespace kor::print {

namespace {

// Loaded once per picture; a picture that cannot be read stays a null entry.
QSvgRenderer* picture(std::string_view name) {
    // The transparent comparator std::less<> lets find() look up a string_view without first
    // building a std::string.
    static std::map<std::string, std::unique_ptr<QSvgRenderer>, std::less<>> cache;
    if (name.empty()) return nullptr;
    auto it = cache.find(name);
    if (it == cache.end()) {
        const QString file = kor::platform::programDataFile(QStringLiteral("symbols/") +
                                             QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                                             QStringLiteral(".svg"));
        std::unique_ptr<QSvgRenderer> renderer;
        if (QFile::exists(file)) {
            renderer = std::make_unique<QSvgRenderer>(file);
            if (!renderer->isValid()) renderer.reset();
        }
        it = cache.emplace(std::string(name), std::move(renderer)).first;
    }
    return it->second.get();
}

}  // namespace

double symbolAspect(std::string_view name) {
    QSvgRenderer* r = picture(name);
    if (r == nullptr) return 0;
    const QSizeF size = r->viewBoxF().size();
    // A view box with no height has no usable ratio, so 1 is returned rather than dividing by
    // zero.
    return size.height() > 0 ? size.width() / size.height() : 1.0;
}

bool drawSymbol(QPainter& painter, std::string_view name, const QRectF& rect) {
    QSvgRenderer* r = picture(name);
    if (r == nullptr) return false;
    r->render(&painter, rect);
    return true;
}

}  // namespace kor::print
