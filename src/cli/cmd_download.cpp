// kor-cli download --port DEVICE [--baud N] [--model KEY] -o OUT.QTL [--json]: downloads the
// measurements of the instrument on DEVICE into a project file, as the program's Download does.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_common.h"
#include "cli_transfer.h"
#include "commands.h"
#include "core/project_writer.h"
#include "instrument/download.h"
#include "instrument/link.h"
#include "instrument/models.h"
#include "text/catalogue.h"

namespace kor::cli {

namespace {

const char* StatusName(instrument::DownloadStatus status) {
    switch (status) {
        case instrument::DownloadStatus::Done:
            return "done";
        case instrument::DownloadStatus::NoData:
            return "no-data";
        case instrument::DownloadStatus::NotConnected:
            return "not-connected";
        case instrument::DownloadStatus::WriteFailed:
            return "write-failed";
        case instrument::DownloadStatus::Cancelled:
            return "cancelled";
        case instrument::DownloadStatus::OlderInstrument:
            return "older-instrument";
        case instrument::DownloadStatus::Failed:
            return "failed";
    }
    return "failed";
}

struct Options {
    LinkOptions link;
    std::string output;
    bool json = false;
};

bool ParseOptions(const Args& args, Options& options) {
    bool bad = false;
    for (std::size_t i = 0; i < args.size() && !bad; ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (TakeLinkOption(args, i, options.link, bad)) continue;
        if (a == "--json") {
            options.json = true;
        } else if ((a == "-o" || a == "--output") && hasValue) {
            options.output = args[++i];
        } else {
            return false;
        }
    }
    return !bad && LinkOptionsComplete(options.link) && !options.output.empty();
}

}  // namespace

int runDownload(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliDownloadUsage_90", "cliDownloadHelp_90");
    Options options;
    if (!ParseOptions(args, options)) return usageError("cliDownloadUsage_90");

    CliLink cli(options.link, options.json);
    instrument::Link& link = cli.link();

    // The download file is an intermediate here: it lives in a folder of its own and goes with it.
    instrument::DownloadContext context;
    context.resultsFolder = std::filesystem::temp_directory_path() / ("kor-cli-download-" + std::to_string(::getpid()));
    instrument::DownloadOutcome outcome = instrument::DownloadFromInstrument(link, cli.selection(), context);
    std::error_code ignored;
    std::filesystem::remove_all(context.resultsFolder, ignored);

    int exitCode = kExitOk;
    std::string reason;
    if (!outcome.project) {
        exitCode = kExitInstrument;
    } else if (!core::writeProject(*outcome.project, options.output, &reason)) {
        std::cerr << text::Text("msgWriteError_35") << " (" << reason << ")\n";
        exitCode = kExitFileError;
    }
    if (options.json) {
        nlohmann::json out = {{"status", StatusName(outcome.status)},
                              {"model", outcome.key},
                              {"expected", outcome.expected},
                              {"received", outcome.received},
                              {"corrupted", outcome.corrupted},
                              {"corruptedNames", outcome.corruptedNames},
                              {"complete", outcome.complete},
                              {"cancelled", outcome.cancelled},
                              {"instrument",
                               {{"ProtocolCode", link.instrument().ProtocolCode},
                                {"ModelName", link.instrument().ModelName},
                                {"SerialNumber", link.instrument().SerialNumber},
                                {"FirmwareVersion", link.instrument().FirmwareVersion}}},
                              {"output", exitCode == kExitOk ? options.output : std::string()}};
        std::cout << out.dump(2) << "\n";
    }
    return exitCode;
}

}  // namespace kor::cli
