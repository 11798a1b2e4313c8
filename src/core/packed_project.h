#pragma once
// Packed projects (".QTLX"): a ZIP archive of a project file and its attachments folder,
// unpacked beside the archive (or into a chosen folder) and then opened like any project.
//
// An archive is outside input: every entry is checked before anything is written, so that no
// entry can land outside the target folder (absolute paths, drive letters, "..", backslash
// paths that climb, symbolic links). Everything is inflated into a fresh folder beside the
// target first and moved into place only once the whole archive has been read, so a refused or
// damaged archive leaves an existing project and its attachments exactly as they were.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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
    TooLarge,        // the entries inflate beyond the limit
    WriteFailed,     // the target folder does not take the files
    ProjectMissing,  // the archive holds no project file of the expected name
};

struct UnpackResult {
    UnpackStatus status = UnpackStatus::Damaged;
    std::filesystem::path projectFile;  // the project file in the target folder
    std::string entry;                  // the entry at fault (UTF-8), if any
    std::string detail;                 // the library's or the system's reason, if any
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
std::filesystem::path ProjectFileOfArchive(const std::filesystem::path& archive);

// Unpacks the archive into targetFolder (the archive's own folder when empty). When the
// project file already exists there, asks file name + eight spaces + "msgOverWriteFile_50"
// (caption "mbcConfirmation_20", Yes/No); Yes replaces the project and its attachments folder
// once the new ones are complete, No ends with Declined. The caller shows message() for the
// failures and opens projectFile on Done.
UnpackResult UnpackProject(const std::filesystem::path& archive, const std::filesystem::path& targetFolder,
                           Prompter& prompter, const UnpackLimits& limits = {});
// The same for an archive held in memory; archiveName gives the project file's name.
UnpackResult UnpackProjectBytes(std::string_view bytes, const std::filesystem::path& archiveName,
                                const std::filesystem::path& targetFolder, Prompter& prompter,
                                const UnpackLimits& limits = {});

}  // namespace kor::core
