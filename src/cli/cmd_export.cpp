// kor-cli export FILE -o OUT [--delimiter tab|semicolon] [--eol crlf|cr|lf] [--detail full|medium|low]
//                     [--item ID] [--no-sub]: the result table as the program's Export writes it.
#include <iostream>
#include <string>

#include "cli_common.h"
#include "cli_options.h"
#include "cli_results.h"
#include "commands.h"
#include "results/rebuild.h"
#include "results/table_export.h"
#include "results/table_rows.h"

namespace kor::cli {

int runExport(const Args& args) {
    constexpr const char* usage = "cliExportUsage_90";
    if (wantsHelp(args)) return printHelp(usage, "cliExportHelp_90");
    std::string file;
    std::string out;
    results::ExportOptions options;
    std::optional<int32_t> item;
    bool withoutSubItems = false;
    if (!parseCommandLine(args, file,
                          {textOption("-o", out), valueOption("--delimiter", options.delimiter, parseDelimiter),
                           valueOption("--eol", options.endOfLine, parseEndOfLine),
                           valueOption("--detail", options.detail, parseDetail), valueOption("--item", item, parseId),
                           switchOption("--no-sub", withoutSubItems)})) {
        return usageError(usage);
    }
    if (file.empty() || out.empty()) return usageError(usage);

    // Read without the result lines; each row's lines are built as it is written, so a large
    // project is exported in little more memory than it takes to read it.
    core::Project project;
    core::ReadResult read;
    if (!loadProject(file, project, read)) return kExitFileError;

    const core::StructNode* selected = &project.tree.top();
    if (item) {
        selected = project.tree.findById(*item);
        if (selected == nullptr) {
            std::cerr << textWith("cliItemNotFound_90", std::to_string(*item)) << "\n";
            return kExitUsage;
        }
    }
    const auto result = results::ExportTable(out, results::TableMeasurements(selected, !withoutSubItems), options,
                                             results::makeReadHook({}, &project.instrument.Variant));
    if (!result.ok) return writeFailed(result.error);
    return kExitOk;
}

}  // namespace kor::cli
