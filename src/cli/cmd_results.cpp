// kor-cli results [--json] FILE: the result lines of every measurement, regenerated from its
// function records as the program shows them.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_results.h"
#include "commands.h"
#include "core/item_kind.h"
#include "results/markup.h"
#include "results/table_rows.h"

namespace kor::cli {

namespace {

// The names of the item's ancestors below the top node, joined by " / ".
std::string pathOf(const core::StructNode& node) {
    std::vector<const core::StructNode*> ancestors;
    for (const core::StructNode* p = node.parent(); p != nullptr && p->parent() != nullptr; p = p->parent()) {
        ancestors.push_back(p);
    }
    std::string path;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        if (!path.empty()) path += " / ";
        path += (*it)->data().Name;
    }
    return path;
}

std::string lineKind(char kind) {
    return kind == '\0' ? std::string() : std::string(1, kind);
}

nlohmann::json lineJson(const std::string& line) {
    // A name line reads as the table shows it: the name without the download's flag.
    const results::MarkupLine runs = results::interpretLine(results::NameLineShown(line));
    return {{"markup", line}, {"text", results::plainText(runs)}, {"kind", lineKind(runs.kind)}, {"level", runs.level}};
}

// Plain text of a line, indented by its level as the result table indents it, with the
// right-aligned part (the verdict) set off by two blanks. Lines that are no markup (the
// auto-test headers of a download) are shown as stored.
std::string indentedText(const std::string& line) {
    if (line.empty() || line.front() != 'X') return line;
    const results::MarkupLine runs = results::interpretLine(results::NameLineShown(line));
    results::MarkupLine left;
    results::MarkupLine right;
    for (const results::TextRun& run : runs.runs) {
        (run.style.align == results::TextAlign::Right ? right : left).runs.push_back(run);
    }
    const bool result = runs.kind == 'R' || runs.kind == 'L';
    const size_t indent = result && runs.level > 1 ? static_cast<size_t>(runs.level - 1) * 2 : 0;
    std::string text = std::string(indent, ' ') + results::plainText(left);
    if (!right.runs.empty()) text += "  " + results::plainText(right);
    return text;
}

}  // namespace

int runResults(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliResultsUsage_90", "cliResultsHelp_90");
    bool json = false;
    std::string file;
    if (!parseFileAndJsonFlag(args, file, json)) return usageError("cliResultsUsage_90");

    core::Project project;
    if (!loadProjectWithResults(file, project)) return kExitFileError;

    nlohmann::json measurements = nlohmann::json::array();
    bool first = true;
    for (const core::StructNode* node : project.tree.itemsInTreeOrder()) {
        const core::TStructItemData& item = node->data();
        if (!core::kind::isMeasurement(item.Type)) continue;
        const std::string path = pathOf(*node);
        if (json) {
            nlohmann::json lines = nlohmann::json::array();
            for (const std::string& line : item.ResText) lines.push_back(lineJson(line));
            measurements.push_back({{"path", path}, {"name", item.Name}, {"lines", lines}});
            continue;
        }
        if (!first) std::cout << "\n";
        first = false;
        std::cout << (path.empty() ? item.Name : path + " / " + item.Name) << "\n";
        for (const std::string& line : item.ResText) std::cout << "  " << indentedText(line) << "\n";
    }
    if (json) {
        const nlohmann::json out = {{"file", file}, {"measurements", measurements}};
        std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }
    return kExitOk;
}

}  // namespace kor::cli
