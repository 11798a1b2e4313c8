#pragma once
// The project window: the structure tree with the settings panel of the selected item on the
// left, the result table of the selected item under the view choice on the right. One window
// per open project; the main window drives it through the operations below.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "app/project/project_icons.h"
#include "app/project/view_rows.h"
#include "app/results/result_table.h"
#include "core/project.h"
#include "core/project_reader.h"
#include "core/project_writer.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "core/item_template.h"
#include "core/structure_names.h"
#include "instrument/download_merge.h"
#include "results/presentation.h"

class QCheckBox;
class QMenu;
class QRadioButton;
class QSplitter;
class QUndoCommand;
class QUndoStack;

namespace kor::print {
class QtTextMeasure;
}

namespace kor::core {
class RecordSnapshot;
}

namespace kor::app {

using kor::print::QtTextMeasure;
class SettingsPanel;
class StructureDragData;
class StructureModel;
class StructureView;
class FindBar;
struct UndoContext;

struct ChildFormContext {
    kor::core::Prompter& prompter;
    kor::core::Settings& settings;
    QString dataDir;             // program data folder ("StructureNames.ini")
    QString structureNamesFile;  // empty: dataDir + "/StructureNames.ini"
    QString language;            // current language; empty: the stored "Language", else "DEUTSCH"
    // The default names of the Structure Names dialog, shared by all windows (owned by the main
    // window). Null: the window reads the ini file and the settings itself whenever it needs them.
    kor::core::StructureNames* structureNames = nullptr;
};

class TfrmChildForm : public QWidget {
    Q_OBJECT
public:
    TfrmChildForm(kor::core::Prompter& prompter, kor::core::Settings& settings, const QString& dataDir,
                  QWidget* parent = nullptr);
    explicit TfrmChildForm(const ChildFormContext& context, QWidget* parent = nullptr);
    ~TfrmChildForm() override;

    // ---- project file --------------------------------------------------------------------
    // Reads a project file into this (empty) window; false when reading failed (lastReadError()).
    // identity: the connected instrument of a download, whose file carries none.
    bool openFile(const QString& path, bool converted = false, const kor::core::TInstrumentData* identity = nullptr);
    // Adds what the download file at path holds and this project does not (see
    // instrument/download_merge.h) as one step that Undo takes back; nothing when the file could
    // not be read (lastReadError()) or when it would add to a completed object and the user
    // keeps that object as it was (mergeDeclined()). identity: the connected instrument, as for
    // openFile.
    std::optional<kor::instrument::MergeCounts> mergeDownloadFile(const QString& path,
                                                                  const kor::core::TInstrumentData* identity);
    bool mergeDeclined() const { return mergeDeclined_; }
    // Writes the project atomically; false when the file could not be written, or when the user
    // declined to save over a file that was read with warnings (saveDeclined()).
    bool saveFile(const QString& path);
    bool saveDeclined() const { return saveDeclined_; }
    QString lastReadError() const { return lastReadError_; }
    QString lastWriteError() const { return lastWriteError_; }
    // How the results library tells the writer an item's first function code.
    void setWriteOptions(kor::core::WriteOptions options) { writeOptions_ = std::move(options); }
    // True when the last file read met a measuring function this program does not know.
    bool newFunctionFound() const { return newFunctionFound_; }
    // Replaces the preparation of every item read; by default the results library rebuilds the
    // presentation lines with the screen font and the file's firmware variant.
    void setItemPreparation(std::function<void(kor::core::TStructItemData&, bool&)> prepare);

    bool isModified() const { return project_.modified; }
    // Marks a change made outside the undo stack (header, protocol): no undo leads back to the
    // saved state any more. false: the project now matches its file (saved, or discarded).
    void setModified(bool modified);
    // Every change to the tree is a step here; the modified mark follows its saved state.
    QUndoStack* undoStack() const { return undo_; }
    // Changes another window makes to the records of this project between begin and end (a
    // protocol window session) become one step; see RecordSession.
    void beginRecordSession();
    void endRecordSession(const QString& text);
    QString filePath() const;
    bool hasFile() const { return project_.hasFile; }
    bool isReading() const { return reading_; }
    kor::core::Project& project() { return project_; }
    const kor::core::Project& project() const { return project_; }

    // A new structure: the name stands for the file; the tree gets its top node and one object.
    void newStructure(const QString& name);

