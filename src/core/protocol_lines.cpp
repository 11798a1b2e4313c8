/*
 * Reads and writes the protocol value lines of an item block, using tables that map each line key
 * to the item field it fills and to the version trait that enables it. readProtocolLine offers a
 * line to the running-number and Created keys first, then to the DE lines, then to the general
 * lines, and last to GraphString; the first reader that answers anything but NotMine decides the
 * LineResult. Value lists are split at ";" + '\x14' by splitValues and decoded by decodeValue.
 * appendDeLines writes the DE lines back in a fixed order with appendValue, and the caller
 * converts the result.
 */
#include "core/protocol_lines.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>

#include "core/file_text.h"
#include "core/line_keys.h"

namespace kor::core::protocol {

namespace {

// One format version and its traits. versionTraits searches these rows in order, and a version
// missing from the table gets every trait false.
struct VersionRow {
    int version;
    VersionTraits traits;
};

// The format variants a reader accepts and the protocol lines each carries.
constexpr VersionRow kVersions[] = {
    {1, {}},
    {2, {}},
    {3, {.general = true, .comments = true}},
    {4, {}},
    {5, {}},
    {6, {}},
    {7, {.de = true, .comments = true}},
    {8, {.rebt = true, .comments = true}},
    {9, {.general = true, .rebt = true, .comments = true}},
    {10, {.ncic = true}},
    {11, {.ncic = true, .ncicImr3 = true}},
    {12, {.de = true, .sina = true, .comments = true}},
    {13, {.ncic = true, .ncicImr3 = true}},
    {14, {.ncic = true, .ncicImr3 = true, .pv = true}},
    {15, {.graphString = true, .comments = true}},
    {20, {.comments = true}},
    {25, {.graphString = true, .comments = true}},
    {30, {.general = true, .pv = true, .comments = true}},
    {31, {.de = true, .sina = true, .pv = true, .comments = true}},
    {32, {.general = true, .pv = true, .hd384 = true, .kehe = true, .comments = true}},
};

// The running number and Created flag each protocol keeps per item. The general protocol
// shares the DE running number ("ShowIndex") and has its own Created and Used flags (below).
struct IndexKeys {
    std::string_view showIndexKey;
    std::string_view createdKey;
    // A member pointer into ShowIndexes lets one loop in readIndexKeys serve every protocol.
    // Comparing it with &ShowIndexes::DE is how the DE row is told apart.
    int32_t ShowIndexes::*index;
    void (*setCreated)(CreatedFlags&, bool);  // the flags are bits: no member pointers to them
    // The trait that enables this row. readIndexKeys also tries the DE row when the version has
    // only the general trait.
    bool VersionTraits::*enabled;
};

// Seven rows, one per protocol. readIndexKeys tries them in this order and stops at the first key
// that matches.
constexpr IndexKeys kIndexKeys[] = {
    {"ShowIndex", "Created", &ShowIndexes::DE, [](CreatedFlags& c, bool on) { c.DE = on; }, &VersionTraits::de},
    {"ShowIndex_SINA", "Created_SINA", &ShowIndexes::SINA, [](CreatedFlags& c, bool on) { c.SINA = on; },
     &VersionTraits::sina},
    {"REBT_ShowIndex", "REBT_Created", &ShowIndexes::REBT, [](CreatedFlags& c, bool on) { c.REBT = on; },
     &VersionTraits::rebt},
    {"ShowIndex_NCIC", "Created_NCIC", &ShowIndexes::NCIC, [](CreatedFlags& c, bool on) { c.NCIC = on; },
     &VersionTraits::ncic},
    {"PV_ShowIndex", "PV_Created", &ShowIndexes::PV, [](CreatedFlags& c, bool on) { c.PV = on; }, &VersionTraits::pv},
    {"HD384_ShowIndex", "HD384_Created", &ShowIndexes::HD384, [](CreatedFlags& c, bool on) { c.HD384 = on; },
     &VersionTraits::hd384},
    {"KEHE_ShowIndex", "KEHE_Created", &ShowIndexes::KEHE, [](CreatedFlags& c, bool on) { c.KEHE = on; },
     &VersionTraits::kehe},
};

// DE text and check-mark lines (the writer writes them in the order of appendDeLines).
struct DeTexts {
    std::string_view key;
    int32_t kind;
    // Gives a span over the page's text storage. readTexts writes into it in place, and values
    // beyond its size are not stored.
    std::span<std::string> (*texts)(DeProtocolPages&);
};
struct DeChecks {
    std::string_view key;
    int32_t kind;
    std::span<bool> (*checks)(DeProtocolPages&);
};

// Object pages 1 and 4 and block pages 2 and 3. readDeLine searches these text keys before the
// check-mark keys.
constexpr DeTexts kDeTexts[] = {
    {"EditBox_DE_P1", kind::Object, [](DeProtocolPages& p) { return std::span<std::string>(p.Page1Texts); }},
    {"EditBox_DE_P4", kind::Object, [](DeProtocolPages& p) { return std::span<std::string>(p.Page4Texts); }},
    {"EditBox_DE_P2", kind::Block, [](DeProtocolPages& p) { return std::span<std::string>(p.Page2Texts); }},
    {"EditBox_DE_P3", kind::Block, [](DeProtocolPages& p) { return std::span<std::string>(p.Page3Texts); }},
};
constexpr DeChecks kDeChecks[] = {
    {"CheckBox_DE_P1", kind::Object, [](DeProtocolPages& p) { return std::span<bool>(p.Page1Checks); }},
    {"CheckBox_DE_P2", kind::Block, [](DeProtocolPages& p) { return std::span<bool>(p.Page2Checks); }},
    {"CheckBox_DE_P3", kind::Block, [](DeProtocolPages& p) { return std::span<bool>(p.Page3Checks); }},
};
// Row lines carry a number after the key and are matched with numberedKeyValue; each such line
// becomes one entry of Page2Rows.
constexpr std::string_view kDeRowKey = "ArrProtVals_DE_P2";
// The size of Values is fixed at compile time. A row line with more or fewer values reports
// WrongValueCount but still yields a row.
constexpr size_t kDeRowValues = std::tuple_size_v<decltype(DeBlockRow::Values)> + 2;  // + ShowIndex, Extra
constexpr std::string_view kDeDevicesKey = "DeviceArr_DE_P3";
// Columns per device row. All of Page3Devices is held on a single line as one flat list of rows ×
// columns values.
constexpr size_t kDeviceColumns = std::tuple_size_v<decltype(DeProtocolPages::Page3Devices)::value_type>;

// Legacy general protocol lines and how many values each keeps.
struct GeneralTexts {
    std::string_view key;
    // At most this many values are kept. Later ones are dropped with no WrongValueCount report.
    size_t limit;
    std::vector<std::string> GeneralProtocolData::*texts;
};
struct GeneralChecks {
    std::string_view key;
    size_t limit;
    std::vector<bool> GeneralProtocolData::*checks;
};
// Unlike the DE lines, each general line clears its vector before filling it, so a repeated key
// keeps the last line.
constexpr GeneralTexts kGeneralTexts[] = {
    {"O_Edits", 14, &GeneralProtocolData::ObjectTexts},
    {"B_Edits", 6, &GeneralProtocolData::BlockTexts},
    {"S_Edits", 20, &GeneralProtocolData::RodTexts},
    {"T_Edits", 2, &GeneralProtocolData::RodSecondTexts},
};
constexpr GeneralChecks kGeneralChecks[] = {
    {"B_Checks", 32, &GeneralProtocolData::BlockChecks},
    {"S_Checks", 24, &GeneralProtocolData::RodChecks},
};

struct RowKindName {
    std::string_view name;
    int32_t kind;
};
// Maps the kind word at the end of a general row to its number. An unknown word leaves the row's
// Kind at its default.
constexpr RowKindName kRowKinds[] = {{"rtBlock", 1}, {"rtFuse", 2}, {"rtRCD", 3}, {"trLigRod", 4}};
// The number of text values that come before the row number, for a block row and for a
// lightning-rod row.
constexpr size_t kBlockRowTexts = 18;
constexpr size_t kRodRowTexts = 9;

// Flags and check marks as an editor may leave them, with blanks behind.
bool isTrue(std::string_view v) {
    // Compares after trimming trailing blanks, so "True " counts as true but "true" does not.
    return withoutTrailingBlanks(v) == "True";
}

bool isTicked(std::string_view v) {
    // A box is ticked only by "1"; "0", a blank or any other text reads as unticked.
    return withoutTrailingBlanks(v) == "1";
}

// A value line is stored as far as it fits; one with another number of values than its key
// asks for is reported, since a save would write it back changed.
LineResult counted(size_t found, size_t expected, ValueCount& count) {
    // For example, 3 values found where 5 are expected sets count to {3, 5}. The 3 values were
    // stored before this call, so the caller only has to report it.
    if (found == expected) return LineResult::Taken;
    count = {found, expected};
    return LineResult::WrongValueCount;
}

// Used where a malformed number must not reject the whole line; the row keeps the fallback, 0 at
// every call here.
int32_t numberOr(std::string_view text, int32_t fallback) {
    const auto n = parseDecimal(text);
    return n ? *n : fallback;
}

// Each reader returns the number of values the line held.
size_t readTexts(std::string_view list, std::span<std::string> target, FileEncoding encoding) {
    // Returns the full value count, not the stored count, so that counted can compare it with the
    // target size. Slots past the end of a short line keep their previous text.
    const auto values = splitValues(list);
    const size_t n = std::min(values.size(), target.size());
    for (size_t i = 0; i < n; ++i) target[i] = decodeValue(values[i], encoding);
    return values.size();
}

// Works like readTexts, but each value becomes a check mark through isTicked.
size_t readChecks(std::string_view list, std::span<bool> target) {
    const auto values = splitValues(list);
    const size_t n = std::min(values.size(), target.size());
    for (size_t i = 0; i < n; ++i) target[i] = isTicked(values[i]);
    return values.size();
}

// Fills Values first; the next value is ShowIndex and the one after it is Extra. With Values of
// size N, a line of N + 2 values gives a full row, while N values leave ShowIndex and Extra at
// their defaults. Every call appends a row, even for a short line.
size_t readDeRow(std::string_view list, DeProtocolPages& pages, FileEncoding encoding) {
    const auto values = splitValues(list);
    DeBlockRow row;
    size_t i = 0;
    for (; i < values.size() && i < row.Values.size(); ++i) row.Values[i] = decodeValue(values[i], encoding);
    if (i < values.size()) row.ShowIndex = numberOr(values[i++], 0);
    if (i < values.size()) row.Extra = decodeValue(values[i], encoding);
    pages.Page2Rows.push_back(std::move(row));
    return values.size();
}

// 25 rows of 22 values; the last value of each row carries one more ";" (its row end).
size_t readDevices(std::string_view list, DeProtocolPages& pages, FileEncoding encoding) {
    const auto values = splitValues(list);
    // Value i goes to row i / kDeviceColumns, column i % kDeviceColumns. Values beyond the grid
    // are counted but not stored.
    const size_t n = std::min(values.size(), pages.Page3Devices.size() * kDeviceColumns);
    for (size_t i = 0; i < n; ++i) {
        std::string_view v = values[i];
        // Strips the extra row-end ";" that appendDeLines adds to the last column, so a round trip
        // gives back the stored text.
        if (i % kDeviceColumns == kDeviceColumns - 1 && !v.empty() && v.back() == ';') v.remove_suffix(1);
        pages.Page3Devices[i / kDeviceColumns][i % kDeviceColumns] = decodeValue(v, encoding);
    }
    return values.size();
}

// Rods take kRodRowTexts text values and other items kBlockRowTexts. After the texts come the row
// number and the kind word.
void readGeneralRow(std::string_view list, TStructItemData& item, FileEncoding encoding) {
    const bool rod = item.Type == kind::LightningRod;
    const size_t texts = rod ? kRodRowTexts : kBlockRowTexts;
    const auto values = splitValues(list);
    GeneralRow row;
    size_t i = 0;
    for (; i < values.size() && i < texts; ++i) row.Values.push_back(decodeValue(values[i], encoding));
    // Pads a short row with empty texts, so Values holds exactly `texts` entries.
    row.Values.resize(texts);
    if (i < values.size()) row.Number = numberOr(values[i++], 0);
    if (i < values.size()) {
        for (const auto& k : kRowKinds) {
            if (k.name == withoutTrailingBlanks(values[i])) row.Kind = k.kind;
        }
    }
    auto& general = item.general();
    (rod ? general.RodRows : general.BlockRows).push_back(std::move(row));
}

LineResult readIndexKeys(std::string_view line, const VersionTraits& traits, TStructItemData& item) {
    for (const auto& k : kIndexKeys) {
        if (!(traits.*k.enabled) && !(k.index == &ShowIndexes::DE && traits.general)) continue;
        // Only the DE index and flag are written back (the general protocol's index shares the
        // DE key and is written back as the DE index).
        const bool de = k.index == &ShowIndexes::DE;
        if (const auto v = keyedValue(line, k.showIndexKey)) {
            const auto n = parseDecimal(*v);
            // A ShowIndex value that is not a decimal number rejects the line instead of storing
            // anything.
            if (!n) return LineResult::BadNumber;
            item.ShowIndex.*k.index = *n;
            return de ? LineResult::Taken : LineResult::TakenNotWritten;
        }
        if (const auto v = keyedValue(line, k.createdKey)) {
            if (de && !traits.de) {
                item.Created.General = isTrue(*v);
                return LineResult::TakenNotWritten;
            }
            k.setCreated(item.Created, isTrue(*v));
            return de ? LineResult::Taken : LineResult::TakenNotWritten;
        }
    }
    // The "Used" flag is read only in general-protocol versions; in other versions the line falls
    // through to the later readers.
    if (traits.general) {
        if (const auto v = keyedValue(line, "Used")) {
            item.Created.GeneralUsed = isTrue(*v);
            return LineResult::TakenNotWritten;
        }
    }
    return LineResult::NotMine;
}

// Tries text lines, then check-mark lines, then numbered row lines and the device line, and
// reports a mismatched value count through counted.
LineResult readDeLine(std::string_view line, FileEncoding encoding, TStructItemData& item, ValueCount& count) {
    for (const auto& t : kDeTexts) {
        if (const auto v = keyedValue(line, t.key)) {
            const auto target = t.texts(item.de());
            return counted(readTexts(*v, target, encoding), target.size(), count);
        }
    }
    for (const auto& c : kDeChecks) {
        if (const auto v = keyedValue(line, c.key)) {
            const auto target = c.checks(item.de());
            return counted(readChecks(*v, target), target.size(), count);
        }
    }
    // The row number only orders the lines in the file; every row line appends one row.
    if (const auto v = numberedKeyValue(line, kDeRowKey)) {
        return counted(readDeRow(*v, item.de(), encoding), kDeRowValues, count);
    }
    if (const auto v = numberedKeyValue(line, kDeDevicesKey)) {
        // Expected count for the device line: the number of rows in Page3Devices times the number
        // of columns.
        const size_t expected = item.de().Page3Devices.size() * kDeviceColumns;
        return counted(readDevices(*v, item.de(), encoding), expected, count);
    }
    return LineResult::NotMine;
}

// General lines are read into the item, but every match returns TakenNotWritten, so a save drops
// them.
LineResult readGeneralLine(std::string_view line, FileEncoding encoding, TStructItemData& item) {
    for (const auto& t : kGeneralTexts) {
        if (const auto v = keyedValue(line, t.key)) {
            auto& target = item.general().*t.texts;
            target.clear();
            for (const auto value : splitValues(*v)) {
                // Stops at the key's limit, so extra values are discarded without a report.
                if (target.size() == t.limit) break;
                target.push_back(decodeValue(value, encoding));
            }
            return LineResult::TakenNotWritten;
        }
    }
    for (const auto& c : kGeneralChecks) {
        if (const auto v = keyedValue(line, c.key)) {
            auto& target = item.general().*c.checks;
            target.clear();
            for (const auto value : splitValues(*v)) {
                if (target.size() == c.limit) break;
                target.push_back(isTicked(value));
            }
            return LineResult::TakenNotWritten;
        }
    }
    if (const auto v = numberedKeyValue(line, "ProArrVals")) {
        readGeneralRow(*v, item, encoding);
        return LineResult::TakenNotWritten;
    }
    // Accepts both "Picture: …" and a bare "Picture" line, signalling the start of the hexadecimal
    // block that appendPictureBytes decodes.
    if (keyedValue(line, "Picture") || withoutTrailingBlanks(line) == "Picture") return LineResult::PictureStart;
    return LineResult::NotMine;
}

// Returns -1 for any character that is not a hexadecimal digit, so appendPictureBytes can skip
// separators.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes "Key: ", then every value with its terminator, then CR LF. An empty span gives just "Key:
// " and CR LF.
void appendTextsLine(std::string& out, std::string_view key, std::span<const std::string> values) {
    out += key;
    out += ": ";
    for (const auto& v : values) appendValue(out, v);
    out += "\r\n";
}

// Check marks are written as "1" or "0" with the same ";" + '\x14' terminator, which isTicked
// reads back.
void appendChecksLine(std::string& out, std::string_view key, std::span<const bool> values) {
    out += key;
    out += ": ";
    for (const bool v : values) {
        out += v ? '1' : '0';
        out += ';';
        out += kValueEnd;
    }
    out += "\r\n";
}

}  // namespace

// A '\x14' ends a value only if a ";" inside the current value precedes it, and that ";" is
// dropped. For example, "a;\x14b;c;\x14" gives "a" and "b;c", while "a;\x14x" gives "a" and the
// unterminated remnant "x". An empty list gives no values, and ";\x14" gives one empty value.
std::vector<std::string_view> splitValues(std::string_view list) {
    std::vector<std::string_view> values;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(kValueEnd, start);
        // Only a ";" directly before '\x14' ends a value.
        while (end != std::string_view::npos && (end == start || list[end - 1] != ';')) {
            end = list.find(kValueEnd, end + 1);
        }
        if (end == std::string_view::npos) {
            values.push_back(list.substr(start));
            break;
        }
        values.push_back(list.substr(start, end - 1 - start));
        start = end + 1;
    }
    return values;
}

