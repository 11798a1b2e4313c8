// kor-cli unpack FILE.QTLX --to DIR [--overwrite]: unpacks a packed project into DIR.
#include <iostream>
#include <string>

#include "cli_common.h"
#include "cli_prompter.h"
#include "commands.h"
#include "core/packed_project.h"
#include "text/catalogue.h"

namespace kor::cli {

int runUnpack(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliUnpackUsage_90", "cliUnpackHelp_90");
    std::string archive;
    std::string folder;
    bool overwrite = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--to" && i + 1 < args.size()) {
            folder = args[++i];
        } else if (args[i] == "--overwrite") {
            overwrite = true;
        } else if (args[i].empty() || args[i][0] == '-' || !archive.empty()) {
            return usageError("cliUnpackUsage_90");
        } else {
            archive = args[i];
        }
    }
    if (archive.empty() || folder.empty()) return usageError("cliUnpackUsage_90");

    CliPrompter prompter(overwrite);
    const core::UnpackResult result = core::UnpackProject(archive, folder, prompter);
    switch (result.status) {
        case core::UnpackStatus::Done:
            std::cout << result.projectFile.string() << "\n";
            return kExitOk;
        case core::UnpackStatus::Declined:
            std::cerr << textWith("cliUnpackDeclined_90", core::ProjectFileOfArchive(archive).filename().string())
                      << "\n";
            return kExitFileError;
        case core::UnpackStatus::ArchiveMissing:
            std::cerr << kor::text::Text("msgFileNotExist_35") << " (" << archive << ")\n";
            return kExitFileError;
        default: {
            std::string message = result.message();
            for (char& c : message) {
                if (c == '\n') c = ' ';
            }
            std::cerr << message << "\n";
            return kExitFileError;
        }
    }
}

}  // namespace kor::cli
