/*
 * Edits one project in a window: a tree of structure items with a settings panel and find bar on
 * the left, and a result table for the selected item on the right. Each edit comes from the panel,
 * the toolbar calls, delete or drag and drop; it changes the project's tree through the
 * StructureModel, snapshots the affected records first and hands an undo step to afterChange,
 * whose QUndoStack clean state drives the modified flag. A change inside an object that carries a
 * seal first passes mayChangeWithin, which asks once per object. Attachment files sit in a folder
 * derived from the project path and carry item IDs in their names, so removals, saves, undo and
 * cross-window drops move, copy or rename them. beginRecordSession and endRecordSession gather
 * changes made between them into a single undo step.
 */
#include "app/project/child_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

#include "app/common/busy_cursor.h"
#include "app/project/de_bookkeeping.h"
#include "app/project/find_bar.h"
#include "app/project/project_text.h"
#include "app/project/settings_controls.h"
#include "app/project/settings_panel.h"
#include "app/project/structure_model.h"
#include "app/project/structure_view.h"
#include "app/project/undo_commands.h"
#include "printing/result_fonts.h"
#include "core/attachments.h"
#include "core/item_ids.h"
#include "core/item_kinds.h"
#include "core/item_names.h"
#include "core/item_rules.h"
#include "core/measure_list.h"
#include "core/structure_names_file.h"
#include "core/project_writer.h"
#include "core/protocol_seal.h"
#include "core/tree_edit.h"
#include "reports/protocol_seal_note.h"
#include "results/rebuild.h"

namespace kor::app {

using kor::core::Answer;
using kor::core::Buttons;
using kor::core::RecordSnapshot;
using kor::core::StructNode;
using kor::core::TStructItemData;
namespace kind = kor::core::kind;
namespace attachments = kor::core::attachments;

namespace {
// Pause before every drop that is not a move-mode reorder, shared by all windows; setDropPause
// clamps a negative value to 0, and 0 skips the pause and its busy cursor.
int gDropPauseMs = 300;
// Cap on the recently left names appended to the name box list; onNameLeft trims to it after
// adding and onSelectionChanged trims again before use.
constexpr int kRecentNamesMax = 10;
// Settings keys under which the chosen result view (0 to 2) and the sub-items check box are
// stored, so that the next window starts with them.
constexpr const char* kViewSetting = "FML_State";
constexpr const char* kSubSetting = "SUB_State";

// An explicitly given language wins; otherwise the stored "Language" setting is used, and when
// that is empty too, "DEUTSCH". deleteSelected orders its question by this value.
QString languageFrom(kor::core::Settings& settings, const QString& given) {
    if (!given.isEmpty()) return given;
    const std::string stored = settings.text("Language");
    return stored.empty() ? QStringLiteral("DEUTSCH") : QString::fromStdString(stored);
}

// Kinds whose rename changes what the protocols of their object show.
bool renameTouchesProtocol(int32_t k) {
    // The range test takes in every kind whose number lies between AnDistBoard and AnCircuit, both
    // included, besides the four kinds named.
    return k == kind::Block || k == kind::Fuse || k == kind::Rcd || k == kind::Connection ||
           (k >= kind::AnDistBoard && k <= kind::AnCircuit);
}

// The kind a location node takes by its level (Redefine All).
int32_t kindByLevel(int level) {
    // Level 1 gives Object, 2 Block, 3 Fuse, 4 Connection; any other level gives Location, so a
    // Location at level 5 keeps its kind under Redefine All.
    switch (level) {
        case 1: return kind::Object;
        case 2: return kind::Block;
        case 3: return kind::Fuse;
        case 4: return kind::Connection;
        default: return kind::Location;
    }
}

bool containsMeasurement(const StructNode& node) {
    // forEach has no early exit: the whole subtree is visited even after a measurement is found,
    // and found stays true once set.
    bool found = false;
    node.forEach([&found](const StructNode& n) { found = found || kind::isMeasurement(n.data().Type); });
    return found;
}

// The legacy protocol rows of a parent follow the order of its children (matched by name).
void reorderGeneralRows(StructNode& parent) {
    // Each child takes the first remaining row whose first value equals its name, and rows no
    // child claims keep their order at the end. Example: children B, A and rows [A, C, B] give [B,
    // A, C]. Two children with the same name take two matching rows in turn.
    auto& item = parent.data();
    if (!item.General || item.General->BlockRows.empty()) return;
    auto& rows = item.General->BlockRows;
    std::vector<kor::core::GeneralRow> ordered;
    for (const auto& child : parent.children()) {
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (!it->Values.empty() && it->Values[0] == child->data().Name) {
                ordered.push_back(std::move(*it));
                // erase invalidates it, so the break right after it is needed before the loop
                // would step the iterator again.
                rows.erase(it);
                break;
            }
        }
    }
    for (auto& rest : rows) ordered.push_back(std::move(rest));
    rows = std::move(ordered);
}
}  // namespace

// Negative pauses become 0, which dropItem reads as no pause at all.
void TfrmChildForm::setDropPause(int milliseconds) { gDropPauseMs = std::max(0, milliseconds); }

// Delegates with an empty language and names-file path and no shared names model, so the defaults
// of the main constructor apply.
TfrmChildForm::TfrmChildForm(kor::core::Prompter& prompter, kor::core::Settings& settings, const QString& dataDir,
                             QWidget* parent)
    : TfrmChildForm(ChildFormContext{prompter, settings, dataDir, {}, {}}, parent) {}

TfrmChildForm::TfrmChildForm(const ChildFormContext& context, QWidget* parent)
    : QWidget(parent),
      prompter_(context.prompter),
      settings_(context.settings),
      dataDir_(context.dataDir),
      language_(languageFrom(context.settings, context.language)),
      structureNamesFile_((context.structureNamesFile.isEmpty()
                               ? context.dataDir + QLatin1Char('/') + QString::fromUtf8(kor::core::kStructureNamesFile)
                               : context.structureNamesFile)
                              .toStdString()),
      names_(context.structureNames) {
    // Without a shared StructureNames model, the window builds and owns one; names_ points to
    // whichever is in use, so names() never needs to know which.
    if (!names_) {
        ownNames_ = std::make_unique<kor::core::StructureNames>(structureNamesFile_, settings_);
        names_ = ownNames_.get();
    }
    // The project's ID counter starts from zero; newId draws from it for the top node and every
    // added item.
    project_.idCounter = 0;
    // build must come first: applyStoredViews checks the radio buttons and box that build creates.
    build();
    applyStoredViews();
}

TfrmChildForm::~TfrmChildForm() {
    // The child widgets outlive this class's part of the object: nothing they signal while they
    // are taken down (a focus leaving the name box) may reach it, nor may the tree view reach
    // the project's tree.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
    // The view is detached from the model, which works directly on project_.tree.
    tree_->setModel(nullptr);
}

