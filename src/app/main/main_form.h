#pragma once
// The main window: the frame of the program with its menus, toolbars and the project windows
// in a multi-document area. It starts the program, routes every command, keeps the commands'
// enabled state in step with the open windows and ends the program after asking.

#include <QList>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/main/commands.h"
#include "app/main/project_file_guard.h"
#include "app/main/recent_files.h"
#include "core/settings.h"

class QActionGroup;
class QMdiArea;
class QMenu;
class QToolBar;

namespace kor::core {
class StructureNames;
}
namespace kor::platform {
class QtSettings;
}

namespace kor::app {

class ProtocolService;
class TfrmChildForm;
class TfrmHeader;
class TfrmInstallation;
class TfrmLanguage;
class TfrmStructNames;

// The frame of one project window. Closing asks the project window first.
class ProjectSubWindow final : public QMdiSubWindow {
    Q_OBJECT
public:
    ProjectSubWindow(TfrmChildForm* form, int number);
    TfrmChildForm* form() const { return form_; }
    // Own number, by which the Window menu finds it.
    int number() const { return number_; }
    // The lock and the stamp of the project's file.
    ProjectFileGuard& guard() { return guard_; }
    const ProjectFileGuard& guard() const { return guard_; }

signals:
    void closed(ProjectSubWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmChildForm* form_;
    int number_;
    ProjectFileGuard guard_;
};

class TfrmMainForm final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMainForm(QWidget* parent = nullptr);
    ~TfrmMainForm() override;

    // ---- Operations the other windows call ----------------------------------------------
    // Recomputes the enabled state of the toolbar buttons and file commands.
    void refreshCommands();
    // Enables the add-item commands allowed under an item of the given kind (-1: none).
    void refreshAddItems(int selectedKind);
    void addRecentFile(const QString& path);
    // Row of the numbered text table (0..600).
    QString numberedText(int row) const;
    const std::string& currentLanguage() const { return language_; }
    const std::string& languageAtExit() const { return languageAtExit_; }
    const std::string& languageFile() const { return languageFile_; }
    const QString& helpFile() const { return helpFile_; }
    const QString& reportLogoFile() const { return reportLogo_; }
    ProtocolService* protocols() const { return protocols_; }
    kor::core::Settings& settings();
    // The default item names shared by every project window and the Structure Names dialog.
    kor::core::StructureNames& structureNames() { return *structureNames_; }
    // Key of the selected model ("QT213", "AutoFind") and its group.
    QString selectedModel() const;
    int modelGroup() const { return modelGroup_; }
    void selectModel(const QString& key);
    // The transfers tell the window while the serial port is open, so no transfer starts twice.
    void setPortOpen(bool open);
    bool isPortOpen() const { return portOpen_; }
    bool isMoveMode() const;

    // ---- Commands ------------------------------------------------------------------------
    // Opens a project file (or imports a capture file); the new project window or nullptr.
    TfrmChildForm* openProject(const QString& path);
    // Save and Save As of a project window; false when nothing was written.
    bool saveProject(TfrmChildForm* form);
    bool saveProjectAs(TfrmChildForm* form);
    TfrmChildForm* newStructure();
    // Closes the active project window; false when it refused.
    bool closeActiveProject();
    // A new, empty project window wired to this window's prompter, settings and Save; the
    // caller owns it until addProjectWindow() puts it into the multi-document area.
    TfrmChildForm* makeForm();
    ProjectSubWindow* addProjectWindow(TfrmChildForm* form, const QString& caption);
    // Sizes a new project window, places it wholly inside the area a step from the window in
    // front, shows it (maximised when that one is) and makes it the active one.
    void showProjectWindow(ProjectSubWindow* window);

