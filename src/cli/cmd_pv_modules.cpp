// kor-cli pv-modules catalogue FILE.xls [--json]: the modules of a private module database
// as the PV module dialog lists them, with the checks and defaults applied.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "pv/private_db.h"
#include "text/catalogue.h"

namespace kor::cli {

int runPvModules(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliPvModulesUsage_90", "cliPvModulesHelp_90");
    if (args.empty() || args[0] != "catalogue") return usageError("cliPvModulesUsage_90");
    std::string file;
    bool json = false;
    if (!parseFileAndJsonFlag(Args(args.begin() + 1, args.end()), file, json)) return usageError("cliPvModulesUsage_90");

    const pv::CatalogueRead read = pv::ReadPrivateDb(file);
    for (const std::string& key : pv::CatalogueMessages(read)) {
        std::cerr << kor::text::Text(key) << " (" << file << (read.detail.empty() ? "" : ": " + read.detail) << ")\n";
    }
    if (read.status != pv::CatalogueStatus::Read) return kExitFileError;

    if (json) {
        nlohmann::json modules = nlohmann::json::array();
        for (const pv::TPV_Modul& m : read.modules) {
            modules.push_back({{"values", m.Values}, {"transfer", m.Transfer}});
        }
        const nlohmann::json out = {{"file", file}, {"rejected", read.rejected}, {"modules", modules}};
        std::cout << out.dump(2) << "\n";
        return kExitOk;
    }
    for (const pv::TPV_Modul& m : read.modules) {
        std::cout << m.name();
        for (size_t n = 4; n <= 13; ++n) std::cout << "\t" << m.value(n);
        std::cout << "\n";
    }
    return kExitOk;
}

}  // namespace kor::cli
