// kor-cli import FILE.QPU -o OUT.QTL: converts a capture file into a project file.
#include <iostream>
#include <string>

#include "cli_common.h"
#include "cli_results.h"
#include "commands.h"
#include "core/capture_import.h"
#include "core/project_writer.h"
#include "text/catalogue.h"

namespace kor::cli {

// Takes -o/--output and exactly one capture path, converts the capture in memory, reads the result
// as a project and writes it to the output. Each failure prints one line on stderr and returns
// kExitFileError, directly or through writeFailed.
int runImport(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliImportUsage_90", "cliImportHelp_90");
    std::string capture;
    std::string output;
    for (size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
            output = args[++i];
        } else if (args[i].empty() || args[i][0] == '-' || !capture.empty()) {
            // A second bare argument, an empty argument or any other dash option is a usage error.
            // So is a trailing -o with no value, which reaches this branch because it starts with
            // '-'.
            return usageError("cliImportUsage_90");
        } else {
            capture = args[i];
        }
    }
    // Both paths are required. When -o is given twice, the last value wins.
    if (capture.empty() || output.empty()) return usageError("cliImportUsage_90");

    // Converted and read in memory: no intermediate file anywhere that a link could redirect or
    // a kill could leave behind.
    const core::ImportResult import = core::ConvertCaptureFile(capture, kor::text::Text("Result_10"));
    // Only Done falls through to reading the converted result; every other status has already said
    // why on stderr.
    switch (import.status) {
        case core::ImportStatus::CaptureMissing:
            std::cerr << kor::text::Text("msgFileNotExist_35") << " (" << capture << ")\n";
            return kExitFileError;
        case core::ImportStatus::WriteFailed: return writeFailed(import.detail);
        case core::ImportStatus::NoCapture:
            std::cerr << oneLine(core::NoCaptureMessage(capture)) << "\n";
            return kExitFileError;
        case core::ImportStatus::Done: break;
    }
    core::Project project;
    const core::ReadResult read = core::ReadImportedProject(import, capture, project);
    if (!read.ok) {
        std::cerr << read.error.message() << "\n";
        return kExitFileError;
    }
    // A truncated conversion is still written: this line only warns, and the exit stays kExitOk.
    if (import.conversion.truncated) std::cerr << textWith("cliImportTruncated_90", capture) << "\n";
    std::string reason;
    if (!core::writeProject(project, output, &reason)) return writeFailed(reason);
    // The parenthesised pair is the converted structure items, then the measurements.
    std::cout << textWith("cliImportDone_90", output) << " (" << import.conversion.structureItems << " / "
              << import.conversion.measurements << ")\n";
    return kExitOk;
}

}  // namespace kor::cli
