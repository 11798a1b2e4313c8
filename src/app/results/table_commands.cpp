/*
 * Links the main window's table commands to the result table. Copy and Select All forward to the
 * table. Export runs the export dialog, a save dialog and the writer in that order, and any step
 * can end it, with true returned only for a written file. The time-series commands parse the
 * item's graph string and show the points in a modal table window.
 */
#include "app/results/table_commands.h"

#include <QFileInfo>

#include "app/common/busy_cursor.h"
#include "app/common/data_paths.h"
#include "app/common/file_chooser.h"
#include "app/common/prompter.h"
#include "app/results/export_dialog.h"
#include "app/results/result_table.h"
#include "app/results/time_series_window.h"
#include "core/item_kind.h"
#include "core/tree.h"
#include "results/time_series.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {

QString T(const char* key) {
    return QString::fromStdString(kor::text::Text(key));
}

}  // namespace

void copySelectionToClipboard(const ResultTable& table) {
    table.copySelection();
}

void selectAllResults(ResultTable& table) {
    table.selectAll();
}

bool resultTableShown(const ResultTable* table) {
    return table != nullptr && table->isVisible();
}

bool exportResultTable(QWidget* parent, const ResultTable* table) {
    if (!resultTableShown(table)) {
        informKey("msgNoDatToExp_50");
        return false;
    }
    TfrmExport dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    QString file =
        fileChooser().saveFile(parent, T("frmExport_25"), testResultsDir() + QLatin1Char('/'), T("ExportFilter_25"));
    if (file.isEmpty()) return false;
    // Only a name without any suffix gets ".txt": "results" becomes "results.txt", while
    // "results.csv" stays as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".txt");
    return exportResultTableTo(*table, file, dialog.delimiter(), dialog.endOfLine());
}

bool exportResultTableTo(const ResultTable& table, const QString& file, kor::results::Delimiter delimiter,
                         kor::results::EndOfLine endOfLine) {
    kor::results::ExportResult result;
    {
        // The busy cursor has its own scope, so it is gone before an error message appears.
        BusyCursor busy;
        // The file gets the table's whole measurement list at its current detail level, matching
        // what is shown.
        result = kor::results::ExportTable(file.toStdString(), table.measurements(),
                                           kor::results::ExportOptions{delimiter, endOfLine, table.detail()});
    }
    if (!result.ok) informKey("msgWriteError_35");
    return result.ok;
}

bool hasTimeSeries(const kor::core::StructNode* item) {
    // Only measurement items whose graph string yields at least one point qualify.
    return item != nullptr && kor::core::kind::isMeasurement(item->data().Type) &&
           !kor::results::ReadTimeSeries(item->data().GraphString).empty();
}

void showTimeSeries(QWidget* parent, const kor::core::StructNode* item) {
    // The check repeats here, so the command does nothing for an item without a series; the string
    // is then parsed a second time for the window.
    if (!hasTimeSeries(item)) return;
    TfrmTableGraph window(parent);
    window.setPoints(kor::results::ReadTimeSeries(item->data().GraphString));
    window.exec();
}

}  // namespace kor::app
