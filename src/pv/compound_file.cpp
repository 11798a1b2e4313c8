#include "pv/compound_file.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace kor::pv {

namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr size_t kHeaderSize = 512;
constexpr size_t kHeaderDifatEntries = 109;
constexpr size_t kDirectoryEntrySize = 128;
constexpr size_t kNameField = 64;                    // bytes of UTF-16 name in an entry
constexpr uintmax_t kLargestWorkbook = 256u << 20;  // far above any module list

class Sectors {
public:
    explicit Sectors(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    uint16_t u16(size_t at) const { return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
    uint32_t u32(size_t at) const {
        return static_cast<uint32_t>(bytes_[at]) | static_cast<uint32_t>(bytes_[at + 1]) << 8 |
               static_cast<uint32_t>(bytes_[at + 2]) << 16 | static_cast<uint32_t>(bytes_[at + 3]) << 24;
    }
    size_t size() const { return bytes_.size(); }
    void setSectorSize(size_t size) { sectorSize_ = size; }
    size_t sectorSize() const { return sectorSize_; }
    // Where sector n starts, or 0 when it does not lie wholly inside the file (0 is the header).
    size_t sectorStart(uint32_t n) const {
        const uintmax_t start = (static_cast<uintmax_t>(n) + 1) * sectorSize_;
        return start + sectorSize_ <= bytes_.size() ? static_cast<size_t>(start) : 0;
    }

private:
    std::vector<unsigned char> bytes_;
    size_t sectorSize_ = 512;
};

bool fail(std::string* why, const char* what) {
    if (why) *why = what;
    return false;
}

// The sector allocation table, gathered from the header's and the extra DIFAT sectors' lists.
bool readAllocationTable(const Sectors& file, std::vector<uint32_t>& table, std::string* why) {
    std::vector<uint32_t> tableSectors;
    for (size_t i = 0; i < kHeaderDifatEntries; ++i) {
        const uint32_t s = file.u32(0x4C + 4 * i);
        if (s != kFreeSector) tableSectors.push_back(s);
    }
    const size_t perDifatSector = file.sectorSize() / 4 - 1;
    uint32_t difat = file.u32(0x44);
    for (size_t count = 0; difat != kEndOfChain && difat != kFreeSector; ++count) {
        const size_t start = file.sectorStart(difat);
        if (start == 0 || count > file.size() / file.sectorSize()) return fail(why, "msgPvDbDamagedTable_50");
        for (size_t i = 0; i < perDifatSector; ++i) {
            const uint32_t s = file.u32(start + 4 * i);
            if (s != kFreeSector) tableSectors.push_back(s);
        }
        difat = file.u32(start + 4 * perDifatSector);
    }
    for (uint32_t s : tableSectors) {
        const size_t start = file.sectorStart(s);
        if (start == 0) return fail(why, "msgPvDbDamagedTable_50");
        for (size_t i = 0; i < file.sectorSize() / 4; ++i) table.push_back(file.u32(start + 4 * i));
    }
    return true;
}

}  // namespace

bool CompoundDirectoryIsSound(const std::filesystem::path& path, std::string* why) {
    std::error_code error;
    const uintmax_t length = std::filesystem::file_size(path, error);
    if (error || length < kHeaderSize || length > kLargestWorkbook) return fail(why, "msgPvDbNoWorkbook_50");
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < kHeaderSize || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
        return fail(why, "msgPvDbNoWorkbook_50");
    }
    Sectors file(std::move(bytes));
    const uint16_t shift = file.u16(0x1E);
    if (file.u16(0x1C) != 0xFFFE || (shift != 9 && shift != 12)) return fail(why, "msgPvDbDamagedHeader_50");
    file.setSectorSize(size_t{1} << shift);

    std::vector<uint32_t> table;
    if (!readAllocationTable(file, table, why)) return false;

    // Every directory sector in the chain, each visited once; every entry's name within its field.
    std::vector<bool> visited(table.size(), false);
    uint32_t sector = file.u32(0x30);
    if (sector == kEndOfChain) return fail(why, "msgPvDbDamagedDirectory_50");
    while (sector != kEndOfChain) {
        if (sector >= table.size() || visited[sector]) return fail(why, "msgPvDbDamagedDirectory_50");
        visited[sector] = true;
        const size_t start = file.sectorStart(sector);
        if (start == 0) return fail(why, "msgPvDbDamagedDirectory_50");
        for (size_t entry = start; entry < start + file.sectorSize(); entry += kDirectoryEntrySize) {
            const uint16_t nameLength = file.u16(entry + kNameField);
            if (nameLength > kNameField || nameLength % 2 != 0) return fail(why, "msgPvDbDamagedEntry_50");
        }
        sector = table[sector];
    }
    return true;
}

}  // namespace kor::pv
