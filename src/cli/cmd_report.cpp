// kor-cli report FILE --pdf OUT [--detail full|medium|low]: the light report of the project as
// a PDF, the same pages as the program's preview.
#include <QDate>
#include <QString>
#include <iostream>
#include <string>

#include "cli_common.h"
#include "cli_options.h"
#include "cli_gui.h"
#include "cli_results.h"
#include "commands.h"
#include "printing/light_report_print.h"
#include "reports/light_report.h"
#include "reports/report_header.h"
#include "text/catalogue.h"

namespace kor::cli {

int runReport(const Args& args) {
    constexpr const char* usage = "cliReportUsage_90";
    if (wantsHelp(args)) return printHelp(usage, "cliReportHelp_90");
    std::string file;
    std::string out;
    results::Detail detail = results::Detail::Full;
    if (!parseCommandLine(args, file, {textOption("--pdf", out), valueOption("--detail", detail, parseDetail)})) {
        return usageError(usage);
    }
    if (file.empty() || out.empty()) return usageError(usage);

    core::Project project;
    if (!loadProjectWithResults(file, project)) return kExitFileError;
    GuiSession gui;
    const std::string date = print::formatReportDate(QDate::currentDate());
    reports::LightReportContent content = reports::CollectLightReport(project, detail, date);
    // As in the program: too long texts are reported, the report is still written and an
    // over-long footer prints empty.
    const reports::HeaderCheck check = reports::CheckHeaderWidths(print::ReportTextMeasure(), print::lightReportHeaderBands(),
                                                                  content.header.Footer, content.comments);
    if (!check.ok()) {
        std::cerr << kor::text::Text(check.messageKey()) << "\n";
        content.footerPrinted = !check.footerTooLong;
    }
    print::LightReport report(std::move(content));
    QString error;
    if (!print::WritePdf(QString::fromStdString(out), report, &error)) return writeFailed(error.toStdString());
    std::cout << textWith("cliReportWritten_90", std::to_string(report.pageCount())) << "\n";
    return kExitOk;
}

}  // namespace kor::cli
