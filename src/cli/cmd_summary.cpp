// kor-cli summary FILE --item ID --key KEY --mode Max|Min|Non: the protocol summary of one key
// over the measurements directly below an item, with the status of the measurement it came from.
#include <iostream>
#include <string>

#include "cli_common.h"
#include "cli_options.h"
#include "cli_results.h"
#include "commands.h"
#include "results/summary.h"
#include "text/catalogue.h"

namespace kor::cli {

namespace {
bool parseMode(const std::string& text, results::SummaryMode& mode) {
    if (text == "Max") mode = results::SummaryMode::Max;
    else if (text == "Min") mode = results::SummaryMode::Min;
    else if (text == "Non") mode = results::SummaryMode::Non;
    else return false;
    return true;
}
}  // namespace

int runSummary(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliSummaryUsage_90", "cliSummaryHelp_90");

    std::string file, key, modeText;
    int itemId = -1;
    if (!parseCommandLine(args, file,
                          {valueOption("--item", itemId, parseId), textOption("--key", key), textOption("--mode", modeText)})) {
        return usageError("cliSummaryUsage_90");
    }
    results::SummaryMode mode{};
    if (file.empty() || key.empty() || itemId < 0 || !parseMode(modeText, mode)) return usageError("cliSummaryUsage_90");
    if (!results::IsSummaryKey(key)) {
        std::cerr << textWith("cliSummaryUnknownKey_90", key) << "\n";
        return kExitUsage;
    }

    core::Project project;
    core::ReadResult read;
    if (!loadProject(file, project, read)) return kExitFileError;

    // Items are numbered in tree order, as "kor-cli tree" shows them and as a save writes them.
    const auto items = project.tree.itemsInTreeOrder();
    const core::StructNode* item = nullptr;
    if (itemId == 0) {
        item = &project.tree.top();
    } else if (static_cast<size_t>(itemId) <= items.size()) {
        item = items[static_cast<size_t>(itemId) - 1];
    }
    if (!item) {
        std::cerr << textWith("cliSummaryNoItem_90", std::to_string(itemId)) << "\n";
        return kExitUsage;
    }

    const results::Summary summary = results::AggregateKey(*item, key, mode, project.instrument.Variant);
    std::cout << summary.text << "\n" << textWith("cliSummaryStatus_90", std::to_string(summary.status)) << "\n";
    return kExitOk;
}

}  // namespace kor::cli