    // ---- closing -------------------------------------------------------------------------
    // Asks whether to save (Yes / No / Cancel); false when the window must stay open.
    bool confirmClose();
    // The main window's Save (it runs Save As for a project without file); true when saved.
    void setSaveHandler(std::function<bool(TfrmChildForm&)> save) { saveHandler_ = std::move(save); }
    bool saveAsCancelled() const { return saveAsCancelled_; }
    void setSaveAsCancelled(bool cancelled) { saveAsCancelled_ = cancelled; }
    // Auxiliary files in the "Results" folder that belong to this window (its download file).
    void addAuxiliaryFile(const QString& path) { auxiliaryFiles_ << path; }

    // ---- editing -------------------------------------------------------------------------
    // May the add commands offer this kind under the selected item?
    bool canAdd(int kind) const;
    void addItem(int kind);
    void deleteSelected();
    bool canConvertSelected(int kind) const;
    void convertSelected(int kind);
    void redefineAll();
    void addAllMainProtectiveConductors();
    int selectedKind() const;  // -1 when nothing is selected
    kor::core::StructNode* selectedNode() const;
    void selectNode(const kor::core::StructNode* node);
    void setMoveMode(bool on);
    bool moveMode() const { return moveMode_; }
    QStringList recentNames() const { return recentNames_; }

    // ---- drag and drop -------------------------------------------------------------------
    bool acceptsDrop(const TfrmChildForm* source, kor::core::StructNode* dragged, kor::core::StructNode* target) const;
    void dropItem(TfrmChildForm* source, kor::core::StructNode* dragged, kor::core::StructNode* target);
    // The pause shown with the busy cursor before a drop is carried out.
    static void setDropPause(int milliseconds);

    // Called when a measurement left its place (deleted or moved): its results go back into the
    // protocol of the block it stood under.
    using ReplayMeasurement =
        std::function<void(kor::core::Project&, kor::core::StructNode& block, const kor::core::TStructItemData&)>;
    void setMeasurementReplay(ReplayMeasurement replay) { replay_ = std::move(replay); }

    // ---- views ---------------------------------------------------------------------------
    ResultView view() const { return view_; }
    bool subItems() const { return subItems_; }
    void setView(ResultView view);
    void setSubItems(bool on);
    void refreshViews();

    // ---- find ----------------------------------------------------------------------------
    // The filter bar over the tree (Ctrl+F); F3 / Shift+F3 select the next / previous match.
    FindBar* findBar() const { return findBar_; }
    void openFind();
    void findNext(bool backwards = false);

    // ---- parts (for the main window and the tests) ---------------------------------------
    StructureView* treeView() const { return tree_; }
    StructureModel* model() const { return model_; }
    SettingsPanel* settingsPanel() const { return panel_; }
    ResultTable* resultTable() const { return table_; }
    QMenu* treeMenu() const { return treeMenu_; }
    QMenu* attachmentsMenu() const { return attachmentsMenu_; }
    QString currentLanguage() const { return language_; }

signals:
    void selectionChanged();
    void modifiedChanged(bool modified);
    // Copy and Select All of the tree menu act on the result table.
    void copyRequested();
    void selectAllRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void applyStoredViews();
    void showTopNode();
    void prepareTemplate(int32_t kind);
    // The default names, current as of now.
    kor::core::StructureNames& names();
    QStringList nameList(int32_t kind);
    void loadValueLists();
    kor::core::StructNode* deleteTarget();
    void onSelectionChanged();
    void onNameEdited(const QString& name);
    void onNameLeft();
    void onSettingEdited(int tag, const QString& value);
    void onMeasureToggled(int entry, bool on);
    void onKindMenu();
    void onTreeMenu(const QPoint& pos);
    // After an edit: the step goes onto the undo stack (null: an edit that is no step).
    void afterChange(QUndoCommand* step = nullptr);
    void applyModified(bool modified);
    // After an undo or redo: markers, views and panel follow; focus is selected when in the tree.
    void undoStepApplied(const kor::core::StructNode* focus);
    bool inTree(const kor::core::StructNode* node) const;
    // Items leaving the tree keep their attachment files until the project is saved.
    void noteRemoved(const kor::core::StructNode& subtree);
    void notePutBack(kor::core::StructNode& subtree);
    // Before a save over the project's own file the files of removed items are set aside; after
    // it they are deleted (saved) or put back (the save failed, or went to another file, whose
    // old file still names them).
    void setAsideRemovedAttachments();
    void finishRemovedAttachments(bool saved);
    QString undoText(const char* key, const kor::core::StructNode* node) const;
    // Reads a project file into project as this window reads its own: the window's preparation of
    // every item, by default the result lines rebuilt with the file's firmware variant.
    kor::core::ReadResult readPrepared(const QString& path, bool converted, const kor::core::TInstrumentData* identity,
                                       kor::core::Project& project) const;
    bool runSave();
    QString attachmentsFolder() const;
    bool subtreeHasAttachments(const kor::core::StructNode& node) const;
    void dropAttachmentsFolderIfEmpty();
    void setMarkers();
    void renameAttachments(const kor::core::StructNode& node);
    void openAttachment(const QString& fileName);
    // How the current result lines are built: screen font metrics and the current wrap width
    // (the firmware variant is the caller's: while reading it is not known yet).
    kor::results::PresentationContext presentation(const QtTextMeasure& measure) const;
    // The width checklist texts wrap into: the result panel less its number column less 160
    // pixels. Rebuilds the lines of the measurements whose checklists wrap differently at the
    // panel's new width.
    int panelWrapWidth() const;
    void rewrapChecklists();
    // Hands a dragged subtree over to another window: a step here that removes it.
    void giveAway(kor::core::StructNode* node);
    // Before a change inside a completed object (node and what lies below it): asks once per
    // object whether to change it anyway, as its protocol then shows "changed after completion".
    // True when the change may be made.
    bool mayChangeWithin(const kor::core::StructNode* node);

