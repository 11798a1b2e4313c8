// kor-cli import FILE.QPU -o OUT.QTL: converts a capture file into a project file.
#include <unistd.h>

#include <iostream>
#include <string>
#include <system_error>

#include "cli_common.h"
#include "cli_results.h"
#include "commands.h"
#include "core/capture_import.h"
#include "core/project_writer.h"
#include "text/catalogue.h"

namespace kor::cli {

int runImport(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliImportUsage_90", "cliImportHelp_90");
    std::string capture;
    std::string output;
    for (size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
            output = args[++i];
        } else if (args[i].empty() || args[i][0] == '-' || !capture.empty()) {
            return usageError("cliImportUsage_90");
        } else {
            capture = args[i];
        }
    }
    if (capture.empty() || output.empty()) return usageError("cliImportUsage_90");

    // The converted file is an intermediate here: it lives in a folder of its own and goes with it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kor-cli-import-" + std::to_string(::getpid()));
    const core::ImportResult import = core::WriteCaptureProject(capture, folder, 1, kor::text::Text("Result_10"));
    core::Project project;
    core::ReadResult read;
    if (import.status == core::ImportStatus::Done) read = core::ReadImportedProject(import, capture, project);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    switch (import.status) {
        case core::ImportStatus::CaptureMissing:
            std::cerr << kor::text::Text("msgFileNotExist_35") << " (" << capture << ")\n";
            return kExitFileError;
        case core::ImportStatus::WriteFailed: return writeFailed(import.detail);
        case core::ImportStatus::Done: break;
    }
    if (!read.ok) {
        std::cerr << read.error.message() << "\n";
        return kExitFileError;
    }
    if (import.conversion.truncated) std::cerr << textWith("cliImportTruncated_90", capture) << "\n";
    std::string reason;
    if (!core::writeProject(project, output, &reason)) return writeFailed(reason);
    std::cout << textWith("cliImportDone_90", output) << " (" << import.conversion.structureItems << " / "
              << import.conversion.measurements << ")\n";
    return kExitOk;
}

}  // namespace kor::cli