// Converts from the file's encoding first, then turns '\x11' and '\x12' back into LF and CR.
std::string decodeValue(std::string_view stored, FileEncoding encoding) {
    std::string out = fromFileText(stored, encoding);
    for (char& c : out) {
        if (c == kStoredLf) {
            c = '\n';
        } else if (c == kStoredCr) {
            c = '\r';
        }
    }
    return out;
}

// Reverses decodeValue apart from the encoding: LF and CR become '\x11' and '\x12', and '\x14' is
// dropped because splitValues would take it as a terminator after a ";".
void appendStoredText(std::string& out, std::string_view value) {
    for (const char c : value) {
        if (c == '\n') {
            out += kStoredLf;
        } else if (c == '\r') {
            out += kStoredCr;
        } else if (c != kValueEnd) {
            out += c;
        }
    }
}

void appendValue(std::string& out, std::string_view value) {
    appendStoredText(out, value);
    out += ';';
    out += kValueEnd;
}

// A linear search of kVersions. An unknown version gets every trait false, so readProtocolLine
// reads only GraphString for it.
VersionTraits versionTraits(int version) {
    for (const auto& row : kVersions) {
        if (row.version == version) return row.traits;
    }
    return {};
}

// The order of the readers decides which one claims a line. GraphString is tried last and whatever
// the version traits are.
LineResult readProtocolLine(std::string_view line, const VersionTraits& traits, FileEncoding encoding,
                            TStructItemData& item, ValueCount& count) {
    if (const auto r = readIndexKeys(line, traits, item); r != LineResult::NotMine) return r;
    if (traits.de) {
        if (const auto r = readDeLine(line, encoding, item, count); r != LineResult::NotMine) return r;
    }
    if (traits.general) {
        if (const auto r = readGeneralLine(line, encoding, item); r != LineResult::NotMine) return r;
    }
    // Files of versions 15 and 25 carry it by their format; the current format writes it for the
    // measurements that have one, so it is taken from a file of any version.
    if (const auto v = keyedValue(line, "GraphString")) {
        // Decoded with fromFileText only, so '\x11' and '\x12' are not turned back into line
        // breaks here.
        item.GraphString = fromFileText(*v, encoding);
        return LineResult::Taken;
    }
    // The value lines of the other protocols are read and dropped, like any unknown line.
    return LineResult::NotMine;
}

