/*
 * Appends an incremental update that gives a finished PDF its information dictionary. It takes the
 * last "trailer" and "startxref" in the bytes and reads /Size, /Root and the previous table offset
 * from them with regular expressions. It then appends a new object numbered with the old /Size, a
 * one-entry cross-reference section and a trailer that points back to the old table with /Prev.
 * setPdfFileInfo applies this to a file on disk and writes the result back through AtomicFile.
 * When any piece is missing, the bytes come back unchanged.
 */
#include "printing/pdf_info.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include "core/atomic_file.h"

namespace kor::print {

namespace {

// A PDF text string: UTF-16BE with its byte order mark, written in hexadecimal.
QByteArray pdfText(const QString& text) {
    QByteArray out = "<FEFF";
    // Each QChar is one UTF-16 code unit, padded to four hex digits: "Ab" becomes <FEFF00410062>,
    // and a surrogate pair becomes two units, as UTF-16BE needs.
    for (const QChar c : text) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

}  // namespace

QByteArray withPdfInfo(const QByteArray& pdf, const PdfInfo& info) {
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    // A "startxref" before the last "trailer" means the file does not end with a classic trailer,
    // so nothing is touched.
    if (trailerAt < 0 || startAt < trailerAt) return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startAt - trailerAt));
    const QString tail = QString::fromLatin1(pdf.mid(startAt));
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const auto previous = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
    if (!size.hasMatch() || !root.hasMatch() || !previous.hasMatch()) return pdf;
    const QByteArray number = size.captured(1).toLatin1();

    QByteArray out = pdf;
    // The new object must start on a line of its own; objectAt is taken after the newline, so the
    // cross-reference entry names its first byte, which is what isCompletePdf checks.
    if (!out.endsWith('\n')) out += '\n';
    const qsizetype objectAt = out.size();
    // /Size is one past the highest object number, so it is the first free number: with /Size 42
    // the information becomes object 42 and the new /Size is 43.
    out += number + " 0 obj\n<<\n";
    out += "/Title " + pdfText(info.title) + "\n";
    out += "/Author " + pdfText(info.author) + "\n";
    out += "/Subject " + pdfText(info.subject) + "\n";
    out += "/Creator " + pdfText(QStringLiteral("KOR - Software")) + "\n";
    out += "/Producer " + pdfText(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())) + "\n";
    out += "/CreationDate (D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)\n";
    out += ">>\nendobj\n";
    const qsizetype xrefAt = out.size();
    // The entry is written at the fixed 20-byte width: ten-digit offset, generation 00000, 'n',
    // blank and newline.
    out += "xref\n" + number + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(number.toLongLong() + 1) + "\n/Root " + root.captured(1).toLatin1() +
           "\n/Info " + number + " 0 R\n/Prev " + previous.captured(1).toLatin1() + "\n>>\n";
    out += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

bool setPdfFileInfo(const QString& path, const PdfInfo& info) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = withPdfInfo(in.readAll(), info);
    in.close();
    core::AtomicFile out(QFile::encodeName(path).toStdString());
    // The short-circuit commits only after a successful open and write, so on failure the target
    // file is left as it was.
    return out.open() && out.write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) && out.commit();
}

}  // namespace kor::print
