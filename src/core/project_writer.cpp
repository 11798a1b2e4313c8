/*
 * Writes a project as a version 7 text file: a head of fixed sections (instrument data, report
 * header, instrument header, an empty end-table section, comments), then every tree item in
 * depth-first order, each closed by a dash line carrying its ID. Output buffers the text and hands
 * it to a sink in pieces; writeProject's sink is a ProjectSave, while projectFileBytes and
 * appendItemDataLines collect into a string. Writing renumbers the items 1, 2, 3… in file order
 * and lists old and new IDs so the save can carry attachments over. If writing or the commit
 * fails, the old IDs are put back.
 */
#include "core/project_writer.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <string_view>

#include "core/attachments.h"
#include "core/dated_records.h"
#include "core/file_text.h"
#include "core/project_save.h"
#include "core/protocol_lines.h"
#include "core/seal_lines.h"
#include "core/settings_lines.h"

namespace kor::core {

namespace {

constexpr std::string_view kEol = "\r\n";
// Once the buffer holds 1 MiB (1 << 20 bytes) endOfPiece passes it on; writeProject also reserves
// this much up front.
constexpr size_t kFlushSize = size_t{1} << 20;

// substr clamps to s, so a shorter s never matches, and an empty prefix always does.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// One shared empty page set, so an Object or Block item without DE still gets its DE lines
// written.
const DeProtocolPages& emptyPages() {
    static const DeProtocolPages pages;
    return pages;
}

// Collects the file in Windows-1252 and hands it on in large pieces.
class Output {
public:
    Output(std::function<bool(std::string_view)> sink, size_t reserve) : sink_(std::move(sink)) {
        buffer_.reserve(reserve);
    }

    // Keys, numbers and other ASCII text.
    void raw(std::string_view ascii) { buffer_ += ascii; }
    // 24 chars cover the longest int64, "-9223372036854775808" (20 chars).
    void number(int64_t n) {
        char digits[24];
        buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    }
    // A UTF-8 value of a one-line field: a line break in it would end the line early.
    void value(std::string_view utf8) {
        bool plain = true;  // ASCII without line breaks, the usual case: copied as it is
        for (const char c : utf8) plain &= static_cast<unsigned char>(c) < 0x80 && c != '\r' && c != '\n';
        if (plain) {
            buffer_ += utf8;
            return;
        }
        // Each break becomes a space, so "a\r\nb" is written as "a  b" with two spaces.
        std::string flat(utf8);
        for (char& c : flat) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        appendFileText(buffer_, flat);
    }
    void line(std::string_view key, std::string_view utf8) {
        raw(key);
        value(utf8);
        raw(kEol);
    }
    void numberLine(std::string_view key, int64_t n) {
        raw(key);
        number(n);
        raw(kEol);
    }
    // Text that is already laid out in lines (UTF-8).
    void block(std::string_view utf8) { appendFileText(buffer_, utf8); }

