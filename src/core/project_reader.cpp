#include "core/project_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/attachments.h"
#include "core/file_text.h"
#include "core/line_keys.h"
#include "core/project_save.h"
#include "core/project_writer.h"
#include "core/protocol_lines.h"
#include "core/seal_lines.h"
#include "core/settings_lines.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace kor::core {

namespace {

constexpr std::string_view kReadErrorKey = "msgFileReadError_35";
constexpr std::string_view kUnreadableKey = "msgFileUnreadable_35";
constexpr std::string_view kNoProjectKey = "msgNoProjectFile_35";
constexpr std::string_view kNotRegularKey = "msgNotRegularFile_35";
constexpr std::string_view kBadUtf16Key = "msgFileBadUtf16_35";
constexpr std::string_view kEndsInItemKey = "msgFileEndsInItem_35";
constexpr std::string_view kEndsInSectionKey = "msgFileEndsInSection_35";
constexpr std::string_view kValueCountKey = "msgProtocolValueCount_35";
constexpr std::string_view kNotWindows1252Key = "msgFileNotWindows1252_35";
constexpr std::string_view kMoreWarningsKey = "msgFileMoreWarnings_35";
constexpr std::string_view kNotKeptKey = "msgFileLinesNotKept_35";
// A damaged file may give a warning on every line: the first ones tell what is wrong.
constexpr size_t kShownWarnings = 10;
constexpr std::string_view kSectionEnd = "------";
constexpr std::string_view kBlockEnd = "----------";

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The lines of a file, read through one buffer (a file is read in chunks, a memory image is
// used in place). A line ends at LF; a CR before it is dropped, so LF-only files read alike.
// A returned line stays valid until the next call.
class LineSource {
public:
    explicit LineSource(std::string_view bytes) : data_(bytes.data()), end_(bytes.size()), eof_(true) {}
    // `start`: the first byte after a byte-order mark.
    LineSource(std::FILE* file, long start) : file_(file), start_(start), buffer_(kChunk, '\0'), data_(buffer_.data()) {}

    bool next(std::string_view& line) {
        if (again_) {
            again_ = false;
            line = last_;
            return true;
        }
        for (;;) {
            if (pos_ < end_) {
                const void* lf = std::memchr(data_ + pos_, '\n', end_ - pos_);
                if (lf) {
                    const size_t at = static_cast<size_t>(static_cast<const char*>(lf) - data_);
                    return take(at, at + 1, line);
                }
            }
            if (eof_) return pos_ < end_ && take(end_, end_, line);
            fill();
        }
    }

    // Hands the last line out once more on the next call.
    void unread() { again_ = true; }

    // Back to the first line (files without a version line are read again from the start).
    void rewind() {
        number_ = 0;
        pos_ = 0;
        again_ = false;
        if (file_) {
            failed_ = std::fseek(file_, start_, SEEK_SET) != 0;
            end_ = 0;
            eof_ = false;
        }
    }

    int64_t number() const { return number_; }
    bool failed() const { return failed_; }

private:
    static constexpr size_t kChunk = size_t{1} << 20;

    bool take(size_t lineEnd, size_t nextPos, std::string_view& line) {
        size_t len = lineEnd - pos_;
        if (len > 0 && data_[pos_ + len - 1] == '\r') --len;
        line = std::string_view(data_ + pos_, len);
        last_ = line;
        pos_ = nextPos;
        ++number_;
        return true;
    }

    void fill() {
        if (pos_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
        }
        if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
        data_ = buffer_.data();
        const size_t n = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
        end_ += n;
        if (n == 0) {
            eof_ = true;
            failed_ = std::ferror(file_) != 0;
        }
    }

    std::FILE* file_ = nullptr;
    long start_ = 0;
    std::string buffer_;
    const char* data_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool again_ = false;
    std::string_view last_;
    int64_t number_ = 0;
};

// A damaged line may be megabytes of anything: a message quotes its beginning only, with
// control characters (terminal escapes, NULs) shown as blanks.
constexpr size_t kQuotedLineLength = 60;

// "$Name%": the first line of a section of the file's head.
bool isSectionStart(std::string_view line) {
    line = withoutTrailingBlanks(line);
    return line.size() > 2 && line.front() == '$' && line.back() == '%';
}

std::string quotedLine(std::string_view line, FileEncoding encoding) {
    size_t length = std::min(line.size(), kQuotedLineLength);
    // A UTF-8 line is cut before a character, never inside one.
    while (encoding == FileEncoding::Utf8 && length < line.size() && length > 0 &&
           (static_cast<unsigned char>(line[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::string piece(line.substr(0, length));
    for (char& c : piece) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return fromFileText(piece, encoding) + (length < line.size() ? "\u2026" : "");
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// "D;dd;mm;yy;hh;mi;..." as "X#PDdd.mm.yy  hh:mi"; the value unchanged when nothing follows "D;".
std::string convertDateLine(std::string_view value) {
    std::string out = "X#PD";
    int separators = 0;
    for (size_t i = 2; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '!') break;
        if (c != ';') {
            out += c;
            continue;
        }
        ++separators;
        if (separators == 5) break;
        out += separators <= 2 ? std::string_view(".") : separators == 3 ? std::string_view("  ") : ":";
    }
    return out.size() == 4 ? std::string(value) : out;
}

// The evaluation status of an "A" line: its third ";"-separated field (blanks behind it allowed).
void applyStatusLine(std::string_view value, uint8_t& status) {
    size_t start = 0;
    for (int field = 0; field < 2; ++field) {
        const size_t semi = value.find(';', start);
        if (semi == std::string_view::npos) return;
        start = semi + 1;
    }
    const size_t semi = value.find(';', start);
    const std::string_view field =
        withoutTrailingBlanks(value.substr(start, semi == std::string_view::npos ? semi : semi - start));
    if (field == "0") {
        status = 0;
    } else if (field == "1") {
        status = 5;
    } else if (field == "2") {
        status = 1;
    } else if (field == "3") {
        status = 2;
    }
}

class Reader {
public:
    Reader(LineSource& lines, FileEncoding encoding, const ReadOptions& options, std::string name,
           std::filesystem::path attachmentsFolder)
        : lines_(lines),
          encoding_(encoding),
          options_(options),
          name_(std::move(name)),
          attachmentsFolder_(std::move(attachmentsFolder)) {}

    ReadResult run(Project& project) {
        result_.ok = readAll();
        if (result_.ok && !sawSection_) {
            // Neither a version line nor any section: an empty file, random bytes, a program,
            // text in another encoding. Read as an empty project it would replace a real one on
            // the next save.
            result_.ok = false;
            result_.error.key = std::string(kNoProjectKey);
            result_.error.file = name_;
        }
        if (result_.ok && lines_.failed()) {
            result_.ok = false;
            setError(lines_.number() + 1, {});
            result_.error.key = std::string(kUnreadableKey);
        }
        if (!result_.ok) return result_;
        if (notKept_ > 0) {
            result_.warnings.push_back({std::string(kNotKeptKey), name_, firstNotKeptNumber_, firstNotKept_,
                                        {std::to_string(notKept_)}});
        }
        if (hiddenWarnings_ > 0) {
            result_.warnings.push_back({std::string(kMoreWarningsKey), name_, 0, {}, {std::to_string(hiddenWarnings_)}});
        }
        project.instrument = std::move(instrument_);
        project.header = std::move(header_);
        project.comments = std::move(comments_);
        project.picture = std::move(picture_);
        project.tree = std::move(tree_);
        project.hasAttachments = hasAttachments_;
        project.idCounter = static_cast<int32_t>(nodeCount_) - 1;
        project.modified = false;
        return result_;
    }

private:
    // Every line is taken through here: it notes the end of the file, and a UTF-8 file's first
    // line with characters that a save (Windows-1252) cannot write.
    bool next(std::string_view& line) {
        if (!lines_.next(line)) {
            atEnd_ = true;
            return false;
        }
        if (encoding_ == FileEncoding::Utf8 && !warnedWindows1252_ && !isAscii(line) &&
            !text::fitsWindows1252(line)) {
            warnedWindows1252_ = true;
            warn(kNotWindows1252Key, lines_.number(), quotedLine(line, encoding_));
        }
        return true;
    }

    std::string text(std::string_view bytes) const { return fromFileText(bytes, encoding_); }

    void warn(std::string_view key, int64_t number, std::string line, std::vector<std::string> more = {}) {
        if (result_.warnings.size() == kShownWarnings) {
            ++hiddenWarnings_;
            return;
        }
        result_.warnings.push_back({std::string(key), name_, number, std::move(line), std::move(more)});
    }

    // A line that a save does not write back: another kind of protocol, a section or line this
    // version does not know. The file is read as the format says (such lines are skipped), and
    // one warning counts them, so that a save over the file is not made without a word.
    void noteNotKept(std::string_view line) { noteNotKept(line, lines_.number()); }
    void noteNotKept(std::string_view line, int64_t number) {
        if (notKept_++ == 0 || number < firstNotKeptNumber_) {
            firstNotKeptNumber_ = number;
            firstNotKept_ = quotedLine(line, encoding_);
        }
    }

    // A section this version does not know (or does not read in a file of this version) is
    // passed over up to its "------", so that its end does not end the search for the next one.
    void skipUnknownSection(std::string_view start) {
        noteNotKept(start);
        std::string_view line;
        while (next(line) && !startsWith(line, kSectionEnd)) {
            if (!line.empty()) noteNotKept(line);
        }
    }

    // A section whose "------" the file does not reach: it was cut off.
    void noteSectionEnd(std::string_view section) {
        if (atEnd_) warn(kEndsInSectionKey, lines_.number(), {}, {std::string(section)});
    }

    bool readAll() {
        if (!readVersion()) return false;
        const bool numbered = version_ >= 2;
        if (numbered) readInstrumentData();
        if (options_.identity) instrument_ = *options_.identity;
        if (numbered || options_.identity) {
            // The variant is never stored: it follows from the version texts, so a project shows
            // the same on opening as right after its download.
            instrument_.Variant = ProjectVariant(instrument_);
            if (options_.instrumentRead) options_.instrumentRead(instrument_);
        }
        if (!readOperatorHeader(numbered)) return false;
        readInstrumentHeader(numbered);
        if (numbered && !skipEndTableData()) return true;
        if (traits_.comments && !readComments()) return true;
        if (skipTo({"$StructureItems%", kSectionEnd}) != 0) return true;
        return readItems();
    }

    // Reads lines up to one that begins with one of the keys; its index, -1 at the end of the file.
    int skipTo(std::initializer_list<std::string_view> keys) {
        std::string_view line;
        while (next(line)) {
            int index = 0;
            for (const auto key : keys) {
                if (startsWith(line, key)) return index;
                ++index;
            }
            if (isSectionStart(line)) skipUnknownSection(line);
        }
        return -1;
    }

    bool fail(std::string_view line) {
        setError(lines_.number(), line);
        return false;
    }

    void setError(int64_t number, std::string_view line) {
        result_.error.key = std::string(kReadErrorKey);
        result_.error.file = name_;
        result_.error.lineNumber = number;
        result_.error.line = quotedLine(line, encoding_);
    }

    bool readVersion() {
        std::string_view line;
        while (next(line) && withoutTrailingBlanks(line).empty()) {
        }
        if (startsWith(line, "Version")) {
            const auto value = keyedValue(line, "Version");
            const auto number = value ? parseDecimal(*value) : std::nullopt;
            if (!number) return fail(line);
            version_ = *number;
            sawSection_ = true;
        } else {
            lines_.rewind();
            atEnd_ = false;
            version_ = 1;
        }
        result_.version = version_;
        traits_ = protocol::versionTraits(version_);
        // The code-page line; its number does not matter: the file is Windows-1252 unless it
        // announces or proves itself UTF-8 (its bytes decide, not what the line says).
        next(line);
        return true;
    }

    void readInstrumentData() {
        if (skipTo({"$InstrumentData%", kSectionEnd}) != 0) return;
        std::string_view line;
        while (next(line) && !startsWith(line, kSectionEnd)) {
            if (withoutTrailingBlanks(line).empty()) continue;
            // "N: value" or "NN: value"; any other line, or a number without a field, is not kept.
            const auto digit = [](char c) { return c >= '0' && c <= '9'; };
            std::string* field = nullptr;
            size_t valueAt = 3;
            if (line.size() >= 2 && digit(line[0])) {
                if (line[1] == ':') {
                    field = numberedField(instrument_, line[0] - '0');
                } else if (digit(line[1])) {
                    field = numberedField(instrument_, (line[0] - '0') * 10 + (line[1] - '0'));
                    valueAt = 4;
                }
            }
            if (!field) {
                noteNotKept(line);
                continue;
            }
            *field = line.size() > valueAt ? text(line.substr(valueAt)) : std::string();
        }
        noteSectionEnd("$InstrumentData%");
    }

    bool readOperatorHeader(bool numbered) {
        if (skipTo({"$HeaderOperator%", "****"}) < 0) return true;
        // A file without a version line is a project only when it has its header section (the
        // search above runs to the end of the file when there is none).
        sawSection_ = true;
        std::string* const plainOrder[] = {&header_.Operator1, &header_.Operator2, &header_.TestSite1,
                                           &header_.TestSite2, &header_.Footer};
        std::string* const byNumber[] = {
            nullptr,         &header_.Operator1, &header_.Operator2, &header_.TestSite1, &header_.TestSite2,
            &header_.Footer, &header_.Operator3, &header_.TestSite3};
        size_t plain = 0;
        std::string_view line;
        while (next(line) && !startsWith(line, kSectionEnd)) {
            if (!numbered) {
                if (plain < std::size(plainOrder)) *plainOrder[plain++] = text(line);
                continue;
            }
            if (withoutTrailingBlanks(line).empty()) continue;
            if (line[0] < '0' || line[0] > '9') return fail(line);
            const size_t number = static_cast<size_t>(line[0] - '0');
            if (number < std::size(byNumber) && byNumber[number]) {
                *byNumber[number] = line.size() > 3 ? text(line.substr(3)) : std::string();
            } else {
                noteNotKept(line);
            }
        }
        noteSectionEnd("$HeaderOperator%");
        return true;
    }

    void readInstrumentHeader(bool numbered) {
        if (skipTo({"$HeaderInstrData%", kSectionEnd}) != 0) return;
        std::string* const fields[] = {&instrument_.InstrumentName, &instrument_.ModelName, &instrument_.SerialNumber,
                                       &instrument_.FirmwareData};
        std::string_view line;
        if (!numbered) {
            // Plain lines up to "------"; a file that goes on with its next section has none.
            size_t plain = 0;
            while (next(line) && !startsWith(line, kSectionEnd)) {
                if (startsWith(line, "$")) {
                    lines_.unread();
                    return;
                }
                if (plain < std::size(fields)) *fields[plain++] = text(line);
            }
            return;
        }
        while (next(line) && !line.empty() && line[0] >= '0' && line[0] <= '9') {
            const int number = line[0] - '0';
            if (number >= 1 && number <= 4) {
                *fields[number - 1] = line.size() > 3 ? text(line.substr(3)) : std::string();
            } else {
                noteNotKept(line);
            }
        }
        noteSectionEnd("$HeaderInstrData%");
    }

    // The reserved section: up to three uninterpreted lines. False at the end of the file.
    bool skipEndTableData() {
        if (skipTo({"$EndTableData%"}) < 0) return false;
        std::string_view line;
        if (options_.converted) {
            next(line);
            return true;
        }
        if (next(line) && withoutTrailingBlanks(line) != kSectionEnd) {
            next(line);
            next(line);
        }
        next(line);
        return true;
    }

    bool readComments() {
        const int found = skipTo({"$ReportComments%", kSectionEnd});
        if (found < 0) return false;
        if (found > 0) return true;
        std::string_view line;
        while (next(line) && !startsWith(line, kSectionEnd)) comments_.push_back(text(line));
        noteSectionEnd("$ReportComments%");
        return true;
    }

    bool readNumber(std::string_view line, std::string_view value, int32_t& target) {
        const auto n = parseDecimal(value);
        if (!n) return fail(line);
        target = *n;
        return true;
    }

    bool readItemLine(std::string_view line, TStructItemData& item) {
        if (auto v = keyedValue(line, "ID")) return readNumber(line, *v, item.ID);
        if (auto v = keyedValue(line, "PID")) return readNumber(line, *v, item.PID);
        if (auto v = keyedValue(line, "BID")) return readNumber(line, *v, item.BID);
        if (auto v = keyedValue(line, "Name")) {
            item.Name = text(*v);
            return true;
        }
        if (auto v = keyedValue(line, "Type")) return readNumber(line, *v, item.Type);
        if (auto v = keyedValue(line, "ProtVer")) return readNumber(line, *v, item.ProtVer);
        if (auto v = keyedValue(line, "ResText")) {
            if (!v->empty() && v->front() == 'A') applyStatusLine(*v, item.Status);
            if (!v->empty() && v->front() == 'D') {
                std::string converted = convertDateLine(*v);
                resText_.push_back(text(converted));
            } else {
                resText_.push_back(text(*v));
            }
            // Whether a save writes it back depends on the function records of the block.
            if (const std::string& stored = resText_.back(); !resultLineKept(stored, false)) {
                blockNotKept_.push_back({lines_.number(), std::string(line), resultLineKept(stored, true)});
            }
            return true;
        }
        if (auto v = keyedValue(line, "FP_String")) {
            // Only a measurement's function records are written back (the format reads them only
            // after the item's "Type").
            if (!kind::isMeasurement(item.Type) || !isFunctionRecord(*v)) {
                blockNotKept_.push_back({lines_.number(), std::string(line), false});
            }
            if (kind::isMeasurement(item.Type)) fpString_.push_back(text(*v));
            return true;
        }
        if (readSealLine(line, encoding_, item)) return true;
        switch (readSettingLine(line, encoding_, item)) {
            case SettingLine::BadNumber:
                return fail(line);
            case SettingLine::Taken:
                return true;
            case SettingLine::NotMine:
                break;
        }
        protocol::ValueCount count;
        switch (protocol::readProtocolLine(line, traits_, encoding_, item, count)) {
            case protocol::LineResult::BadNumber:
                return fail(line);
            case protocol::LineResult::PictureStart:
                noteNotKept(line);
                readPicture();
                return true;
            case protocol::LineResult::WrongValueCount:
                warn(kValueCountKey, lines_.number(), item.Name,
                     {std::string(line.substr(0, line.find(':'))), std::to_string(item.ID), std::to_string(count.found),
                      std::to_string(count.expected)});
                return true;
            case protocol::LineResult::NotMine:
            case protocol::LineResult::TakenNotWritten:
                noteNotKept(line);
                return true;
            case protocol::LineResult::Taken:
                return true;
        }
        return true;
    }

    void readPicture() {
        picture_.clear();
        std::string_view line;
        while (next(line) && !startsWith(line, "PictureEnd")) protocol::appendPictureBytes(line, picture_);
    }

    // One item block, up to its "----------" line. False on a bad number.
    bool readBlock(TStructItemData& item, bool& more) {
        std::string_view line;
        more = false;
        resText_.clear();
        fpString_.clear();
        bool any = false;
        while (next(line)) {
            if (startsWith(line, kBlockEnd)) {
                more = true;
                break;
            }
            if (line.empty()) continue;
            any = true;
            if (!readItemLine(line, item)) return false;
        }
        // Every block ends with its "----------" line: a file that stops inside one was cut
        // off, and what it held after that point is missing.
        if (!more && any) warn(kEndsInItemKey, lines_.number(), item.Name, {std::to_string(item.ID)});
        // Which result lines a save keeps depends on the function records (resultLineKept). A
        // block cut off (warned about above) is not judged by what it lost.
        const bool records = hasFunctionRecord(fpString_);
        for (const BlockLine& l : blockNotKept_) {
            if (more && (!records || !l.keptBesideRecords)) noteNotKept(l.raw, l.number);
        }
        blockNotKept_.clear();
        // The lines are collected in reused lists, so that each item's lists are allocated
        // once at their final size: a project of 50 000 measurements stays small.
        moveInto(resText_, item.ResText);
        moveInto(fpString_, item.FP_String);
        return true;
    }

    static void moveInto(std::vector<std::string>& from, std::vector<std::string>& to) {
        to.reserve(from.size());
        for (auto& line : from) to.push_back(std::move(line));
        from.clear();
    }

    bool readItems() {
        std::vector<std::unique_ptr<StructNode>> nodes;
        for (bool more = true; more;) {
            TStructItemData item;
            if (!readBlock(item, more)) return false;
            if (item.Type == kind::None && item.ID == -1) break;
            if (kind::isMeasurement(item.Type) && item.ResText.empty() && item.FP_String.empty()) continue;
            if (options_.prepareItem) options_.prepareItem(item, result_.newFunctionFound);
            item.L1Count = countL1Lines(item);
            nodes.push_back(std::make_unique<StructNode>(std::move(item)));
        }
        markAttachments(nodes);
        rebuildTree(nodes);
        return true;
    }

    void markAttachments(const std::vector<std::unique_ptr<StructNode>>& nodes) {
        if (attachmentsFolder_.empty()) return;
        const auto files = attachments::filesIn(attachmentsFolder_);
        if (files.empty()) return;
        hasAttachments_ = true;
        std::vector<int32_t> ids;
        for (const auto& f : files) {
            if (const auto id = attachments::itemIdOf(f.filename().string())) ids.push_back(*id);
        }
        std::sort(ids.begin(), ids.end());
        for (const auto& node : nodes) {
            const bool has = std::binary_search(ids.begin(), ids.end(), node->data().ID);
            node->setMarker(has ? AttachmentMarker::HasAttachment : AttachmentMarker::NoAttachment);
        }
    }

    // Each node, in file order, becomes the last child of its parent (by PID); an unknown
    // parent, or one that lies inside the node's own subtree, sends it to the "UnKnown" node.
    // Then every family of siblings is put in the order of its BID chain.
    void rebuildTree(std::vector<std::unique_ptr<StructNode>>& nodes) {
        const size_t count = nodes.size();
        // Node indices by ID; of equal IDs the first in the file.
        std::vector<std::pair<int32_t, size_t>> byId;
        byId.reserve(count);
        for (size_t i = 0; i < count; ++i) byId.emplace_back(nodes[i]->data().ID, i);
        std::stable_sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto findId = [&byId](int32_t id) -> std::optional<size_t> {
            const auto it = std::lower_bound(byId.begin(), byId.end(), id,
                                             [](const auto& entry, int32_t value) { return entry.first < value; });
            if (it == byId.end() || it->first != id) return std::nullopt;
            return it->second;
        };
        std::vector<StructNode*> node(count);
        for (size_t i = 0; i < count; ++i) node[i] = nodes[i].get();

        // Which detached subtree each node belongs to, kept as a union-find forest: a node not
        // yet placed is the root of its own subtree, so a candidate parent lies inside it exactly
        // when the candidate's root is the node. Walking up the tree instead would make a deep
        // chain quadratic.
        const size_t inTree = count;  // the root of everything placed under the top node
        std::vector<size_t> up(count);
        for (size_t i = 0; i < count; ++i) up[i] = i;
        const auto rootOf = [&up, inTree](size_t i) {
            size_t root = i;
            while (root != inTree && up[root] != root) root = up[root];
            while (i != root) {
                const size_t next = up[i];
                up[i] = root;
                i = next;
            }
            return root;
        };

        StructNode& top = tree_.top();
        StructNode* unknown = nullptr;
        nodeCount_ = 1 + count;
        for (size_t i = 0; i < count; ++i) {
            StructNode* parent = &top;
            size_t parentRoot = inTree;
            if (node[i]->data().PID != -1) {
                parent = nullptr;
                if (const auto p = findId(node[i]->data().PID)) {
                    parentRoot = rootOf(*p);
                    if (parentRoot != i) parent = node[*p];
                }
            }
            if (!parent) {
                if (!unknown) {
                    TStructItemData record;
                    record.Type = kind::Top;
                    record.Name = text::Text("UnKnown_15");
                    unknown = top.addChild(std::move(record));
                    if (hasAttachments_) unknown->setMarker(AttachmentMarker::NoAttachment);
                    ++nodeCount_;
                }
                parent = unknown;
                parentRoot = inTree;
            }
            up[i] = parentRoot;
            parent->insertChild(std::move(nodes[i]));
        }
        top.forEach([unknown](StructNode& n) {
            if (n.childCount() > 1) orderByBidChain(n, unknown);
        });
    }

    // The child with BID -1 first, then the child whose BID is the previous child's ID, and so
    // on; children the chain does not reach keep their order behind. The "UnKnown" node is in no
    // chain.
    static void orderByBidChain(StructNode& parent, const StructNode* unknown) {
        const size_t count = parent.childCount();
        std::vector<std::unique_ptr<StructNode>> children(count);
        for (size_t i = count; i-- > 0;) children[i] = parent.takeChild(i);
        // Children by BID, in their current order within equal BIDs.
        std::vector<std::pair<int32_t, size_t>> byBid;
        byBid.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            if (children[i].get() != unknown) byBid.emplace_back(children[i]->data().BID, i);
        }
        std::sort(byBid.begin(), byBid.end());
        std::vector<bool> taken(count, false);
        const auto nextWithBid = [&](int32_t bid) -> std::optional<size_t> {
            auto it = std::lower_bound(byBid.begin(), byBid.end(), std::make_pair(bid, size_t{0}));
            for (; it != byBid.end() && it->first == bid; ++it) {
                if (!taken[it->second]) return it->second;
            }
            return std::nullopt;
        };
        std::vector<size_t> order;
        order.reserve(count);
        for (auto next = nextWithBid(-1); next; next = nextWithBid(children[*next]->data().ID)) {
            taken[*next] = true;
            order.push_back(*next);
        }
        for (size_t i = 0; i < count; ++i) {
            if (!taken[i]) order.push_back(i);
        }
        for (const size_t i : order) parent.insertChild(std::move(children[i]));
    }

    LineSource& lines_;
    const FileEncoding encoding_;
    const ReadOptions& options_;
    std::string name_;
    std::filesystem::path attachmentsFolder_;
    ReadResult result_;
    std::vector<std::string> resText_;
    std::vector<std::string> fpString_;
    int version_ = 1;
    protocol::VersionTraits traits_;
    TInstrumentData instrument_;
    ReportHeader header_;
    std::vector<std::string> comments_;
    std::vector<uint8_t> picture_;
    StructTree tree_;
    bool hasAttachments_ = false;
    size_t nodeCount_ = 1;
    bool sawSection_ = false;  // a version line or the header section was found
    bool atEnd_ = false;
    bool warnedWindows1252_ = false;
    size_t hiddenWarnings_ = 0;
    size_t notKept_ = 0;
    // This block's lines that a save may leave out, judged once the block has been read: result
    // lines that are not markup, and function records it does not keep.
    struct BlockLine {
        int64_t number;
        std::string raw;
        bool keptBesideRecords;  // a date or status line, written beside function records
    };
    std::vector<BlockLine> blockNotKept_;
    int64_t firstNotKeptNumber_ = 0;
    std::string firstNotKept_;
};

ReadResult unreadable(std::string_view key, const std::string& name) {
    ReadResult result;
    result.error.key = std::string(key);
    result.error.file = name;
    return result;
}

ReadResult readFrom(LineSource& lines, FileEncoding encoding, Project& project, const ReadOptions& options,
                    const std::string& name, const std::filesystem::path& attachmentsFolder) {
    try {
        return Reader(lines, encoding, options, name, attachmentsFolder).run(project);
    } catch (const std::exception&) {
        // Out of memory, or a hook that threw: the project is left as it was.
        return unreadable(kUnreadableKey, name);
    }
}

// What the first bytes of a file announce.
struct ByteOrderMark {
    enum Kind { None, Utf8, Utf16Le, Utf16Be };
    Kind kind = None;
    size_t length = 0;
};

ByteOrderMark byteOrderMark(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") return {ByteOrderMark::Utf8, 3};
    if (head.substr(0, 2) == "\xFF\xFE") return {ByteOrderMark::Utf16Le, 2};
    if (head.substr(0, 2) == "\xFE\xFF") return {ByteOrderMark::Utf16Be, 2};
    return {};
}

// A file is UTF-8 when it says so or when it decodes as UTF-8 and holds characters beyond
// ASCII; Windows-1252 text almost never forms valid UTF-8 sequences by chance. Anything that is
// not valid UTF-8 is Windows-1252, in which every byte is a character.
FileEncoding encodingOf(const text::Utf8Check& check, const ByteOrderMark& mark) {
    const bool utf8 = check.valid() && (check.multiByte() || mark.kind == ByteOrderMark::Utf8);
    return utf8 ? FileEncoding::Utf8 : FileEncoding::Windows1252;
}

ReadResult readUtf16(std::string_view bytes, const ByteOrderMark& mark, Project& project, const ReadOptions& options,
                     const std::string& name, const std::filesystem::path& attachmentsFolder) {
    const auto text = text::utf16ToUtf8(bytes, mark.kind == ByteOrderMark::Utf16Be);
    if (!text) return unreadable(kBadUtf16Key, name);
    LineSource lines(*text);
    return readFrom(lines, FileEncoding::Utf8, project, options, name, attachmentsFolder);
}

}  // namespace

std::string ReadError::message() const {
    const std::string pattern = text::Text(key);
    std::vector<std::string> values = {file, std::to_string(lineNumber), line};
    values.insert(values.end(), more.begin(), more.end());
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const size_t index = i + 1 < pattern.size() ? static_cast<size_t>(pattern[i + 1] - '1') : values.size();
        if (pattern[i] == '%' && index < values.size()) {
            text += values[index];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

int32_t countL1Lines(const TStructItemData& item) {
    return static_cast<int32_t>(std::count_if(item.ResText.begin(), item.ResText.end(), [](const std::string& line) {
        return line.find("#L1") != std::string::npos;
    }));
}

ReadResult readProject(const std::filesystem::path& file, Project& project, const ReadOptions& options) {
    const std::string name = file.string();
    recoverInterruptedSave(file);
    // Opened without waiting, so that a pipe or a device is refused instead of blocking forever.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return unreadable(kUnreadableKey, name);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return unreadable(kNotRegularKey, name);
    }
    std::unique_ptr<std::FILE, FileCloser> handle(::fdopen(fd, "rb"));
    if (!handle) {
        ::close(fd);
        return unreadable(kUnreadableKey, name);
    }
    std::FILE* const f = handle.get();
    try {
        char head[3];
        const ByteOrderMark mark = byteOrderMark(std::string_view(head, std::fread(head, 1, sizeof head, f)));
        if (std::fseek(f, static_cast<long>(mark.length), SEEK_SET) != 0) return unreadable(kUnreadableKey, name);
        if (mark.kind == ByteOrderMark::Utf16Le || mark.kind == ByteOrderMark::Utf16Be) {
            // Rare enough to be converted whole in memory.
            std::string bytes;
            char chunk[1 << 16];
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
            if (std::ferror(f)) return unreadable(kUnreadableKey, name);
            return readUtf16(bytes, mark, project, options, name, attachments::folderOf(file));
        }
        // The whole file decides whether it is UTF-8: one pass before the reading.
        text::Utf8Check check;
        std::string chunk(size_t{1} << 16, '\0');
        for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0;) check.add({chunk.data(), n});
        if (std::ferror(f) || std::fseek(f, static_cast<long>(mark.length), SEEK_SET) != 0) {
            return unreadable(kUnreadableKey, name);
        }
        LineSource lines(f, static_cast<long>(mark.length));
        return readFrom(lines, encodingOf(check, mark), project, options, name, attachments::folderOf(file));
    } catch (const std::exception&) {
        return unreadable(kUnreadableKey, name);
    }
}

ReadResult readProjectBytes(std::string_view bytes, Project& project, const ReadOptions& options,
                            const std::string& name) {
    const ByteOrderMark mark = byteOrderMark(bytes);
    bytes.remove_prefix(mark.length);
    try {
        if (mark.kind == ByteOrderMark::Utf16Le || mark.kind == ByteOrderMark::Utf16Be) {
            return readUtf16(bytes, mark, project, options, name, {});
        }
        text::Utf8Check check;
        check.add(bytes);
        LineSource lines(bytes);
        return readFrom(lines, encodingOf(check, mark), project, options, name, {});
    } catch (const std::exception&) {
        return unreadable(kUnreadableKey, name);
    }
}

}  // namespace kor::core
