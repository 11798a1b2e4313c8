/*
 * Tables that drive the main window's menus and toolbars: each Cmd has one CommandSpec row, each
 * add-item kind has one AddItemSpec row, and each toolbar lists its buttons by tag. A button's tag
 * is either a tag:: constant, which commandByTag resolves to its command row, or a kind code,
 * which addItemSpec resolves to its add-item row. Features sit at three levels, the row, the
 * single button and the whole toolbar, and each is set on its own against offered() in
 * configuration.h.
 */
#pragma once
// Every command of the main window: its menu entry, caption, toolbar button tag, hint and
// picture. Captions and hints are catalogue keys; a command hidden in this configuration names
// the feature that switches it (configuration.h). The PV commands live in the PV menu, which is
// shown while PV work is at hand; their toolbar buttons follow the features.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "app/main/configuration.h"
#include "core/item_kind.h"

namespace kor::app {

namespace kind = kor::core::kind;

// Names a command apart from its row's position, since commandSpec searches kCommands by id, so
// the enumerators need not follow the table order. Each new enumerator needs a row, and the
// array's size of 40 must grow with it, because too many initialisers do not compile. A missing
// row makes commandSpec quietly answer with the FileOpen row.
enum class Cmd {
    // Its row is the first of kCommands, so it is the one commandSpec falls back to.
    FileOpen,
    FileClose,
    FileSave,
    FileSaveAs,
    FileHeadSetUp,
    FilePreview,
    FilePROCreate,
    FilePROPreview,
    FilePrintStructure,
    FileCompare,
    // The row is offered always, but its toolbar button follows Feature::GraphsAndTables, while
    // Show table's row and button both need that feature, which kConfiguration switches off.
    FileDrawGraph,
    FileShowTable,
    // Import is offered in this configuration, and Export has no feature of its own.
    FileImport,
    FileExport,
    // The row is offered always, yet its standard-toolbar button carries Feature::PvTools, which
    // kConfiguration switches off, so the entry and the button are decided apart.
    FilePVAnalyse,
    FileExit,
    EditCopyErg,
    EditSelAll,
    InstrSendStr,
    // Download and Send have buttons in their own group of the standard toolbar between
    // separators, while Download Into and Instrument data are menu-only.
    InstrDwnLoad,
    InstrDwnLoadInto,
    InstrData,
    InstrPVModul,
    // Its button, tag New, leads the standard toolbar.
    StructNew,
    // Reached from its menu entry and from the DeleteItem button of three toolbars, and all three
    // buttons resolve to this one row.
    StructDelItem,
    StructRedefAll,
    // Redefine All and Add all Main Prot.Cond. need features that kConfiguration switches off, so
    // both are hidden in this configuration.
    StructAddMainProtCond,
    StructName,
    Installation,
    // The one command without a menu entry: its row has no menu name, caption or picture, only the
    // MoveItem button tag and a hint.
    MoveItem,
    ConfigPort,
    ConfigLanguage,
    // Offered here because Feature::Options is true, though its row has no picture.
    ConfigOptions,
    WinCascade,
    WinHoriz,
    WinVertic,
    WinMinimize,
    HelpContents,
    HelpIndex,
    HelpAbout,
};

// Tags of the toolbar buttons that are not add-item buttons (those carry their kind code).
namespace tag {
// The value of every row without a toolbar button, which is why commandByTag turns it away
// explicitly.
inline constexpr int None = 0;
// Never a command: toolbars place it with its own Feature, so a separator can vanish together with
// the group it opens, as the PvTools separators before the Inverter, Panel and String buttons do.
inline constexpr int Separator = 100;
// Each tag from New on belongs to exactly one row of kCommands, so commandByTag has a single
// answer for each.
inline constexpr int New = 200;
inline constexpr int Open = 201;
inline constexpr int Save = 202;
inline constexpr int Exit = 203;
inline constexpr int Download = 204;
inline constexpr int Send = 205;
inline constexpr int PVAnalyse = 207;
inline constexpr int ShowTable = 208;
inline constexpr int MoveItem = 209;
inline constexpr int Graph = 210;
inline constexpr int DeleteItem = 211;
// The four report tags make up kReportButtons, and LightReport maps to the FilePreview row, not to
// a command of its own name.
inline constexpr int CreateProtocol = 220;
inline constexpr int PreviewProtocol = 221;
inline constexpr int LightReport = 222;
inline constexpr int StructurePrint = 223;
}  // namespace tag

// One row serves both a command's menu entry and its toolbar buttons. In the table, a hint key is
// present exactly in the rows that have a button.
struct CommandSpec {
    // The key commandSpec searches; each Cmd occurs in one row.
    Cmd id;
    const char* menuName;    // object name of the menu entry; nullptr: toolbar button only
    const char* captionKey;  // nullptr: no caption (a button with a hint only)
    int buttonTag;           // tag of its toolbar buttons; tag::None: no button
    const char* hintKey;     // nullptr: no hint
    // Several rows have none, among them FileCompare, InstrDwnLoadInto and HelpIndex.
    const char* icon;        // file name in data/icons without ".svg"; nullptr: no picture
    // Governs the command as a whole. A toolbar button has its own feature in ToolbarButton, which
    // may be stricter, as for PV Analyse.
    Feature feature;
};

// clang-format off
inline constexpr std::array<CommandSpec, 40> kCommands{{
    {Cmd::FileOpen,              "mmFileOpen",           "mmFileOpen_15",              tag::Open,            "OpenFileHint_30",      "open",             Feature::Always},
    {Cmd::FileClose,             "mmFileClose",          "mmFileClose_15",             tag::None,            nullptr,                "close",            Feature::Always},
    {Cmd::FileSave,              "mmFileSave",           "mmFileSave_15",              tag::Save,            "SaveFileHint_30",      "save",             Feature::Always},
    {Cmd::FileSaveAs,            "mmFileSaveAs",         "mmFileSaveAs_15",            tag::None,            nullptr,                "save_as",          Feature::Always},
    {Cmd::FileHeadSetUp,         "mmFileHeadSetUp",      "mmFileHeadSetUp-ZV_15",      tag::None,            nullptr,                "header",           Feature::Always},
    {Cmd::FilePreview,           "mmFilePreview",        "mmFilePreview_15",           tag::LightReport,     "RepPrintPrevHint_30",  "light_report",     Feature::Always},
    {Cmd::FilePROCreate,         "mmFilePROCreate",      "mmFilePROCreate_15",         tag::CreateProtocol,  "CreateReportHint_30",  "protocol_create",  Feature::Always},
    {Cmd::FilePROPreview,        "mmFilePROPreview",     "mmFilePROPreview_15",        tag::PreviewProtocol, "PreviewReportHint_30", "protocol_preview", Feature::Always},
    {Cmd::FilePrintStructure,    "mmFilePrintStructure", "mmFilePrintStructure_15",    tag::StructurePrint,  "StrPrintPrevHint_30",  "structure_print",  Feature::Always},
    {Cmd::FileCompare,           "mmFileCompare",        "mmFileCompare_15",           tag::None,            nullptr,                nullptr,            Feature::Always},
    {Cmd::FileDrawGraph,         "mmFileDrawGraph",      "mmFileDrawGraph_15",         tag::Graph,           "DrawGraphHint_30",     "graph",            Feature::Always},
    {Cmd::FileShowTable,         "mmFileShowTable",      "mmFileShowTable_15",         tag::ShowTable,       "ShowTableHint_30",     "table",            Feature::GraphsAndTables},
    {Cmd::FileImport,            "mmFileImport",         "mmFileImport_15",            tag::None,            nullptr,                "import",           Feature::Import},
    {Cmd::FileExport,            "mmFileExport",         "mmFileExport_15",            tag::None,            nullptr,                "export",           Feature::Always},
    {Cmd::FilePVAnalyse,         "mmFilePVAnalyse",      "mmFilePVAnalyse_15",         tag::PVAnalyse,       "PVAnalyse_15",         "pv_analyse",       Feature::Always},
    {Cmd::FileExit,              "mmFileExit",           "mmFileExit_15",              tag::Exit,            "ExitHint_30",          "exit",             Feature::Always},
    {Cmd::EditCopyErg,           "mmEditCopyErg",        "mmEditCopyErg_15",           tag::None,            nullptr,                "copy",             Feature::Always},
    {Cmd::EditSelAll,            "mmEditSelAll",         "mmEditSelAll_15",            tag::None,            nullptr,                "select_all",       Feature::Always},
    {Cmd::InstrSendStr,          "mmInstrSendStr",       "mmInstrSendStr_15",          tag::Send,            "SendStructHint_30",    "send",             Feature::Always},
    {Cmd::InstrDwnLoad,          "mmInstrDwnLoad",       "mmInstrDwnLoad_15",          tag::Download,        "DownLoadHint_30",      "download",         Feature::Always},
    {Cmd::InstrDwnLoadInto,      "mmInstrDwnLoadInto",   "mmInstrDwnLoadInto_15",      tag::None,            nullptr,                nullptr,            Feature::Always},
    {Cmd::InstrData,             "mmInstrData",          "mmInstrData_15",             tag::None,            nullptr,                "instrument_data",  Feature::Always},
    {Cmd::InstrPVModul,          "mmInstrPVModul",       "mmInstrPVModul_15",          tag::None,            nullptr,                "pv_modules",       Feature::Always},
    {Cmd::StructNew,             "mmStructNew",          "mmStructNew_15",             tag::New,             "NewStructHint_30",     "new",              Feature::Always},
    {Cmd::StructDelItem,         "mmStructDelIitem",     "mmStructDelIitem_15",        tag::DeleteItem,      "DelItemHint_30",       "delete_item",      Feature::Always},
    {Cmd::StructRedefAll,        "mmStructRedefAll",     "mmStructRedefAll_15",        tag::None,            nullptr,                nullptr,            Feature::RedefineAll},
    {Cmd::StructAddMainProtCond, "mmStructAddMainProtCond", "mmStructAddMainProtCond_15", tag::None,         nullptr,                nullptr,            Feature::AddAllMainProtCond},
    {Cmd::StructName,            "mmStructName",         "mmStructName_15",            tag::None,            nullptr,                "structure_names",  Feature::Always},
    {Cmd::Installation,          "Installation1",        "Installation1_20",           tag::None,            nullptr,                "installation",     Feature::Always},
    {Cmd::MoveItem,              nullptr,                nullptr,                      tag::MoveItem,        "MovelTemHint_30",      nullptr,            Feature::Always},
    {Cmd::ConfigPort,            "mmConfigPort",         "mmConfigPort_15",            tag::None,            nullptr,                "com_port",         Feature::Always},
    {Cmd::ConfigLanguage,        "mmConfigLanguage",     "mmConfigLanguage_15",        tag::None,            nullptr,                "language",         Feature::Always},
    {Cmd::ConfigOptions,         "mmConfigOptions",      "mmConfigOptions_15",         tag::None,            nullptr,                nullptr,            Feature::Options},
    {Cmd::WinCascade,            "mmWinCascade",         "mmWinCascade_15",            tag::None,            nullptr,                "cascade",          Feature::Always},
    {Cmd::WinHoriz,              "mmWinHoriz",           "mmWinHoriz_15",              tag::None,            nullptr,                "tile_horizontal",  Feature::Always},
    {Cmd::WinVertic,             "mmWinVertic",          "mmWinVertic_15",             tag::None,            nullptr,                "tile_vertical",    Feature::Always},
    {Cmd::WinMinimize,           "mmWinMinimize",        "mmWinMinimize_15",           tag::None,            nullptr,                "minimize_all",     Feature::Always},
    {Cmd::HelpContents,          "mmHelpContents",       "mmHelpContents_15",          tag::None,            nullptr,                "help",             Feature::Always},
    {Cmd::HelpIndex,             "mmHelpIndex",          "mmHelpIndex_15",             tag::None,            nullptr,                nullptr,            Feature::Always},
    {Cmd::HelpAbout,             "mmHelpAbout",          "mmHelpAbout_15",             tag::None,            nullptr,                "about",            Feature::Always},
}};
// clang-format on

// The add-item commands: one menu entry of the Add item submenu and the toolbar buttons
// tagged with the kind code. The picture is the kind's image.
struct AddItemSpec {
    // Also the tag of this kind's toolbar buttons and the key addItemSpec searches; each kind has
    // one row here.
    int32_t kind;
    const char* menuName;
    // A catalogue key. AnObject shares mmStrAddObject_15 with Object, so both entries show the
    // same caption under different menu names.
    const char* captionKey;
    const char* hintKey;
    // The two features differ only for Inverter, Panel and String: their Add item entries are
    // always offered, while their buttons need PvTools, which kConfiguration switches off.
    Feature menuFeature;    // the Add item entry
    Feature buttonFeature;  // the toolbar buttons
};

// clang-format off
inline constexpr std::array<AddItemSpec, 30> kAddItems{{
    {kind::Object,           "mmStrAddObject",        "mmStrAddObject_15",        "AddObjectHint_30",       Feature::Always, Feature::Always},
    {kind::Block,            "mmStrAddBlock",         "mmStrAddBlock_15",         "AddBlockHint_30",        Feature::Always, Feature::Always},
    {kind::LightningRod,     "mmStrAddLightRod",      "mmStrAddLightRod_15",      "AddLightRodHint_30",     Feature::Always, Feature::Always},
    {kind::Mpe,              "mmStrAddMPE",           "mmStrAddMPE_15",           "AddMPEHint_30",          Feature::Always, Feature::Always},
    {kind::Fuse,             "mmStrAddFuse",          "mmStrAddFuse_15",          "AddFuseHint_30",         Feature::Always, Feature::Always},
    {kind::Rcd,              "mmStrAddRCD",           "mmStrAddRCD_15",           "AddRCDHint_30",          Feature::Always, Feature::Always},
    {kind::Connection,       "mmStrAddConnect",       "mmStrAddConnect_15",       "AddConnHint_30",         Feature::Always, Feature::Always},
    {kind::Electrode,        "mmStrAddElectr",        "mmStrAddElectr_15",        "AddElectrHint_30",       Feature::Always, Feature::Always},
    {kind::ConnectionEl,     "mmStrAddConnectEl",     "mmStrAddConnectEl_15",     "AddConnElHint_30",       Feature::Always, Feature::Always},
    {kind::ConnectionMpe,    "mmStrAddConnectMPE",    "mmStrAddConnectMPE_15",    "AddConnMPEHint_30",      Feature::Always, Feature::Always},
    {kind::Earthing,         "mmStrAddEarthing",      "mmStrAddEarthing_15",      "AddEartHint_30",         Feature::Always, Feature::Always},
    {kind::Floor,            "mmStrAddFloor",         "mmStrAddFloor_15",         "AddFloorHint_30",        Feature::Always, Feature::Always},
    {kind::Room,             "mmStrAddRoom",          "mmStrAddRoom_15",          "AddRoomHint_30",         Feature::Always, Feature::Always},
    {kind::Table,            "mmStrAddTable",         "mmStrAddTable_15",         "AddTableHint_30",        Feature::Always, Feature::Always},
    {kind::Inverter,         "mmStrAddInverter",      "mmStrAddInverter_15",      "AddInverterHint_30",     Feature::Always, Feature::PvTools},
    {kind::Panel,            "mmStrAddPanel",         "mmStrAddPanel_15",         "AddPanelHint_30",        Feature::Always, Feature::PvTools},
    {kind::String,           "mmStrAddString",        "mmStrAddString_15",        "AddStringHint_30",       Feature::Always, Feature::PvTools},
    // The alternative item set: its entries follow a separator in the Add item submenu.
    {kind::AnObject,         "mmStrAddObject_AN",     "mmStrAddObject_15",        "AddObject_ANHint_30",    Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnDistBoard,      "mmStrAddDistBoard",     "mmStrAddDistBoard_15",     "AddDistBoard_ANHint_30", Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnSubDistBoard,   "mmStrAddSubDistBoard",  "mmStrAddSubDistBoard_15",  "AddSubDistBoard_ANHint_30", Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnCircuit,        "mmStrAddCircuit",       "mmStrAddCircuit_15",       "AddCirc_ANHint_30",      Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnEarthCond,      "mmStrAddEarthCond",     "mmStrAddEarthCond_15",     "AddCont_C_ANHint_30",    Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnMainBonding,    "mmStrAddMainEqBond",    "mmStrAddMainEqBond_15",    "AddCont_M_ANHint_30",    Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnWaterService,   "mmStrAddWaterServ",     "mmStrAddWaterServ_15",     "AddCont_W_ANHint_30",    Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnOilService,     "mmStrAddOilServ",       "mmStrAddOilServ_15",       "AddCont_O_ANHint_30",    Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnLightningProt,  "mmStrAddLightProt",     "mmStrAddLightProt_15",     "AddCont_L_ANHint_30",    Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnGasService,     "mmStrAddGasServ",       "mmStrAddGasServ_15",       "AddCont_G_ANHint_30",    Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnStructSteel,    "mmStrAddStructSteel",   "mmStrAddStructSteel_15",   "AddCont_I_ANHint_30",    Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnOtherServices,  "mmStrAddOtherServ",     "mmStrAddOtherServ_15",     "AddCont_S_ANHint_30",    Feature::AlternativeItemSet, Feature::AlternativeItemSet},
    {kind::AnEarthElectrode, "mmStrAddEarthElectr",   "mmStrAddEarthElectr_15",   "AddCont_E_ANHint_30",    Feature::AlternativeItemSet, Feature::AlternativeItemSet},
}};
// clang-format on

// Toolbars, left to right; each button is named by its tag, tag::Separator separates groups.
struct ToolbarButton {
    // Either a tag:: constant, found through commandByTag, or a kind code, found through
    // addItemSpec; tag::Separator has neither.
    int tag;
    // Set per button, apart from the feature of the command or kind it shows. For Inverter, Panel
    // and String it repeats PvTools, their buttonFeature in kAddItems.
    Feature feature;
};

// Points at one of the button arrays below. Those arrays are constexpr objects at namespace scope,
// so the pointers stay valid for the whole run.
struct ToolbarSpec {
    const char* name;      // object name
    const char* title;     // shown in the toolbar's context menu (not translated)
    // tbInstalation and tbGeneral have none in the table.
    const char* settingsValue;  // per-user value that keeps its visibility; nullptr: always shown
    // Gates the whole toolbar. Only tbInstalation_AN uses it, with AlternativeItemSet, which
    // kConfiguration switches off.
    Feature feature;
    const ToolbarButton* buttons;
    // Filled with std::size of the array, so adding a button to an array needs no change of count.
    size_t buttonCount;
};

// clang-format off
inline constexpr ToolbarButton kStandardButtons[] = {
    {tag::New, Feature::Always}, {tag::Open, Feature::Always}, {tag::Save, Feature::Always}, {tag::Exit, Feature::Always},
    {tag::Separator, Feature::Always},
    {tag::Download, Feature::Always}, {tag::Send, Feature::Always},
    {tag::Separator, Feature::Always},
    {tag::PVAnalyse, Feature::PvTools}, {tag::ShowTable, Feature::GraphsAndTables}, {tag::Graph, Feature::GraphsAndTables},
    {tag::MoveItem, Feature::Always},
};
// Object first, then the building items, then the protection and earthing items. The PV group and
// its separator carry PvTools, and DeleteItem closes the toolbar.
inline constexpr ToolbarButton kInstalationButtons[] = {
    {kind::Object, Feature::Always},
    {tag::Separator, Feature::Always},
    {kind::Block, Feature::Always}, {kind::LightningRod, Feature::Always}, {kind::Mpe, Feature::Always},
    {tag::Separator, Feature::Always},
    {kind::Fuse, Feature::Always}, {kind::Rcd, Feature::Always}, {kind::Connection, Feature::Always},
    {kind::Electrode, Feature::Always}, {kind::ConnectionEl, Feature::Always}, {kind::ConnectionMpe, Feature::Always},
    {kind::Earthing, Feature::Always},
    {tag::Separator, Feature::PvTools},
    {kind::Inverter, Feature::PvTools}, {kind::Panel, Feature::PvTools}, {kind::String, Feature::PvTools},
    {tag::Separator, Feature::Always},
    {tag::DeleteItem, Feature::Always},
};
// Object, Floor, then Room and Table, each group separated, with DeleteItem last; every button is
// offered in all configurations.
inline constexpr ToolbarButton kGeneralButtons[] = {
    {kind::Object, Feature::Always},
    {tag::Separator, Feature::Always},
    {kind::Floor, Feature::Always},
    {tag::Separator, Feature::Always},
    {kind::Room, Feature::Always}, {kind::Table, Feature::Always},
    {tag::Separator, Feature::Always},
    {tag::DeleteItem, Feature::Always},
};
// No separators: the four report commands sit side by side.
inline constexpr ToolbarButton kReportButtons[] = {
    {tag::CreateProtocol, Feature::Always}, {tag::PreviewProtocol, Feature::Always},
    {tag::LightReport, Feature::Always}, {tag::StructurePrint, Feature::Always},
};
// Its buttons are marked Always because the whole toolbar already needs AlternativeItemSet, as do
// the An kinds' buttonFeature values. The regular kind::Connection is mixed in, and the PV group
// sits after DeleteItem.
inline constexpr ToolbarButton kAlternativeButtons[] = {
    {kind::AnObject, Feature::Always}, {kind::AnDistBoard, Feature::Always}, {kind::AnSubDistBoard, Feature::Always},
    {kind::AnCircuit, Feature::Always}, {kind::Connection, Feature::Always},
    {tag::Separator, Feature::Always},
    {kind::AnEarthCond, Feature::Always}, {kind::AnMainBonding, Feature::Always}, {kind::AnWaterService, Feature::Always},
    {kind::AnOilService, Feature::Always}, {kind::AnLightningProt, Feature::Always}, {kind::AnGasService, Feature::Always},
    {kind::AnStructSteel, Feature::Always}, {kind::AnOtherServices, Feature::Always}, {kind::AnEarthElectrode, Feature::Always},
    {tag::Separator, Feature::Always},
    {tag::DeleteItem, Feature::Always},
    {tag::Separator, Feature::PvTools},
    {kind::Inverter, Feature::PvTools}, {kind::Panel, Feature::PvTools}, {kind::String, Feature::PvTools},
};

// tbStandard and tbReport keep their visibility in the per-user values mmStandard and mmReport.
// tbInstalation_AN has mmStructInst_AN but also needs AlternativeItemSet.
inline constexpr ToolbarSpec kToolbars[] = {
    {"tbStandard",       "Standard",   "mmStandard",      Feature::Always,             kStandardButtons,    std::size(kStandardButtons)},
    {"tbInstalation",    "Instalation", nullptr,          Feature::Always,             kInstalationButtons, std::size(kInstalationButtons)},
    {"tbGeneral",        "General",    nullptr,           Feature::Always,             kGeneralButtons,     std::size(kGeneralButtons)},
    {"tbReport",         "Report",     "mmReport",        Feature::Always,             kReportButtons,      std::size(kReportButtons)},
    {"tbInstalation_AN", "Instalation AN", "mmStructInst_AN", Feature::AlternativeItemSet, kAlternativeButtons, std::size(kAlternativeButtons)},
};
// clang-format on

// Hint of the alternative toolbar's delete button, which differs from the others.
inline constexpr char kAlternativeDeleteHint[] = "DelItem_ANHint_30";

// Returns a reference into kCommands that stays valid for the whole run. For a value outside the
// enum it answers with the first row, FileOpen.
const CommandSpec& commandSpec(Cmd id);
// The command a toolbar tag stands for; nullptr for add-item tags and separators.
const CommandSpec* commandByTag(int buttonTag);
// The add-item entry of a kind; nullptr when there is none.
const AddItemSpec* addItemSpec(int32_t kind);

}  // namespace kor::app
