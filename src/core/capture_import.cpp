/*
 * Turns the text of a capture into the bytes of a project file in memory, and can then write them
 * as an auxiliary file and read them back as a project. ConvertCapture scans the lines through one
 * Lines cursor. A ">>MWH<<" line hands the lines that follow to readIdentification, ">>MST<<" to
 * convertStructure and ">>MRA<<" to convertResults; each consumes lines up to its own end marker
 * and then returns control to the scan. Structure and result records are appended to one Output
 * buffer after a fixed header, while identification fields go into the conversion's instrument
 * record. ConvertCaptureFile reads the file and calls ConvertCapture; WriteCaptureProject and
 * ReadImportedProject both start from its result.
 */
#include "core/capture_import.h"

#include <system_error>

#include "core/atomic_file.h"
#include "core/checklist_pieces.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace kor::core {

namespace fs = std::filesystem;

namespace {

// Structure items without an ID line of their own are numbered from here.
constexpr int32_t kFirstPrivateId = 10000;
// Measurements are numbered from here.
constexpr int32_t kFirstMeasurementId = 5000;
// The Type values written for a structure item whose kind lies outside 1..42 and for every
// measurement record.
constexpr int32_t kLocationNode = 22;
constexpr int32_t kMeasurement = 23;

// One entry of kOlderChecklists: the two-character checklist code as it stands at positions 2 and
// 3 of an "F" line, and the piece widths handed to SplitIntoPieces.
struct OlderChecklist {
    std::string_view code;
    std::initializer_list<int> widths;
};

// How the older instruments pack the answers of a checklist into one field: the widths of the
// pieces, which follow each other from the field's first character.
// clang-format off
const OlderChecklist kOlderChecklists[] = {
    {"22", {8, 5, 16, 29, 16}},
    {"23", {7, 3, 8, 29, 13}},
    {"24", {2}},
    {"30", {7, 7, 3, 2, 11, 5, 5, 2}},
    {"31", {7, 5, 2, 11, 5, 5, 2}},
    {"32", {7, 4, 2, 8, 3, 5, 2}},
};
// clang-format on

// The capture's lines without their line ends (CR LF or LF).
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    // Hands out the next line as a view into the capture text, so it stays valid only while that
    // text lives. A last line without a line end is still returned. A text ending in a line end
    // yields no empty line after it, and an empty text yields no line at all.
    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        // Only one trailing CR is removed, so a CR elsewhere in the line stays, and Output turns
        // it into a blank.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Moving past the "\n", or past the end, makes the next call return false once the text is
        // used up.
        pos_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

bool contains(std::string_view line, std::string_view mark) { return line.find(mark) != std::string_view::npos; }

// Lines are kept in the capture's own code page (Windows-1252) and written as they are, except
// that a stray CR inside a line becomes a blank: the reader would take it for a line end.
struct Output {
    std::string bytes;
    void line(std::string_view text) { keyed({}, text); }
    void keyed(std::string_view key, std::string_view value) {
        bytes += key;
        // Every line ends with CR LF, whatever line ends the capture used.
        for (const char c : value) bytes += c == '\r' ? ' ' : c;
        bytes += "\r\n";
    }
};

// Parent and predecessor links: an empty field or "FFFF" means no link and is written as -1;
// anything else is read by CaptureHex, e.g. "1A" gives 26.
int32_t linkId(std::string_view text) {
    if (text.empty() || text == "FFFF") return -1;
    return static_cast<int32_t>(CaptureHex(text));
}

// "08." and "09.": control characters dropped, "_" stands for a line break.
std::string freeText(std::string_view value) {
    std::string out;
    for (const char c : value) {
        // Bytes below 30 are dropped, which includes CR and LF. The unsigned cast keeps
        // Windows-1252 letters at 0x80 and above, which would be negative as char. A '_' then
        // becomes CR, so "A_B" yields "A", CR, "B".
        if (static_cast<unsigned char>(c) < 30) continue;
        out.push_back(c == '_' ? '\r' : c);
    }
    return out;
}

void readIdentification(Lines& lines, TInstrumentData& instrument) {
    std::string_view line;
    // Consumes lines up to and including the first one containing ">>>SER", or to the end of the
    // capture; the main scan then goes on after it.
    while (lines.next(line) && !contains(line, ">>>SER")) {
        // Only lines starting with two digits and a dot carry a field; e.g. "07.1234" gives number
        // 7 and value "1234". Numbers that numberedField does not know (0 and above 11) are
        // ignored, and a later line with the same number overwrites an earlier one.
        const bool numbered = line.size() >= 3 && line[0] >= '0' && line[0] <= '9' && line[1] >= '0' &&
                              line[1] <= '9' && line[2] == '.';
        if (!numbered) continue;
        const int number = (line[0] - '0') * 10 + (line[1] - '0');
        std::string* field = numberedField(instrument, number);
        if (field == nullptr) continue;
        const std::string_view value = line.substr(3);
        *field = text::cp1252ToUtf8(number == 8 || number == 9 ? freeText(value) : std::string(value));
    }
}

// Skips to the line ">+<" that closes a record; false at the end of the capture.
bool skipToRecordEnd(Lines& lines) {
    std::string_view line;
    while (lines.next(line)) {
        // Lines of a record that the conversion does not use are skipped here.
        if (line == ">+<") return true;
    }
    return false;
}

// False when the capture ends inside a record.
bool convertStructure(Lines& lines, Output& out, CaptureConversion& conversion) {
    // Private IDs count up across all records of this section, so the first item without an ID
    // line gets 10000 and the next such item 10001.
    int32_t privateId = kFirstPrivateId;
    std::string_view id;
    while (lines.next(id)) {
        // The ">>>SER" line closes the structure list and is consumed; any other line is taken as
        // the ID line of a record.
        if (contains(id, ">>>SER")) return true;
        std::string_view parent, previous, name, type;
        for (std::string_view* field : {&parent, &previous, &name, &type}) {
            // Each record needs four more lines after its ID; running out of lines counts as
            // ending inside a record.
            if (!lines.next(*field)) return false;
        }
        // Only the first two characters of the type line are read as hex, so a type line starting
        // "0A" gives kind 10.
        int32_t kind = static_cast<int32_t>(CaptureHex(type.substr(0, 2)));
        if (kind < 1 || kind > 42) kind = kLocationNode;
        out.keyed("ID: ", std::to_string(id.empty() ? privateId++ : static_cast<int32_t>(CaptureHex(id))));
        out.keyed("PID: ", std::to_string(linkId(parent)));
        out.keyed("BID: ", std::to_string(linkId(previous)));
        out.keyed("Name: ", name);
        out.keyed("Type: ", std::to_string(kind));
        // The separator line carries the running count of structure items written so far, starting
        // at 0.
        out.keyed("----------", std::to_string(conversion.structureItems++));
        if (!skipToRecordEnd(lines)) return false;
    }
    return true;
}

// The name a "#PN" line carries: flag, ";", name, ";". Only the flag "N" names the measurement.
bool carriedName(std::string_view line, std::string& name) {
    const size_t mark = line.find("#PN");
    if (mark == std::string_view::npos) return false;
    std::string_view rest = line.substr(mark + 3);
    // The flag must be "N" directly after "#PN", followed by ";". For example "#PNN;Pump 3;" sets
    // name to "Pump 3", while "#PNX;..." or an empty name leaves name as it was.
    if (rest.size() < 2 || rest[0] != 'N' || rest[1] != ';') return false;
    rest.remove_prefix(2);
    // Without a closing ";" the name runs to the end of the line.
    rest = rest.substr(0, rest.find(';'));
    if (rest.empty()) return false;
    name = std::string(rest);
    return true;
}

bool convertResults(Lines& lines, Output& out, CaptureConversion& conversion, std::string_view measurementName) {
    // Measurement IDs start at 5000 again in each results section this function converts.
    int32_t number = kFirstMeasurementId;
    std::string_view head;
    while (lines.next(head)) {
        // The ">P---<" line ends the results section and is consumed.
        if (head == ">P---<") return true;
        // The head line's first character is skipped and the rest is read in hex as the owning
        // structure item's ID, e.g. "P1A" gives 26.
        const int32_t owner = static_cast<int32_t>(CaptureHex(head.substr(head.empty() ? 0 : 1)));
        // The default name is converted to the file's code page here, while a name from a "#PN"
        // line is kept as the capture's bytes, which are already in that code page.
        std::string name = text::utf8ToCp1252(measurementName);
        std::vector<std::string> kept;
        std::string_view line;
        bool closed = false;
        while (lines.next(line)) {
            if (line == ">-<") {
                closed = true;
                break;
            }
            // Every line is checked for a name, so a later "#PN" line overrides an earlier one;
            // the same line may still be kept below.
            carriedName(line, name);
            // Only lines starting with X, D or F reach the output; an F line of an older checklist
            // code becomes several lines.
            if (line.starts_with('X') || line.starts_with('D')) {
                kept.push_back("ResText: " + std::string(line));
            } else if (line.starts_with('F')) {
                for (std::string& piece : SplitOlderChecklistLine(line)) kept.push_back("FP_String: " + piece);
            }
        }
        // A record is written only once ">-<" is seen, so a capture cut inside a record leaves
        // that record out.
        if (!closed) return false;
        out.keyed("ID: ", std::to_string(number));
        out.keyed("PID: ", std::to_string(owner));
        out.keyed("Name: ", name);
        out.keyed("Type: ", std::to_string(kMeasurement));
        for (const std::string& k : kept) out.line(k);
        // Unlike the structure list, this separator carries the measurement's own ID.
        out.keyed("----------", std::to_string(number));
        ++number;
        ++conversion.measurements;
        // After ">-<" the record must still be closed by ">+<".
        if (!skipToRecordEnd(lines)) return false;
    }
    return true;
}

}  // namespace

