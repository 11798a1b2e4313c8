// kor-cli resave [--force] IN OUT: reads a project file and saves it again (format 7, renumbered IDs).
#include <iostream>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "core/project_writer.h"
#include "text/catalogue.h"

namespace kor::cli {

int runResave(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliResaveUsage_90", "cliResaveHelp_90");
    Args files;
    bool force = false;
    for (const auto& a : args) {
        if (a == "--force") {
            force = true;
        } else if (a.empty() || a[0] == '-') {
            return usageError("cliResaveUsage_90");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return usageError("cliResaveUsage_90");

    core::Project project;
    core::ReadResult read;
    if (!loadProject(files[0], project, read)) return kExitFileError;
    // A file read with warnings would be written back as less than it held, or with its
    // damage made permanent; only on request.
    if (!read.warnings.empty() && !force) {
        std::cerr << textWith("cliResaveWarned_90", files[0]) << "\n";
        return kExitFileError;
    }
    std::string reason;
    if (!core::writeProject(project, files[1], &reason)) {
        std::string message = kor::text::Text("msgWriteError_35");
        for (char& c : message) {
            if (c == '\n') c = ' ';
        }
        std::cerr << message << " (" << reason << ")\n";
        return kExitFileError;
    }
    return kExitOk;
}

}  // namespace kor::cli
