/*
 * Finds an entry's modification time in three places, the first found winning: the extended
 * timestamp extra field, the NTFS extra field, then libzip's stat mtime. Each extra field is
 * looked up in the central directory first, then in the local header.
 */
#include "core/packed_project_times.h"

#include <cstdint>

namespace kor::core::packed {

namespace {

constexpr zip_uint16_t kExtendedTimestamp = 0x5455;
constexpr zip_uint16_t kNtfsTimes = 0x000A;
// 100 ns ticks from 1601-01-01 (Windows FILETIME) to 1970-01-01.
constexpr uint64_t kFileTimeOfUnixEpoch = 116444736000000000ULL;

// Bytes {0x10, 0x27} with count 2 give 0x2710, 10000.
uint64_t littleEndian(const zip_uint8_t* bytes, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

const zip_uint8_t* extraField(zip_t* archive, zip_uint64_t index, zip_uint16_t id, zip_uint16_t& length) {
    for (const zip_flags_t where : {ZIP_FL_CENTRAL, ZIP_FL_LOCAL}) {
        const zip_uint8_t* data = zip_file_extra_field_get_by_id(archive, index, id, 0, &length, where);
        if (data != nullptr) return data;
    }
    return nullptr;
}

// Flags byte, then (when bit 0 is set) the modification time as signed 32-bit seconds.
std::optional<timespec> extendedTimestamp(zip_t* archive, zip_uint64_t index) {
    zip_uint16_t length = 0;
    const zip_uint8_t* data = extraField(archive, index, kExtendedTimestamp, length);
    // Needs the flags byte plus four bytes of seconds.
    if (data == nullptr || length < 5 || (data[0] & 1) == 0) return std::nullopt;
    // The cast to int32_t keeps times before 1970: 0xFFFFFFFF becomes -1.
    const auto seconds = static_cast<int32_t>(static_cast<uint32_t>(littleEndian(data + 1, 4)));
    return timespec{seconds, 0};
}

// Four reserved bytes, then tagged attributes; tag 1 (24 bytes) holds modification, access and
// creation time as FILETIME.
std::optional<timespec> ntfsTimes(zip_t* archive, zip_uint64_t index) {
    zip_uint16_t length = 0;
    const zip_uint8_t* data = extraField(archive, index, kNtfsTimes, length);
    if (data == nullptr) return std::nullopt;
    // Each attribute is a 2-byte tag and a 2-byte size; one claiming more bytes than the field
    // holds ends the search.
    for (size_t at = 4; at + 4 <= length;) {
        const auto tag = static_cast<uint16_t>(littleEndian(data + at, 2));
        const auto size = static_cast<uint16_t>(littleEndian(data + at + 2, 2));
        at += 4;
        if (at + size > length) break;
        if (tag == 1 && size >= 8) {
            const uint64_t ticks = littleEndian(data + at, 8);
            // Times before 1970 are dropped here rather than made negative.
            if (ticks < kFileTimeOfUnixEpoch) return std::nullopt;
            const uint64_t since = ticks - kFileTimeOfUnixEpoch;
            // Ticks 15000000 past the Unix epoch give 1 s and 5000000 × 100 = 500000000 ns.
            return timespec{static_cast<time_t>(since / 10000000), static_cast<long>(since % 10000000) * 100};
        }
        at += size;
    }
    return std::nullopt;
}

}  // namespace

std::optional<timespec> StoredModificationTime(zip_t* archive, zip_uint64_t index) {
    if (auto time = extendedTimestamp(archive, index)) return time;
    if (auto time = ntfsTimes(archive, index)) return time;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A zero or negative time is treated as none.
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_MTIME) == 0 || stat.mtime <= 0) {
        return std::nullopt;
    }
    return timespec{stat.mtime, 0};
}

}  // namespace kor::core::packed
