// kor-cli parse [--protver N] [--variant NAME] [--json] RECORD: one function record taken apart.
#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "results/function_record_parser.h"
#include "results/record_view.h"
#include "text/catalogue.h"

namespace kor::cli {
namespace {

// Accepts only a whole decimal integer of at least 1. "0", "-2", "3x" and "" are refused, and
// from_chars also fails on a number too large for int.
bool parseProtVer(const std::string& text, int& out) {
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), last, out);
    return !text.empty() && ec == std::errc() && ptr == last && out >= 1;
}

// Members become a JSON object keyed by name, in member order. A Value member becomes {value,
// unit}, and a repeated name keeps the last member's value.
nlohmann::ordered_json membersJson(const std::vector<results::MemberView>& members) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& m : members) {
        switch (m.kind) {
            case results::MemberView::Kind::Number:
                out[m.name] = m.number;
                break;
            case results::MemberView::Kind::Text:
                out[m.name] = m.value;
                break;
            case results::MemberView::Kind::Value:
                out[m.name] = {{"value", m.value}, {"unit", m.unit}};
                break;
        }
    }
    return out;
}

}  // namespace

// Parses the options and one record, decodes the record with the given protocol version and
// variant, then lists its described members as JSON or as indented lines.
int runParse(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliParseUsage_90", "cliParseHelp_90");
    bool json = false;
    // Protocol version 1 is used when --protver is not given.
    int protVer = 1;
    std::string variant;
    std::string record;
    bool haveRecord = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--protver" && i + 1 < args.size()) {
            if (!parseProtVer(args[++i], protVer)) return usageError("cliParseUsage_90");
        } else if (a == "--variant" && i + 1 < args.size()) {
            variant = args[++i];
        } else if (!haveRecord && !a.starts_with("--")) {
            record = a;
            haveRecord = true;
        } else {
            // A --protver or --variant with no value after it also lands here.
            return usageError("cliParseUsage_90");
        }
    }
    if (!haveRecord) return usageError("cliParseUsage_90");

    results::TResultsData data;
    // Nothing here checks for a failed parse: the exit is kExitOk whenever a record was given, and
    // what was decoded shows in the members and in NewFunctionFound.
    results::ParseFunctionRecord(data, record, protVer, variant);
    // Members are described by the decoded function code, so the code chooses both the record name
    // and the member list.
    const auto members = results::DescribeRecord(data, data.FunctionCode);
    const std::string recordName(results::RecordNameForCode(data.FunctionCode));
    if (json) {
        const nlohmann::ordered_json out = {{"code", data.FunctionCode},
                                            {"record", recordName},
                                            {"newFunction", data.NewFunctionFound},
                                            {"members", membersJson(members)}};
        // replace keeps dump from throwing on invalid UTF-8 taken from the record.
        std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        return kExitOk;
    }
    // Text output puts the code and record name on one line, then one indented "name: value" line
    // per member, with a Value followed by its unit.
    std::cout << data.FunctionCode << "  " << recordName << "\n";
    for (const auto& m : members) {
        std::cout << "  " << m.name << ": ";
        switch (m.kind) {
            case results::MemberView::Kind::Number:
                std::cout << m.number;
                break;
            case results::MemberView::Kind::Text:
                std::cout << m.value;
                break;
            case results::MemberView::Kind::Value:
                std::cout << m.value << " " << m.unit;
                break;
        }
        std::cout << "\n";
    }
    // The JSON form reports this as newFunction; the text form adds this extra line.
    if (data.NewFunctionFound) std::cout << kor::text::Text("cliParseNewFunction_90") << "\n";
    return kExitOk;
}

}  // namespace kor::cli
