/*
 * Reads the cell values of the first worksheet of an Excel BIFF5 or BIFF8 workbook held in a
 * compound file. Records walks the Workbook or Book stream record by record. readGlobals reads the
 * globals substream for the version, the first worksheet's offset and the shared string table.
 * readSheet then starts a second Records at that offset and writes numbers and texts into
 * SheetCells, using Parts for strings that may span continuation records. Every error inside is
 * thrown as a Failure and caught only in ReadBiffWorkbook, which returns it as a BiffRead.
 */
#include "pv/biff_workbook.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "pv/compound_file.h"
#include "pv/workbook_cells.h"
#include "text/encoding.h"

namespace kor::pv {

namespace {

enum Record : uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kBof = 0x0809,
};

// Version word of the first BOF record; any other value is refused with the old-Excel key, and
// biff8 then picks the string format used throughout.
constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kBiff5 = 0x0500;
// Substream kinds in the BOF record's second word: the stream must open with a globals BOF, and
// the BOF at the worksheet's offset must be a worksheet one.
constexpr uint16_t kGlobalsSubstream = 0x0005;
constexpr uint16_t kWorksheetSubstream = 0x0010;
constexpr uint8_t kWorksheetSheet = 0;

// why is a message key; value is an optional detail such as a cell name, and ReadBiffWorkbook
// returns both.
struct Failure {
    const char* why;
    std::string value;
};

// Little-endian reads with no bounds check of their own, so callers must first make sure the bytes
// exist. Example: bytes 34 12 give 0x1234.
uint16_t u16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}
uint32_t u32(std::string_view bytes, size_t at) { return u16(bytes, at) | static_cast<uint32_t>(u16(bytes, at + 2)) << 16; }
double f64(std::string_view bytes, size_t at) {
    const uint64_t bits = u32(bytes, at) | static_cast<uint64_t>(u32(bytes, at + 4)) << 32;
    return std::bit_cast<double>(bits);
}

// An RK number: a 30-bit integer or the high 30 bits of a double, optionally divided by 100.
double rkValue(uint32_t rk) {
    // With bit 1 set, the value is an integer, arithmetic-shifted to keep its sign; with it clear,
    // the 30 bits are the top of a double whose low 32 bits are zero. Bit 0 then divides by 100.
    // Example: rk 503 has both bits set, so 503 >> 2 = 125, giving 1.25.
    const double value = (rk & 2) != 0 ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                                       : std::bit_cast<double>(static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32);
    return (rk & 1) != 0 ? value / 100 : value;
}

std::string errorText(uint8_t code) {
    switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        default: return "#N/A";
    }
}

void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf16ToUtf8(const std::vector<uint16_t>& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t u = units[i];
        // A high surrogate followed by a low one joins into one code point (D83D DE00 gives
        // 0x1F600); a surrogate without its partner becomes U+FFFD.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else {
            appendUtf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
        }
    }
    return out;
}

// The payload of a record and of the continuation records after it, read as one: a string's
// characters may run on into the next part, which then starts with a fresh option byte.
class Parts {
public:
    explicit Parts(std::vector<std::string_view> parts) : parts_(std::move(parts)) {}

    bool atEnd() {
        skipFinishedParts();
        return part_ == parts_.size();
    }
    std::string bytes(size_t count) {
        std::string out;
        while (out.size() < count) {
            skipFinishedParts();
            if (part_ == parts_.size()) throw Failure{"msgPvDbDamagedRecords_50", {}};
            const size_t take = std::min(count - out.size(), parts_[part_].size() - at_);
            out.append(parts_[part_].substr(at_, take));
            at_ += take;
        }
        return out;
    }
    uint8_t u8() { return static_cast<uint8_t>(bytes(1)[0]); }
    uint16_t u16() { return pv::u16(bytes(2), 0); }
    uint32_t u32() { return pv::u32(bytes(4), 0); }

    // A BIFF8 string after its length: option byte, rich-text and phonetic sizes, characters, and
    // the rich-text runs and phonetic data, which are passed over.
    std::string unicodeString(size_t characters) {
        // The run and phonetic sizes come before the characters, but the data they count follow
        // them and are skipped at the end.
        const uint8_t options = u8();
        const size_t runs = (options & 0x08) != 0 ? u16() : 0;
        const size_t phonetic = (options & 0x04) != 0 ? u32() : 0;
        bool wide = (options & 0x01) != 0;
        std::vector<uint16_t> units;
        while (units.size() < characters) {
            // Only where a string's characters cross into the next part does that part start with
            // its own option byte, whose bit 0 may switch the character width mid-string.
            if (at_ == parts_[part_].size()) {
                ++part_;
                at_ = 0;
                if (part_ == parts_.size()) throw Failure{"msgPvDbDamagedRecords_50", {}};
                wide = (u8() & 0x01) != 0;
                continue;
            }
            const std::string_view part = parts_[part_];
            const size_t width = wide ? 2 : 1;
            const size_t here = std::min(characters - units.size(), (part.size() - at_) / width);
            // A part ending in one stray byte of two-byte characters gives here == 0; throwing
            // keeps the loop from spinning without progress.
            if (here == 0) throw Failure{"msgPvDbDamagedRecords_50", {}};
            for (size_t i = 0; i < here; ++i, at_ += width) {
                units.push_back(wide ? pv::u16(part, at_) : static_cast<uint8_t>(part[at_]));
            }
        }
        skip(4 * runs);
        skip(phonetic);
        return utf16ToUtf8(units);
    }

private:
    void skipFinishedParts() {
        while (part_ < parts_.size() && at_ == parts_[part_].size()) {
            ++part_;
            at_ = 0;
        }
    }
    void skip(size_t count) {
        while (count > 0) {
            skipFinishedParts();
            if (part_ == parts_.size()) throw Failure{"msgPvDbDamagedRecords_50", {}};
            const size_t take = std::min(count, parts_[part_].size() - at_);
            at_ += take;
            count -= take;
        }
    }

