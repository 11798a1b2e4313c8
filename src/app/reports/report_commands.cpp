/*
 * Opens print previews of the active project window's light report and structure. Each builds its
 * printable object under a busy cursor, then hands it to the preview with a proposed PDF beside
 * the project file.
 */
#include "app/reports/report_commands.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "app/common/busy_cursor.h"
#include "app/project/child_form.h"
#include "app/reports/header_dialog.h"
#include "app/reports/report_preview.h"
#include "printing/light_report_print.h"
#include "printing/structure_print.h"
#include "reports/light_report.h"

namespace kor::app {

namespace {

// The proposed PDF: the project's file name with ".pdf" and a suffix naming the report.
QString proposedPdf(const TfrmChildForm& form, const QString& suffix) {
    const QFileInfo file(form.filePath());
    // completeBaseName drops only the last suffix, so "site.a.prj" gives "site.a_report.pdf" in
    // the same folder.
    return file.dir().filePath(file.completeBaseName() + suffix + QStringLiteral(".pdf"));
}

}  // namespace

void previewLightReport(QWidget* parent, TfrmChildForm& form, TfrmHeader& header, const QString& logoFile) {
    // The window's view value is used as the report's Detail.
    const auto detail = static_cast<kor::results::Detail>(form.view());
    const std::string date = kor::print::formatReportDate(header.reportDate());
    kor::reports::LightReportContent content = kor::reports::CollectLightReport(form.project(), detail, date);
    // The messages come before the preview; the report is produced anyway.
    const kor::reports::HeaderCheck check = header.checkWidths(content.header.Footer, content.comments);
    // The footer is printed only when it fits. The comments are passed on whatever the check
    // found.
    content.footerPrinted = !check.footerTooLong;
    std::unique_ptr<kor::print::LightReport> report;
    {
        BusyCursor busy;
        report = std::make_unique<kor::print::LightReport>(std::move(content), logoFile);
    }
    showPreview(parent, *report, proposedPdf(form, QStringLiteral("_report")));
}

void previewStructure(QWidget* parent, TfrmChildForm& form) {
    std::unique_ptr<kor::print::StructurePrint> print;
    {
        BusyCursor busy;
        print = std::make_unique<kor::print::StructurePrint>(form.project().tree.top(), false,
                                                             QFileInfo(form.filePath()).fileName());
    }
    showPreview(parent, *print, proposedPdf(form, QStringLiteral("_structure")));
}

}  // namespace kor::app