void TfrmChildForm::build() {
    setObjectName(QStringLiteral("frmChildForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter_);

    auto* left = new QSplitter(Qt::Vertical, splitter_);
    leftSplitter_ = left;
    panel_ = new SettingsPanel(left);
    // loadValueLists fills panel_, so it has to follow the panel's creation.
    loadValueLists();
    // The model works directly on project_ and icons_: every tree change below goes through it so
    // that the view stays in step.
    model_ = new StructureModel(project_, icons_, this);
    // The find bar stands over the tree it filters.
    auto* treeSide = new QWidget(left);
    auto* treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    tree_ = new StructureView(treeSide);
    tree_->setObjectName(QStringLiteral("StructTree"));
    tree_->setModel(model_);
    // Drags carry this window as their source, which lets acceptsDrop and dropItem tell a move
    // inside the window from one between windows.
    tree_->setDragSource(this);
    tree_->setIndentation(25);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The find bar reads the top node through a lambda on each use, so it follows the tree when
    // resetTree or a ReplaceTreeCommand swaps in a new one.
    findBar_ = new FindBar(
        tree_, model_, [this]() -> const StructNode& { return project_.tree.top(); },
        [this](const StructNode* n) { selectNode(n); }, treeSide);
    treeLayout->addWidget(findBar_);
    treeLayout->addWidget(tree_, 1);
    // The panel keeps its size when the left side grows; the tree side takes all extra height.
    left->setStretchFactor(0, 0);
    left->setStretchFactor(1, 1);
    undo_ = new QUndoStack(this);
    // The undo commands get the model, the project and three callbacks: refresh after a step, note
    // a removed subtree, and put a subtree back (which may renumber its IDs).
    undoContext_ = std::make_unique<UndoContext>(
        UndoContext{*model_, project_, [this](const StructNode* focus) { undoStepApplied(focus); },
                    [this](const StructNode& subtree) { noteRemoved(subtree); },
                    [this](StructNode& subtree) { notePutBack(subtree); }});
    // Undoing or redoing back to the saved step makes the stack clean again, which clears the
    // modified flag; leaving it raises the flag.
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) { applyModified(!clean); });
    // Find keys act in the whole window: the tree, the settings panel and the result table.
    const auto windowKey = [this](const QKeySequence& key, auto slot) {
        auto* a = new QAction(this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    windowKey(QKeySequence::Find, [this] { openFind(); });
    windowKey(QKeySequence(Qt::Key_F3), [this] { findNext(false); });
    windowKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { findNext(true); });

    auto* right = new QWidget(splitter_);
    resultSide_ = right;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(2, 2, 2, 2);
    auto* viewRow = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    // The button IDs 0, 1 and 2 are cast straight to ResultView by idClicked and applyStoredViews,
    // so their order must match that enum.
    const std::array<const char*, 3> viewKeys{"Full_15", "Medium_15", "Low_15"};
    for (size_t i = 0; i < viewKeys.size(); ++i) {
        viewButtons_[i] = new QRadioButton(catalogueText(viewKeys[i]), right);
        group->addButton(viewButtons_[i], static_cast<int>(i));
        viewRow->addWidget(viewButtons_[i]);
    }
    subBox_ = new QCheckBox(catalogueText("ShowSUB_15"), right);
    viewRow->addWidget(subBox_);
    viewRow->addStretch(1);
    rightLayout->addLayout(viewRow);
    table_ = new ResultTable(right);
    rightLayout->addWidget(table_, 1);
    // A change of the table's width may change how checklist texts wrap, so they are wrapped
    // again.
    connect(table_, &ResultTable::widthChanged, this, &TfrmChildForm::rewrapChecklists);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 1);

    treeMenu_ = new QMenu(this);
    QAction* copy = treeMenu_->addAction(catalogueText("mmEditCopy_15"));
    QAction* selectAll = treeMenu_->addAction(catalogueText("mmEditSelAll_15"));
    QAction* del = treeMenu_->addAction(catalogueText("mmStructDelIitem_15"));
    // onTreeMenu finds the delete action by this object name to enable or disable it.
    del->setObjectName(QStringLiteral("pmDeleteItem"));
    attachmentsMenu_ = treeMenu_->addMenu(catalogueText("pmAttachments_15"));
    connect(copy, &QAction::triggered, this, &TfrmChildForm::copyRequested);
    connect(selectAll, &QAction::triggered, this, &TfrmChildForm::selectAllRequested);
    connect(del, &QAction::triggered, this, &TfrmChildForm::deleteSelected);
    connect(tree_, &QWidget::customContextMenuRequested, this, &TfrmChildForm::onTreeMenu);

    // setModel installs a new selection model, so this connection has to be made after the model
    // is set.
    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { onSelectionChanged(); });
    // Return or a double click takes the user to the name box only while the box is enabled.
    connect(tree_, &StructureView::returnPressed, this, [this] {
        if (panel_->nameBox()->isEnabled()) panel_->nameBox()->setFocus();
    });
    connect(tree_, &QAbstractItemView::doubleClicked, this, [this] {
        if (panel_->nameBox()->isEnabled()) panel_->nameBox()->setFocus();
    });
    // F2, the usual rename key, takes the user to the name box with the name selected.
    auto* rename = new QAction(tree_);
    rename->setShortcut(QKeySequence(Qt::Key_F2));
    // WidgetShortcut keeps F2 to the tree: it fires only while the tree has the focus.
    rename->setShortcutContext(Qt::WidgetShortcut);
    tree_->addAction(rename);
    connect(rename, &QAction::triggered, this, [this] {
        QComboBox* name = panel_->nameBox();
        if (!name->isEnabled()) return;
        name->setFocus(Qt::ShortcutFocusReason);
        name->lineEdit()->selectAll();
    });
    // The first handler decides whether a drag may land on a target, the second carries the drop
    // out; both get the source window from the drag data.
    tree_->setDropHandlers(
        [this](const StructureDragData& d, StructNode* target) { return acceptsDrop(d.source(), d.node(), target); },
        [this](const StructureDragData& d, StructNode* target) { dropItem(d.source(), d.node(), target); });

    connect(panel_, &SettingsPanel::nameEdited, this, &TfrmChildForm::onNameEdited);
    connect(panel_, &SettingsPanel::nameLeft, this, &TfrmChildForm::onNameLeft);
    connect(panel_, &SettingsPanel::nameReturnPressed, this, [this] { tree_->setFocus(); });
    connect(panel_, &SettingsPanel::settingEdited, this, &TfrmChildForm::onSettingEdited);
    connect(panel_, &SettingsPanel::measureToggled, this, &TfrmChildForm::onMeasureToggled);
    connect(panel_, &SettingsPanel::kindMenuAboutToShow, this, &TfrmChildForm::onKindMenu);
    connect(panel_, &SettingsPanel::kindChosen, this, &TfrmChildForm::convertSelected);

    // idClicked and clicked are not emitted by setChecked, so applyStoredViews and setView check
    // buttons without writing the settings back.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        setView(static_cast<ResultView>(id));
        settings_.setInteger(kViewSetting, id);
    });
    connect(subBox_, &QCheckBox::clicked, this, [this](bool on) {
        setSubItems(on);
        settings_.setBoolean(kSubSetting, on);
    });
    // The panel starts without an item, as nothing is selected yet.
    panel_->showItem(nullptr, {}, {});
}

void TfrmChildForm::applyStoredViews() {
    const int stored = settings_.integer(kViewSetting, 0);
    // A stored value outside 0 to 2 falls back to the full view; the sub-items box defaults to
    // checked.
    view_ = (stored >= 0 && stored <= 2) ? static_cast<ResultView>(stored) : ResultView::Full;
    subItems_ = settings_.boolean(kSubSetting, true);
    viewButtons_[static_cast<size_t>(view_)]->setChecked(true);
    subBox_->setChecked(subItems_);
}

// ---- project file --------------------------------------------------------------------------

void TfrmChildForm::setItemPreparation(std::function<void(TStructItemData&, bool&)> prepare) {
    // A hook set here is used instead of the default rebuild hook when a file is read.
    prepareItem_ = std::move(prepare);
}

