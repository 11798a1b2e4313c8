#pragma once
// The document information of every PDF the program writes: title, author and subject, which
// viewers, file managers and archive systems show. Qt's PDF writer sets only the title, so the
// information is added as an incremental update at the end of the finished file (a new
// information dictionary and a cross-reference section pointing back to the original one),
// which leaves every byte Qt wrote where it was.

#include <QByteArray>
#include <QString>

namespace kor::print {

struct PdfInfo {
    QString title;
    QString author;
    QString subject;
};

// The PDF with its information set; the PDF unchanged when it is not one Qt wrote (no classic
// cross-reference table and trailer at its end).
QByteArray withPdfInfo(const QByteArray& pdf, const PdfInfo& info);

// Sets the information of a PDF file a printer wrote ("Print to file"); replaced atomically.
// False when the file cannot be read or written.
bool setPdfFileInfo(const QString& path, const PdfInfo& info);

}  // namespace kor::print