uint32_t CaptureHex(std::string_view text) {
    uint32_t value = 0;
    for (const char c : text) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        }
        // Shifting by four bits per character keeps only the last eight hex digits; e.g. "1x"
        // gives 0x10, because 'x' adds the digit 0.
        value = (value << 4) | digit;
    }
    return value;
}

std::vector<std::string> SplitOlderChecklistLine(std::string_view line) {
    // The code is the two characters after the record letter and its ";", e.g. "22" in
    // "F;22;0;0;...". A line shorter than four characters matches no entry.
    const std::string_view code = line.size() >= 4 ? line.substr(2, 2) : std::string_view{};
    const OlderChecklist* checklist = nullptr;
    for (const OlderChecklist& entry : kOlderChecklists) {
        if (entry.code == code) checklist = &entry;
    }
    if (checklist == nullptr) return {std::string(line)};
    return SplitIntoPieces(line, checklist->widths);
}

CaptureConversion ConvertCapture(std::string_view capture, std::string_view measurementName) {
    CaptureConversion conversion;
    Output out;
    // The file opens with the version line and the empty sections the reader expects before
    // "$StructureItems%", under which all records follow.
    out.line("Version: 7");
    out.line("");
    for (std::string_view section :
         {"$InstrumentData%", "$HeaderOperator%", "$HeaderInstrData%", "$EndTableData%", "$ReportComments%"}) {
        out.line(section);
        out.line("------");
        out.line("");
    }
    out.line("$StructureItems%");

    Lines lines(capture);
    std::string_view line;
    // The scan stops at the first truncated section; what was written before it stays in
    // fileBytes.
    while (!conversion.truncated && lines.next(line)) {
        if (line == ">>MWH<<") {
            readIdentification(lines, conversion.instrument);
        } else if (line == ">>MST<<") {
            conversion.truncated = !convertStructure(lines, out, conversion);
        } else if (line == ">>MRA<<") {
            conversion.truncated = !convertResults(lines, out, conversion, measurementName);
        } else {
            // Lines outside the three sections are skipped and do not mark the text as a capture.
            continue;
        }
        // A section counts as found even when it held no records or was truncated.
        conversion.holdsCapture = true;
    }
    conversion.fileBytes = std::move(out.bytes);
    return conversion;
}