    // ---- State ---------------------------------------------------------------------------
    int openProjectCount() const;
    TfrmChildForm* activeProject() const;
    QList<TfrmChildForm*> projects() const;
    void activateProject(TfrmChildForm* form);
    QMdiArea* mdiArea() const { return mdi_; }
    const RecentFiles& recentFiles() const { return recent_; }
    // The menu entry or toolbar button of this object name.
    QAction* action(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;
    QToolBar* toolbar(const QString& objectName) const;
    // Brings every menu's entries up to date as opening it does.
    void refreshMenus();
    // The header dialog (Header Setup); its texts and date feed the light report.
    TfrmHeader* headerDialog() const { return headerDialog_; }
    // The catalogue file of the current language is missing: the program cannot run.
    bool languageError() const { return languageError_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Open of a packed project: asks where to unpack it, then opens the project.
    TfrmChildForm* openPackedProject(const QString& archive);
    // Writes the project window to path; on success its title and the recent files follow.
    bool writeProjectFile(TfrmChildForm* form, const QString& path);
    // Start-up, in the order the steps run.
    void openSettings();
    void chooseLanguage();
    void restoreReportLogo();
    void checkPrinter();
    void buildMenus();
    void buildToolbars();
    void applyConfiguration();
    void buildNumberedTexts();
    void createDialogs();

    QAction* makeAction(const QString& name, const QString& caption, const QString& icon = {});
    QAction* commandMenuAction(Cmd id);
    void addCommand(QMenu* menu, Cmd id);
    void run(Cmd id);
    void runAddItem(int kind);
    void notAvailable();
    void layoutToolbars();
    // Window > Tile Horizontally / Vertically: the open windows in stripes across the whole area.
    void tileProjectWindows(Qt::Orientation stripes);

    // Menu enabling when a menu opens.
    void refreshFileMenu();
    void refreshEditMenu();
    void refreshStructureMenu();
    void refreshInstrumentMenu();
    void refreshWindowMenu();
    // The PV menu is shown while the active project holds PV data or a PV model is at hand.
    void refreshPvMenu();
    void refreshRecentFiles();

    void storeModel();
    void loadModel();
    void onMoveToggled(bool down);
    void onLanguage();
    void showHelp(bool index);
    void showAbout();
    bool runExit();
    void storeAtExit();

    ProjectSubWindow* activeWindow() const;
    ProjectSubWindow* windowOf(const TfrmChildForm* form) const;
    // The window that has path open, nullptr when none has.
    ProjectSubWindow* windowOfFile(const QString& path) const;
    void bringToFront(ProjectSubWindow* window);
    void onWindowClosed(ProjectSubWindow* window);
    void onProjectActivated();
    bool hasResultTableFocus() const;
    bool resultTableShown() const;

    QMdiArea* mdi_ = nullptr;
    std::unique_ptr<kor::platform::QtSettings> settings_;
    bool settingsUsable_ = true;
    std::unique_ptr<kor::core::StructureNames> structureNames_;
    TfrmLanguage* languageDialog_ = nullptr;
    TfrmStructNames* structNamesDialog_ = nullptr;
    TfrmInstallation* installationDialog_ = nullptr;
    TfrmHeader* headerDialog_ = nullptr;
    ProtocolService* protocols_ = nullptr;  // the inspection protocol's window and options

    std::string language_;
    std::string languageAtExit_;
    std::string languageFile_;
    QString helpFile_;
    QString reportLogo_;
    bool languageError_ = false;
    bool printerFound_ = true;

    RecentFiles recent_;
    std::vector<QString> numbered_;
    int newStructureCount_ = 0;
    int windowNumbers_ = 0;
    int modelGroup_ = 0;
    bool portOpen_ = false;
    bool exiting_ = false;

    QList<QPointer<ProjectSubWindow>> windows_;
    QPointer<ProjectSubWindow> pendingFront_;  // shown while the main window had no focus
    QList<QAction*> buttons_;                 // every toolbar button
    std::vector<std::pair<int, QAction*>> addMenuEntries_;  // kind, Add item entry
    QActionGroup* models_ = nullptr;
    QMenu* mmFile_ = nullptr;
    QMenu* mmEdit_ = nullptr;
    QMenu* mmInstrument_ = nullptr;
    QMenu* mmInstrModel_ = nullptr;
    QMenu* mmPV_ = nullptr;
    QMenu* mmStructure_ = nullptr;
    QMenu* mmStructAddIitem_ = nullptr;
    QMenu* mmConfig_ = nullptr;
    QMenu* mmWindow_ = nullptr;
    QMenu* mmHelp_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentEntries_;
    QList<QAction*> windowEntries_;  // the thirteen reserved entries of the Window menu
};

}  // namespace kor::app