    kor::core::Prompter& prompter_;
    kor::core::Settings& settings_;
    QString dataDir_;
    QString language_;
    kor::core::Project project_;
    ProjectIcons icons_;
    std::filesystem::path structureNamesFile_;
    std::unique_ptr<kor::core::StructureNames> ownNames_;
    kor::core::StructureNames* names_ = nullptr;
    kor::core::ItemTemplate template_;
    QStringList recentNames_;
    QStringList auxiliaryFiles_;
    ResultView view_ = ResultView::Full;
    bool subItems_ = true;
    bool moveMode_ = false;
    bool reading_ = false;
    bool saveAsCancelled_ = false;
    bool closeConfirmed_ = false;
    bool newFunctionFound_ = false;
    // The file was read with warnings (cut off, mangled protocol lines, characters a save cannot
    // write): saving over it asks first, until a save has replaced it.
    bool readWithWarnings_ = false;
    bool mergeDeclined_ = false;
    bool saveDeclined_ = false;
    bool halvesSet_ = false;
    int wrapWidth_ = kor::results::PresentationContext{}.wrapWidth;  // what the current lines were built for
    QString lastReadError_;
    QString lastWriteError_;
    kor::core::WriteOptions writeOptions_;
    std::function<bool(TfrmChildForm&)> saveHandler_;
    std::function<void(kor::core::TStructItemData&, bool&)> prepareItem_;
    ReplayMeasurement replay_;

    QSplitter* splitter_ = nullptr;
    QSplitter* leftSplitter_ = nullptr;  // the settings panel over the tree
    StructureModel* model_ = nullptr;
    StructureView* tree_ = nullptr;
    SettingsPanel* panel_ = nullptr;
    QWidget* resultSide_ = nullptr;  // the view choice and the result table
    ResultTable* table_ = nullptr;
    std::array<QRadioButton*, 3> viewButtons_{};
    QCheckBox* subBox_ = nullptr;
    QMenu* treeMenu_ = nullptr;
    QMenu* attachmentsMenu_ = nullptr;
    QUndoStack* undo_ = nullptr;
    std::unique_ptr<UndoContext> undoContext_;
    // IDs of items taken out of the tree since the last save, whose attachment files wait for it.
    std::set<int32_t> removedIds_;
    // IDs of completed objects the user chose to change anyway.
    std::set<int32_t> changeConfirmedIds_;
    FindBar* findBar_ = nullptr;
    std::unique_ptr<kor::core::RecordSnapshot> session_;
};

// One record session for the lifetime of the object.
class RecordSession {
public:
    RecordSession(TfrmChildForm& form, QString text) : form_(form), text_(std::move(text)) {
        form_.beginRecordSession();
    }
    ~RecordSession() { form_.endRecordSession(text_); }
    RecordSession(const RecordSession&) = delete;
    RecordSession& operator=(const RecordSession&) = delete;

private:
    TfrmChildForm& form_;
    QString text_;
};

}  // namespace kor::app