    // Below the threshold nothing is written and the result is true.
    bool endOfPiece() { return buffer_.size() < kFlushSize || flush(); }
    // After one sink failure ok_ stays false and the sink is not called again, though the buffer
    // is still cleared; the final flush in writeAll then reports the failure.
    bool flush() {
        const bool ok = ok_ && sink_(buffer_);
        buffer_.clear();
        ok_ = ok;
        return ok;
    }

private:
    std::function<bool(std::string_view)> sink_;
    std::string buffer_;
    bool ok_ = true;
};

void writeHead(Output& out, const Project& project) {
    out.raw("Version: 7\r\nCodePage: 1252\r\n\r\n\r\n\r\n\r\n");

    out.raw("$InstrumentData%\r\n");
    // Empty fields are left out, so the numbers written can have gaps, e.g. 1, 3, 4.
    for (int n = 1; n <= 11; ++n) {
        const std::string& field = *numberedField(project.instrument, n);
        if (field.empty()) continue;
        out.number(n);
        out.line(": ", field);
    }
    out.raw("------\r\n\r\n");

    const ReportHeader& h = project.header;
    // The array order fixes the numbers: 5 is Footer, 6 Operator3, 7 TestSite3.
    const std::string* const operatorLines[] = {&h.Operator1, &h.Operator2, &h.TestSite1, &h.TestSite2,
                                                &h.Footer,    &h.Operator3, &h.TestSite3};
    out.raw("$HeaderOperator%\r\n");
    for (int n = 1; n <= 7; ++n) {
        const std::string& field = *operatorLines[n - 1];
        if (field.empty()) continue;
        out.number(n);
        out.line(": ", field);
    }
    out.raw("------\r\n\r\n");

    const TInstrumentData& i = project.instrument;
    const std::string* const instrumentLines[] = {&i.InstrumentName, &i.ModelName, &i.SerialNumber, &i.FirmwareData};
    out.raw("$HeaderInstrData%\r\n");
    for (int n = 1; n <= 4; ++n) {
        const std::string& field = *instrumentLines[n - 1];
        if (field.empty()) continue;
        out.number(n);
        out.line(": ", field);
    }
    out.raw("------\r\n\r\n");

    // This section is always written empty.
    out.raw("$EndTableData%\r\n------\r\n\r\n");

    out.raw("$ReportComments%\r\n");
    for (const auto& comment : project.comments) {
        // A comment holding line breaks is kept as the lines it shows.
        std::string_view rest = comment;
        // "a\r\nb" gives the lines "a" and "b"; a trailing "\n" adds an empty line; an empty
        // comment writes one empty line.
        for (;;) {
            const size_t lf = rest.find('\n');
            std::string_view one = rest.substr(0, lf);
            if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
            // A line of dashes would end the section when read back and hide the whole tree.
            if (startsWith(one, "------")) out.raw(" ");
            out.line("", one);
            if (lf == std::string_view::npos) break;
            rest.remove_prefix(lf + 1);
        }
    }
    out.raw("------\r\n\r\n");
    out.raw("$StructureItems%\r\n");
}

void writeResultLines(Output& out, const TStructItemData& item, const WriteOptions& options) {
    // Without function records only lines starting with "X" are kept.
    if (!hasFunctionRecord(item.FP_String)) {
        for (const auto& line : item.ResText) {
            if (resultLineKept(line, false)) out.line("ResText: ", line);
        }
        return;
    }
    // Presentation lines are rebuilt from the function records on reading; only the name,
    // date and sequence lines are data.
    std::optional<bool> dateLine;
    for (const auto& line : item.ResText) {
        // The decision on "X#PD" lines is made once per item, from the item's first function code,
        // and cached in dateLine.
        bool write = startsWith(line, "X#PN") || startsWith(line, "D") || startsWith(line, "A");
        if (!write && startsWith(line, "X#PD")) {
            if (!dateLine) {
                const int code =
                    options.firstFunctionCode ? options.firstFunctionCode(item) : defaultFirstFunctionCode(item);
                dateLine = !recordCarriesDate(code);
            }
            write = *dateLine;
        }
        if (write) out.line("ResText: ", line);
    }
}

// The lines of an item that hold what it is and what was measured and typed for it, not where
// it stands in the tree: a protocol seal covers exactly these (core/protocol_seal.h).
void writeItemData(Output& out, const TStructItemData& item, const WriteOptions& options, std::string& scratch) {
    out.line("Name: ", item.Name);
    out.numberLine("Type: ", item.Type);
    // ProtVer 1 and below is not written.
    if (item.ProtVer > 1) out.numberLine("ProtVer: ", item.ProtVer);
    writeResultLines(out, item, options);
    if (kind::isMeasurement(item.Type)) {
        for (const auto& record : item.FP_String) {
            if (isFunctionRecord(record)) out.line("FP_String: ", record);
        }
        // The curve of an older machine tester exists nowhere else: a save must not drop it.
        if (const std::string_view graph = item.GraphString; !graph.empty()) out.line("GraphString: ", graph);
    }
    // scratch is reused across items, so its allocation is kept between them.
    if (item.Type == kind::Object || item.Type == kind::Block) {
        scratch.clear();
        protocol::appendDeLines(scratch, item.Type, item.DE ? *item.DE : emptyPages());
        out.block(scratch);
    }
}

void writeItem(Output& out, const ItemLinks& links, const TStructItemData& item, const WriteOptions& options,
               std::string& scratch) {
    out.numberLine("ID: ", links.id);
    out.numberLine("PID: ", links.pid);
    out.numberLine("BID: ", links.bid);
    writeItemData(out, item, options, scratch);
    // Created is written only together with a nonzero ShowIndex.
    if (item.ShowIndex.DE != 0) {
        out.numberLine("ShowIndex: ", item.ShowIndex.DE);
        out.raw(item.Created.DE ? "Created: True\r\n" : "Created: False\r\n");
    }
    scratch.clear();
    appendSettingLines(scratch, item);
    appendSealLines(scratch, item);
    if (!scratch.empty()) out.block(scratch);
    // Ten dashes and the ID close the item, e.g. "----------7\r\n".
    out.raw("----------");
    out.number(links.id);
    out.raw(kEol);
}

// Visits the items in tree order with the IDs, parent and sibling IDs the file gives them.
template <typename Node, typename Visit>
void visitInFileOrder(Node& top, Visit visit) {
    // id is the ID the node got in the file (-1 for the top); lastChildId is the ID of the child
    // written last (-1 before the first).
    struct Frame {
        Node* node;
        size_t nextChild;
        int32_t id;
        int32_t lastChildId;
    };
    std::vector<Frame> stack{{&top, 0, -1, -1}};
    int32_t count = 0;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        // All children of this node are done: go back to its parent.
        if (frame.nextChild == frame.node->childCount()) {
            stack.pop_back();
            continue;
        }
        Node* child = frame.node->child(frame.nextChild++);
        // With top children A (child C) and B: A gets id 1, pid -1, bid -1; C id 2, pid 1, bid -1;
        // B id 3, pid -1, bid 1.
        const ItemLinks links{child, ++count, frame.id, frame.lastChildId, static_cast<int>(stack.size())};
        // Set before push_back, which can reallocate the stack and leave frame dangling.
        frame.lastChildId = links.id;
        stack.push_back({child, 0, links.id, -1});
        visit(*child, links);
    }
}

// Writes the whole file through sink and renumbers the items; lists their old and new IDs.
bool writeAll(Project& project, const WriteOptions& options, const std::function<bool(std::string_view)>& sink,
              size_t reserve, std::vector<attachments::Renumbered>* renumbered) {
    Output out(sink, reserve);
    writeHead(out, project);
    std::string scratch;
    bool ok = true;
    visitInFileOrder(project.tree.top(), [&](StructNode& node, const ItemLinks& links) {
        // After a failed piece the remaining items are neither renumbered nor written, so
        // renumbered lists only the items visited before the failure.
        if (!ok) return;
        TStructItemData& item = node.data();
        if (renumbered) renumbered->push_back({item.ID, links.id, item.Name});
        // The ID is changed before the item is written, so the lines carry the new ID.
        item.ID = links.id;
        writeItem(out, links, item, options, scratch);
        ok = out.endOfPiece();
    });
    return out.flush() && ok;
}

}  // namespace

