/*
 * Reads one named stream out of a compound file held wholly in memory. It checks the header and
 * gathers the sector allocation table from the header's and the extra DIFAT sectors' lists. It
 * then reads the directory chain and finds the first stream entry whose name matches. The stream's
 * bytes are assembled from regular sectors or, below the cutoff, from the mini stream. Any damage
 * found is thrown as a Failure carrying a catalogue key; only ReadCompoundStream catches it and
 * turns it into a CompoundStream with `why` set.
 */
#include "pv/compound_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kor::pv {

namespace {

constexpr std::string_view kSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr size_t kHeaderSize = 512;
constexpr size_t kHeaderDifatEntries = 109;
constexpr size_t kDirectoryEntrySize = 128;
constexpr size_t kNameField = 64;  // bytes of UTF-16 name in an entry
constexpr size_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;

// Little-endian reads over the file bytes, plus the sector size taken from the header (512 until
// setSectorSize is called).
class Sectors {
public:
    explicit Sectors(std::string_view bytes) : bytes_(bytes) {}

    uint8_t u8(size_t at) const { return static_cast<uint8_t>(bytes_[at]); }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(u8(at) | u8(at + 1) << 8); }
    uint32_t u32(size_t at) const { return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16; }
    size_t size() const { return bytes_.size(); }
    std::string_view bytes(size_t at, size_t count) const { return bytes_.substr(at, count); }
    void setSectorSize(size_t size) { sectorSize_ = size; }
    size_t sectorSize() const { return sectorSize_; }
    // Where sector n starts, or 0 when it does not lie wholly inside the file (0 is the header).
    size_t sectorStart(uint32_t n) const {
        // Sector n sits after the 512-byte header slot, so with 512-byte sectors sector 0 starts
        // at 512 and sector 3 at 2048. The product is formed in uintmax_t so a sector number near
        // 0xFFFFFFFF cannot wrap around.
        const uintmax_t start = (static_cast<uintmax_t>(n) + 1) * sectorSize_;
        return start + sectorSize_ <= bytes_.size() ? static_cast<size_t>(start) : 0;
    }

private:
    std::string_view bytes_;
    size_t sectorSize_ = 512;
};

struct Failure {
    const char* why;
};

// The sector allocation table, gathered from the header's and the extra DIFAT sectors' lists.
std::vector<uint32_t> allocationTable(const Sectors& file) {
    std::vector<uint32_t> tableSectors;
    for (size_t i = 0; i < kHeaderDifatEntries; ++i) {
        const uint32_t s = file.u32(0x4C + 4 * i);
        if (s != kFreeSector) tableSectors.push_back(s);
    }
    // A DIFAT sector holds sectorSize/4 entries, and its last entry links to the next DIFAT
    // sector: 127 table sectors plus a link for 512-byte sectors.
    const size_t perDifatSector = file.sectorSize() / 4 - 1;
    uint32_t difat = file.u32(0x44);
    // Visiting more DIFAT sectors than the file has sectors counts as damage, so a looping DIFAT
    // chain ends with a Failure.
    for (size_t count = 0; difat != kEndOfChain && difat != kFreeSector; ++count) {
        const size_t start = file.sectorStart(difat);
        if (start == 0 || count > file.size() / file.sectorSize()) throw Failure{"msgPvDbDamagedTable_50"};
        for (size_t i = 0; i < perDifatSector; ++i) {
            const uint32_t s = file.u32(start + 4 * i);
            if (s != kFreeSector) tableSectors.push_back(s);
        }
        difat = file.u32(start + 4 * perDifatSector);
    }
    // Each table sector must be a distinct sector of the file, so more table sectors than the file
    // holds cannot be sound.
    if (tableSectors.size() > file.size() / file.sectorSize()) throw Failure{"msgPvDbDamagedTable_50"};
    std::vector<uint32_t> table;
    for (const uint32_t s : tableSectors) {
        const size_t start = file.sectorStart(s);
        if (start == 0) throw Failure{"msgPvDbDamagedTable_50"};
        // Each table sector adds sectorSize/4 entries, 128 for 512-byte sectors; entry i is the
        // sector that follows sector i in its chain.
        for (size_t i = 0; i < file.sectorSize() / 4; ++i) table.push_back(file.u32(start + 4 * i));
    }
    return table;
}

// The sectors of a chain, each visited once; a chain that leaves the table or loops is damage.
std::vector<uint32_t> chain(uint32_t first, const std::vector<uint32_t>& table, const char* why) {
    std::vector<uint32_t> sectors;
    // The range test comes before `visited[s]` and `table[s]` are read, so neither is indexed out
    // of range.
    std::vector<bool> visited(table.size(), false);
    for (uint32_t s = first; s != kEndOfChain; s = table[s]) {
        if (s >= table.size() || visited[s]) throw Failure{why};
        visited[s] = true;
        sectors.push_back(s);
    }
    return sectors;
}

// The bytes of a chain of regular sectors.
std::string chainBytes(const Sectors& file, uint32_t first, const std::vector<uint32_t>& table, const char* why) {
    std::string bytes;
    for (const uint32_t s : chain(first, table, why)) {
        const size_t start = file.sectorStart(s);
        if (start == 0) throw Failure{why};
        // Whole sectors are appended, so the result is a multiple of the sector size; a caller
        // that needs an exact length trims it.
        bytes += file.bytes(start, file.sectorSize());
    }
    return bytes;
}

