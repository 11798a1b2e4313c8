#pragma once
// The main window's commands on the result table of the active project window: Copy, Select
// All, Export and Show Table.

#include <QString>

#include "results/table_export.h"

class QWidget;

namespace kor::core {
class StructNode;
}

namespace kor::app {

class ResultTable;

// Copy: the selected cells as text on the system clipboard (TAB between cells, CR LF between
// lines, no line break after the last).
void copySelectionToClipboard(const ResultTable& table);
void selectAllResults(ResultTable& table);

// True when the table exists and is shown (Export needs a visible table).
bool resultTableShown(const ResultTable* table);

// Export: "msgNoDatToExp_50" when no table is shown; else the export dialog, then the save
// dialog in the user's "TestResults" folder (default extension "txt"), then the file is written
// with the busy cursor. "msgWriteError_35" when it cannot be written. True when a file was
// written.
bool exportResultTable(QWidget* parent, const ResultTable* table);
// The writing step of Export: the table as it is shown, to file.
bool exportResultTableTo(const ResultTable& table, const QString& file, kor::results::Delimiter delimiter,
                         kor::results::EndOfLine endOfLine);

// Show Table: the time series of the selected measurement in its modal table window.
void showTimeSeries(QWidget* parent, const kor::core::StructNode* item);
// True when the item holds a time series the table window can show.
bool hasTimeSeries(const kor::core::StructNode* item);

}  // namespace kor::app
