// kor-cli unpack FILE.QTLX --to DIR [--overwrite]: unpacks a packed project into DIR.
#include <iostream>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "core/packed_project.h"
#include "text/catalogue.h"

namespace kor::cli {

namespace {

// The question whether to replace existing files is answered by --overwrite; a refusal is
// reported on one line with the files it concerns.
class OverwriteSwitch final : public core::Prompter {
public:
    // The question's title and text are ignored: the answer depends only on --overwrite, so an
    // unpack never waits for input.
    explicit OverwriteSwitch(bool overwrite) : overwrite_(overwrite) {}
    // Messages go to stderr so that stdout holds nothing but the unpacked project's path.
    void info(const std::string& text) override { std::cerr << text << "\n"; }
    core::Answer question(const std::string&, const std::string&, core::Buttons) override {
        return overwrite_ ? core::Answer::Yes : core::Answer::No;
    }

private:
    bool overwrite_;
};

// Comma-separated names, e.g. {"a", "b"} gives "a, b"; an empty list gives "".
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

}  // namespace

int runUnpack(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliUnpackUsage_90", "cliUnpackHelp_90");
    std::string archive;
    std::string folder;
    bool overwrite = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // A trailing "--to" has no value and falls through to the next checks, where its leading
        // '-' makes it a usage error.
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

    OverwriteSwitch prompter(overwrite);
    const core::UnpackResult result = core::UnpackProject(archive, folder, prompter);
    switch (result.status) {
        case core::UnpackStatus::Done:
            // Success prints only the project file's path, so a script can capture it.
            std::cout << result.projectFile.string() << "\n";
            return kExitOk;
        case core::UnpackStatus::Declined:
            // The message names the files listed in result.replaced.
            std::cerr << textWith("cliUnpackDeclined_90", joined(result.replaced)) << "\n";
            return kExitFileError;
        case core::UnpackStatus::ArchiveMissing:
            std::cerr << kor::text::Text("msgFileNotExist_35") << " (" << archive << ")\n";
            return kExitFileError;
        // Any other status reports the result's own message, kept to a single line.
        default: std::cerr << oneLine(result.message()) << "\n"; return kExitFileError;
    }
}

}  // namespace kor::cli