    std::vector<std::string_view> parts_;
    size_t part_ = 0;
    size_t at_ = 0;
};

// The records of a stream, one after the other, each wholly inside the stream.
class Records {
public:
    Records(std::string_view stream, size_t at) : stream_(stream), at_(at) {}

    bool next() {
        // Fewer than four bytes left ends the stream quietly; a header whose length runs past the
        // end throws instead.
        if (at_ + 4 > stream_.size()) return false;
        type_ = u16(stream_, at_);
        const size_t length = u16(stream_, at_ + 2);
        if (at_ + 4 + length > stream_.size()) throw Failure{"msgPvDbDamagedRecords_50", {}};
        payload_ = stream_.substr(at_ + 4, length);
        at_ += 4 + length;
        return true;
    }
    uint16_t type() const { return type_; }
    std::string_view payload() const { return payload_; }
    // This record's payload with the continuation records that follow it.
    Parts continued() {
        std::vector<std::string_view> parts{payload_};
        // Consumes every CONTINUE record directly after this one, so the caller's loop moves past
        // them and never sees them as records of their own.
        while (at_ + 4 <= stream_.size() && u16(stream_, at_) == kContinue) {
            next();
            parts.push_back(payload_);
        }
        return Parts(std::move(parts));
    }
    void require(size_t length) const {
        if (payload_.size() < length) throw Failure{"msgPvDbDamagedRecords_50", {}};
    }

private:
    std::string_view stream_;
    size_t at_;
    uint16_t type_ = 0;
    std::string_view payload_;
};

struct Globals {
    bool biff8 = true;
    bool foundSheet = false;
    uint32_t sheetAt = 0;
    std::vector<std::string> sharedStrings;
};

// A BIFF5 string: a 16-bit length and Windows-1252 bytes.
std::string byteString(std::string_view payload, size_t at) {
    if (payload.size() < at + 2 || payload.size() < at + 2 + u16(payload, at)) throw Failure{"msgPvDbDamagedRecords_50", {}};
    return text::cp1252ToUtf8(payload.substr(at + 2, u16(payload, at)));
}

// at is the payload offset of the string's 16-bit length; in BIFF8 the record's continuations are
// taken along, so the string may run into them.
std::string cellString(Records& records, bool biff8, size_t at) {
    if (!biff8) return byteString(records.payload(), at);
    Parts parts = records.continued();
    parts.bytes(at);
    return parts.unicodeString(parts.u16());
}

Globals readGlobals(std::string_view stream) {
    Records records(stream, 0);
    if (!records.next() || records.type() != kBof) throw Failure{"msgPvDbDamagedRecords_50", {}};
    records.require(4);
    const uint16_t version = u16(records.payload(), 0);
    if (version != kBiff8 && version != kBiff5) throw Failure{"msgPvDbOldExcel_50", {}};
    if (u16(records.payload(), 2) != kGlobalsSubstream) throw Failure{"msgPvDbDamagedRecords_50", {}};
    Globals globals;
    globals.biff8 = version == kBiff8;
    while (records.next() && records.type() != kEof) {
        switch (records.type()) {
            case kFilePass: throw Failure{"msgPvDbEncrypted_50", {}};
            case kBoundSheet:
                records.require(6);
                // Only the first BOUNDSHEET naming a worksheet counts; its first four bytes are
                // the offset of that sheet's BOF from the start of the stream.
                if (!globals.foundSheet && static_cast<uint8_t>(records.payload()[5]) == kWorksheetSheet) {
                    globals.foundSheet = true;
                    globals.sheetAt = u32(records.payload(), 0);
                }
                break;
            case kSst: {
                Parts parts = records.continued();
                // The first four bytes are passed over; the next four give the number of unique
                // strings.
                parts.bytes(4);
                const uint32_t unique = parts.u32();
                // The count is the workbook's claim; each string is read only as far as bytes are there.
                for (uint32_t i = 0; i < unique && !parts.atEnd(); ++i) {
                    globals.sharedStrings.push_back(parts.unicodeString(parts.u16()));
                }
                break;
            }
            default: break;
        }
    }
    if (!globals.foundSheet) throw Failure{"msgPvDbNoWorksheet_50", {}};
    return globals;
}

