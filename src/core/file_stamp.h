#pragma once
// What a file on disk looked like when a program last read or wrote it: enough to notice that
// someone else has written it since (another program, another computer on a shared folder), so
// that a save asks before replacing their work.

#include <cstdint>
#include <filesystem>

namespace kor::core {

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;  // an atomic save by another program gives the file a new one
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file now (exists false when it is not there or cannot be looked at).
FileStamp StampOf(const std::filesystem::path& file);

}  // namespace kor::core