// For a new, unsaved structure this is the name newStructure was given, not a path on disk.
QString TfrmChildForm::filePath() const { return QString::fromStdString(project_.filePath.string()); }

void TfrmChildForm::setModified(bool modified) {
    // During a record session the clean state of the stack is left as it is: only the flag goes
    // up, and endRecordSession pushes the step or puts the flag back.
    if (modified && session_) {
        // The session's end makes the step that carries this change.
        applyModified(true);
        return;
    }
    if (modified) {
        // resetClean leaves the stack with no clean step, so no undo or redo can clear the flag
        // until a save calls setClean.
        undo_->resetClean();
    } else {
        undo_->setClean();
    }
    applyModified(modified);
}

void TfrmChildForm::applyModified(bool modified) {
    // Equal values return early, so modifiedChanged fires only on a real change.
    if (project_.modified == modified) return;
    project_.modified = modified;
    emit modifiedChanged(modified);
}

kor::core::ReadResult TfrmChildForm::readPrepared(const QString& path, bool converted,
                                                  const kor::core::TInstrumentData* identity,
                                                  kor::core::Project& project) const {
    kor::core::ReadOptions options;
    options.converted = converted;
    options.identity = identity;
    // Every measurement's result lines are rebuilt from its function records while reading,
    // checklist texts wrapped by the screen font, with the instrument's firmware variant.
    std::string variant;
    // The read hook is given the address of variant, so it sees whatever instrument variant this
    // callback has stored by the time the hook runs.
    options.instrumentRead = [&variant](kor::core::TInstrumentData& instrument) { variant = instrument.Variant; };
    const QtTextMeasure measure;
    // A hook from setItemPreparation takes the place of the default one built from the screen
    // font's measure and the current wrap width.
    options.prepareItem = prepareItem_ ? prepareItem_ : kor::results::makeReadHook(presentation(measure), &variant);
    // The busy cursor is shown while readProject runs and is restored when this call returns.
    const BusyCursor busy;
    return kor::core::readProject(path.toStdString(), project, options);
}

bool TfrmChildForm::openFile(const QString& path, bool converted, const kor::core::TInstrumentData* identity) {
    // While reading_ is set, confirmClose refuses to close the window.
    reading_ = true;
    kor::core::ReadResult result;
    // The read runs inside resetTree, so the model is reset around the tree being replaced.
    model_->resetTree(true, [&] { result = readPrepared(path, converted, identity, project_); });
    reading_ = false;
    // The tree was replaced: earlier steps name nodes that are gone.
    undo_->clear();
    removedIds_.clear();
    newFunctionFound_ = result.newFunctionFound;
    if (!result.ok) {
        lastReadError_ = QString::fromStdString(result.error.message());
        // On failure the model is reset again over whatever the read left in the tree and false is
        // returned; the file path and title stay as before.
        model_->resetTree(!project_.tree.top().children().empty(), [] {});
        return false;
    }
    lastReadError_.clear();
    // A file read with warnings makes a later save to the same file ask before overwriting it.
    readWithWarnings_ = !result.warnings.empty();
    if (readWithWarnings_) {
        // The warnings follow a header, each separated by a blank line.
        std::string message = kor::text::Text("msgFileReadWarnings_35");
        for (const auto& warning : result.warnings) message += "\n\n" + warning.message();
        prompter_.info(message);
    }
    project_.filePath = path.toStdString();
    project_.hasFile = true;
    setWindowTitle(QFileInfo(path).fileName());
    // Value lists are reloaded and markers set from the attachment folder before the top node is
    // expanded and selected; setModified(false) then marks the freshly cleared stack as saved.
    loadValueLists();
    setMarkers();
    tree_->expand(model_->indexOf(&project_.tree.top()));
    selectNode(&project_.tree.top());
    setModified(false);
    return true;
}

bool TfrmChildForm::saveFile(const QString& path) {
    const std::filesystem::path target = path.toStdString();
    saveDeclined_ = false;
    std::error_code same;
    // The question is asked only when the read gave warnings and the target is the same file; the
    // error_code form of equivalent returns false instead of throwing when the target does not
    // exist yet.
    if (readWithWarnings_ && std::filesystem::equivalent(target, project_.filePath, same) &&
        prompter_.question(kor::text::Text("msgSaveOverWarned_35"), kor::text::Text("mbcWarning_20"), Buttons::YesNo) !=
            Answer::Yes) {
        // saveDeclined_ lets a caller tell a declined overwrite from a failed write, both of which
        // return false.
        saveDeclined_ = true;
        return false;
    }
    std::string error;
    // Attachments of items removed since the last save leave before the save renumbers the
    // items: a file left behind with a former ID would be taken for another item's.
    const bool ownFile = project_.hasFile && QFileInfo(filePath()) == QFileInfo(path);
    if (ownFile) setAsideRemovedAttachments();
    if (!kor::core::writeProject(project_, target, writeOptions_, &error)) {
        // After a failed write the files set aside go back to the attachment folder.
        if (ownFile) finishRemovedAttachments(false);
        lastWriteError_ = QString::fromStdString(error);
        return false;
    }
    if (ownFile) finishRemovedAttachments(true);
    // Removed IDs are forgotten only after a successful write; their files are gone by then.
    removedIds_.clear();
    lastWriteError_.clear();
    readWithWarnings_ = false;
    project_.filePath = target;
    project_.hasFile = true;
    setWindowTitle(QFileInfo(path).fileName());
    // The writer cleared the flag itself; tell the main window.
    project_.modified = true;
    setModified(false);
    // The attachment folder derives from the path just saved to, so markers are set again from it.
    setMarkers();
    return true;
}

void TfrmChildForm::newStructure(const QString& name) {
    // The name stands in for the path; hasFile stays false, so confirmClose asks to save the file
    // and runSave needs a save handler.
    project_.filePath = name.toStdString();
    project_.hasFile = false;
    setWindowTitle(name);
    // Nothing has been measured in a new structure: it shows its tree and settings only.
    resultSide_->hide();
    loadValueLists();
    // While the top node is not yet shown, the first call only shows it and the second adds an
    // object under it.
    addItem(kind::Object);
    addItem(kind::Object);
    // The new structure is where undo starts; it is unsaved, so never clean.
    undo_->clear();
    setModified(true);
}

// ---- closing -------------------------------------------------------------------------------

bool TfrmChildForm::runSave() {
    // A handler may set saveAsCancelled_ (a cancelled save-as); that counts as not saved even when
    // the handler returns true.
    saveAsCancelled_ = false;
    bool saved = false;
    if (saveHandler_) {
        saved = saveHandler_(*this);
    } else if (project_.hasFile) {
        // Without a handler and without a file there is nowhere to save, so runSave returns false.
        saved = saveFile(filePath());
    }
    return saved && !saveAsCancelled_;
}

