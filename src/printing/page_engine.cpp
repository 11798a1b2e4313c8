#include "printing/page_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <string_view>

#include "core/atomic_file.h"

namespace kor::print {

void forEachPage(QPrinter& printer, int pageCount, const std::function<void(int index)>& paintPage) {
    const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), pageCount) : pageCount;
    for (int n = from; n <= to; ++n) {
        if (n > from) printer.newPage();
        paintPage(n - 1);
    }
}

void PaintBandedPages(QPainter& painter, QPrinter& printer, const std::vector<kor::reports::PageLayout>& pages,
                      int pageWidth, BandPainter& bands) {
    const int count = static_cast<int>(pages.size());
    forEachPage(printer, count, [&](int index) {
        for (const auto& band : pages[static_cast<size_t>(index)].bands) {
            if (band.height <= 0) continue;
            painter.save();
            bands.paintBand(painter, band, QRect(0, band.top, pageWidth, band.height), index + 1, count);
            painter.restore();
        }
    });
}

bool WritePdf(const QString& path, PrintDocument& document, QString* error) {
    auto fail = [error](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    if (!folder.exists()) return fail(QStringLiteral("%1: folder does not exist").arg(folder.path()));
    if (target.isDir()) return fail(QStringLiteral("%1: is a folder").arg(path));
    // The printer writes a scratch file; the target is then replaced in one step like every file the
    // program saves (links followed, the file's usual permissions, nothing partial left behind).
    QTemporaryFile scratch(QDir::temp().filePath(QStringLiteral("kor-pdf-XXXXXX.pdf")));
    if (!scratch.open()) return fail(QStringLiteral("%1: %2").arg(scratch.fileName(), scratch.errorString()));
    scratch.close();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(scratch.fileName());
    printer.setCreator(QStringLiteral("KOR - Software"));
    printer.setDocName(document.pdfInfo().title);
    if (!document.print(printer)) return fail(QStringLiteral("%1: cannot be written").arg(path));
    if (!scratch.open() || scratch.size() == 0) return fail(QStringLiteral("%1: nothing was written").arg(path));

    const QByteArray bytes = withPdfInfo(scratch.readAll(), document.pdfInfo());
    core::AtomicFile file(QFile::encodeName(path).toStdString());
    if (!file.open() || !file.write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) ||
        !file.commit()) {
        return fail(QString::fromStdString(file.error()));
    }
    return true;
}

}  // namespace kor::print
