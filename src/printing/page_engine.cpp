#include "printing/page_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "printing/pdf_file_check.h"
#include "text/text_with.h"

namespace kor::print {

namespace {

QString textWith(const char* key, std::initializer_list<std::string_view> args) {
    return QString::fromStdString(text::TextWith(key, args));
}

// Qt's PDF engine does not say why its writes were lost. A full disk or a file size limit stops
// one more write the same way, and that write tells the system's reason; empty when it goes
// through. The file is a temporary that is discarded afterwards.
std::string whyWritesFail(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    const std::vector<char> block(256 * 1024, '\0');
    std::string reason;
    for (size_t written = 0; written < block.size() && reason.empty();) {
        const ssize_t n = ::write(fd, block.data() + written, block.size() - written);
        if (n < 0 && errno != EINTR) reason = std::strerror(errno);
        if (n > 0) written += static_cast<size_t>(n);
    }
    ::close(fd);
    return reason;
}

}  // namespace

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
    if (!folder.exists()) return fail(textWith("msgPdfFolderMissing_50", {folder.path().toStdString()}));
    if (target.isDir()) return fail(textWith("msgPdfIsAFolder_50", {path.toStdString()}));
    // The printer writes straight into the temporary file beside the target, which is renamed
    // over the target once checked, like every file the program saves (links followed, only a
    // regular file replaced, the file's permissions kept). Nothing goes to the temporary folder,
    // and a killed run leaves a temporary that the next save of the same file removes.
    core::AtomicFile file(QFile::encodeName(path).toStdString());
    if (!file.open()) return fail(QString::fromStdString(file.error()));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(file.temporary().c_str()));
    printer.setCreator(QStringLiteral("KOR - Software"));
    printer.setDocName(document.pdfInfo().title);
    if (!document.print(printer) || !isCompletePdf(file.temporary(), nullptr)) {
        const std::string reason = whyWritesFail(file.temporary());
        return fail(reason.empty() ? textWith("msgPdfNotWritten_50", {path.toStdString()})
                                   : textWith("msgPdfNotWhole_50", {path.toStdString(), reason}));
    }
    // The document information goes on as an incremental update after the bytes Qt wrote, which
    // stay where they are.
    QFile written(QFile::decodeName(file.temporary().c_str()));
    if (!written.open(QIODevice::ReadWrite)) return fail(QStringLiteral("%1: %2").arg(path, written.errorString()));
    const QByteArray bytes = written.readAll();
    const QByteArray withInfo = withPdfInfo(bytes, document.pdfInfo());
    if (withInfo.size() > bytes.size() && withInfo.startsWith(bytes)) {
        const QByteArray update = withInfo.mid(bytes.size());
        if (written.write(update) != update.size() || !written.flush()) {
            return fail(QStringLiteral("%1: %2").arg(path, written.errorString()));
        }
    }
    written.close();
    if (!file.commit()) return fail(QString::fromStdString(file.error()));
    return true;
}

}  // namespace kor::print
