// kor-cli info FILE: what a project file holds, in a few lines.
#include <iostream>
#include <map>
#include <string>

#include "cli_common.h"
#include "commands.h"
#include "core/instrument_identity.h"
#include "text/catalogue.h"

namespace kor::cli {

int runInfo(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliInfoUsage_90", "cliInfoSummary_90");
    // Exactly one argument, and it must not start with '-'. An empty argument passes this check
    // and is left to loadProject to refuse.
    if (args.size() != 1 || (!args[0].empty() && args[0][0] == '-')) return usageError("cliInfoUsage_90");

    core::Project project;
    core::ReadResult read;
    if (!loadProject(args[0], project, read)) return kExitFileError;
    using kor::text::Text;

    std::cout << Text("cliInfoVersion_90") << ": " << read.version << "\n";
    std::cout << Text("cliInfoInstrument_90") << ":\n";
    // Identity fields are printed by number, 1 to 11, under their numbered names. Fields whose
    // value is empty are left out.
    for (int n = 1; n <= 11; ++n) {
        const std::string& value = *core::numberedField(project.instrument, n);
        if (!value.empty()) std::cout << "  " << core::numberedFieldName(n) << ": " << value << "\n";
    }
    const auto& h = project.header;
    // Each pair is an output label and a pointer to its header field, so one loop prints the
    // non-empty fields in this fixed order.
    const std::pair<const char*, const std::string*> header[] = {
        {"operator1", &h.Operator1}, {"operator2", &h.Operator2}, {"operator3", &h.Operator3},
        {"testSite1", &h.TestSite1}, {"testSite2", &h.TestSite2}, {"testSite3", &h.TestSite3},
        {"footer", &h.Footer}};
    std::cout << Text("cliInfoHeader_90") << ":\n";
    for (const auto& [name, value] : header) {
        if (!value->empty()) std::cout << "  " << name << ": " << *value << "\n";
    }
    std::cout << Text("cliInfoComments_90") << ": " << project.comments.size() << "\n";

    // std::map keeps the kinds sorted by type number. So the per-kind lines come out ascending
    // (type 3 before type 12) whatever their order in the tree.
    std::map<int32_t, size_t> byKind;
    size_t measurements = 0;
    const auto items = project.tree.itemsInTreeOrder();
    for (const auto* node : items) {
        ++byKind[node->data().Type];
        if (core::kind::isMeasurement(node->data().Type)) ++measurements;
    }
    // The total counts every item, measurements included. The per-kind lines below add up to it.
    std::cout << Text("cliInfoItems_90") << ": " << items.size() << "\n";
    for (const auto& [type, count] : byKind)
        std::cout << "  " << kindText(type) << " [" << type << "]: " << count << "\n";
    std::cout << Text("cliInfoMeasurements_90") << ": " << measurements << "\n";
    // Says only whether the project carries attachments, not how many.
    std::cout << Text("cliInfoAttachments_90") << ": " << Text(project.hasAttachments ? "cliYes_90" : "cliNo_90")
              << "\n";
    return kExitOk;
}

}  // namespace kor::cli
