// kor-cli instrument-data --port DEVICE [--baud N] [--model KEY] [--json]: the identity of the
// instrument, as the program's instrument-data dialog shows it after Receive.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_common.h"
#include "cli_transfer.h"
#include "commands.h"
#include "instrument/instrument_data.h"
#include "text/catalogue.h"

namespace kor::cli {

// Reads the link options and --json, asks the instrument for its identity, then prints it as JSON
// or as labelled lines. Any status other than Done exits with kExitInstrument.
int runInstrumentData(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliInstrumentDataUsage_90", "cliInstrumentDataHelp_90");
    LinkOptions options;
    bool json = false;
    bool bad = false;
    // TakeLinkOption consumes a link option together with its value, advancing i, and may set bad.
    // Any argument other than --json also sets bad, which ends the loop.
    for (std::size_t i = 0; i < args.size() && !bad; ++i) {
        if (TakeLinkOption(args, i, options, bad)) continue;
        if (args[i] == "--json") {
            json = true;
        } else {
            bad = true;
        }
    }
    if (bad || !LinkOptionsComplete(options)) return usageError("cliInstrumentDataUsage_90");

    CliLink cli(options, json);
    const instrument::DataStatus status = instrument::ReceiveInstrumentData(cli.link(), cli.selection());
    // NotAvailable is the only status that gets its own message here. Other failures exit with
    // whatever the link layer already reported.
    if (status == instrument::DataStatus::NotAvailable) std::cerr << text::Text("msgNotAvailable_35") << "\n";
    if (status != instrument::DataStatus::Done) return kExitInstrument;

    // The identity received is held by the link, so it is read from there after Done.
    const core::TInstrumentData& identity = cli.link().instrument();
    if (json) {
        nlohmann::json out = nlohmann::json::object();
        // Walks numbered fields from 1 until numberedField returns null. The JSON therefore holds
        // every numbered field, empty ones included, keyed by its name.
        for (int field = 1; const std::string* value = core::numberedField(identity, field); ++field) {
            out[core::numberedFieldName(field)] = *value;
        }
        out["StructureDepth"] = identity.StructureDepth;
        out["Variant"] = identity.Variant;
        // error_handler_t::replace writes invalid UTF-8 in instrument strings as the replacement
        // character instead of letting dump throw.
        std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return kExitOk;
    }
    std::cout << instrument::IdentitySummary(identity) << "\n"
              << text::Text("labSerialNum_25") << ": " << identity.SerialNumber << "\n"
              << text::Text("labFirmData_25") << ":\n" << identity.FirmwareData << "\n"
              << text::Text("labUserData_25") << ":\n" << identity.UserData << "\n";
    return kExitOk;
}

}  // namespace kor::cli
