/*
 * Imports a chosen file into a new project window. A name ending in .QTLX is unpacked as a packed
 * project and opened from where it lands. Any other file is converted as a capture into the
 * results folder and opened as a window without a file. Each conversion of the run takes the next
 * number from one counter.
 */
#include "app/main/import_commands.h"

#include <QFileInfo>

#include "app/common/busy_cursor.h"
#include "app/common/data_paths.h"
#include "app/common/prompter.h"
#include "app/main/converted_project.h"
#include "app/main/main_form.h"
#include "core/capture_import.h"
#include "core/packed_project.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {

// Counts the imports of this run; each gets its own window name and converted file.
int& importCounter() {
    static int counter = 0;
    return counter;
}

TfrmChildForm* convertCapture(TfrmMainForm& main, const QString& capture) {
    // Counted before converting, so the first import is 1 and a failed one still uses up its
    // number.
    const int n = ++importCounter();
    const std::filesystem::path path = capture.toStdString();
    kor::core::ImportResult result;
    {
        BusyCursor busy;
        result = kor::core::WriteCaptureProject(path, resultsDir().toStdString(), n, kor::text::Text("Result_10"));
    }
    switch (result.status) {
        case kor::core::ImportStatus::CaptureMissing: return nullptr;
        case kor::core::ImportStatus::WriteFailed: informKey("msgWriteError_35"); return nullptr;
        case kor::core::ImportStatus::NoCapture: prompter().info(kor::core::NoCaptureMessage(path)); return nullptr;
        case kor::core::ImportStatus::Done: break;
    }
    ConvertedFile converted;
    converted.file = QString::fromStdString(result.auxiliaryFile.string());
    converted.caption = QString::fromStdString(kor::core::ImportCaption(n, path));
    // Copies the capture path and swaps its extension, so a/site.QPU becomes a/site.QTL.
    converted.projectPath = std::filesystem::path(path).replace_extension(".QTL");
    // Points into the local result, which outlives the openConvertedProject call that reads it.
    converted.instrument = &result.conversion.instrument;
    return openConvertedProject(main, converted);
}

}  // namespace

TfrmChildForm* unpackAndOpen(TfrmMainForm& main, const QString& archive, const QString& folder) {
    // Asks before replacing an existing project, so no busy cursor here.
    const kor::core::UnpackResult result =
        kor::core::UnpackProject(archive.toStdString(), folder.toStdString(), currentPrompter());
    if (result.status == kor::core::UnpackStatus::Done) {
        return main.openProject(QString::fromStdString(result.projectFile.string()));
    }
    const std::string message = result.message();
    if (!message.empty()) prompter().info(message);
    return nullptr;
}

// Case-insensitive, so site.qtlx counts as well.
bool isPackedProject(const QString& path) { return path.endsWith(QLatin1String(".QTLX"), Qt::CaseInsensitive); }

void settleInterruptedUnpacks(const QString& projectPath) {
    kor::core::RecoverInterruptedUnpacks(QFileInfo(projectPath).absolutePath().toStdString());
}

TfrmChildForm* importFile(TfrmMainForm& main, const QString& path) {
    // A file that is not there: nothing happens.
    if (!QFileInfo(path).isFile()) return nullptr;
    return isPackedProject(path) ? unpackAndOpen(main, path, {}) : convertCapture(main, path);
}

}  // namespace kor::app
