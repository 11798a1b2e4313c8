#pragma once
// Saving a project file together with its attachments folder, so that an interrupted save (a
// full disk, a failed copy, the program killed at any moment) leaves either the old file with
// its old attachments or the new file with the new ones.
//
// The sequence: the project file is written to a temporary file beside it; the new attachments
// folder is built complete beside the old one (".F_data.kor-new"); a small journal
// (".F_data.kor-save") records a digest of the new project file; the temporary file is renamed
// over the project file, which is the moment the save happens; then the old folder is set
// aside (".F_data.kor-old"), the new one takes its name, and the old one and the journal are
// removed. Before a project file is read or saved again, recoverInterruptedSave() looks at what
// an interrupted save left: when the project file is the one the journal names, the switch is
// completed, otherwise it is undone.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomic_file.h"
#include "core/attachments.h"
#include "core/project.h"

namespace kor::core {

class ProjectSave {
public:
    // The project's attachments move along when it has any and it was read from a file.
    ProjectSave(const Project& project, std::filesystem::path target);

    bool open();
    bool write(std::string_view bytes);
    // Builds the new attachments folder for the items as written and replaces file and folder.
    bool commit(const std::vector<attachments::Renumbered>& items);
    // What went wrong, with the system's reason.
    const std::string& error() const { return error_; }

private:
    bool fail(std::string reason);

    std::filesystem::path target_;
    std::filesystem::path currentFile_;  // whose attachments move along; empty when none
    AtomicFile file_;
    uint64_t digest_;
    uint64_t size_ = 0;
    std::string error_;
};

// Completes or undoes a save of projectFile that was interrupted; nothing when none was.
void recoverInterruptedSave(const std::filesystem::path& projectFile);

// Test seam: runs at every step of a save that replaces an attachments folder (after each
// file placed, after the journal, after the project file, after each rename of a folder), so
// that a test can stop the process at each of them. Empty: nothing runs.
void setSaveStepHook(std::function<void()> hook);

}  // namespace kor::core
