/*
 * Implements the main window's PV commands as free functions over a project tree node. Each
 * item-level command first narrows the node to its measurement data through measurementOf, then
 * asks kor::pv whether that data has a graph or an analysis file name. hasPvGraph and
 * pvAnalyseOffered make the same tests that showPvGraph and runPvAnalyse repeat, so an offered
 * command passes its own first check. runPvAnalyse writes the results table, then checks that the
 * workbook exists, then opens it through a replaceable opener kept in a function-local static.
 */
#include "app/pv/pv_commands.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/common/busy_cursor.h"
#include "app/common/data_paths.h"
#include "app/common/prompter.h"
#include "app/pv/pv_graph_window.h"
#include "app/pv/pv_modules_dialog.h"
#include "core/item_kind.h"
#include "core/project.h"
#include "pv/pv_graph.h"
#include "pv/pv_paths.h"
#include "results/results_table.h"

namespace kor::app {

namespace {

// The opener is a function-local static, so it is built on first use, and setWorkbookOpener can
// overwrite it through the returned reference for every later call.
std::function<bool(const QString&)>& workbookOpener() {
    static std::function<bool(const QString&)> opener = [](const QString& file) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
    return opener;
}

// Gives null both for a null node and for any kind that is not a measurement, so each caller needs
// only one null check.
const kor::core::TStructItemData* measurementOf(const kor::core::StructNode* item) {
    if (item == nullptr || !kor::core::kind::isMeasurement(item->data().Type)) return nullptr;
    return &item->data();
}

// Function 66 is the PV family (panel, string and characteristic measurements).
constexpr std::string_view kPvFunction = "F;66;";

bool isPvItem(const kor::core::TStructItemData& item) {
    namespace kind = kor::core::kind;
    switch (item.Type) {
        case kind::Inverter:
        case kind::Panel:
        case kind::String:
        case kind::PvPanelMeasurement: return true;
        default:
            // Any other measurement counts only when its first result string starts with
            // kPvFunction. For example, "F;66;..." matches, while "F;6;..." does not. The empty()
            // test keeps front() from being called on an empty list.
            return kind::isMeasurement(item.Type) && !item.FP_String.empty() && item.FP_String.front().starts_with(kPvFunction);
    }
}

// Stops at the first PV item, since it is asked at every change of the selection; iterative, so
// a deep tree cannot exhaust the stack.
bool anyPvItem(const kor::core::StructNode& top) {
    // This is an explicit stack, so the visiting order is depth-first from the back; the order
    // does not matter because only whether a PV item exists is asked.
    std::vector<const kor::core::StructNode*> pending{&top};
    while (!pending.empty()) {
        const kor::core::StructNode* node = pending.back();
        pending.pop_back();
        if (isPvItem(node->data())) return true;
        for (size_t i = 0; i < node->childCount(); ++i) pending.push_back(node->child(i));
    }
    return false;
}

}  // namespace

bool holdsPvData(const kor::core::Project& project) { return anyPvItem(project.tree.top()); }

bool hasPvGraph(const kor::core::StructNode* item) {
    const auto* data = measurementOf(item);
    return data != nullptr && kor::pv::PvGraphDataOf(*data).has_value();
}

bool pvAnalyseOffered(const kor::core::StructNode* item) {
    const auto* data = measurementOf(item);
    return data != nullptr && kor::pv::PvAnalysisFile(*data).has_value();
}

void showPvGraph(QWidget* parent, const kor::core::StructNode* item) {
    const auto* data = measurementOf(item);
    if (data == nullptr) return;
    const auto graph = kor::pv::PvGraphDataOf(*data);
    if (!graph) return;
    TfrmGraph_SOLAR window(parent);
    window.loadGraph(*graph);
    window.exec();
}

bool runPvAnalyse(const kor::core::Project& project, const kor::core::StructNode* item, kor::core::Settings& settings) {
    const auto* data = measurementOf(item);
    const auto file = data ? kor::pv::PvAnalysisFile(*data) : std::nullopt;
    if (!file) return false;
    // Errors from create_directories are ignored here; a folder that cannot be created shows up as
    // the failed write below.
    const std::filesystem::path folder = kor::pv::PvFolder(settings, userDataDir().toStdString());
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    {
        // The block limits the busy cursor to the table write, so it has ended before the workbook
        // checks and their messages.
        BusyCursor busy;
        const auto written = kor::results::WriteResultsTable(folder / *file, project, kor::results::Delimiter::Tab,
                                                             kor::results::EndOfLine::CrLf);
        if (!written.ok) {
            informKey("msgWriteError_35");
            return false;
        }
    }
    // The workbook is checked only after the table is written, so the table file exists even when
    // the workbook is missing.
    const QString workbook = programDataFile(QStringLiteral("EL_PVAnalyse.xls"));
    if (!QFileInfo(workbook).isFile()) {
        informKey("msgPvAnalyseMissing_50");
        return false;
    }
    // An opener that returns false, such as one with no application able to open the file, gives
    // the spreadsheet message instead.
    if (!workbookOpener()(workbook)) {
        informKey("msgPvSpreadsheetMissing_50");
        return false;
    }
    return true;
}

void setWorkbookOpener(std::function<bool(const QString& file)> opener) { workbookOpener() = std::move(opener); }

void showPvModules(QWidget* parent, kor::core::Settings& settings, const std::function<void(TfrmPVModuls&)>& connect) {
    TfrmPVModuls dialog(parent);
    // connect runs before prepare, so the transfers are in place before the database messages
    // appear and before the dialog runs.
    if (connect) connect(dialog);
    dialog.prepare(kor::pv::PrivateDbPath(settings, userDataDir().toStdString()));
    dialog.exec();
}

}  // namespace kor::app
