// kor-cli download --port DEVICE [--baud N] [--model KEY] -o OUT.QTL [--json]: downloads the
// measurements of the instrument on DEVICE into a project file, as the program's Download does.
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_common.h"
#include "cli_prompter.h"
#include "commands.h"
#include "core/project_writer.h"
#include "core/settings.h"
#include "instrument/clock.h"
#include "instrument/download.h"
#include "instrument/link.h"
#include "instrument/models.h"
#include "instrument/port_settings.h"
#include "instrument/progress.h"
#include "platform/serial_port.h"
#include "text/catalogue.h"

namespace kor::cli {

namespace {

// No instrument, the wrong one, or a transfer that produced no project.
constexpr int kExitInstrument = 3;

// A one-line progress display on stderr: the current text and the gauge, redrawn when they
// change. When stderr is no terminal (a log file), each text is written once on its own line.
class TextProgress final : public instrument::SilentProgress {
public:
    explicit TextProgress(bool quiet) : quiet_(quiet), terminal_(::isatty(STDERR_FILENO) == 1) {}
    ~TextProgress() override { hide(); }

    void show(std::string_view key) override {
        std::string text = text::Text(key);
        const bool changed = !shown_ || text != text_;
        text_ = std::move(text);
        shown_ = true;
        if (terminal_) {
            draw();
        } else if (changed && !quiet_) {
            std::cerr << text_ << "\n" << std::flush;
        }
    }
    void hide() override {
        if (shown_ && !quiet_ && terminal_) std::cerr << "\n";
        shown_ = false;
    }
    void gauge(int percent) override {
        if (percent == percent_) return;
        percent_ = percent;
        draw();
    }

private:
    void draw() const {
        if (!shown_ || quiet_ || !terminal_) return;
        std::cerr << "\r" << text_ << " " << percent_ << " %   " << std::flush;
    }
    bool quiet_;
    bool terminal_;
    bool shown_ = false;
    int percent_ = 0;
    std::string text_;
};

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
    std::string port;
    int baud = instrument::kBaudRates[instrument::kDefaultBaudIndex];
    std::string model = "QT213";
    std::string output;
    bool json = false;
};

bool ParseOptions(const Args& args, Options& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--json") {
            options.json = true;
        } else if (a == "--port" && hasValue) {
            options.port = args[++i];
        } else if (a == "--model" && hasValue) {
            options.model = args[++i];
        } else if ((a == "-o" || a == "--output") && hasValue) {
            options.output = args[++i];
        } else if (a == "--baud" && hasValue) {
            try {
                options.baud = std::stoi(args[++i]);
            } catch (const std::exception&) {
                return false;
            }
            bool offered = false;
            for (int rate : instrument::kBaudRates) offered = offered || rate == options.baud;
            if (!offered) return false;
        } else {
            return false;
        }
    }
    return !options.port.empty() && !options.output.empty() && instrument::FindModel(options.model) != nullptr;
}

}  // namespace

int runDownload(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliDownloadUsage_90", "cliDownloadHelp_90");
    Options options;
    if (!ParseOptions(args, options)) return usageError("cliDownloadUsage_90");

    int argc = 1;
    char name[] = "kor-cli";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    platform::SerialPort port;
    instrument::SystemClock clock;
    TextProgress progress(options.json);
    CliPrompter prompter(false);
    instrument::Link link(port, clock, progress, prompter);
    link.setPortSettings(options.port, options.baud);
    core::MemorySettings settings;
    instrument::ModelSelection selection(settings);
    selection.SelectModel(options.model);

    // The download file is an intermediate here: it lives in a folder of its own and goes with it.
    instrument::DownloadContext context;
    context.resultsFolder = std::filesystem::temp_directory_path() / ("kor-cli-download-" + std::to_string(::getpid()));
    instrument::DownloadOutcome outcome = instrument::DownloadFromInstrument(link, selection, context);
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
