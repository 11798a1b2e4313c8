#pragma once
// The PV commands of the main window: Draw graph for an item with a PV characteristic, the PV
// analysis export, and the PV module dialog.

#include <QString>
#include <functional>

class QWidget;

namespace kor::core {
class Project;
class Settings;
class StructNode;
}  // namespace kor::core

namespace kor::app {

// True when the project holds PV items (inverters, modules, strings) or PV measurements.
bool holdsPvData(const kor::core::Project& project);

// True when the item is a measurement holding a PV I-U characteristic.
bool hasPvGraph(const kor::core::StructNode* item);
// True when the item is a measurement whose first result is a PV panel measurement or an I-U
// characteristic (what PV Analyse exports).
bool pvAnalyseOffered(const kor::core::StructNode* item);

// Draw graph: the item's characteristic in the modal PV graph window.
void showPvGraph(QWidget* parent, const kor::core::StructNode* item);

// PV Analyse: writes the project's results table (TAB, CR LF) as "IV_Analyse.txt" or
// "Panel_Analyse.txt" into the PV folder, then opens "EL_PVAnalyse.xls" of the program data
// folder with the desktop's opener. False when something failed (the user was told).
bool runPvAnalyse(const kor::core::Project& project, const kor::core::StructNode* item, kor::core::Settings& settings);
// How the analysis workbook is opened (the desktop's opener by default; tests replace it).
void setWorkbookOpener(std::function<bool(const QString& file)> opener);

class TfrmPVModuls;
// PV Moduls: the module dialog with the private database read; `connect` gives it its transfers
// with the instrument when there is a link to talk through.
void showPvModules(QWidget* parent, kor::core::Settings& settings,
                   const std::function<void(TfrmPVModuls&)>& connect = {});

}  // namespace kor::app