std::string ImportName(int n) { return "#Import" + std::to_string(n) + "#"; }

std::string ImportCaption(int n, const fs::path& capture) {
    // For example, n = 3 and ".../a.QPU" give "#Import3#     (a.QPU)".
    return ImportName(n) + "     (" + capture.filename().string() + ")";
}

ImportResult ConvertCaptureFile(const fs::path& capture, std::string_view measurementName) {
    ImportResult result;
    std::error_code error;
    // A path that cannot be examined counts as missing, and so does a folder.
    if (!fs::is_regular_file(capture, error)) {
        result.status = ImportStatus::CaptureMissing;
        return result;
    }
    const std::optional<std::string> bytes = text::readFileBytes(capture);
    // The status stays at its default WriteFailed, and detail names the file.
    if (!bytes) {
        result.detail = capture.string();
        return result;
    }
    result.conversion = ConvertCapture(*bytes, measurementName);
    // holdsCapture decides, not the record counts: a text with only an identification section is
    // still Done.
    result.status = result.conversion.holdsCapture ? ImportStatus::Done : ImportStatus::NoCapture;
    return result;
}

ImportResult WriteCaptureProject(const fs::path& capture, const fs::path& resultsFolder, int n,
                                 std::string_view measurementName) {
    ImportResult result = ConvertCaptureFile(capture, measurementName);
    if (result.status != ImportStatus::Done) return result;
    // Set before writing so that every early return below reports WriteFailed.
    result.status = ImportStatus::WriteFailed;
    std::error_code error;
    // A failure to create the folder is not reported here; it shows up when the file is opened.
    fs::create_directories(resultsFolder, error);
    result.auxiliaryFile = resultsFolder / ImportName(n);
    AtomicFile out(result.auxiliaryFile);
    // A failure at any of the three steps returns with AtomicFile's reason in detail.
    if (!out.open() || !out.write(result.conversion.fileBytes) || !out.commit()) {
        result.detail = out.error();
        return result;
    }
    result.status = ImportStatus::Done;
    return result;
}

ReadResult ReadImportedProject(const ImportResult& import, const fs::path& capture, Project& project,
                               ReadOptions options) {
    // The bytes are always read as a converted file, whatever the caller passed.
    options.converted = true;
    ReadResult read = readProjectBytes(import.conversion.fileBytes, project, options, capture.string());
    // On failure the project's instrument, path and file flag are not set here.
    if (!read.ok) return read;
    project.instrument = import.conversion.instrument;
    // replace_extension works on a copy, so ".../a.QPU" becomes ".../a.QTL" while the caller's
    // path stays unchanged.
    project.filePath = fs::path(capture).replace_extension(".QTL");
    project.hasFile = false;
    return read;
}

std::string NoCaptureMessage(const fs::path& capture) {
    std::string message = text::Text("msgNoCapture_50");
    // Only the first "%1" is replaced; a text without it is returned as it is.
    if (const size_t at = message.find("%1"); at != std::string::npos) message.replace(at, 2, capture.string());
    return message;
}

}  // namespace kor::core
