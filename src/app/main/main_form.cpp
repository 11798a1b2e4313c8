/*
 * Runs the main window: it builds the menus and toolbars from the command tables, hosts each open
 * project in a numbered sub-window of an MDI area, and sends every menu entry and button through
 * run(). The constructor's order matters, since each step reads what an earlier one made: settings
 * before the language, the catalogue before any caption, and the menus before the toolbars and the
 * model choice. After any change of projects, selection, model or port, refreshCommands and the
 * refresh helpers recompute which entries are enabled or shown. Opening, saving and closing go
 * through openProject, writeProjectFile and the sub-window's close, which keep one window per file
 * and the recent list current.
 */
#include "app/main/main_form.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUndoGroup>
#include <QUndoStack>
#include <QUrl>
#include <algorithm>

#include "app/common/busy_cursor.h"
#include "app/common/data_paths.h"
#include "app/common/file_chooser.h"
#include "app/common/icons.h"
#include "app/common/product.h"
#include "app/common/prompter.h"
#include "app/instrument/instrument_commands.h"
#include "app/instrument/instrument_data_dialog.h"
#include "app/instrument/pv_module_transfers.h"
#include "app/main/converted_project.h"
#include "app/main/import_commands.h"
#include "app/main/language_dialog.h"
#include "app/main/languages.h"
#include "app/main/model_table.h"
#include "app/project/child_form.h"
#include "app/project/installation_dialog.h"
#include "app/project/structure_names_dialog.h"
#include "app/pv/pv_commands.h"
#include "app/reports/compare_window.h"
#include "app/reports/header_dialog.h"
#include "app/reports/report_commands.h"
#include "app/protocol/protocol_service.h"
#include "app/results/result_table.h"
#include "app/results/table_commands.h"
#include "results/results_data.h"
#include "core/item_kinds.h"
#include "core/item_rules.h"
#include "core/structure_names.h"
#include "core/structure_names_file.h"
#include "platform/qt_settings.h"
#include "text/catalogue.h"
#include "text/ini_file.h"

