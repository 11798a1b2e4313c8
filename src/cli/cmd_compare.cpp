// kor-cli compare OLD.QTL NEW.QTL [--json]: how each circuit changed since the previous
// inspection: per measured quantity the worst value of each inspection, the change and a trend.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "reports/protocol_values.h"
#include "results/inspection_compare.h"
#include "text/catalogue.h"

namespace kor::cli {

namespace {

// An absent value becomes JSON null, not 0, so a reader can tell a missing value from a zero.
nlohmann::json number(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// One object per circuit, in the comparison's order, with its match status and one entry per
// quantity; worse and better are the comparison's totals.
nlohmann::json asJson(const std::string& oldFile, const std::string& newFile, const results::InspectionComparison& c) {
    nlohmann::json circuits = nlohmann::json::array();
    for (const auto& circuit : c.circuits) {
        nlohmann::json quantities = nlohmann::json::array();
        for (const auto& q : circuit.quantities) {
            quantities.push_back({{"quantity", q.quantity},
                                  {"unit", q.unit},
                                  {"old", number(q.oldValue)},
                                  {"new", number(q.newValue)},
                                  {"oldText", q.oldText},
                                  {"newText", q.newText},
                                  {"oldFailed", q.oldFailed},
                                  {"newFailed", q.newFailed},
                                  {"change", number(q.change)},
                                  {"trend", results::TrendName(q.trend)}});
        }
        circuits.push_back({{"path", circuit.path},
                            {"status", results::MatchName(circuit.match)},
                            {"quantities", std::move(quantities)}});
    }
    return {{"old", oldFile}, {"new", newFile}, {"circuits", std::move(circuits)}, {"worse", c.worse}, {"better", c.better}};
}

// The measured text as a number of the quantity's unit ("23.1m" under mA: "23,1").
std::string shown(const std::string& text, int unitExponent) {
    return text.empty() ? "-" : reports::printedValue(text, unitExponent, reports::languageDecimalSeparator());
}

void printTable(const results::InspectionComparison& c) {
    for (const auto& circuit : c.circuits) {
        std::cout << circuit.path;
        if (circuit.match != results::CircuitMatch::Matched)
            std::cout << "  (" << text::Text(circuit.match == results::CircuitMatch::New ? "cliCompareNew_90" : "cliCompareGone_90") << ")";
        std::cout << "\n";
        for (const auto& q : circuit.quantities) {
            std::ostringstream change;
            // change is a fraction: 0.123 prints as "+12.3 %", and showpos signs zero as "+0.0 %".
            // Without a change the column stays empty.
            if (q.change) change << std::showpos << std::fixed << std::setprecision(1) << *q.change * 100 << " %";
            std::string changeText = change.str();
            // Each '.' becomes the language's decimal separator, e.g. "+12,3 %" with a comma; the
            // only dot in this text is the number's own.
            std::replace(changeText.begin(), changeText.end(), '.', reports::languageDecimalSeparator());
            // Columns: quantity left-aligned in 9, unit left-aligned in 6, then old and new values
            // right-aligned in 10. Each value is followed by "!" when that inspection failed, else
            // a blank, and the change ends the row in 10.
            std::cout << "  " << std::left << std::setw(9) << q.quantity << std::setw(6) << q.unit << std::right
                      << std::setw(10) << shown(q.oldText, q.unitExponent) << (q.oldFailed ? "!" : " ") << std::setw(10) << shown(q.newText, q.unitExponent)
                      << (q.newFailed ? "!" : " ") << std::setw(10) << changeText;
            // Only matched circuits get a trend word; new and gone ones were already marked on
            // their path line.
            if (circuit.match == results::CircuitMatch::Matched) {
                const char* key = q.trend == results::Trend::Worse    ? "cliCompareWorse_90"
                                  : q.trend == results::Trend::Better ? "cliCompareBetter_90"
                                                                      : "cliCompareSame_90";
                std::cout << "  " << text::Text(key);
            }
            std::cout << "\n";
        }
    }
    // c.worse fills "%1" and c.better "%2".
    std::cout << textWith("cliCompareTotals_90", {std::to_string(c.worse), std::to_string(c.better)}) << "\n";
}

}  // namespace

int runCompare(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliCompareUsage_90", "cliCompareHelp_90");
    std::vector<std::string> files;
    bool json = false;
    // Options may stand anywhere, and "-" alone is kept as a file. The first file is the old
    // inspection and the second the new one.
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (arg.starts_with("-") && arg != "-") {
            return usageError("cliCompareUsage_90");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return usageError("cliCompareUsage_90");

    core::Project before, after;
    core::ReadResult readBefore, readAfter;
    // The second file is read only if the first was. Either failure's reason is already printed,
    // so only the exit code is left to return.
    if (!loadProject(files[0], before, readBefore) || !loadProject(files[1], after, readAfter)) return kExitFileError;

    // Each side is compared with its own instrument variant.
    const results::InspectionComparison comparison = results::CompareInspections(
        before.tree.top(), after.tree.top(), results::CompareRules{}, before.instrument.Variant, after.instrument.Variant);
    if (json) {
        // Indented by 2, with non-ASCII kept as UTF-8, and invalid UTF-8 in the texts replaced
        // instead of throwing.
        std::cout << asJson(files[0], files[1], comparison).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
    } else {
        printTable(comparison);
    }
    return kExitOk;
}

}  // namespace kor::cli
