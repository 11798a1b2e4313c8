// kor-cli: the operations of KOR - Software without windows, one command per run.
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "text/catalogue.h"

namespace {

// One row of the dispatch table: the name typed after kor-cli, the function that runs it, and the
// catalogue key of its one-line summary.
struct Command {
    std::string_view name;
    int (*run)(const kor::cli::Args& args);
    std::string_view summaryKey;
};

// A new command is one cmd_<name>.cpp and one row here.
constexpr Command kCommands[] = {
    {"info", kor::cli::runInfo, "cliInfoSummary_90"},
    {"tree", kor::cli::runTree, "cliTreeSummary_90"},
    {"resave", kor::cli::runResave, "cliResaveSummary_90"},
    {"results", kor::cli::runResults, "cliResultsSummary_90"},
    {"download", kor::cli::runDownload, "cliDownloadSummary_90"},
    {"parse", kor::cli::runParse, "cliParseSummary_90"},
    {"export", kor::cli::runExport, "cliExportSummary_90"},
    {"results-table", kor::cli::runResultsTable, "cliResultsTableSummary_90"},
    {"summary", kor::cli::runSummary, "cliSummarySummary_90"},
    {"report", kor::cli::runReport, "cliReportSummary_90"},
    {"structure", kor::cli::runStructure, "cliStructureSummary_90"},
    {"unpack", kor::cli::runUnpack, "cliUnpackSummary_90"},
    {"import", kor::cli::runImport, "cliImportSummary_90"},
    {"send", kor::cli::runSend, "cliSendSummary_90"},
    {"instrument-data", kor::cli::runInstrumentData, "cliInstrumentDataSummary_90"},
    {"set-clock", kor::cli::runSetClock, "cliSetClockSummary_90"},
    {"user-text", kor::cli::runUserText, "cliUserTextSummary_90"},
    {"pv-modules", kor::cli::runPvModules, "cliPvModulesSummary_90"},
    {"protocol", kor::cli::runProtocol, "cliProtocolSummary_90"},
    {"compare", kor::cli::runCompare, "cliCompareSummary_90"},
    {"verify", kor::cli::runVerify, "cliVerifySummary_90"},
};

// Width of the command column of the usage text.
constexpr size_t kNameColumn = 15;

// Pads each name to kNameColumn, always with at least one space: "info" (4) gets 11 spaces, and
// "instrument-data" (15) gets 15 - 14 = 1.
void printUsage(std::ostream& out) {
    out << kor::text::Text("cliUsage_90") << "\n\n" << kor::text::Text("cliCommands_90") << "\n";
    for (const auto& c : kCommands) {
        out << "  " << c.name << std::string(kNameColumn - std::min(c.name.size(), kNameColumn - 1), ' ')
            << kor::text::Text(c.summaryKey) << "\n";
    }
    out << "\n" << kor::text::Text("cliCommandHelp_90") << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Loaded first because usage, help and error texts all come from the catalogue.
    kor::cli::loadCatalogue();
    // Drops the program name, so args[0] is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // With no command, usage goes to stderr with the usage exit code.
    if (args.empty()) {
        printUsage(std::cerr);
        return kor::cli::kExitUsage;
    }
    // Help that was asked for goes to stdout and succeeds.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(std::cout);
        return kor::cli::kExitOk;
    }
    for (const auto& c : kCommands) {
        // The first row whose name matches runs, and gets the arguments after the command name.
        if (c.name == args[0]) return c.run(kor::cli::Args(args.begin() + 1, args.end()));
    }
    // An unknown command is named, then the full usage follows on stderr.
    std::cerr << kor::cli::textWith("cliUnknownCommand_90", args[0]) << "\n\n";
    printUsage(std::cerr);
    return kor::cli::kExitUsage;
}
