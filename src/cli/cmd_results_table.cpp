// kor-cli results-table FILE -o OUT [--delimiter tab|semicolon] [--eol crlf|cr|lf]: the flat
// results table, one column per measured quantity.
#include <iostream>
#include <string>

#include "cli_common.h"
#include "cli_options.h"
#include "cli_results.h"
#include "commands.h"
#include "results/results_table.h"

namespace kor::cli {

int runResultsTable(const Args& args) {
    constexpr const char* usage = "cliResultsTableUsage_90";
    if (wantsHelp(args)) return printHelp(usage, "cliResultsTableHelp_90");
    std::string file;
    std::string out;
    results::Delimiter delimiter = results::Delimiter::Tab;
    results::EndOfLine endOfLine = results::EndOfLine::CrLf;
    if (!parseCommandLine(args, file,
                          {textOption("-o", out), valueOption("--delimiter", delimiter, parseDelimiter),
                           valueOption("--eol", endOfLine, parseEndOfLine)})) {
        return usageError(usage);
    }
    if (file.empty() || out.empty()) return usageError(usage);

    core::Project project;
    // The table reads the function records and the date lines only; the rest of the result
    // lines would multiply the memory a large project takes.
    if (!loadProjectWithResults(file, project, true)) return kExitFileError;
    const auto result = results::WriteResultsTable(out, project, delimiter, endOfLine);
    if (!result.ok) return writeFailed(result.error);
    return kExitOk;
}

}  // namespace kor::cli
