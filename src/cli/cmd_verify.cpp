// kor-cli verify FILE [--object ID] [--json]: for every object (or the one of item ID) whether
// its inspection was completed, when and by whom, and whether its protocol and measurements
// are still what was sealed. Exit 0 when every completed object is intact, 6 when one changed,
// 7 when no object is completed.
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli_common.h"
#include "cli_options.h"
#include "cli_results.h"
#include "commands.h"
#include "core/item_kind.h"
#include "core/protocol_seal.h"
#include "reports/protocol_pages.h"
#include "reports/protocol_seal_note.h"

namespace kor::cli {

namespace {

using Json = nlohmann::ordered_json;

// One object to report: its tree-order number, the node, and the seal state that the check loop
// fills in.
struct Checked {
    int number = 0;  // position in tree order, as "kor-cli tree" numbers items
    const core::StructNode* object = nullptr;
    core::SealState state = core::SealState::None;
};

// A sealed object gets its completion time, tester, digest and an intact flag; an unsealed one
// gets null for "completed" and "intact" and no "seal" key.
Json asJson(const std::string& file, const std::vector<Checked>& checked) {
    Json objects = Json::array();
    for (const auto& c : checked) {
        Json o = {{"id", c.number}, {"name", c.object->data().Name}};
        if (const core::ProtocolSeal* seal = core::sealOf(*c.object)) {
            o["completed"] = {{"at", seal->CompletedAt}, {"tester", seal->Tester}};
            o["seal"] = seal->Digest;
            o["intact"] = c.state == core::SealState::Intact;
        } else {
            o["completed"] = nullptr;
            o["intact"] = nullptr;
        }
        objects.push_back(std::move(o));
    }
    return {{"file", file}, {"objects", std::move(objects)}};
}

// An unsealed object gets the "open" text; a sealed one gets the intact or changed text with its
// formatted date and tester.
void printLines(const std::vector<Checked>& checked) {
    for (const auto& c : checked) {
        const std::string object = std::to_string(c.number) + " " + c.object->data().Name;
        const core::ProtocolSeal* seal = core::sealOf(*c.object);
        if (!seal) {
            std::cout << textWith("cliVerifyOpen_90", object) << "\n";
            continue;
        }
        const char* key = c.state == core::SealState::Intact ? "cliVerifyIntact_90" : "cliVerifyChanged_90";
        std::cout << textWith(key, {object, reports::sealDateText(seal->CompletedAt), seal->Tester}) << "\n";
    }
}

}  // namespace

int runVerify(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliVerifyUsage_90", "cliVerifyHelp_90");
    std::string file;
    bool json = false;
    int objectId = 0;
    // Rejects 0 and negative IDs, so objectId staying 0 means --object was not given.
    const auto positive = [](const std::string& v) {
        const auto id = parseId(v);
        return id && *id >= 1 ? id : std::nullopt;
    };
    if (!parseCommandLine(args, file, {valueOption("--object", objectId, positive), switchOption("--json", json)}) ||
        file.empty()) {
        return usageError("cliVerifyUsage_90");
    }

    core::Project project;
    core::ReadResult read;
    if (!loadProject(file, project, read)) return kExitFileError;

    const auto items = project.tree.itemsInTreeOrder();
    std::vector<Checked> checked;
    if (objectId > 0) {
        // ID n selects items[n-1]: with 2 items, --object 3 selects nothing and ends in the error
        // below.
        core::StructNode* selected = static_cast<size_t>(objectId) <= items.size() ? items[static_cast<size_t>(objectId) - 1] : nullptr;
        core::StructNode* object = selected ? reports::protocolObject(project.tree, selected) : nullptr;
        if (!object) {
            std::cerr << textWith("cliProtocolNoObject_90", std::to_string(objectId)) << "\n";
            // A wrong ID is reported with the usage exit code, not the file-error one.
            return kExitUsage;
        }
        // The number printed is the object's own position, which differs from the given ID when
        // the ID names an item other than the object.
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == object) checked.push_back({static_cast<int>(i) + 1, object});
        }
    } else {
        // Without --object, every item of kind Object is checked.
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]->data().Type == core::kind::Object) checked.push_back({static_cast<int>(i) + 1, items[i]});
        }
    }

    bool anyCompleted = false;
    bool anyChanged = false;
    for (auto& c : checked) {
        c.state = core::checkSeal(*c.object);
        // An object whose state is None counts as not completed.
        anyCompleted |= c.state != core::SealState::None;
        anyChanged |= c.state == core::SealState::Changed;
    }

    if (json) {
        // The replace handler substitutes invalid UTF-8 in names instead of letting the dump
        // throw.
        std::cout << asJson(file, checked).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        printLines(checked);
    }
    // One changed object outranks everything else; with none changed and none completed (or no
    // objects at all), the result is kExitNotCompleted.
    if (anyChanged) return kExitSealChanged;
    return anyCompleted ? kExitOk : kExitNotCompleted;
}

}  // namespace kor::cli
