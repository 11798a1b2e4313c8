#pragma once
// Packed projects (".QTLX"): a ZIP archive of a project file and its attachments folder,
// unpacked beside the archive (or into a chosen folder) and then opened like any project.
//
// An archive is outside input: every entry is checked before anything is written, so that no
// entry can land outside the target folder (absolute paths, drive letters, "..", backslash
// paths that climb, symbolic links). Everything is inflated into a fresh folder beside the
// target first, each entry's CRC checked while it is read, and moved into place only once the
// whole archive has been read, so a refused or damaged archive leaves an existing project and
// its attachments exactly as they were. Moving into place is carried through or undone by the
// next unpack into the same folder when it is interrupted (packed_project_staging.h).
//
// Entry names without the UTF-8 flag are read in the Windows code pages (packed_project_names.h),
// and unpacked files keep the modification time the archive stores.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/prompter.h"

namespace kor::core {

struct UnpackLimits {
    // What all entries together may inflate to (an archive that claims or delivers more is a
    // bomb, not a project).
    uint64_t maxTotalBytes = uint64_t{1} << 30;
    uint64_t maxEntries = 100000;
};

enum class UnpackStatus {
    Done,            // unpacked; projectFile is the project to open
    Declined,        // the user answered No to the overwrite question; nothing changed
    ArchiveMissing,  // the archive does not exist: nothing happens
    Damaged,         // not a readable ZIP archive, or an entry cannot be inflated
    UnsafeEntry,     // an entry would leave the target folder or is a link
    TooLarge,        // the entries inflate beyond the limit (size and limit say how far)
    TooManyEntries,  // more entries than the limit (size and limit are counts)
    WriteFailed,     // the target folder does not take the files
    ProjectMissing,  // the archive holds no project file of the expected name
    Interrupted,     // stopped by the step hook (tests): everything left as a kill would
};

struct UnpackResult {
    UnpackStatus status = UnpackStatus::Damaged;
    std::filesystem::path projectFile;  // the project file in the target folder
    std::string entry;                  // the entry at fault (UTF-8), if any
    std::string detail;                 // the library's or the system's reason, if any
    uint64_t size = 0;                  // TooLarge, TooManyEntries: what the archive holds
    uint64_t limit = 0;                 // and what is allowed
    // Existing files (relative to the target folder, UTF-8) the archive would replace; on
    // Declined these are what the user did not want replaced.
    std::vector<std::string> replaced;
    // The catalogue key of the message for the user ("msgFileNotExist_35", ...); empty for
    // Done, Declined and ArchiveMissing.
    std::string messageKey() const;
    // The message with the entry and the reason filled in.
    std::string message() const;
};

// The relative path an archive entry name stands for: "/" and "\" both separate folders, "."
// and empty parts are dropped. nullopt when the name is absolute, carries a drive letter or
// any ":", climbs with "..", or names nothing.
std::optional<std::filesystem::path> SafeEntryPath(std::string_view name);

// The project file of archive A: A without its final character ("Board.QTLX" -> "Board.QTL").
// Inside the archive it is matched without regard to case ("haus.qtl" in "Haus.QTLX") and
// unpacked under the name the archive gives it, beside the attachments folder of that name.
std::filesystem::path ProjectFileOfArchive(const std::filesystem::path& archive);

// Called before each change of the target folder; false stops the unpack there as a kill
// would. Only tests pass one.
using UnpackStepHook = std::function<bool()>;

// Unpacks the archive into targetFolder (the archive's own folder when empty). Leftovers of an
// interrupted unpack in that folder are completed or undone first. When the archive would
// replace existing files, asks first: for the project file alone file name + eight spaces +
// "msgOverWriteFile_50", otherwise "msgUnpackReplaces_50" listing them (caption
// "mbcConfirmation_20", Yes/No); Yes replaces them, and the project's attachments folder as a
// whole, once the new files are complete; No ends with Declined. The caller shows message()
// for the failures and opens projectFile on Done.
UnpackResult UnpackProject(const std::filesystem::path& archive, const std::filesystem::path& targetFolder,
                           Prompter& prompter, const UnpackLimits& limits = {}, const UnpackStepHook& hook = {});
// The same for an archive held in memory; archiveName gives the project file's name.
UnpackResult UnpackProjectBytes(std::string_view bytes, const std::filesystem::path& archiveName,
                                const std::filesystem::path& targetFolder, Prompter& prompter,
                                const UnpackLimits& limits = {}, const UnpackStepHook& hook = {});

// Completes or undoes what interrupted unpacks left in folder; the number settled.
int RecoverInterruptedUnpacks(const std::filesystem::path& folder);

}  // namespace kor::core