bool TfrmChildForm::confirmClose() {
    // No close while a file is being read.
    if (reading_) return false;
    const QString base = QFileInfo(filePath()).completeBaseName();
    const std::string caption = kor::text::Text("mbcConfirmation_20");
    // A structure never saved always asks, modified or not; No discards it, clearing the flag and
    // deleting the auxiliary files, and Cancel keeps the window open.
    if (!project_.hasFile) {
        const std::string text = kor::text::Text("msgWantSaveFile_50") + "      '" + base.toStdString() + "'";
        switch (prompter_.question(text, caption, Buttons::YesNoCancel)) {
            case Answer::Yes:
                if (!runSave()) return false;
                break;
            case Answer::No:
                setModified(false);
                for (const QString& f : auxiliaryFiles_) {
                    if (QFileInfo::exists(f)) QFile::remove(f);
                }
                break;
            default:
                return false;
        }
    } else if (project_.modified) {
        const std::string text = kor::text::Text("msgWantSaveChanges_50") + "      '" + base.toStdString() + "'";
        switch (prompter_.question(text, caption, Buttons::YesNoCancel)) {
            case Answer::Yes:
                if (!runSave()) return false;
                setModified(false);
                break;
            case Answer::No:
                break;
            default:
                return false;
        }
    }
    // closeConfirmed_ makes the coming closeEvent accept without asking again.
    closeConfirmed_ = true;
    return true;
}

