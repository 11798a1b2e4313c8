/*
 * Renders measurement nodes into delimited text one row at a time through a ClipboardGrid, and
 * hands the text on in chunks of rows to a sink. TableText joins the chunks into one string.
 * ExportTable converts each chunk to Windows-1252 and writes it to an AtomicFile, which it commits
 * only after every write succeeded. With a LineBuilder, each row's result lines are built into a
 * scratch item instead of being read from the node.
 */
#include "results/table_export.h"

#include "core/atomic_file.h"
#include "results/clipboard_text.h"
#include "text/encoding.h"

namespace kor::results {

namespace {

// Rows rendered before their text is handed on: keeps the working text small for large tables.
constexpr size_t kRowsPerChunk = 256;

// Rows are numbered from 1 in list order. The grid is cleared after each row, so it never holds
// more than one row. A sink that returns false ends rendering at once. An empty list never calls
// the sink.
template <class Sink>
void renderTable(const std::vector<const core::StructNode*>& measurements, const ExportOptions& options,
                 const LineBuilder& buildLines, Sink&& sink) {
    ClipboardGrid grid(kNumberColumn, kResultColumn, options.detail);
    std::string chunk;
    bool first = true;
    // One scratch item serves every row; only the four fields the builder needs are copied in each
    // time, replacing the previous row's. newFunction carries its value from one builder call to
    // the next.
    core::TStructItemData scratch;
    bool newFunction = false;
    for (size_t i = 0; i < measurements.size(); ++i) {
        const int row = static_cast<int>(i + 1);
        if (buildLines) {
            const core::TStructItemData& item = measurements[i]->data();
            scratch.Type = item.Type;
            scratch.ProtVer = item.ProtVer;
            scratch.ResText = item.ResText;
            scratch.FP_String = item.FP_String;
            buildLines(scratch, newFunction);
            grid.addTableRow(BuildRowLines(*measurements[i], row, scratch.ResText));
        } else {
            grid.addTableRow(BuildRowLines(*measurements[i], row));
        }
        grid.appendText(chunk, DelimiterText(options.delimiter), EndOfLineText(options.endOfLine), first);
        grid.clear();
        // The chunk is handed on after every 256 rows and after the last row; with 600 rows the
        // sink receives rows 1–256, 257–512 and 513–600.
        if ((i + 1) % kRowsPerChunk == 0 || i + 1 == measurements.size()) {
            if (!sink(chunk)) return;
            chunk.clear();
        }
    }
}

}  // namespace

std::string_view DelimiterText(Delimiter delimiter) {
    return delimiter == Delimiter::Semicolon ? ";" : "\t";
}

// CrLf and any value outside the listed ones give "\r\n".
std::string_view EndOfLineText(EndOfLine endOfLine) {
    switch (endOfLine) {
        case EndOfLine::Cr:
            return "\r";
        case EndOfLine::Lf:
            return "\n";
        case EndOfLine::CrLf:
            break;
    }
    return "\r\n";
}

std::string TableText(const std::vector<const core::StructNode*>& measurements, const ExportOptions& options) {
    std::string text;
    renderTable(measurements, options, {}, [&](const std::string& chunk) {
        text += chunk;
        return true;
    });
    return text;
}

// Open, write and commit failures each return ok false with the file's error text. After a failed
// write the sink stops rendering and commit is not called.
ExportResult ExportTable(const std::filesystem::path& fileName,
                         const std::vector<const core::StructNode*>& measurements, const ExportOptions& options,
                         const LineBuilder& buildLines) {
    core::AtomicFile file(fileName);
    ExportResult result;
    if (!file.open()) {
        result.error = file.error();
        return result;
    }
    bool written = true;
    renderTable(measurements, options, buildLines, [&](const std::string& chunk) {
        written = file.write(kor::text::utf8ToCp1252(chunk));
        return written;
    });
    if (!written || !file.commit()) {
        result.error = file.error();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace kor::results
