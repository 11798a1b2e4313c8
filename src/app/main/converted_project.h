#pragma once
// A file just converted by a download or an import, opened as a new project window that has no
// file yet: Save asks for a name, and the converted file in the "Results" folder is deleted on
// the next save (or when the window is closed without saving).

#include <QString>
#include <filesystem>

#include "core/instrument_identity.h"

namespace kor::app {

class TfrmChildForm;
class TfrmMainForm;

struct ConvertedFile {
    QString file;                       // the converted project file
    QString caption;                    // the window's caption
    std::filesystem::path projectPath;  // what the project stands for until saved
    const kor::core::TInstrumentData* instrument = nullptr;  // replaces the file's identity
};

// The new window, or nullptr after telling the user why the file could not be read.
TfrmChildForm* openConvertedProject(TfrmMainForm& main, const ConvertedFile& converted);

// Deletes the converted file of a window once its project has been saved under a name.
void removeConvertedFile(const TfrmChildForm* form);

}  // namespace kor::app
