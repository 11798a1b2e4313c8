// kor-cli send FILE --port DEVICE [--baud N] [--model KEY] [--delete [--discard-measurements]|--keep]:
// sends the structure of a project to the instrument, as the program's Send Structure does.
// Without --delete the instrument's stored structure is never deleted, and without
// --discard-measurements never the measurements it holds (they go with the structure).
#include <iostream>
#include <string>

#include "cli_common.h"
#include "cli_transfer.h"
#include "commands.h"
#include "instrument/send_structure.h"

namespace kor::cli {

int runSend(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliSendUsage_90", "cliSendHelp_90");
    LinkOptions options;
    std::string file;
    bool deleteStored = false;
    bool discardMeasurements = false;
    bool bad = false;
    for (std::size_t i = 0; i < args.size() && !bad; ++i) {
        if (TakeLinkOption(args, i, options, bad)) continue;
        if (args[i] == "--delete") {
            deleteStored = true;
        } else if (args[i] == "--keep") {
            deleteStored = false;
        } else if (args[i] == "--discard-measurements") {
            discardMeasurements = true;
        } else if (args[i].starts_with('-') || !file.empty()) {
            bad = true;
        } else {
            file = args[i];
        }
    }
    if (bad || file.empty() || !LinkOptionsComplete(options)) return usageError("cliSendUsage_90");

    core::Project project;
    core::ReadResult read;
    if (!loadProject(file, project, read)) return kExitFileError;

    // The deletion question is answered by --delete / --keep; the next one, whether the stored
    // measurements are downloaded first (Yes: nothing is sent), by --discard-measurements.
    using core::Answer;
    CliLink cli(options, false,
                {deleteStored ? Answer::Yes : Answer::No, discardMeasurements ? Answer::No : Answer::Yes});
    const instrument::SendOutcome outcome = instrument::SendStructureToInstrument(cli.link(), cli.selection(), project);
    if (outcome.downloadFirst) {
        cli.takeMessages();
        std::cerr << textWith("cliSendMeasurementsStored_90", std::to_string(outcome.storedMeasurements)) << "\n";
        return kExitFileError;
    }
    switch (outcome.status) {
        case instrument::SendStatus::Sent:
            return kExitOk;
        case instrument::SendStatus::NotConnected:
            return kExitInstrument;
        case instrument::SendStatus::NotSent:
        case instrument::SendStatus::Incomplete:
            break;
    }
    return kExitFileError;
}

}  // namespace kor::cli
