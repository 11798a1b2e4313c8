/*
 * Builds and shows the print preview of a PrintDocument, along with its Save-as-PDF path.
 * showPreview sets up a high-resolution printer and a QPrintPreviewDialog whose paint requests
 * draw the document. It adds a PDF action to the dialog's toolbar that calls saveAsPdf, sizes the
 * dialog to the screen, then hands it to the current runner. The runner is a function-local static
 * that defaults to exec(). PreviewRunnerOverride installs its replacement on construction and puts
 * the previous runner back on destruction, so nested overrides must end in reverse order.
 */
#include "app/reports/report_preview.h"

#include <QAction>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

#include "app/common/file_chooser.h"
#include "app/common/icons.h"
#include "app/common/prompter.h"
#include "app/project/project_text.h"
#include "printing/page_engine.h"

namespace kor::app {

namespace {

// The static is built on the first call, so every caller shares the one runner that overrides
// replace.
PreviewRunner& runner() {
    static PreviewRunner current = [](QPrintPreviewDialog& dialog, kor::print::PrintDocument&) { dialog.exec(); };
    return current;
}

}  // namespace

// The current runner is moved out into previous_ before the replacement is installed; the
// destructor moves it back.
PreviewRunnerOverride::PreviewRunnerOverride(PreviewRunner replacement) : previous_(std::move(runner())) {
    runner() = std::move(replacement);
}

PreviewRunnerOverride::~PreviewRunnerOverride() { runner() = std::move(previous_); }

void saveAsPdf(QWidget* parent, kor::print::PrintDocument& document, const QString& proposedPdf) {
    // The save dialog's title is the catalogue text with any "..." removed.
    QString path = fileChooser().saveFile(parent, catalogueText("SaveAsPdf_20").remove(QStringLiteral("...")), proposedPdf,
                                          catalogueText("PdfFilter_20"));
    if (path.isEmpty()) return;
    // A name without the extension gets ".pdf" appended, so "report" becomes "report.pdf", while
    // "Report.PDF" is kept as typed.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    QString error;
    if (!kor::print::WritePdf(path, document, &error)) {
        // The message puts WritePdf's error text on a line below the catalogue text.
        prompter().info(toStd(catalogueText("msgPdfWriteError_35") + QLatin1Char('\n') + error));
    }
}

void showPreview(QWidget* parent, kor::print::PrintDocument& document, const QString& proposedPdf) {
    QPrinter printer(QPrinter::HighResolution);
    // The print job carries the document's name.
    printer.setDocName(document.pdfInfo().title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowIcon(commandIcon(QStringLiteral("kor-software")));
    dialog.setObjectName(QStringLiteral("frmReportPreview"));
    // The lambda holds the document by reference; the dialog and its connections end within this
    // call, while the document belongs to the caller.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* target) { document.print(*target); });
    // The PDF action is added only when the dialog has a toolbar child; without one the preview
    // still shows, just without that action.
    if (auto* toolbar = dialog.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* pdf = toolbar->addAction(commandIcon(QStringLiteral("export")), catalogueText("SaveAsPdf_20"));
        pdf->setObjectName(QStringLiteral("actSaveAsPdf"));
        QObject::connect(pdf, &QAction::triggered, &dialog,
                         [&dialog, &document, proposedPdf] { saveAsPdf(&dialog, document, proposedPdf); });
    }
    // Most of the screen, on the screen: a page is read at a glance.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Insets of a tenth of the width and a twentieth of the height: on 1920 x 1080 that is 192
        // and 54 pixels, giving a 1536 x 972 dialog.
        dialog.setGeometry(area.adjusted(area.width() / 10, area.height() / 20, -area.width() / 10, -area.height() / 20));
    }
    // Going through the runner instead of calling exec() lets an override act on the prepared
    // dialog and document.
    runner()(dialog, document);
}

}  // namespace kor::app
