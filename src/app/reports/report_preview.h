#pragma once
// The print preview of a report: QPrintPreviewDialog on a printer set to the reports' reference
// resolution, so it shows the pages a PDF gets; its toolbar offers printing (any printer) and
// "Save as PDF".

#include <QString>
#include <functional>

class QPrintPreviewDialog;
class QWidget;

namespace kor::print {
class PrintDocument;
}

namespace kor::app {

// Shows the preview modally.
void showPreview(QWidget* parent, kor::print::PrintDocument& document, const QString& proposedPdf);

// Writes the document as PDF to a file the user chooses; a failure is shown with the reason.
void saveAsPdf(QWidget* parent, kor::print::PrintDocument& document, const QString& proposedPdf);

// Runs a prepared preview dialog; by default exec(). Tests put another one in force.
using PreviewRunner = std::function<void(QPrintPreviewDialog& dialog, kor::print::PrintDocument& document)>;
class PreviewRunnerOverride {
public:
    explicit PreviewRunnerOverride(PreviewRunner runner);
    ~PreviewRunnerOverride();
    PreviewRunnerOverride(const PreviewRunnerOverride&) = delete;
    PreviewRunnerOverride& operator=(const PreviewRunnerOverride&) = delete;

private:
    PreviewRunner previous_;
};

}  // namespace kor::app
