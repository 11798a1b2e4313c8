// kor-cli pv-modules catalogue|receive|send. catalogue lists the modules of a private module
// database as the PV module dialog does, with the checks and defaults applied; receive prints the
// module list of a QT 207 / QT 208 (--json: the form send reads back); send replaces it.
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli_common.h"
#include "cli_transfer.h"
#include "commands.h"
#include "instrument/pv_transfer.h"
#include "pv/private_db.h"
#include "pv/pv_module.h"
#include "text/catalogue.h"

namespace kor::cli {

namespace {

using nlohmann::json;

// Builds {"modules": [{"name", "values", "transferText"}, ...]}, the form ReadModulesFile reads
// back; the reader takes only "values", so "name" (value 1) and "transferText" are there for
// reading and play no part in a send.
json ModulesJson(const std::vector<pv::TPV_Modul>& modules) {
    json list = json::array();
    for (const pv::TPV_Modul& module : modules) {
        list.push_back({{"name", module.value(1)}, {"values", module.Values}, {"transferText", module.Transfer}});
    }
    return {{"modules", list}};
}

// The modules of a file written by "receive --json"; nullopt when it is not one.
std::optional<std::vector<pv::TPV_Modul>> ReadModulesFile(const std::string& file) {
    // The file is read whole into a string, so a missing or unreadable file returns nullopt before
    // any parsing.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    // Parsing with exceptions off turns malformed JSON into a discarded value, which fails the
    // is_object check below and yields nullopt instead of throwing.
    const json root = json::parse(content.str(), nullptr, false);
    if (!root.is_object() || !root.contains("modules") || !root["modules"].is_array()) return std::nullopt;
    std::vector<pv::TPV_Modul> modules;
    for (const json& entry : root["modules"]) {
        // Any one bad entry rejects the whole file; no partial module list is ever returned.
        if (!entry.is_object() || !entry.contains("values") || !entry["values"].is_array()) return std::nullopt;
        const json& values = entry["values"];
        // Values is filled by index, so a list longer than pv::kModuleValues rejects the file; a
        // shorter list leaves the remaining entries as a default TPV_Modul holds them.
        if (values.size() > pv::kModuleValues) return std::nullopt;
        pv::TPV_Modul module;
        for (std::size_t k = 0; k < values.size(); ++k) {
            // Every value must be a JSON string: a number such as 5 instead of "5" rejects the
            // file.
            if (!values[k].is_string()) return std::nullopt;
            module.Values[k] = values[k].get<std::string>();
        }
        modules.push_back(std::move(module));
    }
    return modules;
}

// Done maps to kExitOk and Failed to kExitFileError; NotAvailable, NotConnected and any other
// value end at kExitInstrument after the switch.
int ExitOf(instrument::PvStatus status) {
    switch (status) {
        case instrument::PvStatus::Done:
            return kExitOk;
        case instrument::PvStatus::Failed:
            return kExitFileError;
        case instrument::PvStatus::NotAvailable:
        case instrument::PvStatus::NotConnected:
            break;
    }
    return kExitInstrument;
}

int RunCatalogue(const Args& args) {
    std::string file;
    bool asJson = false;
    if (!parseFileAndJsonFlag(args, file, asJson)) return usageError("cliPvModulesUsage_90");

    const pv::CatalogueRead read = pv::ReadPrivateDb(file);
    // Each message names the file and where or why: the cells concerned, or the reason the
    // workbook cannot be read.
    for (const pv::CatalogueMessage& note : pv::CatalogueNotes(read)) {
        const std::string where = pv::CatalogueNoteSubject(read, note);
        std::cerr << kor::text::Text(note.key) << " (" << file << (where.empty() ? "" : ": " + where) << ")\n";
    }
    // The notes are printed before the status check, so a read that fails still explains why;
    // rejected rows alone do not fail the command while the status is Read.
    if (read.status != pv::CatalogueStatus::Read) return kExitFileError;

    if (asJson) {
        nlohmann::json modules = nlohmann::json::array();
        for (const pv::TPV_Modul& m : read.modules) {
            modules.push_back({{"values", m.Values}, {"transfer", m.Transfer}});
        }
        const nlohmann::json out = {
            {"file", file}, {"rejected", read.rejectedRows.size()}, {"rejectedRows", read.rejectedRows}, {"modules", modules}};
        std::cout << out.dump(2) << "\n";
        return kExitOk;
    }
    for (const pv::TPV_Modul& m : read.modules) {
        std::cout << m.name();
        // Plain output is the name followed by ten tab-separated columns, value(4) through
        // value(13).
        for (size_t n = 4; n <= 13; ++n) std::cout << "\t" << m.value(n);
        std::cout << "\n";
    }
    return kExitOk;
}

}  // namespace

int runPvModules(const Args& args) {
    if (wantsHelp(args) || args.empty()) {
        // No arguments at all is a usage error; a help request prints the help text.
        return args.empty() ? usageError("cliPvModulesUsage_90") : printHelp("cliPvModulesUsage_90", "cliPvModulesHelp_90");
    }
    // catalogue parses its own arguments without link options, so --port and the like are not
    // accepted there.
    if (args[0] == "catalogue") return RunCatalogue(Args(args.begin() + 1, args.end()));
    const bool receive = args[0] == "receive";
    if (!receive && args[0] != "send") return usageError("cliPvModulesUsage_90");
    LinkOptions options;
    // QT208 is the model unless a link option given on the command line replaces it.
    options.model = "QT208";
    bool json = false;
    std::string file;
    bool bad = false;
    // TakeLinkOption may advance i past an option's value; the loop stops at the first bad
    // argument.
    for (std::size_t i = 1; i < args.size() && !bad; ++i) {
        if (TakeLinkOption(args, i, options, bad)) continue;
        if (receive && args[i] == "--json") {
            json = true;
        } else if (!receive && !args[i].starts_with('-') && file.empty()) {
            file = args[i];
        } else {
            bad = true;
        }
    }
    if (bad || !LinkOptionsComplete(options) || (!receive && file.empty())) return usageError("cliPvModulesUsage_90");

    if (receive) {
        CliLink cli(options, json);
        const instrument::PvReceived received = instrument::ReceivePvModules(cli.link(), cli.selection());
        if (received.status != instrument::PvStatus::Done) return ExitOf(received.status);
        std::vector<pv::TPV_Modul> modules;
        for (const std::string& record : received.records) {
            // Records that ModuleFromInstrumentRecord cannot decode are dropped from the output
            // without a message of their own.
            if (auto module = pv::ModuleFromInstrumentRecord(record)) modules.push_back(std::move(*module));
        }
        if (json) {
            // The replace handler substitutes invalid UTF-8 in module texts instead of throwing
            // during the dump.
            std::cout << ModulesJson(modules).dump(2, ' ', false, json::error_handler_t::replace) << "\n";
        } else {
            for (const pv::TPV_Modul& module : modules) std::cout << pv::InstrumentModuleLine(module) << "\n";
        }
        // With corrupted records the modules received are still printed; for example 2 corrupted
        // of 10 announced reports both counts and exits with kExitIncomplete.
        if (received.corrupted == 0) return kExitOk;
        // As a download that drops corrupted records: what arrived is given, the exit says it is not all.
        cli.takeMessages();
        std::cerr << textWith("cliPvModulesCorrupted_90",
                              {std::to_string(received.corrupted), std::to_string(received.announced)})
                  << "\n";
        return kExitIncomplete;
    }

    // The file is checked completely before a link is opened, so a bad file never reaches the
    // instrument.
    const auto modules = ReadModulesFile(file);
    if (!modules) {
        std::cerr << textWith("cliBadModules_90", file) << "\n";
        return kExitFileError;
    }
    std::vector<std::string> lines;
    // Each module is sent as the same line that a plain receive prints for it.
    for (const pv::TPV_Modul& module : *modules) lines.push_back(pv::InstrumentModuleLine(module));
    CliLink cli(options, false);
    return ExitOf(instrument::SendPvModules(cli.link(), cli.selection(), lines));
}

}  // namespace kor::cli