// Case-insensitive comparison of an entry's UTF-16 name with an ASCII name.
bool nameIs(std::string_view utf16, std::string_view ascii) {
    // The caller passes the name without its terminating NUL, so "Workbook" (8 characters) must be
    // exactly 16 bytes.
    if (utf16.size() != 2 * ascii.size()) return false;
    for (size_t i = 0; i < ascii.size(); ++i) {
        const auto low = static_cast<unsigned char>(utf16[2 * i]);
        // A code unit with a nonzero high byte never matches, so only names in the one-byte range
        // can compare equal.
        if (utf16[2 * i + 1] != 0 || std::tolower(low) != std::tolower(static_cast<unsigned char>(ascii[i]))) return false;
    }
    return true;
}

CompoundStream readStream(std::string_view bytes, std::initializer_list<std::string_view> names) {
    if (bytes.size() < kHeaderSize || !bytes.starts_with(kSignature)) throw Failure{"msgPvDbNoWorkbook_50"};
    Sectors file(bytes);
    const uint16_t shift = file.u16(0x1E);
    // 0x1C must hold the byte-order mark 0xFFFE, and the sector shift at 0x1E must be 9 or 12 (512
    // or 4096 bytes). The mini sector shift at 0x20 must be 6 (64 bytes), and the cutoff at 0x38
    // must be 4096.
    if (file.u16(0x1C) != 0xFFFE || (shift != 9 && shift != 12) || file.u16(0x20) != 6 ||
        file.u32(0x38) != kMiniStreamCutoff) {
        throw Failure{"msgPvDbDamagedHeader_50"};
    }
    file.setSectorSize(size_t{1} << shift);
    const std::vector<uint32_t> table = allocationTable(file);

    const std::string directory = chainBytes(file, file.u32(0x30), table, "msgPvDbDamagedDirectory_50");
    if (directory.empty()) throw Failure{"msgPvDbDamagedDirectory_50"};
    const Sectors entries(directory);
    // Every entry's name length is checked before any entry is used. The directory is whole
    // sectors, a multiple of 128 bytes, so every entry lies inside it.
    for (size_t entry = 0; entry < directory.size(); entry += kDirectoryEntrySize) {
        const uint16_t nameLength = entries.u16(entry + kNameField);
        if (nameLength > kNameField || nameLength % 2 != 0) throw Failure{"msgPvDbDamagedEntry_50"};
    }
    // Entry 0 must be the root entry, whose type byte follows the name field and its 2-byte
    // length.
    if (entries.u8(kNameField + 2) != kRootEntry) throw Failure{"msgPvDbDamagedDirectory_50"};

    for (size_t entry = 0; entry < directory.size(); entry += kDirectoryEntrySize) {
        if (entries.u8(entry + kNameField + 2) != kStreamEntry) continue;
        const uint16_t nameLength = entries.u16(entry + kNameField);
        // The last two bytes of the name length are the terminating NUL, so they are dropped; a
        // length of 0 or 1 gives an empty name.
        const std::string_view name = entries.bytes(entry, nameLength >= 2 ? nameLength - 2 : 0);
        const auto wanted = std::find_if(names.begin(), names.end(), [&](std::string_view n) { return nameIs(name, n); });
        if (wanted == names.end()) continue;
        // Offsets 0x74 and 0x78 hold the entry's starting sector and the low 32 bits of its size.
        const uint32_t first = entries.u32(entry + 0x74);
        const uint32_t size = entries.u32(entry + 0x78);
        // No stream can be longer than the whole file, so a larger size is refused before any
        // chain is followed.
        if (size > bytes.size()) throw Failure{"msgPvDbDamagedStream_50"};
        std::string stream;
        if (size < kMiniStreamCutoff) {
            // Small streams live in 64-byte sectors of the mini stream, itself the root entry's chain.
            const std::string mini = chainBytes(file, entries.u32(0x74), table, "msgPvDbDamagedStream_50");
            const std::string miniTableBytes = chainBytes(file, file.u32(0x3C), table, "msgPvDbDamagedStream_50");
            const Sectors miniTableReader(miniTableBytes);
            std::vector<uint32_t> miniTable(miniTableBytes.size() / 4);
            for (size_t i = 0; i < miniTable.size(); ++i) miniTable[i] = miniTableReader.u32(4 * i);
            for (const uint32_t s : chain(first, miniTable, "msgPvDbDamagedStream_50")) {
                // The mini sector must lie wholly inside the mini stream: sector 5 needs at least
                // 384 bytes.
                if ((static_cast<size_t>(s) + 1) * kMiniSectorSize > mini.size()) throw Failure{"msgPvDbDamagedStream_50"};
                stream.append(mini, s * kMiniSectorSize, kMiniSectorSize);
                // Appending stops once enough bytes are gathered.
                if (stream.size() >= size) break;
            }
        } else {
            stream = chainBytes(file, first, table, "msgPvDbDamagedStream_50");
        }
        // Streams are gathered in whole sectors, so they may run past `size`. Anything shorter
        // than `size` is damage, and the padding of the last sector is cut off.
        if (stream.size() < size) throw Failure{"msgPvDbDamagedStream_50"};
        stream.resize(size);
        // The name returned is the spelling from `names` that matched, not the bytes of the
        // directory entry.
        return {true, std::string(*wanted), std::move(stream), {}};
    }
    // A sound file without any of the wanted streams gives found false and `why` empty.
    return {};
}

}  // namespace

bool IsCompoundFile(std::string_view file) { return file.starts_with(kSignature); }

// Only Failure is caught; its key becomes `why`, with found left false.
CompoundStream ReadCompoundStream(std::string_view file, std::initializer_list<std::string_view> names) {
    try {
        return readStream(file, names);
    } catch (const Failure& failure) {
        CompoundStream refused;
        refused.why = failure.why;
        return refused;
    }
}

}  // namespace kor::pv
