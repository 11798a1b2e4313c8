// Instrument reply lines as a download meets them: the first line is the protocol code, then
// record lines ("P...", "D...", "F...") and name lines ("S..."). Whatever they hold, the download
// file built from them must read back as a project.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/project.h"
#include "core/project_reader.h"
#include "instrument/download_structure.h"
#include "instrument/function_codes.h"
#include "instrument/measurement_record.h"
#include "instrument/structure_download.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kor::instrument;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The input is split at every CR or LF, so "A\r\nB" gives "A", "" and "B". Because start may
    // equal the size, a trailing separator and an empty input each yield an empty last line. The
    // 2000-line cap bounds the work per input.
    while (start <= input.size() && lines.size() < 2000) {
        std::size_t end = input.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = input.size();
        lines.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty()) return 0;
    // The first line is taken as the protocol code and passed to the remapping of every F line.
    const std::string protocol = lines.front();

    std::vector<MeasurementRecord> records;
    std::vector<NodeName> names;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The result is discarded; the checksum check only has to survive any line.
        static_cast<void>(CheckLineChecksum(line));
        // A P line opens a new record. F and D lines met before any P line are dropped, because
        // they attach to the last record.
        if (line.starts_with("P")) {
            records.emplace_back().location = line;
        } else if (line.starts_with("S")) {
            if (auto name = ParseNodeName(line)) names.push_back(std::move(*name));
        } else if (!records.empty() && line.starts_with("F")) {
            // A checklist line can split into several pieces, each stored as its own function. The
            // record's name is rewritten for each piece, so the last piece's fields 1 and 2 decide
            // it.
            for (std::string& piece : SplitChecklistLine(RemapFunctionLine(line, protocol))) {
                records.back().name = MeasurementName(FieldNumber(LineField(piece, 1)), FieldNumber(LineField(piece, 2)));
                records.back().functions.push_back(piece + ";");
            }
        } else if (!records.empty() && line.starts_with("D")) {
            records.back().result = line;
        }
    }
    // Names are applied after the structure is built and before it is finished. The bytes produced
    // must then read as a converted project, or the run traps.
    DownloadStructure structure = BuildStructure(records);
    for (const NodeName& name : names) ApplyNodeName(structure, name);
    FinishStructure(structure, records);
    kor::core::Project project;
    kor::core::ReadOptions options;
    options.converted = true;
    if (!kor::core::readProjectBytes(DownloadFileBytes(structure, records), project, options, "fuzz").ok) {
        __builtin_trap();
    }
    return 0;
}
