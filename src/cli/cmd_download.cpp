// kor-cli download --port DEVICE [--baud N] [--model KEY] (-o OUT.QTL | --into EXISTING.QTL [--force]) [--json]:
// downloads the measurements of the instrument on DEVICE into a new project file, as the
// program's Download does, or into an existing project, adding only what it does not hold yet.
// A script has only the exit code, so each way a download can end has its own (cli_common.h),
// and every exit but a complete download says why on one line of stderr.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cli_common.h"
#include "cli_transfer.h"
#include "commands.h"
#include "core/item_kind.h"
#include "core/project_lock.h"
#include "core/project_writer.h"
#include "core/protocol_seal.h"
#include "instrument/download.h"
#include "instrument/download_merge.h"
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
    std::string into;  // an existing project to download into, instead of a new one
    bool force = false;  // with into: add to completed objects too
    bool json = false;

    const std::string& target() const { return into.empty() ? output : into; }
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
        } else if (a == "--into" && hasValue) {
            options.into = args[++i];
        } else if (a == "--force") {
            options.force = true;
        } else {
            return false;
        }
    }
    // One project to write: a new one or an existing one.
    return !bad && LinkOptionsComplete(options.link) && options.output.empty() != options.into.empty();
}

// Why the project file cannot be written at path, or empty when it can: checked before the
// instrument is asked, so a day's measurements are not read only to be thrown away.
std::string OutputProblem(const std::filesystem::path& output) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = fs::absolute(output, ec);
    if (ec) return ec.message();
    const fs::file_status folder = fs::status(file.parent_path(), ec);
    if (!fs::exists(folder)) return std::strerror(ENOENT);
    if (!fs::is_directory(folder)) return std::strerror(ENOTDIR);
    // The file is replaced by renaming a new one in the same folder.
    if (::access(file.parent_path().c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    const fs::file_status target = fs::status(file, ec);
    if (fs::is_directory(target)) return std::strerror(EISDIR);
    if (fs::exists(target) && !fs::is_regular_file(target)) return text::Text("cliDownloadNotAFile_90");
    return {};
}

// The measurements the project holds: what was written, whichever way the download went.
int MeasurementsIn(const core::Project& project) {
    int n = 0;
    project.tree.top().forEach([&n](const core::StructNode& node) { n += core::kind::isMeasurement(node.data().Type) ? 1 : 0; });
    return n;
}

// The completed objects the merge would add to, by name: adding changes what their seal covers,
// which the program asks about first.
std::string CompletedObjectsReached(const instrument::DownloadMerge& plan) {
    std::vector<const core::StructNode*> objects;
    for (const instrument::MergeInsertion& insertion : plan.insertions) {
        const core::StructNode* object = core::objectOf(insertion.parent);
        if (object && core::sealOf(*object) && std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
    }
    std::string names;
    for (const core::StructNode* object : objects) names += (names.empty() ? "\"" : ", \"") + object->data().Name + "\"";
    return names;
}

// What a download into an existing project did to it.
std::string MergedLine(const instrument::MergeCounts& merged, const std::string& into) {
    return textWith("cliDownloadMerged_90", {std::to_string(merged.added), into, std::to_string(merged.alreadyThere)});
}

// The line that says what an incomplete download kept; merged: what it added to an existing project.
std::string IncompleteLine(const instrument::DownloadOutcome& outcome, const std::string& output,
                           const instrument::MergeCounts* merged) {
    const std::string received = std::to_string(MeasurementsIn(*outcome.project));
    const std::string expected = std::to_string(outcome.expected);
    std::string line;
    if (merged) {
        line = outcome.expected > 0 ? textWith("cliDownloadIncompleteArrived_90", {received, expected})
                                    : textWith("cliDownloadNoCountArrived_90", received);
        line += " " + MergedLine(*merged, output);
    } else {
        line = outcome.expected > 0 ? textWith("cliDownloadIncomplete_90", {received, expected, output})
                                    : textWith("cliDownloadNoCount_90", {received, output});
    }
    // Dropped ones are not in the project, kept ones are (as far as they could be decoded).
    if (const int dropped = outcome.corrupted - outcome.corruptedKept; dropped > 0) {
        line += " " + textWith("cliDownloadCorrupted_90", std::to_string(dropped));
    }
    if (outcome.corruptedKept > 0) {
        line += " " + textWith("cliDownloadCorruptedKept_90", std::to_string(outcome.corruptedKept));
    }
    if (outcome.corruptedNames > 0) {
        line += " " + textWith("cliDownloadCorruptedNames_90", std::to_string(outcome.corruptedNames));
    }
    return line;
}

// Why nothing was written, for the ends of a download that produced no project.
std::string NothingLine(const instrument::DownloadOutcome& outcome, const Options& options) {
    switch (outcome.status) {
        case instrument::DownloadStatus::NoData:
            return text::Text("cliDownloadNoData_90");
        case instrument::DownloadStatus::NotConnected:
            return textWith("cliDownloadNotConnected_90", {options.link.port, options.link.model});
        case instrument::DownloadStatus::OlderInstrument:
            return textWith("cliDownloadOlder_90", {options.link.port, outcome.key});
        default:
            return text::Text("cliDownloadFailed_90");
    }
}

// The existing project a download goes into: read, and marked as open as the program marks it,
// before the instrument is asked, so that neither a day's measurements nor the project's are
// lost to a file that cannot be taken or to someone editing it meanwhile.
class IntoProject {
public:
    IntoProject() = default;
    IntoProject(const IntoProject&) = delete;
    IntoProject& operator=(const IntoProject&) = delete;
    ~IntoProject() { release(); }

    // False after saying why on stderr.
    bool open(const std::string& file) {
        const core::LockCheck lock = core::CheckProjectLock(file, me_);
        if (lock.state == core::LockState::HeldByOther) {
            std::cerr << textWith("cliDownloadIntoLocked_90",
                                  {file, lock.owner.user, lock.owner.host, lock.owner.since})
                      << "\n";
            return false;
        }
        core::ReadResult read;
        if (!loadProject(file, project, read)) return false;
        // A file read with warnings would be written back as less than it held.
        if (!read.warnings.empty()) {
            std::cerr << textWith("cliDownloadIntoWarned_90", file) << "\n";
            return false;
        }
        file_ = file;
        locked_ = core::AcquireProjectLock(file_, me_);
        return true;
    }
    void release() {
        if (locked_) core::ReleaseProjectLock(file_, me_);
        locked_ = false;
    }

    core::Project project;

private:
    core::LockOwner me_ = core::CurrentLockOwner();
    std::filesystem::path file_;
    bool locked_ = false;
};

}  // namespace

int runDownload(const Args& args) {
    if (wantsHelp(args)) {
        printHelp("cliDownloadUsage_90", "cliDownloadHelp_90");
        std::cout << "\n" << text::Text("cliDownloadExitCodes_90") << "\n";
        return kExitOk;
    }
    Options options;
    if (!ParseOptions(args, options)) return usageError("cliDownloadUsage_90");
    const std::string& target = options.target();
    if (const std::string problem = OutputProblem(target); !problem.empty()) {
        std::cerr << textWith("cliDownloadOutputUnusable_90", {target, problem}) << "\n";
        return kExitFileError;
    }
    std::unique_ptr<IntoProject> into;
    if (!options.into.empty()) {
        into = std::make_unique<IntoProject>();
        if (!into->open(options.into)) return kExitFileError;
    }

    CliLink cli(options.link, options.json);
    instrument::Link& link = cli.link();

    // The download file is an intermediate here: it lives in a folder of its own and goes with it.
    instrument::DownloadContext context;
    context.resultsFolder = std::filesystem::temp_directory_path() / ("kor-cli-download-" + std::to_string(::getpid()));
    CatchInterrupts();
    instrument::DownloadOutcome outcome = instrument::DownloadFromInstrument(link, cli.selection(), context);
    const bool interrupted = InterruptSignal() != 0;
    // The messages of the transfer go with its outcome: on one line of their own after a complete
    // download, left to the line that says why otherwise.
    const std::string messages = cli.takeMessages();

    int exitCode = kExitOk;
    std::string status = StatusName(outcome.status);
    std::string line;     // why the exit is not 0
    std::string summary;  // what a complete download into an existing project did
    bool written = false;
    bool keepWorkFolder = false;
    instrument::MergeCounts merged;
    // What a download into an existing project adds, planned once: looked at, then carried out.
    instrument::DownloadMerge plan;
    if (outcome.project && into) plan = instrument::PlanDownloadMerge(into->project.tree.top(), outcome.project->tree.top());
    const std::string completed = options.force ? std::string() : CompletedObjectsReached(plan);
    if (!completed.empty()) {
        // The project is left as it was; what arrived stays where the user can still take it.
        keepWorkFolder = true;
        status = "completed";
        exitCode = kExitFileError;
        line = textWith("cliDownloadIntoCompleted_90", {target, completed, outcome.file.string()});
    } else if (outcome.project) {
        core::Project* project = outcome.project.get();
        // An existing project is replaced only when the download brought something new: the same
        // instrument downloaded twice leaves it as it was.
        bool changed = true;
        if (into) {
            merged = instrument::ApplyDownloadMerge(into->project, std::move(plan));
            project = &into->project;
            changed = merged.added > 0;
        }
        std::string reason;
        if (!changed || core::writeProject(*project, target, &reason)) {
            written = changed;
            if (interrupted) {
                status = "interrupted";
                line = into ? text::Text("cliDownloadInterruptedInto_90") + " " + MergedLine(merged, target)
                            : textWith("cliDownloadInterrupted_90",
                                       {std::to_string(MeasurementsIn(*outcome.project)), target});
            } else if (!outcome.complete || outcome.corruptedNames > 0) {
                status = "incomplete";
                exitCode = kExitIncomplete;
                line = IncompleteLine(outcome, target, into ? &merged : nullptr);
            } else if (into) {
                summary = MergedLine(merged, target);
            }
        } else {
            // What arrived stays where the user can still take it.
            keepWorkFolder = true;
            status = "write-failed";
            exitCode = kExitFileError;
            line = textWith("cliDownloadWriteFailed_90", {target, reason, outcome.file.string()});
        }
    } else if (interrupted) {
        status = "interrupted";
        line = text::Text("cliDownloadInterruptedEarly_90");
    } else {
        exitCode = outcome.status == instrument::DownloadStatus::NoData ? kExitNoData : kExitInstrument;
        line = NothingLine(outcome, options);
    }
    if (into) into->release();
    if (!keepWorkFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(context.resultsFolder, ignored);
    }

    if (options.json) {
        nlohmann::json out = {{"status", status},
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
                              {"output", written ? target : std::string()}};
        if (into) {
            out["into"] = options.into;
            out["added"] = merged.added;
            out["alreadyThere"] = merged.alreadyThere;
        }
        std::cout << out.dump(2) << "\n" << std::flush;
    } else if (!summary.empty()) {
        std::cout << summary << "\n" << std::flush;
    }
    if (line.empty()) line = messages;
    if (!line.empty()) std::cerr << line << "\n" << std::flush;
    if (interrupted) EndByInterrupt();
    return exitCode;
}

}  // namespace kor::cli
