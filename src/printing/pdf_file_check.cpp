/*
 * Decides whether a PDF file the printer wrote is whole by following its own pointers from the
 * end. It reads the last bytes for "startxref" and "%%EOF" and jumps to the offset named there,
 * which must begin with "xref". It parses one subsection header (first object number and entry
 * count), then reads that many fixed-width entries. Each in-use entry's offset must begin with
 * "<number> 0 obj". PdfFile opens the file once, takes its size up front and seeks afresh for
 * every read, so the checks can jump around the file in any order.
 */
#include "printing/pdf_file_check.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace kor::print {

namespace {

// The trailer's "startxref", its number and "%%EOF" fit in the last bytes of the file.
constexpr std::streamoff kTailSize = 64;
// One cross-reference entry: ten digits, " 00000 n " and the end of line.
constexpr size_t kEntrySize = 20;

class PdfFile {
public:
    // A file that cannot be opened keeps size 0, which isCompletePdf reports as "nothing was
    // written".
    explicit PdfFile(const std::filesystem::path& file) : in_(file, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = in_.tellg();
        }
    }
    std::streamoff size() const { return size_; }
    // Up to `count` bytes from `offset` (fewer at the end of the file).
    std::string read(std::streamoff offset, std::streamoff count) {
        if (offset < 0 || offset >= size_) return {};
        std::string bytes(static_cast<size_t>(std::min(count, size_ - offset)), '\0');
        // An earlier read that reached the end leaves eof/fail set, and seekg would then do
        // nothing; clearing first makes every read independent.
        in_.clear();
        in_.seekg(offset);
        in_.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Trims the string to the bytes that actually arrived, so a short file yields a short
        // result that the callers compare against.
        bytes.resize(static_cast<size_t>(in_.gcount()));
        return bytes;
    }

private:
    std::ifstream in_;
    std::streamoff size_ = 0;
};

// The decimal number at the start of text (after blanks and line ends); false when none.
bool leadingNumber(std::string_view& text, int64_t& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    // On success the view is left just after the digits, so two calls in a row read "0 42" as
    // first 0 and count 42.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

bool failWith(std::string* reason, const std::string& what) {
    if (reason) *reason = what;
    return false;
}

}  // namespace

bool isCompletePdf(const std::filesystem::path& file, std::string* reason) {
    PdfFile pdf(file);
    if (pdf.size() <= 0) return failWith(reason, "nothing was written");
    // For a file shorter than the tail size the read starts at 0; rfind takes the last
    // "startxref", and "%%EOF" must come after it.
    const std::string tail = pdf.read(std::max<std::streamoff>(0, pdf.size() - kTailSize), kTailSize);
    const size_t start = tail.rfind("startxref");
    if (start == std::string::npos || tail.find("%%EOF", start) == std::string::npos) {
        return failWith(reason, "incomplete (no trailer)");
    }
    // 9 is the length of "startxref".
    std::string_view rest = std::string_view(tail).substr(start + 9);
    int64_t table = 0;
    if (!leadingNumber(rest, table)) return failWith(reason, "incomplete (no cross-reference position)");
    // Sixty-four bytes hold "xref", the subsection's two numbers and the start of the first entry.
    const std::string head = pdf.read(table, 64);
    std::string_view header = head;
    if (!header.starts_with("xref")) return failWith(reason, "incomplete (cross-reference table misplaced)");
    header.remove_prefix(4);
    int64_t first = 0;
    int64_t count = 0;
    if (!leadingNumber(header, first) || !leadingNumber(header, count) || count < 0) {
        return failWith(reason, "incomplete (damaged cross-reference table)");
    }
    while (!header.empty() && (header.front() == '\n' || header.front() == '\r')) header.remove_prefix(1);
    // The entries start where parsing stopped: with "xref\n0 42\n" at offset 1000, header has
    // consumed 10 of the 64 bytes, so entries = 1010.
    const std::streamoff entries = table + static_cast<std::streamoff>(head.size() - header.size());
    // read stops at the end of the file, so a table cut short comes back shorter than count × 20
    // and fails the size check.
    const std::string all = pdf.read(entries, count * static_cast<std::streamoff>(kEntrySize));
    if (all.size() != static_cast<size_t>(count) * kEntrySize) {
        return failWith(reason, "incomplete (cross-reference table cut off)");
    }
    for (int64_t i = 0; i < count; ++i) {
        std::string_view entry = std::string_view(all).substr(static_cast<size_t>(i) * kEntrySize, kEntrySize);
        int64_t position = 0;
        // Column 17 is the type letter (ten digits, blank, five digits, blank); an 'f' entry or a
        // short entry is skipped.
        if (entry.size() < 18 || entry[17] != 'n') continue;  // a free entry names no object
        if (!leadingNumber(entry, position)) return failWith(reason, "incomplete (damaged cross-reference entry)");
        // Generation 0 is assumed; with first 0 and i 3 the object must start with "3 0 obj".
        const std::string expected = std::to_string(first + i) + " 0 obj";
        if (pdf.read(position, static_cast<std::streamoff>(expected.size())) != expected) {
            return failWith(reason, "incomplete (object " + std::to_string(first + i) + " misplaced)");
        }
    }
    return true;
}

}  // namespace kor::print
