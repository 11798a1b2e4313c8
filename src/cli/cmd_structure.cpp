// kor-cli structure FILE (--pdf OUT | --count) [--item ID]: the structure print of the project
// (or of one item's part) as a PDF, or its counting pass as JSON {"pages": P, "firstRows": [..]}.
#include <QString>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_common.h"
#include "cli_options.h"
#include "cli_gui.h"
#include "cli_results.h"
#include "commands.h"
#include "printing/structure_print.h"

namespace kor::cli {

int runStructure(const Args& args) {
    constexpr const char* usage = "cliStructureUsage_90";
    if (wantsHelp(args)) return printHelp(usage, "cliStructureHelp_90");
    std::string file;
    std::string out;
    bool count = false;
    std::optional<int32_t> item;
    if (!parseCommandLine(args, file,
                          {textOption("--pdf", out), switchOption("--count", count), valueOption("--item", item, parseId)})) {
        return usageError(usage);
    }
    // Exactly one of the two outputs.
    if (file.empty() || count == !out.empty()) return usageError(usage);

    core::Project project;
    core::ReadResult read;
    if (!loadProject(file, project, read)) return kExitFileError;
    const core::StructNode* top = &project.tree.top();
    if (item) {
        top = project.tree.findById(*item);
        if (top == nullptr) {
            std::cerr << textWith("cliItemNotFound_90", std::to_string(*item)) << "\n";
            return kExitUsage;
        }
    }
    const bool includeTop = item.has_value();
    GuiSession gui;
    if (count) {
        const print::StructureCount result = print::countStructurePages(*top, includeTop);
        std::cout << nlohmann::json{{"pages", result.pages}, {"firstRows", result.firstRows}}.dump() << "\n";
        return kExitOk;
    }
    const QString title = QString::fromStdString(includeTop ? top->data().Name : project.filePath.filename().string());
    print::StructurePrint structure(*top, includeTop, title);
    QString error;
    if (!print::WritePdf(QString::fromStdString(out), structure, &error)) return writeFailed(error.toStdString());
    std::cout << textWith("cliReportWritten_90", std::to_string(structure.pageCount())) << "\n";
    return kExitOk;
}

}  // namespace kor::cli
