// kor-cli protocol FILE [--object ID] [--cert zveh|sina|ove] [--recreate] [--load-last]
// [--logo PICTURE] [--echeck PICTURE] [--complete --tester NAME] (--json | --pdf OUT) [-o SAVED.QTL]:
// the inspection protocol of an object, created when it never was (or when --recreate asks), as
// JSON or as PDF, optionally saved with the project. --load-last fills a created protocol with
// the last used contents the program remembered, as its option "Load last used contents" does.
// --complete completes the inspection: the object is sealed (core/protocol_seal.h) with the
// tester's name and saved with -o, which it needs.
#include <QImage>
#include <QString>
#include <iostream>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli_common.h"
#include "cli_gui.h"
#include "cli_options.h"
#include "cli_results.h"
#include "commands.h"
#include "core/installation_lists.h"
#include "core/item_kind.h"
#include "core/project_writer.h"
#include "core/protocol_seal.h"
#include "platform/qt_settings.h"
#include "printing/protocol_painter.h"
#include "printing/structure_print.h"
#include "reports/protocol_commands.h"
#include "reports/protocol_data.h"
#include "reports/protocol_seal_note.h"
#include "reports/protocol_values.h"
#include "text/catalogue.h"

namespace kor::cli {

namespace {

using Json = nlohmann::ordered_json;

struct Options {
    std::string file, pdf, saved, logo, eCheck, tester;
    int objectId = -1;
    bool json = false;
    bool recreate = false;
    bool loadLast = false;
    bool complete = false;
    reports::CertType cert = reports::CertType::ZVEH;
};

bool parseOptions(const Args& args, Options& o) {
    const auto objectId = [](const std::string& v) {
        const auto id = parseId(v);
        return id && *id >= 1 ? id : std::nullopt;
    };
    const auto certificate = [](const std::string& v) -> std::optional<reports::CertType> {
        if (v == "zveh") return reports::CertType::ZVEH;
        if (v == "sina") return reports::CertType::SiNa;
        if (v == "ove") return reports::CertType::OVE;
        return std::nullopt;
    };
    if (!parseCommandLine(args, o.file,
                          {valueOption("--object", o.objectId, objectId), valueOption("--cert", o.cert, certificate),
                           textOption("--pdf", o.pdf), textOption("-o", o.saved), switchOption("--json", o.json),
                           switchOption("--recreate", o.recreate), switchOption("--load-last", o.loadLast),
                           textOption("--logo", o.logo), textOption("--echeck", o.eCheck),
                           switchOption("--complete", o.complete), textOption("--tester", o.tester)})) {
        return false;
    }
    if (o.file.empty() || (o.json && !o.pdf.empty())) return false;
    // A completion is worth nothing unless it is saved, and it names who completed it.
    if (o.complete) return !o.saved.empty() && !o.tester.empty();
    return o.tester.empty() && (o.json || !o.pdf.empty());
}

// Items are numbered in tree order, as "kor-cli tree" shows them and as a save writes them.
class ItemNumbers {
public:
    explicit ItemNumbers(const std::vector<core::StructNode*>& items) {
        for (size_t i = 0; i < items.size(); ++i) numbers_.emplace(items[i], static_cast<int>(i) + 1);
    }
    int operator()(const core::StructNode* node) const {
        const auto found = numbers_.find(node);
        return found == numbers_.end() ? 0 : found->second;
    }

private:
    std::unordered_map<const core::StructNode*, int> numbers_;
};

Json protocolJson(const core::StructNode& object, const reports::TFileProtData_DE& list,
                  const std::vector<core::StructNode*>& items) {
    const ItemNumbers itemNumber(items);
    Json pages = Json::array();
    for (const auto& p : list.pages) {
        pages.push_back({{"sheet", p.sheet + 1},
                         {"item", itemNumber(p.item)},
                         {"continuation", p.continuation},
                         {"drawingPage", p.drawingPage}});
    }
    Json boards = Json::array();
    Json texts = Json::object();
    object.forEach([&](const core::StructNode& n) {
        const auto& d = n.data();
        if (d.Type != core::kind::Object && d.Type != core::kind::Block) return;
        const reports::TProtocolData_DE empty;
        const reports::TProtocolData_DE& de = d.DE ? *d.DE : empty;
        Json numbered = Json::object();
        for (int sheet = 1; sheet <= reports::kSheetCount; ++sheet) {
            const bool objectSheet = sheet == 1 || sheet == 4;
            if (objectSheet != (d.Type == core::kind::Object)) continue;
            for (int box = 1; box <= reports::sheetBoxCount(sheet); ++box) {
                numbered[std::to_string(reports::textNumber(sheet, box))] = *reports::boxText(de, sheet, box);
            }
        }
        texts[std::to_string(itemNumber(&n))] = std::move(numbered);
        if (d.Type != core::kind::Block) return;
        // The stored texts, and the texts the sheet prints (numbers in the column's unit).
        Json circuits = Json::array();
        Json printed = Json::array();
        const char separator = reports::languageDecimalSeparator();
        for (size_t index = 0; index < de.Page2Rows.size(); ++index) {
            const auto& row = de.Page2Rows[index];
            Json columns = Json::array();
            Json shown = Json::array();
            for (int c = 0; c < reports::kCircuitColumns; ++c) {
                columns.push_back(reports::circuitColumn(row, c));
                shown.push_back(reports::shownCircuitCell(row, index, c, separator));
            }
            circuits.push_back(std::move(columns));
            printed.push_back(std::move(shown));
        }
        boards.push_back({{"id", itemNumber(&n)},
                          {"name", reports::boardName(de)},
                          {"circuits", circuits},
                          {"printed", printed}});
    });
    return {{"object", itemNumber(&object)}, {"pages", pages}, {"boards", boards}, {"texts", texts}};
}

core::StructNode* firstObject(core::StructTree& tree) {
    for (core::StructNode* n : tree.itemsInTreeOrder()) {
        if (n->data().Type == core::kind::Object) return n;
    }
    return nullptr;
}

// A picture for the sheets; an empty name is none.
bool loadPicture(const std::string& file, QImage& picture) {
    if (file.empty()) return true;
    if (picture.load(QString::fromStdString(file))) return true;
    std::cerr << textWith("cliProtocolPictureFailed_90", file) << "\n";
    return false;
}

int failWrite(std::string_view target, const std::string& reason) {
    std::cerr << textWith("cliProtocolWriteFailed_90", target) << " (" << reason << ")\n";
    return kExitFileError;
}

}  // namespace

int runProtocol(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliProtocolUsage_90", "cliProtocolHelp_90");
    Options o;
    if (!parseOptions(args, o)) return usageError("cliProtocolUsage_90");

    core::Project project;
    core::ReadResult read;
    if (!loadProject(o.file, project, read)) return kExitFileError;

    auto items = project.tree.itemsInTreeOrder();
    core::StructNode* selected = nullptr;
    if (o.objectId > 0) {
        if (static_cast<size_t>(o.objectId) <= items.size()) selected = items[static_cast<size_t>(o.objectId) - 1];
    } else {
        selected = firstObject(project.tree);
    }
    core::StructNode* object = selected ? reports::protocolObject(project.tree, selected) : nullptr;
    if (!object) {
        std::cerr << textWith("cliProtocolNoObject_90", std::to_string(o.objectId > 0 ? o.objectId : 0)) << "\n";
        return kExitUsage;
    }

    // Sheet 4 is counted with the structure print's fonts, which need a GUI application.
    GuiSession gui;
    const reports::StructureLayoutCounter drawing = print::protocolDrawingCounter();
    const core::InstallationLists lists = core::originalInstallationLists();
    reports::ProtocolRun run;
    if (o.recreate || !object->data().Created.DE) {
        // The program's own settings hold what it remembered of the last protocol.
        std::unique_ptr<platform::QtSettings> remembered;
        if (o.loadLast) remembered = std::make_unique<platform::QtSettings>();
        const reports::FillContext fill{&project.instrument, &lists, remembered.get()};
        run = reports::createProtocol(project, object, fill, drawing, nullptr);
    } else {
        run = reports::previewProtocol(project, object, drawing);
    }
    if (run.outcome != reports::ProtocolOutcome::Ready) {
        std::cerr << text::Text("cliProtocolNoPages_90") << "\n";
        return kExitFileError;
    }
    items = project.tree.itemsInTreeOrder();
    // A cut protocol is still written, but never without saying so.
    if (run.pages.leftOut > 0) std::cerr << reports::pagesLeftOutMessage(run.pages) << "\n";
    if (o.complete) core::completeInspection(*object, core::sealTimeNow(), o.tester);

    if (o.json) {
        std::cout << protocolJson(*object, run.pages, items).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
    } else if (!o.pdf.empty()) {
        reports::ProtocolLayout layout;
        std::string error;
        if (!reports::loadProtocolLayout(dataFolder(), layout, &error)) {
            std::cerr << textWith("msgProtocolLayout_70", error) << "\n";
            return kExitFileError;
        }
        print::ProtocolPaintOptions options;
        options.cert = o.cert;
        if (!loadPicture(o.logo, options.logo) || !loadPicture(o.eCheck, options.eCheckImage)) return kExitFileError;
        options.eCheck = !options.eCheckImage.isNull();
        options.seal = reports::sealNote(*object);
        const print::ProtocolPainter painter(layout, options);
        if (!print::writeProtocolPdf(o.pdf, painter, run.pages, print::protocolPdfInfo(project, *object), &error)) {
            return failWrite(o.pdf, error);
        }
    }

    if (!o.saved.empty()) {
        std::string reason;
        if (!core::writeProject(project, o.saved, &reason)) return failWrite(o.saved, reason);
    }
    return kExitOk;
}

}  // namespace kor::cli
