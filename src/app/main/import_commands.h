#pragma once
// The Import command and Open of a capture file: a packed project (".QTLX") is unpacked beside
// the archive and opened as by Open; any other file is converted as a capture (".QPU") into the
// "Results" folder and opened as a new project without file.

#include <QString>

namespace kor::app {

class TfrmChildForm;
class TfrmMainForm;

// The Import dialog offers capture files and packed projects.
inline constexpr char kImportFileFilter[] = "Files (*.QPU *.qpu *.QTLX *.qtlx)";

// The project window that was opened, or nullptr (declined, failed, nothing to do).
TfrmChildForm* importFile(TfrmMainForm& main, const QString& path);

bool isPackedProject(const QString& path);

// Before a project is opened: an unpack into its folder that was interrupted is completed or
// undone, so that the project is read with the attachments that belong to it.
void settleInterruptedUnpacks(const QString& projectPath);

// Unpacks a packed project into folder (beside the archive when empty) and opens it; the window,
// or nullptr after telling the user why not (declined: nothing).
TfrmChildForm* unpackAndOpen(TfrmMainForm& main, const QString& archive, const QString& folder);

}  // namespace kor::app