void TfrmChildForm::closeEvent(QCloseEvent* event) {
    // A close the main window already confirmed through confirmClose() asks nothing more.
    if (closeConfirmed_ || confirmClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TfrmChildForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show sets the sizes; later shows keep what the user dragged.
    if (halvesSet_) return;
    // The tree side and the result side start equally wide.
    halvesSet_ = true;
    // max(1, …) keeps the sizes positive in a tiny window. Example: a width of 900 gives 450 and
    // 450.
    const int half = std::max(1, width() / 2);
    splitter_->setSizes({half, half});
    // The settings panel takes only the height it needs: the tree is what the user works in.
    const int panel = panel_->minimumSizeHint().height();
    // Example: a left side 600 high with a panel hint of 200 gives the panel 200 and the tree side
    // 400.
    leftSplitter_->setSizes({panel, std::max(1, leftSplitter_->height() - panel)});
}

// ---- selection and settings ----------------------------------------------------------------

StructNode* TfrmChildForm::selectedNode() const {
    const auto rows = tree_->selectionModel()->selectedIndexes();
    // The first selected index decides; with nothing selected the result is nullptr.
    return rows.isEmpty() ? nullptr : model_->node(rows.first());
}

int TfrmChildForm::selectedKind() const {
    const StructNode* n = selectedNode();
    // -1 stands for no selection; canAdd hands it to the core's add rules.
    return n ? n->data().Type : -1;
}

void TfrmChildForm::selectNode(const StructNode* node) {
    const QModelIndex index = model_->indexOf(node);
    // A node the model cannot find, nullptr included, clears the selection instead.
    if (!index.isValid()) {
        tree_->selectionModel()->clearSelection();
        return;
    }
    tree_->scrollTo(index);
    // Setting the current index with ClearAndSelect moves focus and selection together and raises
    // selectionChanged, which runs onSelectionChanged.
    tree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TfrmChildForm::onSelectionChanged() {
    emit selectionChanged();
    const StructNode* n = selectedNode();
    // The list shows the stored names for the item's kind followed by at most kRecentNamesMax
    // names the user left the name box with.
    QStringList names = n ? nameList(n->data().Type) : QStringList();
    while (recentNames_.size() > kRecentNamesMax) recentNames_.removeLast();
    names << recentNames_;
    panel_->showItem(n, names, n ? icons_.image(kor::core::kindImage(n->data().Type)) : QIcon());
    refreshViews();
}

void TfrmChildForm::afterChange(QUndoCommand* step) {
    // QUndoStack::push runs the step's redo once and may change the clean state; with no step,
    // only the flag is raised, as when showing the top node.
    if (step) {
        undo_->push(step);
    } else {
        setModified(true);
    }
    emit selectionChanged();
}

void TfrmChildForm::onNameEdited(const QString& name) {
    StructNode* n = selectedNode();
    // The top node is never renamed from the name box.
    if (!n || !n->parent()) return;
    // Each keystroke in a sealed object asks again until the change is allowed, because only a Yes
    // is remembered.
    if (!mayChangeWithin(n)) {
        // The field already shows the typed text: the stored name is shown again once this
        // edit's signal has returned.
        QTimer::singleShot(0, this, [this] { onSelectionChanged(); });
        return;
    }
    // The snapshot of the node is taken before the name changes; changes() later compares it with
    // the tree to fill the undo step.
    const RecordSnapshot before(project_.tree.top(), {n}, false);
    n->data().Name = name.toStdString();
    model_->nodeChanged(n);
    const int32_t k = n->data().Type;
    names().adoptName(k, name.toStdString());
    // A rename of a kind that protocols show refreshes the protocols of the object holding the
    // item.
    if (renameTouchesProtocol(k)) de::refreshObjects({kor::core::objectOf(n)});
    afterChange(new RecordEditCommand(*undoContext_, undoText("undoRename_15", n), before.changes(project_.tree.top()),
                                      n, RecordEditCommand::Name));
}

// Runs when the focus leaves the name box: the final name goes first in the recent list and the
// attachment files follow it once, not on every keystroke.
void TfrmChildForm::onNameLeft() {
    StructNode* n = selectedNode();
    if (!n || !n->parent()) return;
    const QString name = QString::fromStdString(n->data().Name);
    // An empty name or one already in the list is not added.
    if (!name.isEmpty() && !recentNames_.contains(name)) {
        recentNames_.prepend(name);
        while (recentNames_.size() > kRecentNamesMax) recentNames_.removeLast();
    }
    renameAttachments(*n);
}

void TfrmChildForm::onSettingEdited(int tag, const QString& value) {
    StructNode* n = selectedNode();
    // The tag picks a settings control whose field member points into the item's settings; an
    // unknown tag or no selection changes nothing.
    const SettingsControl* c = settingsControl(tag);
    if (!n || !c) return;
    const RecordSnapshot before(project_.tree.top(), {n}, false);
    // The value is written through the control's pointer to member, so one handler serves every
    // settings box.
    n->data().mutableSettings().*(c->field) = value.toStdString();
    afterChange(new RecordEditCommand(*undoContext_, undoText("undoSetting_15", n), before.changes(project_.tree.top()),
                                      n, RecordEditCommand::Setting, tag));
}

void TfrmChildForm::onMeasureToggled(int entry, bool on) {
    StructNode* n = selectedNode();
    if (!n) return;
    const RecordSnapshot before(project_.tree.top(), {n}, false);
    n->data().setMeasure(entry, on);
    afterChange(new RecordEditCommand(*undoContext_, undoText("undoMeasures_15", n), before.changes(project_.tree.top()),
                                      n));
}

void TfrmChildForm::onKindMenu() {
    // Each kind in the menu is enabled just before it shows, by whether the selected item may take
    // that kind.
    for (const auto& e : kKindMenu) {
        if (QAction* a = panel_->kindAction(e.kind)) a->setEnabled(canConvertSelected(e.kind));
    }
}

bool TfrmChildForm::canConvertSelected(int k) const {
    const StructNode* n = selectedNode();
    return n && kor::core::canChangeKind(*n, k);
}

void TfrmChildForm::convertSelected(int k) {
    StructNode* n = selectedNode();
    // A conversion needs a selection, a kind change the core allows, and, inside a sealed object,
    // the user's consent.
    if (!n || !kor::core::canChangeKind(*n, k) || !mayChangeWithin(n)) return;
    const RecordSnapshot before(project_.tree.top(), {n}, false);
    n->data().Type = k;
    model_->nodeChanged(n);
    // The panel is not shown afresh after a conversion, so its kind icon is set here.
    panel_->setKindIcon(icons_.image(kor::core::kindImage(k)));
    afterChange(new RecordEditCommand(*undoContext_, undoText("undoKind_15", n), before.changes(project_.tree.top()), n));
}

// ---- adding and deleting -------------------------------------------------------------------

kor::core::StructureNames& TfrmChildForm::names() {
    // A window without the shared model reads what the dialog and other windows stored last.
    if (ownNames_) ownNames_->show();
    // Either the window's own model or the shared one, whichever names_ points to.
    return *names_;
}

QStringList TfrmChildForm::nameList(int32_t k) {
    QStringList out;
    for (const auto& n : names().nameList(k)) out << QString::fromStdString(n);
    return out;
}

void TfrmChildForm::loadValueLists() {
    // The lists are read from the structure names file each time; every box in kValueListBoxes
    // gets an entry, empty when the file has none for its tag.
    const auto lists = kor::core::readSettingsValueLists(structureNamesFile_);
    QMap<int, QStringList> byTag;
    for (const auto& box : kor::core::kValueListBoxes) {
        QStringList values;
        for (const auto& v : lists.forTag(box.tag)) values << QString::fromStdString(v);
        byTag.insert(box.tag, values);
    }
    panel_->setValueLists(byTag);
}

void TfrmChildForm::prepareTemplate(int32_t k) {
    kor::core::PanelState panel;
    panel.numberEnabled = panel_->controlEnabled(kTagNumber);
    // Text that is not a number yields 0 through toInt.
    panel.number = panel_->controlText(kTagNumber).toInt();
    const auto box = [this](int tag) {
        return kor::core::PanelBox{panel_->controlEnabled(tag), panel_->controlText(tag).toStdString()};
    };
    panel.phase = box(kTagPhase);
    panel.crossSection = box(kTagCrossSection);
    panel.wiring = box(kTagWiring);
    panel.insulation = box(kTagInsulation);
    panel.circuitBreaker = box(kTagCircuitBreaker);
    panel.tripTime = box(kTagTripTime);
    panel.rcdType = box(kTagRcdType);
    panel.nominalCurrent = box(kTagNominalCurrent);
    panel.diffCurrent = box(kTagDiffCurrent);
    panel.comment = box(kTagComment);
    // Until the Structure Names dialog stored a kind's default name, its label text stands in
    // (what the dialog stores when it is created).
    std::optional<std::string> name = names().currentDefaultName(k);
    // A kind with no stored default (nullopt) passes nullopt on unchanged.
    if (name && name->empty()) name = kor::text::Text(kor::core::kindLabelKey(k));
    template_.prepare(k, name, panel);
}

void TfrmChildForm::showTopNode() {
    // The tree is emptied and its top node given a fresh ID inside resetTree, so the model resets
    // around it.
    model_->resetTree(true, [this] {
        project_.tree.clear();
        project_.tree.top().data().ID = project_.newId();
    });
    tree_->expand(model_->indexOf(&project_.tree.top()));
}

bool TfrmChildForm::canAdd(int k) const {
    // Uses the toolbar's add rules, with -1 when nothing is selected.
    return kor::core::canAdd(selectedKind(), k, kor::core::AddVia::Toolbar);
}

void TfrmChildForm::addItem(int k) {
    prepareTemplate(k);
    // While the top node is hidden, an add only shows it: no item is made, and afterChange()
    // raises the flag without an undo step.
    if (!model_->topVisible()) {
        showTopNode();
        refreshViews();
        afterChange();
        return;
    }
    StructNode* selected = selectedNode();
    // The core picks the parent and the scope in which the new name must be unique from the kind
    // and the selection.
    const auto place = kor::core::placeNewItem(k, project_.tree, selected);
    // The depth limit is checked before the seal question, so a too-deep add neither asks nor
    // changes anything.
    if (kor::core::addExceedsMaxLevel(*place.parent)) {
        prompter_.info(kor::text::Text(kor::core::kMsgMaxLevel));
        return;
    }
    if (!mayChangeWithin(place.parent)) return;
    const std::string name = kor::core::nextItemName(template_.record().Name, place.nameScope);
    const RecordSnapshot before(project_.tree.top(), {}, false);
    auto node = std::make_unique<StructNode>(template_.newRecord(project_.newId(), name));
    // With attachments in use, every item below the top carries a marker, so a new item starts
    // with none attached.
    if (project_.hasAttachments) node->setMarker(kor::core::AttachmentMarker::NoAttachment);
    StructNode* added = model_->insertNode(place.parent, std::move(node));
    if (place.parent != &project_.tree.top()) tree_->expand(model_->indexOf(place.parent));
    // Adding an object with nothing selected leaves the top node selected, not the new object.
    if ((k == kind::Object || k == kind::AnObject) && !selected) {
        tree_->expand(model_->indexOf(&project_.tree.top()));
        selectNode(&project_.tree.top());
    }
    de::noteAdded(project_.tree, *added);
    refreshViews();
    afterChange(new InsertCommand(*undoContext_, undoText("undoAdd_15", added), before.changes(project_.tree.top()), added));
}

StructNode* TfrmChildForm::deleteTarget() {
    // The fallback order is the selection, then the current index, then the top node if shown.
    if (StructNode* n = selectedNode()) return n;
    if (StructNode* n = model_->node(tree_->currentIndex())) return n;
    return model_->topVisible() ? &project_.tree.top() : nullptr;
}

void TfrmChildForm::deleteSelected() {
    StructNode* target = deleteTarget();
    if (!target) return;
    // A completed object deleted as a whole takes its seal along; only what lies inside it asks.
    if (target->parent() && !mayChangeWithin(target->parent())) return;
    const QString name = model_->data(model_->indexOf(target), Qt::DisplayRole).toString();
    const std::string message = kor::text::Text("msgDelItemConfirm_3");
    // The German text puts the item's name first: "Name  message ?"; other languages put the
    // message first: "message  Name ?".
    const std::string text = language_ == QStringLiteral("DEUTSCH")
                                 ? name.toStdString() + "  " + message + " ?"
                                 : message + "  " + name.toStdString() + " ?";
    if (prompter_.question(text, kor::text::Text("mbcConfirmation_20"), Buttons::YesNo) != Answer::Yes) return;

    const QString what = undoText("undoDelete_15", target);
    const RecordSnapshot before(project_.tree.top(), {}, false);
    de::noteDeleting(*target);
    // The removed IDs are noted so that the next save over the file sets their attachment files
    // aside.
    noteRemoved(*target);
    QUndoCommand* step = nullptr;
    // Deleting the top node swaps in a fresh tree; the former tree moves into the step, so undo
    // can swap it back.
    if (!target->parent()) {
        // Everything goes; a fresh tree with its top node stands in for it.
        kor::core::StructTree former;
        former.top().data().ID = project_.newId();
        model_->resetTree(true, [&] { std::swap(project_.tree, former); });
        tree_->expand(model_->indexOf(&project_.tree.top()));
        step = new ReplaceTreeCommand(*undoContext_, what, std::move(former));
    } else {
        StructNode* formerParent = target->parent();
        const size_t formerRow = target->row();
        const bool measurement = target->data().Type == kind::Measurement;
        std::unique_ptr<StructNode> gone = model_->takeNode(target);
        // A deleted measurement is handed, with the block found from its former parent, to the
        // replay callback, only when one is set.
        if (measurement && replay_) {
            if (StructNode* block = de::replayBlock(formerParent)) replay_(project_, *block, gone->data());
        }
        step = new RemoveCommand(*undoContext_, what, before.changes(project_.tree.top()), formerParent, formerRow,
                                 std::move(gone));
    }
    // The deleted node may have been the selection, so the panel and table are refreshed before
    // the step is pushed.
    onSelectionChanged();
    afterChange(step);
}

void TfrmChildForm::redefineAll() {
    for (const StructNode* n : project_.tree.itemsInTreeOrder()) {
        // Every sealed object holding a Location is asked before any change; one No stops the
        // whole redefinition.
        if (n->data().Type == kind::Location && !mayChangeWithin(n)) return;
    }
    // The snapshot covers the whole tree, since a Location at any level may change kind.
    const RecordSnapshot before(project_.tree.top(), {}, true);
    project_.tree.top().forEach([](StructNode& n) {
        // Example: a Location at level 2 becomes a Block; at level 5 it stays a Location.
        if (n.data().Type == kind::Location) n.data().Type = kindByLevel(n.level());
    });
    model_->allNodesChanged();
    afterChange(new RecordEditCommand(*undoContext_, catalogueText("undoRedefineAll_15"),
                                      before.changes(project_.tree.top()), selectedNode()));
}

void TfrmChildForm::addAllMainProtectiveConductors() {
    // Asked once for all of them.
    if (!mayChangeWithin(selectedNode())) return;
    // One step: undo takes all of them away again.
    undo_->beginMacro(undoText("undoAdd_15", selectedNode()));
    for (int32_t k : {kind::AnEarthCond, kind::AnWaterService, kind::AnOilService, kind::AnLightningProt,
                      kind::AnGasService, kind::AnStructSteel, kind::AnOtherServices, kind::AnEarthElectrode}) {
        // Each addItem pushes its own step inside the macro; an addItem that returns early (depth
        // limit) adds nothing.
        addItem(k);
    }
    undo_->endMacro();
}

void TfrmChildForm::setMoveMode(bool on) {
    // In move mode a drop only reorders siblings within this window (see acceptsDrop).
    moveMode_ = on;
    tree_->setMoveMode(on);
}

// ---- views ---------------------------------------------------------------------------------

void TfrmChildForm::setView(ResultView v) {
    // The button is checked without emitting a click, so the setting is not stored again.
    view_ = v;
    viewButtons_[static_cast<size_t>(v)]->setChecked(true);
    refreshViews();
}

void TfrmChildForm::setSubItems(bool on) {
    subItems_ = on;
    subBox_->setChecked(on);
    // onSelectionChanged refreshes the table with the new flag.
    onSelectionChanged();
}

// The variant is left unset here; readPrepared's hook and rewrapChecklists provide it themselves.
kor::results::PresentationContext TfrmChildForm::presentation(const QtTextMeasure& measure) const {
    kor::results::PresentationContext context;
    context.measure = &measure;
    context.wrapWidth = wrapWidth_;
    return context;
}

int TfrmChildForm::panelWrapWidth() const {
    // The text width is the viewport minus the number column minus a fixed 160. Example: viewport
    // 900, number column 60 gives 680.
    return table_->viewport()->width() - table_->columnWidth(kor::results::kNumberColumn) - 160;
}

void TfrmChildForm::rewrapChecklists() {
    // A panel too narrow for any text (a window still being laid out) changes nothing.
    constexpr int kNarrowest = 80;
    const int width = panelWrapWidth();
    // Example: a width of 680 when 680 is already in use returns at once.
    if (width < kNarrowest || width == wrapWidth_) return;
    const QtTextMeasure measure;
    // before carries the old width and the instrument's variant; after differs only in the width.
    kor::results::PresentationContext before = presentation(measure);
    before.variant = project_.instrument.Variant;
    kor::results::PresentationContext after = before;
    after.wrapWidth = width;
    // wrapWidth_ is updated before the loop, so presentation() called later uses the new width.
    wrapWidth_ = width;
    // One results buffer is reused for every measurement in the tree.
    auto buffer = std::make_unique<kor::results::TResultsData>();
    bool changed = false;
    project_.tree.top().forEach([&](StructNode& node) {
        TStructItemData& item = node.data();
        // Only measurements whose checklist wrapping changes are rebuilt.
        if (!kind::isMeasurement(item.Type) || !kor::results::ChecklistWrapChanged(item, *buffer, before, after)) return;
        kor::results::RebuildPresentation(item, *buffer, after);
        changed = true;
    });
    // The table is refreshed only when some measurement was rebuilt.
    if (changed) refreshViews();
}

void TfrmChildForm::openFind() { findBar_->open(); }

void TfrmChildForm::findNext(bool backwards) { findBar_->step(backwards); }

// The table shows the measurements for the selected node in the current view, with or without
// sub-items.
void TfrmChildForm::refreshViews() { table_->setRows(measurementsForView(selectedNode(), view_, subItems_), view_); }

// ---- attachments ---------------------------------------------------------------------------

QString TfrmChildForm::attachmentsFolder() const {
    // A structure without a file has no attachment folder: the result is an empty string.
    if (!project_.hasFile) return {};
    return QString::fromStdString(attachments::folderOf(project_.filePath).string());
}

bool TfrmChildForm::subtreeHasAttachments(const StructNode& node) const {
    if (!project_.hasAttachments) return false;
    std::set<int32_t> ids;
    // The IDs of every node in the subtree are gathered, and the folder's file names are parsed
    // for an item ID; files without one are skipped.
    node.forEach([&](const StructNode& n) { ids.insert(n.data().ID); });
    for (const auto& f : attachments::filesIn(attachmentsFolder().toStdString())) {
        const auto id = attachments::itemIdOf(f.filename().string());
        if (id && ids.count(*id)) return true;
    }
    return false;
}

void TfrmChildForm::dropAttachmentsFolderIfEmpty() {
    const QString folder = attachmentsFolder();
    // A missing folder or one that still holds files is left alone; otherwise it goes, attachments
    // are switched off and markers cleared.
    if (folder.isEmpty() || !attachments::filesIn(folder.toStdString()).empty()) return;
    QDir(folder).removeRecursively();
    project_.hasAttachments = false;
    setMarkers();
}

void TfrmChildForm::setMarkers() {
    std::set<int32_t> withFiles;
    if (project_.hasAttachments) {
        for (const auto& f : attachments::filesIn(attachmentsFolder().toStdString())) {
            if (const auto id = attachments::itemIdOf(f.filename().string())) withFiles.insert(*id);
        }
    }
    StructNode& top = project_.tree.top();
    top.forEach([&](StructNode& n) {
        // The top node never carries a marker, and without attachments no node does.
        if (!project_.hasAttachments || &n == &top) {
            n.setMarker(kor::core::AttachmentMarker::None);
        } else {
            n.setMarker(withFiles.count(n.data().ID) ? kor::core::AttachmentMarker::HasAttachment
                                                      : kor::core::AttachmentMarker::NoAttachment);
        }
    });
    // The tree is indented less while markers are shown.
    tree_->setIndentation(project_.hasAttachments ? 20 : 25);
    model_->allNodesChanged();
}

void TfrmChildForm::renameAttachments(const StructNode& node) {
    if (!project_.hasAttachments) return;
    const QString folder = attachmentsFolder();
    for (const auto& f : attachments::filesIn(folder.toStdString())) {
        const std::string fileName = f.filename().string();
        const auto id = attachments::itemIdOf(fileName);
        // Only files whose parsed ID is the node's ID are renamed, and only when the name built
        // from the item's current name differs.
        if (!id || *id != node.data().ID) continue;
        const std::string renamed = attachments::renamedFile(fileName, node.data().Name, node.data().ID);
        if (renamed == fileName) continue;
        std::error_code ec;
        // A failed rename is ignored through the error_code and leaves the file under its former
        // name.
        std::filesystem::rename(f, f.parent_path() / renamed, ec);
    }
}

void TfrmChildForm::openAttachment(const QString& fileName) {
    const QString path = attachmentsFolder() + QLatin1Char('/') + fileName;
    // A missing file gets a message instead of an open attempt.
    if (!QFileInfo::exists(path)) {
        prompter_.info(kor::text::Text("msgFileNotExist_35"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TfrmChildForm::onTreeMenu(const QPoint& pos) {
    const StructNode* n = selectedNode();
    for (QAction* a : treeMenu_->actions()) {
        // Delete is disabled for the top node and when nothing is selected.
        if (a->objectName() == QStringLiteral("pmDeleteItem")) a->setEnabled(n && n->parent());
    }
    // The submenu is rebuilt on every opening with the selected item's own files, and hidden when
    // it has none.
    attachmentsMenu_->clear();
    if (n && project_.hasAttachments) {
        for (const auto& f : attachments::filesIn(attachmentsFolder().toStdString())) {
            const std::string fileName = f.filename().string();
            const auto id = attachments::itemIdOf(fileName);
            if (!id || *id != n->data().ID) continue;
            const QString name = QString::fromStdString(fileName);
            attachmentsMenu_->addAction(name, this, [this, name] { openAttachment(name); });
        }
    }
    attachmentsMenu_->menuAction()->setVisible(!attachmentsMenu_->isEmpty());
    treeMenu_->popup(tree_->viewport()->mapToGlobal(pos));
}

// ---- drag and drop -------------------------------------------------------------------------

bool TfrmChildForm::acceptsDrop(const TfrmChildForm* source, StructNode* dragged, StructNode* target) const {
    // The top node is never dragged.
    if (!source || !dragged || !target || !dragged->parent()) return false;
    if (source == this) {
        // Within one window an item may not land on its own parent, on itself or on one of its
        // descendants.
        if (target == dragged->parent() || target == dragged || dragged->isAncestorOf(target)) return false;
    } else if (source->project_.hasAttachments && !project_.hasFile && source->subtreeHasAttachments(*dragged)) {
        return false;
    }
    // Move mode only accepts a drag within this window onto a sibling; otherwise the two kinds
    // decide.
    if (moveMode_) return source == this && target->parent() == dragged->parent();
    return kor::core::canDrop(dragged->data().Type, target->data().Type);
}

bool TfrmChildForm::mayChangeWithin(const StructNode* node) {
    const StructNode* object = kor::core::objectOf(node);
    // Items outside any object, objects without a seal and objects already confirmed pass without
    // a question.
    if (!object || !kor::core::sealOf(*object) || changeConfirmedIds_.count(object->data().ID) > 0) return true;
    const std::string question = kor::reports::changeCompletedQuestion(*object);
    if (prompter_.question(question, kor::text::Text("mbcWarning_20"), Buttons::YesNo) != Answer::Yes) return false;
    // A Yes is remembered by object ID, so each sealed object asks once in this window; a No is
    // not remembered.
    changeConfirmedIds_.insert(object->data().ID);
    return true;
}

// Called on the source window by the window the subtree was dropped into: it leaves here with its
// own undo step on this window's stack.
void TfrmChildForm::giveAway(StructNode* node) {
    const QString what = undoText("undoMove_15", node);
    const RecordSnapshot before(project_.tree.top(), {}, false);
    StructNode* formerParent = node->parent();
    const size_t formerRow = node->row();
    StructNode* object = kor::core::objectOf(node);
    noteRemoved(*node);
    std::unique_ptr<StructNode> taken = model_->takeNode(node);
    // The protocols of the object the item left are refreshed.
    if (object) de::refreshObjects({object});
    if (taken->data().Type == kind::Measurement && replay_) {
        if (StructNode* block = de::replayBlock(formerParent)) replay_(project_, *block, taken->data());
    }
    onSelectionChanged();
    // The items left this project: a step of its own here, undone here (the other window's
    // copies stay there until undone in that window).
    afterChange(new RemoveCommand(*undoContext_, what, before.changes(project_.tree.top()), formerParent, formerRow,
                                  std::move(taken)));
}

void TfrmChildForm::dropItem(TfrmChildForm* source, StructNode* dragged, StructNode* target) {
    if (!acceptsDrop(source, dragged, target)) return;
    // What changes is the place the item leaves and the one it arrives in.
    if (!source->mayChangeWithin(dragged->parent())) return;
    // In move mode the item lands among the target's siblings, so the target's parent is asked;
    // otherwise the target itself.
    if (!mayChangeWithin(moveMode_ ? target->parent() : target)) return;
    StructNode* const fromParent = dragged->parent();
    const size_t fromRow = dragged->row();
    // formerParent serves the measurement replay and oldObject the protocol refresh; a drop from
    // another window clears both, as giveAway has done both in the source.
    StructNode* formerParent = fromParent;
    StructNode* oldObject = kor::core::objectOf(dragged);
    const QString what = undoText("undoMove_15", dragged);
    // A drop renumbers every item: the snapshot keeps every kind and number.
    const RecordSnapshot before(project_.tree.top(), {dragged}, true);
    StructNode* arrived = nullptr;  // the copy of a subtree from another window
    if (moveMode_) {
        // The item takes the target's row in their shared parent.
        model_->moveNode(dragged, target->parent(), target->row());
    } else {
        // The pause runs under a busy cursor; move-mode drops skip it.
        if (gDropPauseMs > 0) {
            const BusyCursor busy;
            QThread::msleep(static_cast<unsigned long>(gDropPauseMs));
        }
        // A drop too deep returns after the pause without any change or step.
        if (kor::core::dropExceedsMaxLevel(*dragged, *target)) {
            prompter_.info(kor::text::Text(kor::core::kMsgMaxLevel));
            return;
        }
        const bool measurement = dragged->data().Type == kind::Measurement;
        if (source == this) {
            // Within one window the item becomes the target's last child.
            model_->moveNode(dragged, target, target->childCount());
            if (measurement && replay_) {
                if (StructNode* block = de::replayBlock(formerParent)) replay_(project_, *block, dragged->data());
            }
        } else {
            // The clone is walked in the same order before and after new IDs are assigned, so the
            // i-th node of the second walk pairs with oldIds[i].
            std::unique_ptr<StructNode> copy = dragged->cloneSubtree();
            std::vector<int32_t> oldIds;
            copy->forEach([&](const StructNode& n) { oldIds.push_back(n.data().ID); });
            kor::core::assignNewIds(*copy, project_);
            // The attachment files go along as copies under the new IDs; the source keeps its own
            // until it is saved, so that either window can undo its half of the move.
            const QString from = source->attachmentsFolder();
            // Files are copied only when the source has an attachment folder and this project has
            // a file to derive one from.
            if (source->project_.hasAttachments && !from.isEmpty() && project_.hasFile) {
                const std::filesystem::path to = attachments::folderOf(project_.filePath);
                size_t i = 0;
                bool copied = false;
                copy->forEach([&](const StructNode& n) {
                    const int32_t oldId = oldIds[i++];
                    for (const auto& f : attachments::filesIn(from.toStdString())) {
                        const std::string fileName = f.filename().string();
                        const auto id = attachments::itemIdOf(fileName);
                        if (!id || *id != oldId) continue;
                        std::error_code ec;
                        std::filesystem::create_directories(to, ec);
                        const auto dest = to / attachments::renamedFile(fileName, n.data().Name, n.data().ID);
                        // Existing files are overwritten; a failed copy is ignored through the
                        // error_code and only a successful one sets copied.
                        if (std::filesystem::copy_file(f, dest, std::filesystem::copy_options::overwrite_existing, ec)) {
                            copied = true;
                        }
                    }
                });
                // Attachments are switched on only when at least one file arrived.
                if (copied) project_.hasAttachments = true;
            }
            // After this call dragged belongs to the source's undo step, so only the copy is used
            // here.
            source->giveAway(dragged);
            formerParent = nullptr;
            oldObject = nullptr;
            arrived = model_->insertNode(target, std::move(copy));
            // Markers are set again so that the arrived items show their copied files.
            setMarkers();
        }
        tree_->expand(model_->indexOf(target));
        // A drop onto a Block or Fuse reorders the legacy protocol rows of the target's parent by
        // the order of its children.
        if (target->data().Type == kind::Block || target->data().Type == kind::Fuse) {
            if (StructNode* p = target->parent()) reorderGeneralRows(*p);
        }
    }
    // Every drop renumbers the whole tree, which is why the snapshot covers every kind and number.
    de::renumber(project_.tree);
    // Both the object the item left and the one it reached are refreshed; the first is nullptr
    // after a drop from another window.
    de::refreshObjects({oldObject, kor::core::objectOf(target)});
    // Measurements dropped into a new structure bring its result table along.
    if (resultSide_->isHidden() && containsMeasurement(project_.tree.top())) resultSide_->show();
    refreshViews();
    kor::core::RecordChanges records = before.changes(project_.tree.top());
    // A drop from another window is an insert here; one within the window is a move that remembers
    // its former parent and row.
    if (arrived) {
        afterChange(new InsertCommand(*undoContext_, what, std::move(records), arrived));
    } else {
        afterChange(new MoveCommand(*undoContext_, what, std::move(records), dragged, fromParent, fromRow));
    }
}

// ---- undo ----------------------------------------------------------------------------------

void TfrmChildForm::beginRecordSession() {
    // Protocols change the records of objects, boards and circuits, and protocol numbers;
    // measurements are only read.
    std::vector<const StructNode*> structure;
    // std::as_const selects the const forEach, matching the const pointers stored in structure.
    std::as_const(project_.tree.top()).forEach([&structure](const StructNode& n) {
        if (!kind::isMeasurement(n.data().Type)) structure.push_back(&n);
    });
    // While session_ exists, setModified(true) only raises the flag.
    session_ = std::make_unique<RecordSnapshot>(project_.tree.top(), structure, true);
}

void TfrmChildForm::endRecordSession(const QString& text) {
    if (!session_) return;
    kor::core::RecordChanges changes = session_->changes(project_.tree.top());
    session_.reset();
    // With nothing changed, the flag goes back to what the stack's clean state says, undoing any
    // rise during the session.
    if (changes.empty()) {
        applyModified(!undo_->isClean());
        return;
    }
    // All records changed during the session become one step, with the selected node as its focus.
    undo_->push(new RecordEditCommand(*undoContext_, text, std::move(changes), selectedNode()));
}

QString TfrmChildForm::undoText(const char* key, const StructNode* node) const {
    const QString action = catalogueText(key);
    if (!node) return action;
    const QString name = model_->data(model_->indexOf(node), Qt::DisplayRole).toString();
    // An action text A and a node shown as N give A "N"; a node with no shown name gives A alone.
    return name.isEmpty() ? action : action + QStringLiteral(" \"") + name + QLatin1Char('"');
}

bool TfrmChildForm::inTree(const StructNode* node) const {
    while (node && node->parent()) node = node->parent();
    return node && node == &project_.tree.top();
}

void TfrmChildForm::undoStepApplied(const StructNode* focus) {
    // With attachments, markers are recomputed, since the step may have brought items back;
    // otherwise every node is only repainted.
    if (project_.hasAttachments) {
        setMarkers();
    } else {
        model_->allNodesChanged();
    }
    // The focus is expanded into view and selected only if it is in the tree now.
    if (focus && inTree(focus)) {
        if (focus->parent()) tree_->expand(model_->indexOf(focus->parent()));
        selectNode(focus);
        // The files of a renamed item follow its name back and forth.
        renameAttachments(*focus);
    }
    // A step that brought measurements back shows the result side of a new structure.
    if (resultSide_->isHidden() && containsMeasurement(project_.tree.top())) resultSide_->show();
    onSelectionChanged();
}

void TfrmChildForm::noteRemoved(const StructNode& subtree) {
    // Every ID in the subtree is noted, so the next save sets aside their files.
    subtree.forEach([this](const StructNode& n) { removedIds_.insert(n.data().ID); });
}

void TfrmChildForm::notePutBack(StructNode& subtree) {
    std::unordered_set<int32_t> used;
    std::as_const(project_.tree.top()).forEach([&used](const StructNode& n) { used.insert(n.data().ID); });
    bool taken = false;
    // The subtree is renumbered as a whole if any of its IDs is already in use in the tree.
    std::as_const(subtree).forEach([&](const StructNode& n) { taken = taken || used.count(n.data().ID) > 0; });
    // A save in between numbered the items afresh: the former IDs may be others' by now.
    if (taken) kor::core::assignNewIds(subtree, project_);
    // The IDs put back are no longer removed, so their files are not set aside at the next save.
    std::as_const(subtree).forEach([this](const StructNode& n) { removedIds_.erase(n.data().ID); });
}

namespace {
std::filesystem::path asideFolder(const QString& attachmentsFolder) {
    // The files set aside wait in a ".removed" folder inside the attachment folder.
    return std::filesystem::path(attachmentsFolder.toStdString()) / ".removed";
}
}  // namespace

void TfrmChildForm::setAsideRemovedAttachments() {
    // Nothing is set aside without attachments or without removed items.
    if (!project_.hasAttachments || removedIds_.empty()) return;
    std::unordered_set<int32_t> present;
    std::as_const(project_.tree.top()).forEach([&present](const StructNode& n) { present.insert(n.data().ID); });
    const QString folder = attachmentsFolder();
    const auto aside = asideFolder(folder);
    for (const auto& f : attachments::filesIn(folder.toStdString())) {
        const auto id = attachments::itemIdOf(f.filename().string());
        // A file is set aside only if its ID was removed and no item in the tree carries that ID
        // now.
        if (!id || !removedIds_.count(*id) || present.count(*id)) continue;
        std::error_code ec;
        std::filesystem::create_directories(aside, ec);
        // Errors are ignored through the error_code; a file that fails to move stays in place.
        std::filesystem::rename(f, aside / f.filename(), ec);
    }
}

void TfrmChildForm::finishRemovedAttachments(bool saved) {
    const QString folder = attachmentsFolder();
    // A project without a file has no folder and so nothing set aside.
    if (folder.isEmpty()) return;
    const auto aside = asideFolder(folder);
    std::error_code ec;
    if (!std::filesystem::exists(aside, ec)) return;
    // After a successful save the files set aside are deleted for good; after a failed one they go
    // back.
    if (saved) {
        std::filesystem::remove_all(aside, ec);
    } else {
        for (const auto& f : attachments::filesIn(aside)) std::filesystem::rename(f, std::filesystem::path(folder.toStdString()) / f.filename(), ec);
        std::filesystem::remove(aside, ec);  // only when every file went back
    }
    // A folder left empty is removed and attachments are switched off.
    dropAttachmentsFolderIfEmpty();
}

}  // namespace kor::app