void readSheet(std::string_view stream, const Globals& globals, SheetCells& cells) {
    Records records(stream, globals.sheetAt);
    if (!records.next() || records.type() != kBof) throw Failure{"msgPvDbDamagedRecords_50", {}};
    records.require(4);
    if (u16(records.payload(), 2) != kWorksheetSubstream) throw Failure{"msgPvDbNoWorksheet_50", {}};
    // The formula cell whose text result the next STRING record holds.
    std::optional<CellAddress> textResult;
    // Embedded charts bring their own BOF ... EOF inside the worksheet's; only the worksheet's own
    // records are cells of it.
    int depth = 1;
    while (depth > 0) {
        if (!records.next()) throw Failure{"msgPvDbDamagedRecords_50", {}};
        const uint16_t type = records.type();
        if (type == kBof) ++depth;
        if (type == kEof) --depth;
        // Records inside embedded substreams are passed over; the worksheet's own EOF drops depth
        // to 0 and ends the loop.
        if (depth != 1) continue;
        if (type == kString) {
            // A STRING record without a pending formula is ignored; either way the pending formula
            // is cleared, so one STRING fills at most one cell.
            if (textResult) cells.setText(textResult->row, textResult->column, cellString(records, globals.biff8, 0));
            textResult.reset();
            continue;
        }
        const std::string_view p = records.payload();
        // Records shorter than six bytes cannot hold a row and column and are passed over; types
        // not in the switch are ignored too.
        if (p.size() < 6) continue;
        const uint32_t row = u16(p, 0);
        uint32_t column = u16(p, 2);
        switch (type) {
            case kNumber:
                records.require(14);
                cells.setNumber(row, column, f64(p, 6));
                break;
            case kRk:
                records.require(10);
                cells.setNumber(row, column, rkValue(u32(p, 6)));
                break;
            case kMulRk:
                // After row and first column come six-byte entries, each two bytes passed over
                // plus an RK value, for consecutive columns; the + 2 leaves out the last two
                // bytes. Example: a 24-byte payload gives entries at 4, 10 and 16, so three cells.
                for (size_t at = 4; at + 6 + 2 <= p.size(); at += 6, ++column) cells.setNumber(row, column, rkValue(u32(p, at + 2)));
                break;
            case kLabelSst: {
                records.require(10);
                const uint32_t index = u32(p, 6);
                if (index >= globals.sharedStrings.size()) throw Failure{"msgPvDbDamagedCell_50", CellName(row, column)};
                cells.setText(row, column, globals.sharedStrings[index]);
                break;
            }
            case kLabel:
            case kRString: cells.setText(row, column, cellString(records, globals.biff8, 6)); break;
            case kBoolErr:
                records.require(8);
                // Byte 7 nonzero marks an error whose code is byte 6; otherwise byte 6 is a
                // boolean.
                cells.setText(row, column, p[7] != 0 ? errorText(static_cast<uint8_t>(p[6])) : p[6] != 0 ? "TRUE" : "FALSE");
                break;
            case kFormula:
                records.require(20);
                // When bytes 12 and 13 are not 0xFFFF, bytes 6 to 13 are a double. Otherwise byte
                // 6 chooses text (0), boolean (1, in byte 8) or error (2, code in byte 8), and any
                // other kind leaves empty text.
                if (u16(p, 12) != 0xFFFF) {
                    cells.setNumber(row, column, f64(p, 6));
                } else if (p[6] == 0) {
                    // A text result follows in a STRING record; until it comes the cell has no value.
                    cells.setWithoutValue(row, column);
                    textResult = CellAddress{row, column};
                } else {
                    cells.setText(row, column, p[6] == 1   ? (p[8] != 0 ? "TRUE" : "FALSE")
                                               : p[6] == 2 ? errorText(static_cast<uint8_t>(p[8]))
                                                           : std::string());
                }
                break;
            default: break;
        }
    }
}

BiffRead read(std::string_view file, SheetCells& cells) {
    // Either stream name is accepted. A failure of the compound file reader passes its own key
    // through, and a file without either stream gets the no-workbook key.
    const CompoundStream stream = ReadCompoundStream(file, {"Workbook", "Book"});
    if (!stream.why.empty()) return {stream.why, {}};
    if (!stream.found) return {"msgPvDbNoWorkbook_50", {}};
    const Globals globals = readGlobals(stream.bytes);
    readSheet(stream.bytes, globals, cells);
    return {};
}

}  // namespace

BiffRead ReadBiffWorkbook(std::string_view file, SheetCells& cells) {
    // The only place Failure is caught; cells that readSheet wrote before a failure stay in the
    // caller's SheetCells.
    try {
        return read(file, cells);
    } catch (const Failure& failure) {
        return {failure.why, failure.value};
    }
}

}  // namespace kor::pv