// Pairs hexadecimal digits across the line and skips any other character; high holds the pending
// first digit. For example, "4A 0f" gives 0x4A and 0x0F. A lone digit at the line end is dropped,
// because high does not outlive the call.
void appendPictureBytes(std::string_view line, std::vector<uint8_t>& bytes) {
    int high = -1;
    for (const char c : line) {
        const int d = hexDigit(c);
        if (d < 0) continue;
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
}

// Objects get their page 1 texts and checks and page 4 texts. Blocks get page 2, its rows, page 3
// and the device line. Any other kind gets nothing.
void appendDeLines(std::string& out, int32_t type, const DeProtocolPages& pages) {
    if (type == kind::Object) {
        appendTextsLine(out, "EditBox_DE_P1", pages.Page1Texts);
        appendChecksLine(out, "CheckBox_DE_P1", pages.Page1Checks);
        appendTextsLine(out, "EditBox_DE_P4", pages.Page4Texts);
        return;
    }
    if (type != kind::Block) return;
    appendTextsLine(out, "EditBox_DE_P2", pages.Page2Texts);
    appendChecksLine(out, "CheckBox_DE_P2", pages.Page2Checks);
    char number[16];
    for (size_t r = 0; r < pages.Page2Rows.size(); ++r) {
        const auto& row = pages.Page2Rows[r];
        out += kDeRowKey;
        // Rows are numbered from 0 in vector order. When read back, the number is ignored and rows
        // are appended in line order, so the order survives a round trip.
        out.append(number, std::to_chars(number, number + sizeof number, r).ptr);
        out += ": ";
        for (const auto& v : row.Values) appendValue(out, v);
        // The number buffer is reused for ShowIndex once the row number has been appended.
        appendValue(out, std::string_view(number, std::to_chars(number, number + sizeof number, row.ShowIndex).ptr));
        appendValue(out, row.Extra);
        out += "\r\n";
    }
    appendTextsLine(out, "EditBox_DE_P3", pages.Page3Texts);
    appendChecksLine(out, "CheckBox_DE_P3", pages.Page3Checks);
    // All devices go on one line, row after row, which matches the flat index that readDevices
    // uses.
    out += kDeDevicesKey;
    out += ": ";
    for (const auto& row : pages.Page3Devices) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c + 1 == row.size()) {
                // The row end: one more ";" before the terminator.
                std::string last(row[c]);
                last += ';';
                appendValue(out, last);
            } else {
                appendValue(out, row[c]);
            }
        }
    }
    out += "\r\n";
}

}  // namespace kor::core::protocol
