#pragma once
// Replacing a file atomically: everything is written to a temporary file beside the target,
// flushed to the disk, and only then renamed over the target. A failed or interrupted save
// leaves the previous file as it was, never a truncated one. A target that is a symbolic link
// stays one: the file it points to is replaced. Only a regular file is ever replaced: a
// target that is (or links to) a device, a pipe, a socket or a folder is refused and left as it
// is. A successful save removes the temporary files that killed saves of the same file left
// behind.

#include <filesystem>
#include <string>
#include <string_view>

namespace kor::core {

class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFile();

    // Creates the temporary file; false (see error()) when the folder does not allow it or the
    // target is something other than a regular file.
    bool open();
    bool write(std::string_view bytes);
    // Flushes the temporary file to the disk and closes it; commit() does it when not done yet.
    bool flush();
    // Renames the temporary file over the target.
    bool commit();

    // What went wrong, with the system's reason.
    const std::string& error() const { return error_; }
    const std::filesystem::path& target() const { return target_; }
    // The temporary file while open: another writer (the PDF printer) may fill it by name.
    const std::filesystem::path& temporary() const { return temporary_; }

private:
    bool fail(const char* whatKey);  // a catalogue text with the file (%1) and the system's reason (%2)
    bool refuse(const std::string& reason);
    void discard();
    std::string temporaryPrefix() const;
    void removeStaleTemporaries(const std::filesystem::path& folder) const;

    std::filesystem::path target_;
    std::filesystem::path file_;  // the target with its symbolic links followed
    std::filesystem::path temporary_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace kor::core