namespace kor::app {

namespace {
using kor::core::Answer;
using kor::core::Buttons;

// Looks the key up in the current catalogue, which chooseLanguage installs before any menu is
// built; buildMenus runs once, so captions keep the start-up language for the whole run.
QString T(const char* key) { return QString::fromStdString(kor::text::Text(key)); }

// Caption of the two protocol commands: "Create protocol (according to ZVEH)".
QString protocolCaption(const char* key) {
    return T(key) + QStringLiteral(" (") + T("AccTo_11") + QStringLiteral(" ZVEH)");
}

// A spec without a caption key gets an empty caption; only the two protocol commands get the
// suffix from protocolCaption.
QString captionOf(const CommandSpec& c) {
    if (!c.captionKey) return {};
    if (c.id == Cmd::FilePROCreate || c.id == Cmd::FilePROPreview) return protocolCaption(c.captionKey);
    return T(c.captionKey);
}

// The platform's standard keys of the commands that have one (Ctrl+O, Ctrl+S, F1, Del, ...);
// where the platform defines none for it (Save As and Quit on some desktops), the usual one.
struct CommandKey {
    Cmd id;
    QKeySequence::StandardKey key;
    const char* usual;
};
// Read only by addCommand, so a command missing here gets no key at all. The platform's list is
// used when it is not empty, otherwise the usual key alone. For example, Save As on a desktop
// without a Save As binding gets Ctrl+Shift+S.
constexpr CommandKey kCommandKeys[] = {
    {Cmd::FileOpen, QKeySequence::Open, "Ctrl+O"},
    {Cmd::FileClose, QKeySequence::Close, "Ctrl+W"},
    {Cmd::FileSave, QKeySequence::Save, "Ctrl+S"},
    {Cmd::FileSaveAs, QKeySequence::SaveAs, "Ctrl+Shift+S"},
    {Cmd::FilePreview, QKeySequence::Print, "Ctrl+P"},
    {Cmd::FileExit, QKeySequence::Quit, "Ctrl+Q"},
    {Cmd::EditCopyErg, QKeySequence::Copy, "Ctrl+C"},
    {Cmd::EditSelAll, QKeySequence::SelectAll, "Ctrl+A"},
    {Cmd::StructNew, QKeySequence::New, "Ctrl+N"},
    {Cmd::StructDelItem, QKeySequence::Delete, "Del"},
    {Cmd::HelpContents, QKeySequence::HelpContents, "F1"},
};

// The Window menu reserves 13 hidden entries, but refreshWindowMenu fills at most 12 of them, most
// recently active first.
constexpr int kWindowListSize = 12;
constexpr int kReservedWindowEntries = 13;
// Dynamic property names: the toolbar tag that refreshCommands switches on, the item kind that
// refreshAddItems tests for, and the command id stored on each menu entry.
constexpr char kTagProperty[] = "korTag";
constexpr char kKindProperty[] = "korKind";
constexpr char kCommandProperty[] = "korCommand";

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// Only the last three characters are compared, in all upper or all lower case. "a.qpu" and "a.QPU"
// are captures, "a.Qpu" is not, and a name ending in "QPU" without a dot counts as one.
bool isCaptureFile(const QString& path) {
    const QString tail = path.right(3);
    return tail == QLatin1String("QPU") || tail == QLatin1String("qpu");
}

// Walks every node below the top without stopping early. The result is true when any node is of
// kind Object or AnObject, and refreshCommands uses it to enable the two protocol commands.
bool hasObject(const kor::core::Project& project) {
    bool found = false;
    project.tree.top().forEach([&found](const kor::core::StructNode& n) {
        const int32_t k = n.data().Type;
        if (k == kor::core::kind::Object || k == kor::core::kind::AnObject) found = true;
    });
    return found;
}
}  // namespace

// ---- Project sub-window ------------------------------------------------------------------

ProjectSubWindow::ProjectSubWindow(TfrmChildForm* form, int number) : form_(form), number_(number) {
    // A tiled window may be narrower or lower than the project window's parts need: its content
    // scrolls then, and the window stays inside the area.
    auto* scroll = new QScrollArea;
    // The sub-window holds only the scroll area; setWidget reparents the form into it, so the form
    // goes down with the sub-window.
    scroll->setObjectName(QStringLiteral("ProjectScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable: the form fills the window when there is room, and scrollbars appear only when the
    // window is smaller than the form needs.
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    setWidget(scroll);
    // The frame shows the project's title, which the project window keeps (file name, read-only
    // mark); the scroll area between them would otherwise leave the frame without one.
    form->installEventFilter(this);
    setWindowTitle(form->windowTitle());
    setWindowIcon(QApplication::windowIcon());
    // An accepted close deletes the sub-window later. The main window's loops over windows_ skip
    // entries that are null by then.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ProjectWindow%1").arg(number));
    // The frame's own menu would claim the close key too, and an ambiguous key fires neither
    // entry: File > Close carries it, for this window as for the others.
    if (QMenu* frameMenu = systemMenu()) {
        for (QAction* entry : frameMenu->actions()) entry->setShortcuts({});
    }
}

bool ProjectSubWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the form's title changes are followed; the event and the result are left to the base
    // class, so the form still receives them.
    if (watched == form_ && event->type() == QEvent::WindowTitleChange) setWindowTitle(form_->windowTitle());
    return QMdiSubWindow::eventFilter(watched, event);
}

void ProjectSubWindow::closeEvent(QCloseEvent* event) {
    // The form may ask whether to save or discard. A refusal ignores the event, keeping the
    // window, its project and its place in windows_.
    if (form_ && !form_->confirmClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    // The base class may still reject the close; then the project stays open and nothing is
    // released.
    if (!event->isAccepted()) return;
    // The window itself goes later; the project is closed now.
    guard_.release();
    // onWindowClosed removes the window from windows_ at once, so activeWindow and the menus stop
    // offering it while its deletion is still pending.
    emit closed(this);
}

// ---- Main window -------------------------------------------------------------------------

TfrmMainForm::TfrmMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMainForm"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    // Every window of the program (dialogs and message boxes too) carries the program's icon.
    QApplication::setWindowIcon(commandIcon(QStringLiteral("kor-software")));
    setWindowIcon(QApplication::windowIcon());
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    // Switching project windows moves the Undo and Redo actions to that project's steps and
    // refreshes every command for it.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { onProjectActivated(); });

    // The steps run in order. The language needs the settings, the captions need the catalogue,
    // the toolbars find their visibility toggles built by buildMenus, and selectModel refreshes
    // buttons that buildToolbars created.
    openSettings();
    chooseLanguage();
    // The logo must be known before createDialogs hands it to the header dialog.
    restoreReportLogo();
    checkPrinter();
    buildMenus();
    buildToolbars();
    applyConfiguration();
    // The instrument model is fixed in this configuration: select and store it before the
    // stored choice is read back, so every start runs with it.
    if (!offered(Feature::ModelMenu)) selectModel(QString::fromLatin1(kFixedModel));
    // New structures are numbered from 1 in each run; the counter is not reset later.
    newStructureCount_ = 0;
    refreshCommands();
    refreshAddItems(kor::core::kind::None);
    // recent_ reads through settings(), which exists even when the store is not usable.
    recent_.load(settings());
    loadModel();
    // The numbered texts are copied from the catalogue once, after chooseLanguage has installed
    // it.
    buildNumberedTexts();
    refreshMenus();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Last, because the dialogs need the settings, the logo and the catalogue, and protocols_
    // depends on what checkPrinter set.
    createDialogs();
    // Copy and Select All follow the focus, so that their keys work without opening the menu.
    connect(qApp, &QApplication::focusChanged, this, [this] { refreshEditMenu(); });
}

void TfrmMainForm::createDialogs() {
    // The dialogs are created once and reused by run(); they are children of the main window and
    // go down with it.
    languageDialog_ = new TfrmLanguage(this);
    // The name lists are edited by the user, so they live in the user's data folder; the copy
    // shipped with the program is the starting point.
    const QString names = userDataDir() + QLatin1Char('/') + QString::fromUtf8(kor::core::kStructureNamesFile.data(), static_cast<qsizetype>(kor::core::kStructureNamesFile.size()));
    // The shipped copy is taken only when the user's file is missing, so edits already made are
    // never replaced. The permissions give the owner read and write, and group and others read.
    if (!QFileInfo::exists(names)) {
        QFile::copy(programDataFile(QString::fromUtf8(kor::core::kStructureNamesFile.data(), static_cast<qsizetype>(kor::core::kStructureNamesFile.size()))), names);
        QFile::setPermissions(names, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    structureNames_ = std::make_unique<kor::core::StructureNames>(names.toStdString(), settings());
    structureNames_->create();
    structNamesDialog_ = new TfrmStructNames(*structureNames_, this);
    installationDialog_ = new TfrmInstallation(settings(), this);
    headerDialog_ = new TfrmHeader(settings(), reportLogo_, this);
    // Keeps reportLogo_ in step with the header dialog, so File > Preview uses the logo chosen
    // last.
    connect(headerDialog_, &TfrmHeader::logoChanged, this, [this](const QString& file) { reportLogo_ = file; });
    // checkPrinter always leaves printerFound_ true, so the protocol service is created here;
    // run() still tests protocols_ before using it.
    if (printerFound_) protocols_ = new ProtocolService(settings(), this);
}

TfrmMainForm::~TfrmMainForm() {
    // The project windows go down with the area after this object is gone; their last signals
    // must not reach it, nor the focus changes of the dialogs going down with it.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    // Removes the area's activation link, then each open window's closed signal and its form's
    // signals, which addProjectWindow tied to lambdas on this object.
    mdi_->disconnect(this);
    for (const auto& w : windows_) {
        if (!w) continue;
        w->disconnect(this);
        if (w->form()) w->form()->disconnect(this);
    }
}

// settings_ is created in the constructor and never reset, so this reference holds for the
// window's life. It is returned even when the store is not usable.
kor::core::Settings& TfrmMainForm::settings() { return *settings_; }

void TfrmMainForm::openSettings() {
    settings_ = std::make_unique<kor::platform::QtSettings>();
    // settingsUsable_ decides at start-up whether the language, the logo and the toolbar
    // visibility are read from the store.
    settingsUsable_ = settings_->isUsable();
}

void TfrmMainForm::chooseLanguage() {
    const QString dataDir = programDataDir();
    // A missing or unreadable main ini file gives an empty one, so every lookup in
    // resolveStartupLanguage falls back to its default.
    const auto mainIni = kor::text::IniFile::read(programDataFile(QString::fromLatin1(kMainIniFile)).toStdString())
                             .value_or(kor::text::IniFile{});
    // An unusable store is passed as null, which gives English with nothing written. For example,
    // a usable store without "Language" gives DEUTSCH on the first start, with its section's file
    // or "Deutsch.ini", and writes both values.
    const LanguageChoice choice = resolveStartupLanguage(settingsUsable_ ? settings_.get() : nullptr, mainIni, dataDir);
    language_ = choice.language;
    // languageAtExit_ starts equal to language_; only onLanguage changes it, and storeAtExit
    // compares the two.
    languageAtExit_ = language_;
    languageFile_ = choice.catalogueFile;
    helpFile_ = choice.helpFile;
    installQtTranslations(language_);

    auto catalogue = std::make_shared<kor::text::Catalogue>();
    const QString file = programDataFile(QString::fromStdString(languageFile_));
    // The catalogue is installed whether or not it loaded; languageError_ records a missing or
    // unreadable file.
    languageError_ = !QFileInfo::exists(file) || !catalogue->load(file.toStdString());
    kor::text::setCurrentCatalogue(std::move(catalogue));
}

// The protocol logo ("LogoImage_Z") belongs to the protocol window alone, which reads and
// writes it in the settings, so inserting or clearing it there leaves no second copy here.
void TfrmMainForm::restoreReportLogo() {
    if (!settingsUsable_) return;
    // LogoImage is read once here; the header dialog reports later changes through logoChanged.
    if (auto v = settings_->value("LogoImage")) reportLogo_ = QString::fromStdString(*v);
}

void TfrmMainForm::checkPrinter() {
    // Printing to a PDF file is always possible, so the program never has to stop for want of
    // a system printer; the protocol windows and the structure names dialog are always there.
    printerFound_ = true;
}

QAction* TfrmMainForm::makeAction(const QString& name, const QString& caption, const QString& icon) {
    // Parented to the main window, so findChild finds it by object name; an empty icon name leaves
    // it without an icon.
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!icon.isEmpty()) a->setIcon(commandIcon(icon));
    return a;
}

QAction* TfrmMainForm::commandMenuAction(Cmd id) {
    const CommandSpec& c = commandSpec(id);
    // Menu actions are direct children of the main window. The result is null for a command that
    // was never added to a menu.
    return findChild<QAction*>(QString::fromLatin1(c.menuName), Qt::FindDirectChildrenOnly);
}

void TfrmMainForm::addCommand(QMenu* menu, Cmd id) {
    const CommandSpec& c = commandSpec(id);
    // The object name is the spec's menu name, which commandMenuAction and the refresh functions
    // later look up.
    QAction* a = makeAction(QString::fromLatin1(c.menuName), captionOf(c), c.icon ? QString::fromLatin1(c.icon) : QString());
    a->setProperty(kCommandProperty, static_cast<int>(id));
    if (c.hintKey) a->setStatusTip(T(c.hintKey));
    for (const auto& k : kCommandKeys) {
        if (k.id != id) continue;
        const QList<QKeySequence> keys = QKeySequence::keyBindings(k.key);
        a->setShortcuts(keys.isEmpty() ? QList<QKeySequence>{QKeySequence(QLatin1String(k.usual))} : keys);
    }
    // A command whose feature is not offered stays in the menu hidden, so lookups by name still
    // find it and enabling it has no visible effect.
    a->setVisible(offered(c.feature));
    // Every entry goes through run(), which takes the active project at the moment of the click.
    connect(a, &QAction::triggered, this, [this, id] { run(id); });
    menu->addAction(a);
}

void TfrmMainForm::buildMenus() {
    // Each menu is named, and its menu-bar entry carries the same name with "Menu" appended.
    auto addMenu = [this](const char* name, const char* key) {
        QMenu* m = menuBar()->addMenu(T(key));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        return m;
    };

    mmFile_ = addMenu("mmFile", "mmFile_15");
    addCommand(mmFile_, Cmd::FileOpen);
    addCommand(mmFile_, Cmd::FileClose);
    addCommand(mmFile_, Cmd::FileSave);
    addCommand(mmFile_, Cmd::FileSaveAs);
    mmFile_->addSeparator();
    addCommand(mmFile_, Cmd::FileHeadSetUp);
    addCommand(mmFile_, Cmd::FilePreview);
    addCommand(mmFile_, Cmd::FilePROCreate);
    addCommand(mmFile_, Cmd::FilePROPreview);
    addCommand(mmFile_, Cmd::FilePrintStructure);
    addCommand(mmFile_, Cmd::FileCompare);
    QAction* graphSeparator = mmFile_->addSeparator();
    graphSeparator->setObjectName(QStringLiteral("N_DrawGraph"));
    // These named separators follow the feature of the group they introduce, as the entries after
    // them do.
    graphSeparator->setVisible(offered(Feature::GraphsAndTables));
    addCommand(mmFile_, Cmd::FileShowTable);
    QAction* importSeparator = mmFile_->addSeparator();
    importSeparator->setObjectName(QStringLiteral("N_Import"));
    importSeparator->setVisible(offered(Feature::Import));
    addCommand(mmFile_, Cmd::FileImport);
    mmFile_->addSeparator();
    addCommand(mmFile_, Cmd::FileExport);
    recentSeparator_ = mmFile_->addSeparator();
    recentSeparator_->setObjectName(QStringLiteral("N_Recent"));
    for (int k = 1; k <= kRecentFilesShown; ++k) {
        QAction* a = makeAction(QStringLiteral("mmRecent%1").arg(k), {});
        // The recent entries are fixed actions; the path is looked up from recent_ only when one
        // is clicked, and an empty path does nothing.
        connect(a, &QAction::triggered, this, [this, k] {
            const QString path = recent_.entry(k);
            if (!path.isEmpty()) openProject(path);
        });
        mmFile_->addAction(a);
        recentEntries_.append(a);
    }
    mmFile_->addSeparator();
    addCommand(mmFile_, Cmd::FileExit);
    connect(mmFile_, &QMenu::aboutToShow, this, &TfrmMainForm::refreshFileMenu);

    mmEdit_ = addMenu("mmEdit", "mmEdit_15");
    // Undo and Redo act on the steps of the active project window.
    auto* undoGroup = new QUndoGroup(this);
    undoGroup->setObjectName(QStringLiteral("UndoGroup"));
    QAction* undo = undoGroup->createUndoAction(this, T("mmEditUndo_15"));
    undo->setObjectName(QStringLiteral("mmEditUndo"));
    undo->setShortcuts(QKeySequence::Undo);
    QAction* redo = undoGroup->createRedoAction(this, T("mmEditRedo_15"));
    redo->setObjectName(QStringLiteral("mmEditRedo"));
    // Redo answers to both common keys.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    mmEdit_->addAction(undo);
    mmEdit_->addAction(redo);
    mmEdit_->addSeparator();
    addCommand(mmEdit_, Cmd::EditCopyErg);
    addCommand(mmEdit_, Cmd::EditSelAll);
    connect(mmEdit_, &QMenu::aboutToShow, this, &TfrmMainForm::refreshEditMenu);

    mmInstrument_ = addMenu("mmInstrument", "mmInstrument_15");
    addCommand(mmInstrument_, Cmd::InstrSendStr);
    addCommand(mmInstrument_, Cmd::InstrDwnLoad);
    addCommand(mmInstrument_, Cmd::InstrDwnLoadInto);
    mmInstrument_->addSeparator();
    addCommand(mmInstrument_, Cmd::InstrData);
    mmInstrModel_ = mmInstrument_->addMenu(T("mmInstrModel_15"));
    mmInstrModel_->setObjectName(QStringLiteral("mmInstrModel"));
    mmInstrModel_->menuAction()->setObjectName(QStringLiteral("mmInstrModelMenu"));
    mmInstrModel_->menuAction()->setVisible(offered(Feature::ModelMenu));
    models_ = new QActionGroup(this);
    // Exclusive: checking one model unchecks the rest, so checkedAction names the model in use.
    // Each action's object name is the model key, which selectedModel returns and selectModel and
    // loadModel look up.
    models_->setExclusive(true);
    for (const auto& m : kModelMenu) {
        const QString key = QString::fromUtf8(m.key.data(), static_cast<qsizetype>(m.key.size()));
        const QString caption = m.key == kAutoFind ? T("mmInstrModelAutoFind_15")
                                                   : QString::fromUtf8(m.caption.data(), static_cast<qsizetype>(m.caption.size()));
        // The AutoFind entry sits after a separator and starts checked; loadModel or selectModel
        // may check another one.
        if (m.key == kAutoFind) mmInstrModel_->addSeparator();
        QAction* a = makeAction(key, caption);
        a->setCheckable(true);
        a->setChecked(m.key == kAutoFind);
        models_->addAction(a);
        mmInstrModel_->addAction(a);
        connect(a, &QAction::triggered, this, [this, key] { selectModel(key); });
    }
    connect(mmInstrument_, &QMenu::aboutToShow, this, &TfrmMainForm::refreshInstrumentMenu);

    // Shown while PV work is at hand (refreshPvMenu).
    mmPV_ = addMenu("mmPV", "mmPV_15");
    addCommand(mmPV_, Cmd::InstrPVModul);
    mmPV_->addSeparator();
    addCommand(mmPV_, Cmd::FileDrawGraph);
    addCommand(mmPV_, Cmd::FilePVAnalyse);
    // Hidden until refreshPvMenu finds PV work at hand.
    mmPV_->menuAction()->setVisible(false);

    mmStructure_ = addMenu("mmStructure", "mmStructure_15");
    addCommand(mmStructure_, Cmd::StructNew);
    mmStructAddIitem_ = mmStructure_->addMenu(T("mmStructAddIitem_15"));
    mmStructAddIitem_->setObjectName(QStringLiteral("mmStructAddIitem"));
    mmStructAddIitem_->menuAction()->setObjectName(QStringLiteral("mmStructAddIitemMenu"));
    bool alternativeSeparator = false;
    for (const auto& item : kAddItems) {
        // The separator is added only once, before the first item of the alternative set in table
        // order, and shows only when that set is offered.
        if (kor::core::kind::isAn(item.kind) && !alternativeSeparator) {
            QAction* sep = mmStructAddIitem_->addSeparator();
            sep->setObjectName(QStringLiteral("N_AddAlternative"));
            sep->setVisible(offered(Feature::AlternativeItemSet));
            alternativeSeparator = true;
        }
        QAction* a = makeAction(QString::fromLatin1(item.menuName), T(item.captionKey));
        a->setIcon(imageIcon(kor::core::kindImage(item.kind)));
        a->setStatusTip(T(item.hintKey));
        a->setProperty(kKindProperty, item.kind);
        a->setVisible(offered(item.menuFeature));
        const int kind = item.kind;
        connect(a, &QAction::triggered, this, [this, kind] { runAddItem(kind); });
        mmStructAddIitem_->addAction(a);
        // addMenuEntries_ pairs each menu entry with its kind for refreshAddItems.
        addMenuEntries_.emplace_back(item.kind, a);
    }
    addCommand(mmStructure_, Cmd::StructDelItem);
    addCommand(mmStructure_, Cmd::StructRedefAll);
    addCommand(mmStructure_, Cmd::StructAddMainProtCond);
    mmStructure_->addSeparator();
    addCommand(mmStructure_, Cmd::StructName);
    addCommand(mmStructure_, Cmd::Installation);
    connect(mmStructure_, &QMenu::aboutToShow, this, &TfrmMainForm::refreshStructureMenu);

    mmConfig_ = addMenu("mmConfig", "mmConfig_15");
    addCommand(mmConfig_, Cmd::ConfigPort);
    addCommand(mmConfig_, Cmd::ConfigLanguage);
    addCommand(mmConfig_, Cmd::ConfigOptions);
    QAction* toolbarSeparator = mmConfig_->addSeparator();
    toolbarSeparator->setObjectName(QStringLiteral("N_ToolBar"));
    toolbarSeparator->setVisible(offered(Feature::ToolbarMenu));
    QMenu* toolbars = mmConfig_->addMenu(T("mmConfigToolBar_15"));
    toolbars->setObjectName(QStringLiteral("mmConfigToolBar"));
    toolbars->menuAction()->setObjectName(QStringLiteral("mmConfigToolBarMenu"));
    toolbars->menuAction()->setVisible(offered(Feature::ToolbarMenu));

    mmWindow_ = addMenu("mmWindow", "mmWindow_15");
    addCommand(mmWindow_, Cmd::WinCascade);
    addCommand(mmWindow_, Cmd::WinHoriz);
    addCommand(mmWindow_, Cmd::WinVertic);
    addCommand(mmWindow_, Cmd::WinMinimize);
    mmWindow_->addSeparator();
    for (int i = 0; i < kReservedWindowEntries; ++i) {
        QAction* a = makeAction(QStringLiteral("mmWindowEntry%1").arg(i + 1), {});
        a->setCheckable(true);
        a->setVisible(false);
        // The entry's data is the number of the window it stands for, set by refreshWindowMenu.
        // Numbers are never reused, so an entry whose window has closed finds nothing.
        connect(a, &QAction::triggered, this, [this, a] {
            const int number = a->data().toInt();
            for (const auto& w : windows_) {
                if (!w || w->number() != number) continue;
                bringToFront(w);
                w->setFocus();
            }
        });
        mmWindow_->addAction(a);
        windowEntries_.append(a);
    }
    connect(mmWindow_, &QMenu::aboutToShow, this, &TfrmMainForm::refreshWindowMenu);

    mmHelp_ = addMenu("mmHelp", "mmHelp_15");
    addCommand(mmHelp_, Cmd::HelpContents);
    addCommand(mmHelp_, Cmd::HelpIndex);
    mmHelp_->addSeparator();
    addCommand(mmHelp_, Cmd::HelpAbout);

    // The toolbar submenu lists the toolbars whose visibility is kept in the settings.
    for (const auto& tb : kToolbars) {
        // Only toolbars with a settings value get a toggle. The action is named after that value,
        // and buildToolbars finds and connects it by that name.
        if (!tb.settingsValue) continue;
        QAction* a = makeAction(QString::fromLatin1(tb.settingsValue),
                                T((std::string(tb.settingsValue) + "_15").c_str()));
        a->setCheckable(true);
        a->setVisible(offered(tb.feature));
        toolbars->addAction(a);
    }
}

void TfrmMainForm::buildToolbars() {
    for (const auto& spec : kToolbars) {
        QToolBar* bar = addToolBar(QString::fromLatin1(spec.title));
        bar->setObjectName(QString::fromLatin1(spec.name));
        bar->setIconSize(QSize(24, 24));
        const bool alternative = spec.feature == Feature::AlternativeItemSet;
        // The suffix keeps apart the object names of a command shown on more than one bar: _G on
        // the general bar, _AN on the alternative item set's bar, and none elsewhere.
        const QString suffix = QString::fromLatin1(spec.name) == QLatin1String("tbGeneral") ? QStringLiteral("_G")
                               : alternative                                                 ? QStringLiteral("_AN")
                                                                                             : QString();
        for (size_t i = 0; i < spec.buttonCount; ++i) {
            const ToolbarButton& b = spec.buttons[i];
            if (b.tag == tag::Separator) {
                QAction* sep = bar->addSeparator();
                sep->setVisible(offered(b.feature));
                continue;
            }
            QAction* a = nullptr;
            if (const CommandSpec* c = commandByTag(b.tag)) {
                // The name is "tbn" plus the menu name without its first two characters; a command
                // without a menu name is named after the Move button.
                QString name = QStringLiteral("tbn") + (c->menuName ? QString::fromLatin1(c->menuName).mid(2)
                                                                    : QStringLiteral("MoveItem"));
                a = makeAction(name + suffix, captionOf(*c), c->icon ? QString::fromLatin1(c->icon) : QString());
                // The Delete button of the alternative set shows a hint of its own.
                const char* hint = (alternative && c->id == Cmd::StructDelItem) ? kAlternativeDeleteHint : c->hintKey;
                a->setToolTip(T(hint));
                a->setStatusTip(T(hint));
                // Hidden when either the button's feature or the command's feature is not offered.
                a->setVisible(offered(b.feature) && offered(c->feature));
                const Cmd id = c->id;
                // Move is a mode rather than an action: the button stays down, and its toggle puts
                // every project into or out of move mode through onMoveToggled.
                if (id == Cmd::MoveItem) {
                    a->setCheckable(true);
                    a->setIcon(imageIcon(kImageMoveUp));
                    a->setText(T("MovelTemHint_30"));
                    connect(a, &QAction::toggled, this, &TfrmMainForm::onMoveToggled);
                } else {
                    connect(a, &QAction::triggered, this, [this, id] { run(id); });
                }
            } else if (const AddItemSpec* item = addItemSpec(b.tag)) {
                // Add-item buttons take the menu name with "mmStr" replaced by "tbn", plus the
                // suffix unless the name already ends in it.
                QString name = QString::fromLatin1(item->menuName).replace(QStringLiteral("mmStr"), QStringLiteral("tbn"));
                if (!name.endsWith(suffix)) name += suffix;
                a = makeAction(name, T(item->captionKey));
                a->setIcon(imageIcon(kor::core::kindImage(item->kind)));
                a->setToolTip(T(item->hintKey));
                a->setStatusTip(T(item->hintKey));
                a->setProperty(kKindProperty, item->kind);
                a->setVisible(offered(b.feature) && offered(item->buttonFeature));
                const int kind = item->kind;
                connect(a, &QAction::triggered, this, [this, kind] { runAddItem(kind); });
            }
            if (!a) continue;
            // The tag goes into the property that refreshCommands reads and into the action's
            // data.
            a->setProperty(kTagProperty, b.tag);
            a->setData(b.tag);
            bar->addAction(a);
            buttons_.append(a);
        }
        // A bar shows when its feature is offered. When its visibility is stored and the store is
        // usable, the stored value decides, true by default.
        bool shown = offered(spec.feature);
        if (shown && spec.settingsValue && settingsUsable_)
            shown = settings_->boolean(spec.settingsValue, true);
        bar->setVisible(shown);
        if (QAction* toggle = findChild<QAction*>(QString::fromLatin1(spec.settingsValue ? spec.settingsValue : "")))
            toggle->setChecked(shown);
        if (spec.settingsValue) {
            if (QAction* toggle = findChild<QAction*>(QString::fromLatin1(spec.settingsValue))) {
                const std::string value = spec.settingsValue;
                // Connected after the toggle has been set, so restoring the state writes nothing
                // back. Each later toggle shows or hides the bar and stores the choice.
                connect(toggle, &QAction::toggled, this, [this, bar, value](bool on) {
                    bar->setVisible(on);
                    settings_->setBoolean(value, on);
                });
            }
        }
    }
}

void TfrmMainForm::applyConfiguration() {
    // Help > Index exists only for the help that has an index.
    if (QAction* index = commandMenuAction(Cmd::HelpIndex))
        index->setVisible(QFileInfo(helpFile_) == QFileInfo(programDataFile(QString::fromLatin1(kIndexedHelpFile))));
}

void TfrmMainForm::buildNumberedTexts() {
    numbered_.clear();
    numbered_.reserve(kor::text::kNumberedTextCount);
    const auto& catalogue = kor::text::currentCatalogue();
    // Copies every numbered text of the current catalogue; a catalogue installed later is not seen
    // by numberedText.
    for (int n = 0; n < kor::text::kNumberedTextCount; ++n) numbered_.push_back(QString::fromStdString(catalogue.numbered(n)));
}

QString TfrmMainForm::numberedText(int row) const {
    // Any row outside the cached range, negative ones included, gives the catalogue's missing-text
    // marker.
    if (row < 0 || row >= static_cast<int>(numbered_.size())) return QString::fromLatin1(kor::text::kMissingText.data());
    return numbered_[static_cast<size_t>(row)];
}

// ---- Lookup ------------------------------------------------------------------------------

QAction* TfrmMainForm::action(const QString& objectName) const { return findChild<QAction*>(objectName); }
// These lookups search all descendants, so menus owned by the menu bar and the toolbars' actions
// are found too.
QMenu* TfrmMainForm::menu(const QString& objectName) const { return findChild<QMenu*>(objectName); }
QToolBar* TfrmMainForm::toolbar(const QString& objectName) const { return findChild<QToolBar*>(objectName); }

int TfrmMainForm::openProjectCount() const {
    int n = 0;
    // Null entries stand for windows already deleted and are not counted.
    for (const auto& w : windows_) n += w ? 1 : 0;
    return n;
}

ProjectSubWindow* TfrmMainForm::activeWindow() const {
    if (auto* w = qobject_cast<ProjectSubWindow*>(mdi_->currentSubWindow()); w && windows_.contains(w)) return w;
    // Without focus on the main window the area names no current window: take the last active.
    const auto order = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The history lists the most recently activated window last, so the walk runs backwards.
    // Windows already taken out of windows_ while their deletion waits are skipped.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (auto* w = qobject_cast<ProjectSubWindow*>(*it); w && windows_.contains(w)) return w;
    }
    return nullptr;
}

ProjectSubWindow* TfrmMainForm::windowOf(const TfrmChildForm* form) const {
    for (const auto& w : windows_) {
        if (w && w->form() == form) return w;
    }
    return nullptr;
}

ProjectSubWindow* TfrmMainForm::windowOfFile(const QString& path) const {
    // Canonical paths make two spellings of the same file match. A file that does not exist has
    // none, so it never matches an open window.
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty()) return nullptr;
    for (const auto& w : windows_) {
        if (w && w->form()->hasFile() && QFileInfo(w->form()->filePath()).canonicalFilePath() == file) return w;
    }
    return nullptr;
}

void TfrmMainForm::bringToFront(ProjectSubWindow* window) {
    if (window->isMinimized()) window->showNormal();
    window->raise();
    mdi_->setActiveSubWindow(window);
    // While another window has the focus, the area cannot activate this one yet; changeEvent
    // raises it again once the main window is activated.
    if (!isActiveWindow()) pendingFront_ = window;
    activateWindow();
}

TfrmChildForm* TfrmMainForm::activeProject() const {
    auto* w = activeWindow();
    return w ? w->form() : nullptr;
}

QList<TfrmChildForm*> TfrmMainForm::projects() const {
    QList<TfrmChildForm*> out;
    for (const auto& w : windows_) {
        if (w) out.append(w->form());
    }
    return out;
}

void TfrmMainForm::activateProject(TfrmChildForm* form) {
    for (const auto& w : windows_) {
        // Does nothing when the form has no window among the open projects.
        if (w && w->form() == form) mdi_->setActiveSubWindow(w);
    }
}

bool TfrmMainForm::isMoveMode() const {
    const QAction* move = action(QStringLiteral("tbnMoveItem"));
    return move && move->isChecked();
}

// ---- Command-state refresh ---------------------------------------------------------------

void TfrmMainForm::refreshCommands() {
    // The title is reset to the program's own on every refresh.
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    const int count = openProjectCount();
    const bool any = count > 0;
    const QString model = selectedModel();
    const std::string modelKey = model.toStdString();
    TfrmChildForm* active = activeProject();
    // The protocol commands need an active project with at least one Object node.
    const bool protocols = active && hasObject(active->project());
    const int selected = active ? active->selectedKind() : kor::core::kind::None;

    auto setMenu = [this](Cmd id, bool on) {
        if (QAction* a = commandMenuAction(id)) a->setEnabled(on);
    };
    for (QAction* b : buttons_) {
        switch (b->property(kTagProperty).toInt()) {
            case tag::Save:
            case tag::StructurePrint:
            case tag::LightReport: b->setEnabled(any); break;
            case tag::Send:
                // Send needs an open project, a closed port, a chosen model other than AutoFind,
                // and a model not on the toolbar's no-send list.
                b->setEnabled(any && !portOpen_ && model != QLatin1String("AutoFind") &&
                              !listed(kNoSendButtonModels, modelKey));
                break;
            // Download needs only a closed port, not an open project.
            case tag::Download: b->setEnabled(!portOpen_); break;
            case tag::ShowTable:
            case tag::Graph:
            case tag::PVAnalyse:
            case tag::MoveItem: b->setEnabled(any); break;
            case tag::CreateProtocol:
            case tag::PreviewProtocol: b->setEnabled(protocols); break;
            default: break;
        }
    }
    setMenu(Cmd::FileDrawGraph, any);
    setMenu(Cmd::FileShowTable, any);
    setMenu(Cmd::FilePVAnalyse, any);
    setMenu(Cmd::FilePROCreate, protocols);
    setMenu(Cmd::FilePROPreview, protocols);
    if (!any) {
        // Without projects the Move button is released, and its toggled signal resets the icon
        // through onMoveToggled.
        if (QAction* move = action(QStringLiteral("tbnMoveItem")); move && move->isChecked()) move->setChecked(false);
    }
    // Graphs, tables and the PV analysis follow the selected item. Of the graph data only the
    // PV characteristic is drawn in this build.
    if (active && selected != kor::core::kind::None) {
        // Show Table lists the time series of an insulation measurement that carries one.
        const kor::core::StructNode* node = active->selectedNode();
        // Show Table needs a time series on the selected node and a status other than none.
        const bool table = hasTimeSeries(node) && node->data().Status != kor::results::kStatusNone;
        const bool graph = hasPvGraph(node);
        const bool analyse = pvAnalyseOffered(node);
        // These replace the states set above from the project count alone; without a selection,
        // those stay as they are.
        for (QAction* b : buttons_) {
            const int t = b->property(kTagProperty).toInt();
            if (t == tag::Graph) b->setEnabled(graph);
            if (t == tag::PVAnalyse) b->setEnabled(analyse);
            if (t == tag::ShowTable) b->setEnabled(table);
        }
        setMenu(Cmd::FileDrawGraph, graph);
        setMenu(Cmd::FileShowTable, table);
        setMenu(Cmd::FilePVAnalyse, analyse);
    }
    refreshPvMenu();
    // The menu entries carry keys that work without opening the menu: keep them current too.
    if (mmFile_) {
        refreshFileMenu();
        refreshEditMenu();
        refreshStructureMenu();
        refreshInstrumentMenu();
    }
}

void TfrmMainForm::refreshPvMenu() {
    if (!mmPV_) return;
    const TfrmChildForm* active = activeProject();
    // The PV menu shows for a model on the PV module list, when pvInstrumentIdentified reports
    // one, or when the active project holds PV data.
    const bool pvModel = listed(kPvModuleModels, selectedModel().toStdString()) || pvInstrumentIdentified(*this);
    mmPV_->menuAction()->setVisible(pvModel || (active && holdsPvData(active->project())));
}

void TfrmMainForm::refreshAddItems(int selectedKind) {
    using kor::core::AddVia;
    for (QAction* b : buttons_) {
        const int t = b->property(kTagProperty).toInt();
        // The Delete button follows the selected kind. An add button, marked by its kind property,
        // is enabled when that kind may be added below the selection through the toolbar.
        if (t == tag::DeleteItem) {
            b->setEnabled(kor::core::deleteEnabled(selectedKind));
        } else if (b->property(kKindProperty).isValid()) {
            b->setEnabled(kor::core::canAdd(selectedKind, b->property(kKindProperty).toInt(), AddVia::Toolbar));
        }
    }
    // Menu entries ask the same rule for the menu route, whose answer may differ from the
    // toolbar's.
    for (const auto& [kind, entry] : addMenuEntries_) entry->setEnabled(kor::core::canAdd(selectedKind, kind, AddVia::Menu));
}

// ---- Menu enabling -----------------------------------------------------------------------

void TfrmMainForm::refreshMenus() {
    // Sets every menu once at start; afterwards each menu refreshes itself just before it opens.
    refreshFileMenu();
    refreshEditMenu();
    refreshStructureMenu();
    refreshInstrumentMenu();
    refreshWindowMenu();
}

bool TfrmMainForm::resultTableShown() const {
    TfrmChildForm* form = activeProject();
    return form && form->resultTable() && form->resultTable()->isVisible();
}

bool TfrmMainForm::hasResultTableFocus() const {
    TfrmChildForm* form = activeProject();
    QWidget* focus = QApplication::focusWidget();
    // Focus outside the active project window means the result table has no focus.
    if (!form || !focus || !form->isAncestorOf(focus)) return false;
    QWidget* table = form->resultTable();
    if (table && (focus == table || table->isAncestorOf(focus))) return true;
    // The "SUB Items" switch and the Full / Medium / Low choice belong to the result table.
    return qobject_cast<QCheckBox*>(focus) != nullptr || qobject_cast<QRadioButton*>(focus) != nullptr;
}

void TfrmMainForm::refreshFileMenu() {
    const bool any = openProjectCount() > 0;
    for (Cmd id : {Cmd::FileClose, Cmd::FileSave, Cmd::FileSaveAs, Cmd::FilePreview, Cmd::FilePrintStructure,
                   Cmd::FileCompare}) {
        if (QAction* a = commandMenuAction(id)) a->setEnabled(any);
    }
    // Export also needs a visible result table in the active project.
    if (QAction* a = commandMenuAction(Cmd::FileExport)) a->setEnabled(any && resultTableShown());
    refreshRecentFiles();
}

void TfrmMainForm::refreshRecentFiles() {
    // For example, with two shown entries the separator and entries 1 and 2 appear with their
    // captions, while entries 3 onward are hidden with no text.
    const int n = recent_.shownCount();
    recentSeparator_->setVisible(n >= 1);
    for (int k = 1; k <= kRecentFilesShown; ++k) {
        QAction* a = recentEntries_.at(k - 1);
        a->setVisible(n >= k);
        a->setText(n >= k ? recent_.caption(k) : QString());
    }
}

void TfrmMainForm::refreshEditMenu() {
    // Runs on every focus change too. While these actions are disabled, their keys are not taken
    // by the menu and reach the focused widget instead.
    const bool on = openProjectCount() > 0 && resultTableShown() && hasResultTableFocus();
    for (Cmd id : {Cmd::EditCopyErg, Cmd::EditSelAll}) {
        if (QAction* a = commandMenuAction(id)) a->setEnabled(on);
    }
}

void TfrmMainForm::refreshStructureMenu() {
    const bool any = openProjectCount() > 0;
    // Without a project the whole Add submenu is disabled, not just its entries.
    mmStructAddIitem_->menuAction()->setEnabled(any);
    if (QAction* a = commandMenuAction(Cmd::StructRedefAll)) a->setEnabled(any);
    TfrmChildForm* active = activeProject();
    const kor::core::StructNode* selected = active ? active->selectedNode() : nullptr;
    // Anything but the top node (level 0) may be deleted, also an item of the top node's kind
    // further down (the "UnKnown" node that collects items whose parent is missing).
    if (QAction* a = commandMenuAction(Cmd::StructDelItem)) a->setEnabled(any && selected && selected->parent());
}

void TfrmMainForm::refreshInstrumentMenu() {
    const bool any = openProjectCount() > 0;
    const std::string model = selectedModel().toStdString();
    // Send in the menu uses its own no-send list and, unlike the toolbar button, does not test the
    // port.
    if (QAction* a = commandMenuAction(Cmd::InstrSendStr)) a->setEnabled(any && !listed(kNoSendMenuModels, model));
    // It downloads into the active project window.
    if (QAction* a = commandMenuAction(Cmd::InstrDwnLoadInto)) a->setEnabled(activeProject() && !portOpen_);
}

void TfrmMainForm::refreshWindowMenu() {
    for (QAction* a : windowEntries_) {
        // Every entry is cleared first, so closed windows leave no entries behind.
        a->setVisible(false);
        a->setChecked(false);
    }
    // Most recently active first.
    const auto order = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    ProjectSubWindow* current = activeWindow();
    int i = 0;
    for (auto it = order.rbegin(); it != order.rend() && i < kWindowListSize; ++it) {
        auto* w = qobject_cast<ProjectSubWindow*>(*it);
        if (!w || !windows_.contains(w)) continue;
        QAction* a = windowEntries_.at(i++);
        // The entry shows the window's file name and carries its number for the trigger set up in
        // buildMenus.
        a->setText(fileNameOf(w->form()->filePath()));
        a->setData(w->number());
        a->setChecked(w == current);
        a->setVisible(true);
    }
}

// ---- Model choice ------------------------------------------------------------------------

QString TfrmMainForm::selectedModel() const {
    const QAction* checked = models_ ? models_->checkedAction() : nullptr;
    // Without a checked model, or before the group exists, the AutoFind key is returned.
    return checked ? checked->objectName() : QString::fromUtf8(kAutoFind.data(), static_cast<qsizetype>(kAutoFind.size()));
}

void TfrmMainForm::selectModel(const QString& key) {
    const ModelEntry* entry = modelByKey(key.toStdString());
    // A key that names no model changes nothing.
    if (!entry) return;
    if (QAction* a = findChild<QAction*>(key)) a->setChecked(true);
    // The choice is stored at once, before the commands are refreshed for it.
    storeModel();
    refreshCommands();
    modelGroup_ = entry->group;
}

void TfrmMainForm::storeModel() {
    // Writes the stored form of the first checked model in menu order; with none checked, nothing
    // is written.
    for (const auto& m : kModelMenu) {
        const QAction* a = findChild<QAction*>(QString::fromUtf8(m.key.data(), static_cast<qsizetype>(m.key.size())));
        if (a && a->isChecked()) {
            settings_->setValue("InstrModel", std::string(m.stored));
            return;
        }
    }
}

void TfrmMainForm::loadModel() {
    const std::string stored = settings_->text("InstrModel");
    // An empty, unknown or AutoFind value checks AutoFind and leaves modelGroup_ as it was.
    const ModelEntry* entry = stored.empty() ? nullptr : modelByStored(stored);
    if (entry && entry->key != kAutoFind) {
        if (QAction* a = findChild<QAction*>(QString::fromUtf8(entry->key.data(), static_cast<qsizetype>(entry->key.size()))))
            a->setChecked(true);
        modelGroup_ = entry->group;
        return;
    }
    if (QAction* a = findChild<QAction*>(QString::fromUtf8(kAutoFind.data(), static_cast<qsizetype>(kAutoFind.size()))))
        a->setChecked(true);
}

void TfrmMainForm::setPortOpen(bool open) {
    // Send and Download follow the port state through the refresh.
    portOpen_ = open;
    refreshCommands();
}

// ---- Commands ----------------------------------------------------------------------------

void TfrmMainForm::notAvailable() { informKey("msgNotAvailable_35"); }

void TfrmMainForm::run(Cmd id) {
    TfrmChildForm* active = activeProject();
    switch (id) {
        case Cmd::FileOpen: {
            // Files are offered from the results folder; a cancelled dialog gives an empty path
            // and nothing happens.
            const QString path = fileChooser().openFile(this, T("OpenTitle_15"), resultsDir(), QString::fromLatin1(kOpenFilter));
            if (!path.isEmpty()) openProject(path);
            break;
        }
        case Cmd::FileClose: closeActiveProject(); break;
        case Cmd::FileSave:
            if (active) saveProject(active);
            break;
        case Cmd::FileSaveAs:
            if (active) saveProjectAs(active);
            break;
        case Cmd::FileImport: {
            const QString path = fileChooser().openFile(this, T("mmFileImport_15"), resultsDir(), QString::fromLatin1(kImportFileFilter));
            // The window importFile returns is not used here.
            if (!path.isEmpty()) importFile(*this, path);
            break;
        }
        case Cmd::FileExit: close(); break;
        case Cmd::StructNew: newStructure(); break;
        case Cmd::StructDelItem:
            if (active) active->deleteSelected();
            break;
        case Cmd::ConfigLanguage: onLanguage(); break;
        case Cmd::InstrDwnLoad: runDownloadCommand(*this); break;
        case Cmd::InstrDwnLoadInto:
            // Download into needs an active project; the menu's enabling also checks the port.
            if (active) runDownloadIntoCommand(*this);
            break;
        case Cmd::InstrSendStr: runSendCommand(*this); break;
        case Cmd::InstrData: runInstrumentDataCommand(*this); break;
        case Cmd::ConfigPort: runPortCommand(*this); break;
        case Cmd::WinCascade: mdi_->cascadeSubWindows(); break;
        case Cmd::WinHoriz: tileProjectWindows(Qt::Horizontal); break;
        case Cmd::WinVertic: tileProjectWindows(Qt::Vertical); break;
        case Cmd::WinMinimize:
            for (const auto& w : windows_) {
                if (w) w->showMinimized();
            }
            break;
        case Cmd::HelpContents: showHelp(false); break;
        case Cmd::HelpIndex: showHelp(true); break;
        case Cmd::HelpAbout: showAbout(); break;
        // Move is handled by its toggled signal, not here.
        case Cmd::MoveItem: break;
        case Cmd::StructName: structNamesDialog_->exec(); break;
        case Cmd::Installation: installationDialog_->exec(); break;
        case Cmd::StructRedefAll:
            if (active) active->redefineAll();
            break;
        case Cmd::StructAddMainProtCond:
            if (active) active->addAllMainProtectiveConductors();
            break;
        // The export receives null when no project is active.
        case Cmd::FileExport: exportResultTable(this, active ? active->resultTable() : nullptr); break;
        case Cmd::FileCompare:
            if (active) compareWithPreviousInspection(this, *active, settings());
            break;
        case Cmd::EditCopyErg:
            if (active && active->resultTable()) copySelectionToClipboard(*active->resultTable());
            break;
        case Cmd::EditSelAll:
            if (active && active->resultTable()) selectAllResults(*active->resultTable());
            break;
        case Cmd::FileShowTable: showTimeSeries(this, active ? active->selectedNode() : nullptr); break;
        case Cmd::FileHeadSetUp: headerDialog_->execFor(active); break;
        case Cmd::FileDrawGraph:
            // The measurement-table graph window is not part of this build.
            if (active && hasPvGraph(active->selectedNode())) {
                showPvGraph(this, active->selectedNode());
            } else {
                notAvailable();
            }
            break;
        case Cmd::FilePVAnalyse:
            if (active) runPvAnalyse(active->project(), active->selectedNode(), settings());
            break;
        case Cmd::InstrPVModul:
            showPvModules(this, settings(), [this](TfrmPVModuls& dialog) { connectPvModuleTransfers(dialog, *this); });
            break;
        case Cmd::FilePreview:
            if (active) previewLightReport(this, *active, *headerDialog_, offered(Feature::ReportLogo) ? reportLogo_ : QString());
            break;
        case Cmd::FilePrintStructure:
            if (active) previewStructure(this, *active);
            break;
        case Cmd::FilePROCreate:
        case Cmd::FilePROPreview:
            // Create and Preview share the service, and the flag tells which one is meant.
            if (active && protocols_) protocols_->run(*active, id == Cmd::FilePROCreate);
            break;
        case Cmd::ConfigOptions:
            if (protocols_) protocols_->showOptions();
            break;
    }
}

void TfrmMainForm::tileProjectWindows(Qt::Orientation stripes) {
    QList<ProjectSubWindow*> shown;
    for (const auto& w : windows_) {
        if (w && !w->isMinimized()) shown.append(w);
    }
    // For example, a viewport 100 high with three windows gives horizontal stripes of rows 0–32,
    // 33–65 and 66–99. Integer division spreads the remainder, so no row is left over. With no
    // shown windows the loop does not run and nothing is divided.
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(shown.size());
    // Horizontal stripes one above the other, vertical ones side by side; the windows share the
    // area exactly, and their content scrolls where a stripe is narrower than it.
    for (int i = 0; i < n; ++i) {
        QRect stripe = area;
        if (stripes == Qt::Horizontal) {
            stripe.setTop(area.top() + area.height() * i / n);
            stripe.setBottom(area.top() + area.height() * (i + 1) / n - 1);
        } else {
            stripe.setLeft(area.left() + area.width() * i / n);
            stripe.setRight(area.left() + area.width() * (i + 1) / n - 1);
        }
        // A maximized window is restored first, so the new geometry applies to it.
        if (shown[i]->isMaximized()) shown[i]->showNormal();
        shown[i]->setGeometry(stripe);
    }
}

void TfrmMainForm::runAddItem(int kind) {
    if (TfrmChildForm* active = activeProject()) active->addItem(kind);
}

ProjectSubWindow* TfrmMainForm::addProjectWindow(TfrmChildForm* form, const QString& caption) {
    // Numbers come from a counter that only grows, so each window keeps a unique number for the
    // Window menu.
    auto* window = new ProjectSubWindow(form, ++windowNumbers_);
    form->setWindowTitle(caption);
    // The project's undo steps join the group; onProjectActivated selects them when this window
    // becomes active.
    findChild<QUndoGroup*>(QStringLiteral("UndoGroup"))->addStack(form->undoStack());
    mdi_->addSubWindow(window);
    windows_.append(window);
    connect(window, &ProjectSubWindow::closed, this, &TfrmMainForm::onWindowClosed);
    // Selection changes in a background window are ignored; only the active project drives the
    // commands.
    connect(form, &TfrmChildForm::selectionChanged, this, [this, form] {
        if (form == activeProject()) {
            refreshAddItems(form->selectedKind());
            refreshCommands();
        }
    });
    connect(form, &TfrmChildForm::modifiedChanged, this, [this](bool) { refreshCommands(); });
    connect(form, &TfrmChildForm::copyRequested, this, [form] { copySelectionToClipboard(*form->resultTable()); });
    connect(form, &TfrmChildForm::selectAllRequested, this, [form] { selectAllResults(*form->resultTable()); });
    // A new window starts in the current move mode.
    form->setMoveMode(isMoveMode());
    return window;
}

void TfrmMainForm::showProjectWindow(ProjectSubWindow* window) {
    const QRect area = mdi_->viewport()->rect();
    // For example, a viewport of 1000 by 800 gives a 950 by 680 window.
    const QSize size(qRound(area.width() * 0.95), qRound(area.height() * 0.85));
    // A step down and to the right of the window in front, as cascading does, but never
    // beyond the area: the whole window stays in sight.
    QPoint place(0, 0);
    if (ProjectSubWindow* front = activeWindow(); front && front != window && !front->isMaximized() &&
                                                  !front->isMinimized()) {
        const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        place = front->pos() + QPoint(step, step);
    }
    // For example, with the window in front at (40, 130) and a title-bar step of 20, the place is
    // (60, 150). Clamped to at most 1000−950 = 50 and 800−680 = 120, it becomes (50, 120).
    place.setX(std::clamp(place.x(), 0, std::max(0, area.width() - size.width())));
    place.setY(std::clamp(place.y(), 0, std::max(0, area.height() - size.height())));
    // A new window opens maximized when the window in front of it is maximized.
    const bool maximized = activeWindow() && activeWindow() != window && activeWindow()->isMaximized();
    window->setGeometry(QRect(place, size));
    if (maximized) {
        window->showMaximized();
    } else {
        window->show();
    }
    // The new window comes to the front even when the main window is not the active window
    // at this moment (a file dialog just closed): the area would otherwise bring back the
    // window that was active before.
    window->raise();
    mdi_->setActiveSubWindow(window);
    // Without the focus the area cannot make it the active one yet: it would bring back its
    // previous one when the main window is activated. Done again at that moment.
    if (!isActiveWindow()) pendingFront_ = window;
    activateWindow();
}

TfrmChildForm* TfrmMainForm::openProject(const QString& path) {
    // Captures and packed projects are sent on before any existence check here.
    if (isCaptureFile(path)) return importFile(*this, path);
    if (isPackedProject(path)) return openPackedProject(path);
    if (!QFileInfo::exists(path)) {
        informKey("msgFileNotExist_35");
        return nullptr;
    }
    // One window per file: a second one would save over the first one's changes.
    if (ProjectSubWindow* open = windowOfFile(path)) {
        // The file is already open: its window comes to the front, and the path is added to the
        // recent list again.
        bringToFront(open);
        addRecentFile(path);
        return open->form();
    }
    settleInterruptedUnpacks(path);
    const std::optional<OpenMode> mode = ProjectFileGuard::askBeforeOpening(path);
    // No mode means the user declined, and nothing is opened.
    if (!mode) return nullptr;
    TfrmChildForm* form = makeForm();
    bool ok = false;
    {
        BusyCursor busy;
        ok = form->openFile(path);
    }
    // On failure the form is discarded, yet the path still goes into the recent list. The message
    // adds the reader's reason when there is one.
    if (!ok) {
        const QString reason = form->lastReadError();
        form->deleteLater();
        addRecentFile(path);
        std::string message = kor::text::Text("msgOpenFailed_35") + "\n" + path.toStdString();
        if (!reason.isEmpty()) message += "\n" + reason.toStdString();
        prompter().info(message);
        refreshCommands();
        return nullptr;
    }
    ProjectSubWindow* window = addProjectWindow(form, fileNameOf(path));
    window->guard().opened(path, *mode);
    // A read-only project carries the mark in its title; writeProjectFile sets the bare file name
    // after a save.
    if (*mode == OpenMode::ReadOnly) form->setWindowTitle(fileNameOf(path) + QStringLiteral(" [") + T("ReadOnlyMark_20") + QLatin1Char(']'));
    refreshCommands();
    showProjectWindow(window);
    // Told only after the window has been shown and made active.
    if (form->newFunctionFound()) informKey("msgNewFunct_35");
    addRecentFile(path);
    refreshCommands();
    refreshAddItems(form->selectedKind());
    return form;
}

TfrmChildForm* TfrmMainForm::openPackedProject(const QString& archive) {
    // Anything but a regular file, including a folder, is reported as missing.
    if (!QFileInfo(archive).isFile()) {
        informKey("msgFileNotExist_35");
        return nullptr;
    }
    // Where it goes is asked, beside the archive first: a packed project often comes by mail
    // into a download folder, while the projects live elsewhere.
    const QString folder = fileChooser().folder(this, T("UnpackFolderTitle_35"), QFileInfo(archive).absolutePath());
    // A cancelled folder dialog ends here without a message.
    if (folder.isEmpty()) return nullptr;
    return unpackAndOpen(*this, archive, folder);
}

TfrmChildForm* TfrmMainForm::makeForm() {
    ChildFormContext context{currentPrompter(), settings(), programDataDir(), {}, QString::fromStdString(language_),
                             structureNames_.get()};
    auto* form = new TfrmChildForm(context);
    // The form's own save requests go through saveProject, so the guard, the recent list and the
    // title are kept as for File > Save.
    form->setSaveHandler([this](TfrmChildForm& f) { return saveProject(&f); });
    return form;
}

bool TfrmMainForm::saveProject(TfrmChildForm* form) {
    if (!form) return false;
    const ProjectSubWindow* window = windowOf(form);
    // A project opened read-only is saved under a name of its own.
    if (!form->hasFile() || (window && window->guard().readOnly())) return saveProjectAs(form);
    return writeProjectFile(form, form->filePath());
}

bool TfrmMainForm::saveProjectAs(TfrmChildForm* form) {
    if (!form) return false;
    QString proposed = form->filePath();
    // An imported capture stands for a project file beside it; other new projects only have a name.
    const QFileInfo standsFor(proposed);
    // An absolute path ending in .QTL, as an imported capture has, is kept as the proposal. Any
    // other project without a file is proposed in the results folder as its name plus ".QTL"; a
    // structure named X2 becomes X2.QTL there.
    const bool besideCapture = standsFor.isAbsolute() && standsFor.suffix().compare(QLatin1String("QTL"), Qt::CaseInsensitive) == 0;
    if (!form->hasFile() && !besideCapture) proposed = resultsDir() + QLatin1Char('/') + fileNameOf(proposed) + QStringLiteral(".QTL");
    QString path = fileChooser().saveFile(this, T("SaveTitle_15"), proposed, QString::fromLatin1(kProjectFilter));
    if (path.isEmpty()) {
        // The cancellation stays on the form until its window is activated again
        // (onProjectActivated).
        form->setSaveAsCancelled(true);
        return false;
    }
    form->setSaveAsCancelled(false);
    // A name without a suffix gets .QTL; any other suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".QTL");
    return writeProjectFile(form, path);
}

bool TfrmMainForm::writeProjectFile(TfrmChildForm* form, const QString& path) {
    ProjectSubWindow* window = windowOf(form);
    if (ProjectSubWindow* other = windowOfFile(path); other && other != window) {
        // Its window would go on showing, and later save, what this save replaced.
        prompter().info(T("msgFileOpenInWindow_50").arg(fileNameOf(path)).toStdString());
        return false;
    }
    // A path the guard refuses ends the save without a message here.
    if (window && !window->guard().mayWrite(path)) return false;
    if (!form->saveFile(path)) {
        // A save the form itself declined ends without the write-error message.
        if (!form->saveDeclined()) informKey("msgWriteError_35");
        return false;
    }
    if (window) window->guard().written(path);
    // Runs only after a successful write, together with the guard's record of the new path.
    removeConvertedFile(form);
    form->setWindowTitle(fileNameOf(path));
    addRecentFile(path);
    refreshCommands();
    return true;
}

TfrmChildForm* TfrmMainForm::newStructure() {
    ++newStructureCount_;
    // The counter only grows within a run, so names do not repeat even after windows close.
    const QString name = T("NewStructure_25") + QString::number(newStructureCount_);
    TfrmChildForm* form = makeForm();
    form->newStructure(name);
    ProjectSubWindow* window = addProjectWindow(form, name);
    showProjectWindow(window);
    refreshCommands();
    refreshAddItems(form->selectedKind());
    return form;
}

bool TfrmMainForm::closeActiveProject() {
    ProjectSubWindow* window = activeWindow();
    // Returns false without an active window, or when the project window refuses the close through
    // confirmClose.
    return window ? window->close() : false;
}

void TfrmMainForm::onWindowClosed(ProjectSubWindow* window) {
    windows_.removeAll(window);
    // Null entries left by windows already deleted are dropped too.
    windows_.removeAll(nullptr);
    refreshCommands();
    // With no windows left, the add commands are set as for no selection.
    if (windows_.isEmpty()) refreshAddItems(kor::core::kind::None);
}

void TfrmMainForm::onProjectActivated() {
    TfrmChildForm* form = activeProject();
    // Activation clears any Save As cancellation left on the form.
    if (form) form->setSaveAsCancelled(false);
    findChild<QUndoGroup*>(QStringLiteral("UndoGroup"))->setActiveStack(form ? form->undoStack() : nullptr);
    refreshCommands();
    refreshAddItems(form ? form->selectedKind() : kor::core::kind::None);
}

void TfrmMainForm::addRecentFile(const QString& path) { recent_.add(path); }

void TfrmMainForm::onMoveToggled(bool down) {
    // The icon shows the button's state, and every open project gets the mode; addProjectWindow
    // gives it to windows opened later.
    if (QAction* move = action(QStringLiteral("tbnMoveItem"))) move->setIcon(imageIcon(down ? kImageMoveDown : kImageMoveUp));
    for (TfrmChildForm* form : projects()) form->setMoveMode(down);
}

void TfrmMainForm::onLanguage() {
    const QString dataDir = programDataDir();
    const auto mainIni = kor::text::IniFile::read(programDataFile(QString::fromLatin1(kMainIniFile)).toStdString())
                             .value_or(kor::text::IniFile{});
    const LanguageList list = availableLanguages(mainIni, dataDir, language_);
    // The warning is shown, and the dialog then offers English alone.
    if (list.currentMissing) informKey("msgLangError_30");
    // LangIndex is the position in the dialog's list; it preselects the entry and tells whether
    // the choice changed.
    const int stored = settings_->integer("LangIndex", 0);
    languageDialog_->setLanguages(list, stored);
    if (languageDialog_->exec() != QDialog::Accepted) return;
    const int chosen = languageDialog_->chosenIndex();
    // Cancel, no choice, or the same position stores nothing.
    if (chosen < 0 || chosen == stored) return;
    settings_->setInteger("LangIndex", chosen);
    settings_->setValue("Language", languageDialog_->chosenLanguage());
    // The store is written at once. language_ and the catalogue stay as they are in this run, and
    // the next start reads the new value.
    settings_->sync();
    informKey("msgChangeLanguage_70");
    // storeAtExit sees the difference and clears the stored default item names.
    languageAtExit_ = languageDialog_->chosenLanguage();
}

void TfrmMainForm::showHelp(bool index) {
    // A missing help file, or a help path that is a folder (an empty helpfile key gives the data
    // folder), is reported as missing.
    if (!QFileInfo::exists(helpFile_) || QFileInfo(helpFile_).isDir()) {
        informKey("msgFileNotExist_35");
        return;
    }
    QUrl url = QUrl::fromLocalFile(helpFile_);
    // The index is the page's "index" anchor.
    if (index) url.setFragment(QStringLiteral("index"));
    const QString where = QDir::toNativeSeparators(helpFile_);
    // The desktop may hand the page to a viewer that never appears: the status bar says where
    // the help is in any case, and a message when there is nothing to open HTML pages with.
    statusBar()->showMessage(T("msgHelpFile_35") + QLatin1Char(' ') + where);
    if (!QDesktopServices::openUrl(url)) prompter().info(kor::text::Text("msgHelpNoViewer_35") + "\n" + where.toStdString());
}

void TfrmMainForm::showAbout() {
    QMessageBox::about(this, QString::fromLatin1(kApplicationTitle),
                       QStringLiteral("%1\n%2 %3").arg(QString::fromLatin1(kProductName), T("Version_15"),
                                                        QString::fromLatin1(kVersionText)));
}

// ---- Exit --------------------------------------------------------------------------------

bool TfrmMainForm::runExit() {
    // Asks once; any answer but Yes keeps the program running.
    if (prompter().question(kor::text::Text("msgTerminate_35"), kor::text::Text("mbcConfirmation_20"), Buttons::YesNo) !=
        Answer::Yes)
        return false;
    const int windows = openProjectCount();
    for (int i = 0; i < windows; ++i) {
        const int before = openProjectCount();
        // Windows close one at a time, and the closed one is deleted at once, so the area moves
        // the active window on to the next. A window that refuses stops the exit and leaves the
        // remaining projects open.
        closeActiveProject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (openProjectCount() >= before) return false;
    }
    // The settings are written only when every project has closed.
    if (openProjectCount() > 0) return false;
    storeAtExit();
    return true;
}

void TfrmMainForm::storeAtExit() {
    if (languageAtExit_ != language_) {
        // The stored default item names are texts of the old language.
        for (int32_t k : kor::core::kNamedKinds) settings_->setValue(std::string(kor::core::kindKey(k)), "");
    }
    storeModel();
    recent_.store(*settings_);
    // The recent list is cleared after it has been stored.
    recent_.clear();
    settings_->sync();
}

void TfrmMainForm::closeEvent(QCloseEvent* event) {
    // Once runExit has succeeded, later close events pass without asking again.
    if (exiting_) {
        event->accept();
        return;
    }
    if (!runExit()) {
        event->ignore();
        return;
    }
    exiting_ = true;
    event->accept();
}

// ---- Toolbar layout ----------------------------------------------------------------------

void TfrmMainForm::layoutToolbars() {
    int used = 0;
    const int width = this->width();
    bool first = true;
    for (const auto& spec : kToolbars) {
        QToolBar* bar = toolbar(QString::fromLatin1(spec.name));
        if (!bar || bar->isHidden()) continue;
        const int w = bar->sizeHint().width();
        // Greedy wrapping, in which the first shown bar never wraps. For example, with a width of
        // 800 and bars 300, 400 and 200 wide, the third would reach 900, so a break goes before it
        // and the new row starts at 200.
        const bool wrap = !first && used + w > width;
        // A break is inserted or removed only when it differs from the current one, so an
        // unchanged layout is left alone.
        if (wrap != toolBarBreak(bar)) {
            if (wrap)
                insertToolBarBreak(bar);
            else
                removeToolBarBreak(bar);
        }
        if (wrap) used = 0;
        used += w;
        first = false;
    }
}

void TfrmMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The rows are recomputed when the window is shown and after each resize.
    layoutToolbars();
}

void TfrmMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutToolbars();
}

void TfrmMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        layoutToolbars();
        // After the area has handled the activation itself.
        if (pendingFront_) {
            QTimer::singleShot(0, this, [this] {
                // The window may have closed in the meantime; the pointer is then null and nothing
                // happens.
                if (!pendingFront_) return;
                pendingFront_->raise();
                mdi_->setActiveSubWindow(pendingFront_);
                pendingFront_.clear();
            });
        }
    }
}

}  // namespace kor::app
