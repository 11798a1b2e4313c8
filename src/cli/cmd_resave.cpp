// kor-cli resave IN OUT: reads a project file and saves it again (format 7, renumbered IDs).
#include <iostream>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "core/project_writer.h"
#include "text/catalogue.h"

namespace kor::cli {

int runResave(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliResaveUsage_90", "cliResaveHelp_90");
    if (args.size() != 2) return usageError("cliResaveUsage_90");
    for (const auto& a : args) {
        if (a.empty() || a[0] == '-') return usageError("cliResaveUsage_90");
    }

    core::Project project;
    core::ReadResult read;
    if (!loadProject(args[0], project, read)) return kExitFileError;
    std::string reason;
    if (!core::writeProject(project, args[1], &reason)) {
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