// A function record is any line starting with "F".
bool isFunctionRecord(std::string_view line) { return startsWith(line, "F"); }

bool hasFunctionRecord(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return isFunctionRecord(line); });
}

bool resultLineKept(std::string_view line, bool besideRecords) {
    // "X" lines are always kept; "D" and "A" lines only beside function records.
    return startsWith(line, "X") || (besideRecords && (startsWith(line, "D") || startsWith(line, "A")));
}

// "F;12;..." and "F12;..." give 12; "F;x;..." and "F;" give -1, as does an item with no function
// record.
int defaultFirstFunctionCode(const TStructItemData& item) {
    const auto first = std::find_if(item.FP_String.begin(), item.FP_String.end(),
                                    [](const std::string& record) { return isFunctionRecord(record); });
    if (first == item.FP_String.end()) return -1;
    std::string_view record = *first;
    record.remove_prefix(1);
    if (startsWith(record, ";")) record.remove_prefix(1);
    record = record.substr(0, record.find(';'));
    int code = 0;
    const auto [end, ec] = std::from_chars(record.data(), record.data() + record.size(), code);
    return ec == std::errc() && end == record.data() + record.size() && !record.empty() ? code : -1;
}

void appendItemDataLines(std::string& out, const TStructItemData& item, const WriteOptions& options) {
    // With reserve 0 and no endOfPiece calls, everything stays buffered until the flush at the
    // end.
    Output lines(
        [&out](std::string_view piece) {
            out += piece;
            return true;
        },
        0);
    std::string scratch;
    writeItemData(lines, item, options, scratch);
    lines.flush();
}

// Gives the links only; unlike writeAll it changes no item's ID.
std::vector<ItemLinks> fileOrder(const StructTree& tree) {
    std::vector<ItemLinks> order;
    visitInFileOrder(tree.top(), [&order](const StructNode&, const ItemLinks& links) { order.push_back(links); });
    return order;
}

// Also renumbers the project's items in file order, without keeping their old IDs.
std::string projectFileBytes(Project& project, const WriteOptions& options) {
    std::string bytes;
    writeAll(
        project, options,
        [&bytes](std::string_view piece) {
            bytes += piece;
            return true;
        },
        0, nullptr);
    return bytes;
}

bool writeProject(Project& project, const std::filesystem::path& target, std::string* error) {
    return writeProject(project, target, WriteOptions{}, error);
}

bool writeProject(Project& project, const std::filesystem::path& target, const WriteOptions& options,
                  std::string* error) {
    try {
        ProjectSave save(project, target);
        // open also completes or undoes an interrupted save of the target and of the file the
        // attachments come from.
        if (!save.open()) {
            if (error) *error = save.error();
            return false;
        }
        std::vector<attachments::Renumbered> renumbered;
        const bool written = writeAll(
            project, options, [&save](std::string_view piece) { return save.write(piece); }, kFlushSize, &renumbered);
        if (!written || !save.commit(renumbered)) {
            // The items keep the IDs that the previous file and the attachments still use.
            size_t k = 0;
            visitInFileOrder(project.tree.top(), [&](StructNode& node, const ItemLinks&) {
                if (k < renumbered.size()) node.data().ID = renumbered[k++].oldId;
            });
            if (error) *error = save.error();
            return false;
        }
        // The modified flag is cleared only when file and attachments were both committed.
        project.modified = false;
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace kor::core
