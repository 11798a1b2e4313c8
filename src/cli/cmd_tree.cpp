// kor-cli tree [--json] FILE: the structure of a project file.
#include <iostream>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "core/project_writer.h"
#include "project_json.h"

namespace kor::cli {

// Writes the same JSON whether or not the tree is empty, and a project that fails to load is left
// to loadProject to report before the file-error exit.
int runTree(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliTreeUsage_90", "cliTreeHelp_90");
    bool json = false;
    std::string file;
    if (!parseFileAndJsonFlag(args, file, json)) return usageError("cliTreeUsage_90");

    core::Project project;
    core::ReadResult read;
    if (!loadProject(file, project, read)) return kExitFileError;
    if (json) {
        writeProjectJson(std::cout, project, read.version);
        std::cout << "\n";
        return kExitOk;
    }
    // fileOrder walks the tree in the order a save writes items, each entry carrying its level and
    // the ID a save would give it.
    for (const auto& links : core::fileOrder(project.tree)) {
        const auto& d = links.node->data();
        // Level 1 starts at column 0 and each deeper level adds two spaces, so an item at level 3
        // is indented by four.
        std::cout << std::string(static_cast<size_t>(links.level - 1) * 2, ' ') << d.Name << "  (" << kindText(d.Type)
                  << ", ID " << links.id << ")\n";
    }
    return kExitOk;
}

}  // namespace kor::cli
