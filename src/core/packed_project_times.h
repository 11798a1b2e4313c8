#pragma once
// The modification time an archive stores for an entry, so that unpacked files keep the time
// they had when they were packed instead of the time of unpacking.

#include <time.h>
#include <zip.h>

#include <optional>

namespace kor::core::packed {

// In order of precision: the extended timestamp (Info-ZIP, bsdtar: seconds in UTC), the NTFS
// times (7-Zip, Windows: 100 ns in UTC), then the MS-DOS date and time every entry carries
// (two-second steps in the packing machine's local time, read as local time here).
std::optional<timespec> StoredModificationTime(zip_t* archive, zip_uint64_t index);

}  // namespace kor::core::packed
