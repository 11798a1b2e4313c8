/*
 * Implements the protocol window, a modal dialog with one scrolled ProtocolSheet per sheet in a
 * stacked widget. open attaches a project and a page list, and showPage loads the chosen page's
 * item values into that sheet's widgets with loading_ set. Widget signals then write user edits
 * back into the item's protocol data, each guarded by mayEdit, which asks once before a sealed
 * inspection is changed. Two painters share the layout: the screen one draws only fixed parts
 * without margins, the print one everything with margins and seal, and applyPaintOptions keeps
 * them in step. forget, also run on close, drops every pointer open set. TfrmOptions edits the
 * certificate type and the load-texts choice, storing them only on OK.
 */
#include "app/protocol/protocol_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/common/file_chooser.h"
#include "app/common/icons.h"
#include "app/common/prompter.h"
#include "app/protocol/protocol_sheet.h"
#include "core/item_kind.h"
#include "core/protocol_seal.h"
#include "reports/protocol_data.h"
#include "reports/protocol_edit.h"
#include "reports/protocol_fill.h"
#include "reports/protocol_print.h"
#include "reports/protocol_values.h"
#include "text/catalogue.h"
#include "text/text_with.h"

namespace kor::app {

namespace {

QString catalogueText(const char* key) { return QString::fromStdString(text::Text(key)); }

// Shown untranslated, as the printer driver's own words would be.
constexpr const char* kPrinterError = "Printer error!    Please restart the program.";

// The tester who completed the last inspection, offered for the next one.
constexpr const char* kSettingTester = "SealTester";
// Sheet-1 box "Prüfer:".
constexpr int kTesterBox = 7;

// 1 gives SiNa, 2 gives OVE, and any other stored value, including a missing one read as 0, gives
// ZVEH.
reports::CertType certFromSettings(const core::Settings& settings) {
    const int n = settings.integer(reports::kSettingCertType, 0);
    return n == 1 ? reports::CertType::SiNa : n == 2 ? reports::CertType::OVE : reports::CertType::ZVEH;
}

}  // namespace

TfrmProtocols_DE::TfrmProtocols_DE(const reports::ProtocolLayout& layout, core::Settings& settings, QWidget* parent)
    : QDialog(parent), layout_(layout), settings_(settings) {
    setObjectName(QStringLiteral("frmProtocols_DE"));
    setWindowTitle(catalogueText("PROReport_20"));
    setModal(true);
    margins_ = reports::loadMargins(settings_);
    eCheck_ = settings_.boolean(reports::kSettingECheck, false);
    cert_ = certFromSettings(settings_);
    const std::string logoFile = settings_.text(reports::kSettingLogo);
    // The emblem picture is loaded the same way; a path that fails to load leaves it null, and
    // turning the emblem on then asks for a file.
    if (!logoFile.empty()) logo_.load(QString::fromStdString(logoFile));  // a missing file is ignored
    const std::string eCheckFile = settings_.text(reports::kSettingECheckImage);
    if (!eCheckFile.empty()) eCheckImage_.load(QString::fromStdString(eCheckFile));

    // The screen painter draws only the fixed parts with no margins, because the sheet widgets
    // show the editable contents. The print painter gets its real options from applyPaintOptions
    // below.
    print::ProtocolPaintOptions screen;
    screen.fixedPartsOnly = true;
    screen.margins = {0, 0, 0, 0};
    screenPainter_ = std::make_unique<print::ProtocolPainter>(layout_, screen);
    printPainter_ = std::make_unique<print::ProtocolPainter>(layout_, print::ProtocolPaintOptions{});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    toolBar_ = new QToolBar(this);
    column->setMenuBar(menuBar_);
    column->addWidget(toolBar_);
    sealLabel_ = new QLabel(this);
    sealLabel_->setObjectName(QStringLiteral("labSeal"));
    sealLabel_->setContentsMargins(8, 4, 8, 4);
    sealLabel_->hide();
    column->addWidget(sealLabel_);
    stack_ = new QStackedWidget(this);
    column->addWidget(stack_, 1);
    // Sheets are numbered from 1, and sheet n sits at stack index n-1. This is why showPage uses
    // entry.sheet as the index and entry.sheet + 1 as the sheet number.
    for (int n = 1; n <= reports::kSheetCount; ++n) {
        auto* sheet = new ProtocolSheet(layout_.sheet(n), *screenPainter_);
        auto* scroll = new QScrollArea(stack_);
        scroll->setObjectName(QStringLiteral("sbSheetDE_P%1").arg(n));
        scroll->setWidget(sheet);
        scroll->setBackgroundRole(QPalette::Dark);
        stack_->addWidget(scroll);
        sheets_.push_back(sheet);
        scrolls_.push_back(scroll);
        wireSheet(sheet);
    }
    // Menus come after the sheets because buildMenus adds Copy and Paste to each sheet's grid.
    buildMenus();
    applyPaintOptions();
    resize(1000, 760);
}

TfrmProtocols_DE::~TfrmProtocols_DE() {
    // The sheets go down after this object: the editors' last focus signals must not reach it.
    for (ProtocolSheet* s : sheets_) {
        s->disconnect(this);
        // The connections are made on the editors, check boxes, grid and labels, so every child is
        // disconnected as well as the sheet.
        for (QObject* child : s->findChildren<QObject*>()) child->disconnect(this);
    }
}

// A linear lookup by object name among the actions make() created. The callers in this file pass
// names that exist.
QAction* TfrmProtocols_DE::action(const QString& name) const {
    for (QAction* a : actions_) {
        if (a->objectName() == name) return a;
    }
    return nullptr;
}

void TfrmProtocols_DE::buildMenus() {
    // Each action is owned by the dialog, carries its catalogue text, and is kept in actions_ so
    // that action(name) can find it later.
    auto make = [this](const char* name, const char* key, auto slot, const QKeySequence& keys = {}) {
        auto* a = new QAction(catalogueText(key), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        actions_.push_back(a);
        return a;
    };
    QMenu* page = menuBar_->addMenu(catalogueText("pmPage_15"));
    page->setObjectName(QStringLiteral("pmPage"));
    QAction* first = make("pmPageFirst", "pmPageFirst_15", [this] { showPage(1); }, QKeySequence(Qt::CTRL | Qt::Key_Home));
    QAction* prev = make("pmPagePrev", "pmPagePrev_15", [this] { showPage(currentPage() - 1); }, QKeySequence(Qt::Key_PageUp));
    QAction* next = make("pmPageNext", "pmPageNext_15", [this] { showPage(currentPage() + 1); }, QKeySequence(Qt::Key_PageDown));
    QAction* last = make("pmPageLast", "pmPageLast_15", [this] { showPage(pageCount()); }, QKeySequence(Qt::CTRL | Qt::Key_End));
    first->setToolTip(catalogueText("FirstHint_70"));
    prev->setToolTip(catalogueText("PrevHint_70"));
    next->setToolTip(catalogueText("NextHint_70"));
    last->setToolTip(catalogueText("LastHint_70"));
    page->addActions({first, prev, next, last});
    page->addSeparator();
    QAction* setup = make("pmPageSetup", "pmPageSetup_15", [this] { pageSetup(); });
    setup->setToolTip(catalogueText("ReportPageSetup_Hint_70"));
    QAction* printAction = make("pmPrint", "pmPrint_15", [this] { print(); }, QKeySequence::Print);
    printAction->setToolTip(catalogueText("PrintReport_Hint_70"));
    page->addActions({setup, printAction});
    page->addSeparator();
    QAction* complete = make("pmComplete", "pmComplete_15", [this] { completeInspection(); });
    complete->setToolTip(catalogueText("CompleteHint_70"));
    page->addAction(complete);
    page->addSeparator();
    page->addAction(make("pmClose", "pmClose_15", [this] { close(); }, QKeySequence::Close));

    QMenu* edit = menuBar_->addMenu(catalogueText("mmEdit_15"));
    edit->setObjectName(QStringLiteral("mmEdit"));
    QAction* copy = make("mmEditCopy", "mmEditCopy_15", [this] { copyCells(); }, QKeySequence::Copy);
    QAction* paste = make("mmEditPaste", "mmEditPaste_15", [this] { pasteCells(); }, QKeySequence::Paste);
    edit->addActions({copy, paste});
    connect(edit, &QMenu::aboutToShow, this, [this] { refreshEditCommands(); });

    QMenu* logo = menuBar_->addMenu(catalogueText("mmLogo_15"));
    logo->setObjectName(QStringLiteral("mmLogo"));
    QAction* insert = make("tbnInsLogo", "pmPictInsert_15", [this] { insertLogo(); });
    insert->setToolTip(catalogueText("InsertLogo_Hint_70"));
    logo->addAction(insert);
    logo->addAction(make("pmPictClear", "pmPictClear_15", [this] { clearLogo(); }));
    logo->addSeparator();
    // The emblem is the member company's own licensed picture: turning it on without one asks
    // for it, and stays off when none is chosen.
    QAction* echeck = make("pmECheck", "pmECheck_15",
                           [this](bool on) { setECheck(on && (!eCheckImage_.isNull() || chooseECheckImage())); });
    // Ticking the emblem without a picture opens the file chooser. If that is cancelled,
    // setECheck(false) unticks the action again.
    echeck->setCheckable(true);
    echeck->setChecked(eCheck_);
    logo->addAction(echeck);
    logo->addAction(make("pmECheckPicture", "pmECheckPicture_15", [this] {
        if (chooseECheckImage()) setECheck(true);
    }));
    // Runs the command ProtocolService sets, which opens its Options dialog. It is placed just
    // before Page setup in the Page menu.
    QAction* options = make("pmOptions", "mmConfigOptions_15", [this] {
        if (optionsCommand_) optionsCommand_();
    });
    page->insertAction(setup, options);

    toolBar_->addActions({first, prev, next, last});
    toolBar_->addSeparator();
    toolBar_->addActions({printAction, setup, insert});
    toolBar_->addSeparator();
    toolBar_->addAction(complete);
    // With the grid's actions-context-menu policy, these show as the grid's right-click menu.
    for (ProtocolSheet* sheet : sheets_) {
        if (QTableWidget* grid = sheet->grid()) grid->addActions({copy, paste});
    }
}

// Connects a sheet's widgets to the shown item. Every handler first checks loading_ so that
// loadSheet's own filling is never written back. Each then asks mayEdit before it changes the
// item's data, and reports the change through markModified.
void TfrmProtocols_DE::wireSheet(ProtocolSheet* sheet) {
    const int n = sheet->sheet();
    for (const auto& e : sheet->layout().elements) {
        if (e.kind == reports::ElementKind::Box) {
            QPlainTextEdit* edit = sheet->box(e.tag);
            if (!edit) continue;
            edit->installEventFilter(this);
            const int tag = e.tag;
            connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, n, tag] {
                if (loading_ || !item_ || !project_) return;
                // A box whose value spreads to other items asks about any sealed object in the
                // tree, not just the shown one.
                if (!mayEdit(reports::spreadsToOtherItems(n, tag))) return;
                const std::string value = edit->toPlainText().toStdString();
                reports::setBoxText(project_->tree, *item_, n, tag, value);
                // Some boxes also keep their last text in the settings, stored under the box's
                // object name.
                if (reports::isRememberedBox(n, tag)) settings_.setValue(edit->objectName().toStdString(), value);
                markModified();
            });
        } else if (e.kind == reports::ElementKind::Check) {
            QCheckBox* box = sheet->check(e.tag);
            if (!box) continue;
            const int tag = e.tag;
            connect(box, &QCheckBox::toggled, this, [this, n, tag](bool on) {
                if (loading_ || !item_) return;
                if (!mayEdit(false)) return;
                // A box without a stored mark changes nothing in the data but still counts as a
                // change.
                if (bool* mark = reports::boxMark(item_->data().de(), n, tag)) *mark = on;
                markModified();
            });
        }
    }
    if (QTableWidget* grid = sheet->grid()) {
        // Also fires when pasteCells sets text, so each pasted cell is stored one by one.
        connect(grid, &QTableWidget::itemChanged, this, [this, sheet](QTableWidgetItem* cell) {
            if (!loading_) storeCell(sheet, cell->row(), cell->column(), cell->text());
        });
    }
    for (ProtocolColumnLabel* label : sheet->columnLabels()) {
        connect(label, &ProtocolColumnLabel::clicked, this, [this, sheet](ProtocolColumnLabel* l) { openLabelEditor(sheet, l); });
    }
    if (QLineEdit* editor = sheet->labelEditor()) {
        editor->installEventFilter(this);
        // textEdited fires only for typing, not for setText in openLabelEditor, so opening the
        // editor changes nothing. The text goes to the sheet-3 box with the label's tag.
        connect(editor, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (!editedLabel_ || !item_) return;
            if (!mayEdit(false)) return;
            if (std::string* field = reports::boxText(item_->data().de(), 3, editedLabel_->tag())) *field = text.toStdString();
            editedLabel_->setLabel(text);
            markModified();
        });
        // Return or the editor losing focus ends the edit and hides the editor.
        connect(editor, &QLineEdit::editingFinished, this, [this, sheet] { closeLabelEditor(sheet); });
    }
}

// Must run before showPage and any edit, because every handler reads project_, list_ and item_.
// The seal confirmation starts afresh for each opening. An empty page list leaves object_ null,
// and showPage(1) then returns at once since there is no page 1.
void TfrmProtocols_DE::open(core::Project& project, reports::TFileProtData_DE& list, std::function<void()> modified) {
    project_ = &project;
    list_ = &list;
    modified_ = std::move(modified);
    object_ = list.pages.empty() ? nullptr : reports::protocolObject(project.tree, list.pages.front().item);
    editConfirmed_ = false;
    editDeclined_ = false;
    refreshSeal();
    for (QScrollArea* s : scrolls_) s->horizontalScrollBar()->setValue(0);
    showPage(1);
}

// The label editor is closed first, and the sheets are then told to show no page, so they paint
// blank white.
void TfrmProtocols_DE::forget() {
    closeLabelEditor(sheet(3));
    project_ = nullptr;
    list_ = nullptr;
    item_ = nullptr;
    object_ = nullptr;
    modified_ = nullptr;
    seal_ = {};
    sealLabel_->hide();
    for (ProtocolSheet* s : sheets_) s->setPage(nullptr, 0);
}

void TfrmProtocols_DE::closeEvent(QCloseEvent* event) {
    forget();
    QDialog::closeEvent(event);
}

int TfrmProtocols_DE::currentPage() const { return list_ ? list_->currentPage : 0; }
int TfrmProtocols_DE::pageCount() const { return list_ ? list_->pageCount() : 0; }
// For example "3/7": the current page over the page count, or "0/0" with no list.
QString TfrmProtocols_DE::pageText() const { return QStringLiteral("%1/%2").arg(currentPage()).arg(pageCount()); }

ProtocolSheet* TfrmProtocols_DE::shownSheet() const {
    // The index is clamped because the stack reports -1 while it is empty.
    return sheets_[static_cast<size_t>(std::max(0, stack_->currentIndex()))];
}

void TfrmProtocols_DE::showPage(int page) {
    // Out-of-range requests are ignored, so Next on the last page or Prev on page 1 does nothing.
    if (!list_ || page < 1 || page > list_->pageCount()) return;
    // The editor belongs to the page being left, so it is closed before item_ moves to the new
    // page's item.
    closeLabelEditor(sheet(3));
    list_->currentPage = page;
    const reports::TPageData_DE& entry = list_->pages[static_cast<size_t>(page - 1)];
    item_ = entry.item;
    ProtocolSheet* s = sheet(entry.sheet + 1);
    loadSheet(s, entry);
    stack_->setCurrentIndex(entry.sheet);
    s->setFocus();
    if (QTableWidget* grid = s->grid()) grid->clearSelection();
    refreshNavigation();
}

void TfrmProtocols_DE::loadSheet(ProtocolSheet* s, const reports::TPageData_DE& page) {
    // loading_ stays set until the end, so none of the widget signals below writes back. An item
    // without protocol data is shown with default empty values.
    loading_ = true;
    const int n = s->sheet();
    const reports::TProtocolData_DE empty;
    const reports::TProtocolData_DE& values = item_ && item_->data().DE ? *item_->data().DE : empty;
    for (int tag = 1; tag <= reports::sheetBoxCount(n); ++tag) {
        if (QPlainTextEdit* edit = s->box(tag)) edit->setPlainText(QString::fromStdString(*reports::boxText(values, n, tag)));
    }
    for (int tag = 1; tag <= reports::sheetCheckCount(n); ++tag) {
        if (QCheckBox* box = s->check(tag)) box->setChecked(*reports::boxMark(values, n, tag));
    }
    for (ProtocolColumnLabel* label : s->columnLabels()) {
        const std::string* text = reports::boxText(values, 3, label->tag());
        label->setLabel(text ? QString::fromStdString(*text) : QString());
    }
    if (QLineEdit* number = s->pageNumberBox()) number->setText(pageText());
    if (QTableWidget* grid = s->grid()) {
        // On sheet 2 only rows that hold a circuit of this continuation page are editable. The
        // other sheets' grids are editable in full.
        const int editable = n == 2 ? editableGridRows(s) : grid->rowCount();
        const char separator = reports::languageDecimalSeparator();
        const std::vector<uint32_t> marks = n == 2 ? print::ProtocolPainter::failedMarks(page) : std::vector<uint32_t>();
        for (int r = 0; r < grid->rowCount(); ++r) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                QString text;
                bool failed = false;
                if (n == 2 && r < editable) {
                    // A sheet-2 row maps to the circuit at continuation × kCircuitRowsPerSheet +
                    // r. With 20 rows per sheet, row 3 of the second continuation (continuation 1)
                    // is circuit 23.
                    const size_t index = static_cast<size_t>(page.continuation * reports::kCircuitRowsPerSheet + r);
                    std::string shown = reports::shownCircuitCell(values.Page2Rows[index], index, c, separator);
                    // Row r's mask has bit c set when the cell in column c failed; a row beyond
                    // the mask list is never marked.
                    failed = static_cast<size_t>(r) < marks.size() && (marks[static_cast<size_t>(r)] & (1u << c));
                    if (failed) shown = reports::withFailedMark(shown);
                    text = QString::fromStdString(shown);
                } else if (n == 3) {
                    text = QString::fromStdString(reports::matrixCell(values, c, r));
                }
                auto* cell = new QTableWidgetItem(text);
                if (failed) {
                    // Marked as on paper, and in the colour of a failed result on screen.
                    QFont bold = grid->font();
                    bold.setBold(true);
                    cell->setFont(bold);
                    cell->setForeground(QColor(Qt::red));
                    cell->setToolTip(catalogueText("ProtocolFailedNote_70"));
                }
                if (r >= editable) cell->setFlags(Qt::NoItemFlags);  // beyond the board's last circuit
                if (n == 3) cell->setTextAlignment(Qt::AlignCenter);
                grid->setItem(r, c, cell);
            }
        }
    }
    // The certificate is applied on every load, so the page shows the check boxes of the current
    // certificate type.
    s->applyCertificate(cert_);
    s->setPage(list_, list_ ? list_->currentPage : 0);
    loading_ = false;
}

// Relies on the current page already being set, as showPage does before loading. The result is the
// circuits left for this continuation, clamped to one sheet. With 20 rows per sheet and 30
// circuits, continuation 0 gives 20, continuation 1 gives 10 and continuation 2 gives 0.
int TfrmProtocols_DE::editableGridRows(const ProtocolSheet* s) const {
    if (s->sheet() != 2) return s->grid() ? s->grid()->rowCount() : 0;
    const reports::TPageData_DE* page = list_ ? list_->current() : nullptr;
    if (!page || !item_ || !item_->data().DE) return 0;
    const int rows = static_cast<int>(item_->data().DE->Page2Rows.size()) - page->continuation * reports::kCircuitRowsPerSheet;
    return std::clamp(rows, 0, reports::kCircuitRowsPerSheet);
}

// A sheet-2 cell with no circuit behind it is dropped. On any other sheet the cell goes to the
// matrix if it lies within its bounds.
void TfrmProtocols_DE::storeCell(ProtocolSheet* s, int row, int column, const QString& text) {
    if (!item_ || !list_) return;
    if (!mayEdit(false)) return;
    auto& values = item_->data().de();
    if (s->sheet() == 2) {
        const reports::TPageData_DE* page = list_->current();
        const size_t index = static_cast<size_t>(page->continuation * reports::kCircuitRowsPerSheet + row);
        if (index >= values.Page2Rows.size()) return;
        reports::storeTypedCircuitCell(values.Page2Rows[index], index, column, text.toStdString());
    } else if (row < reports::kMatrixRows && column < reports::kMatrixColumns) {
        reports::matrixCell(values, column, row) = text.toStdString();
    }
    markModified();
}

// First and Prev work from page 2 on, Next and Last below the last page. A single page turns all
// four off.
void TfrmProtocols_DE::refreshNavigation() {
    const int n = currentPage();
    action(QStringLiteral("pmPageFirst"))->setEnabled(n >= 2);
    action(QStringLiteral("pmPagePrev"))->setEnabled(n >= 2);
    action(QStringLiteral("pmPageNext"))->setEnabled(n < pageCount());
    action(QStringLiteral("pmPageLast"))->setEnabled(n < pageCount());
}

QTableWidget* TfrmProtocols_DE::focusedGrid() const {
    QTableWidget* grid = shownSheet()->grid();
    if (!grid) return nullptr;
    // While a cell editor is open the focus is on the editor inside the grid: no copy or paste.
    return QApplication::focusWidget() == grid ? grid : nullptr;
}

void TfrmProtocols_DE::refreshEditCommands() {
    QTableWidget* grid = focusedGrid();
    action(QStringLiteral("mmEditCopy"))->setEnabled(grid != nullptr);
    // Paste also needs an earlier copy in this window. The copied cells are kept only in copied_,
    // not on the system clipboard.
    action(QStringLiteral("mmEditPaste"))->setEnabled(grid != nullptr && !copied_.empty());
}

// Only the first selected range is copied, as rows of cell texts; a missing cell is kept as an
// empty string.
void TfrmProtocols_DE::copyCells() {
    QTableWidget* grid = focusedGrid();
    if (!grid || grid->selectedRanges().isEmpty()) return;
    const QTableWidgetSelectionRange range = grid->selectedRanges().front();
    copied_.assign(static_cast<size_t>(range.rowCount()), std::vector<std::string>(static_cast<size_t>(range.columnCount())));
    for (int r = 0; r < range.rowCount(); ++r) {
        for (int c = 0; c < range.columnCount(); ++c) {
            const QTableWidgetItem* cell = grid->item(range.topRow() + r, range.leftColumn() + c);
            copied_[static_cast<size_t>(r)][static_cast<size_t>(c)] = cell ? cell->text().toStdString() : std::string();
        }
    }
    // The short wait cursor is the only sign that the copy happened.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(120, [] { QApplication::restoreOverrideCursor(); });
}

void TfrmProtocols_DE::pasteCells() {
    QTableWidget* grid = focusedGrid();
    if (!grid || copied_.empty() || grid->selectedRanges().isEmpty()) return;
    const QTableWidgetSelectionRange range = grid->selectedRanges().front();
    const reports::CellRange target{range.leftColumn(), range.topRow(), range.rightColumn(), range.bottomRow()};
    // planPaste fits the copied block into the selection within the grid's columns and the
    // editable rows. When it cannot, it gives nothing and the user is told.
    const auto cells = reports::planPaste(copied_, target, grid->columnCount(), editableGridRows(shownSheet()));
    if (!cells) {
        informKey("msgPasteDifer_35");
        return;
    }
    for (const auto& c : *cells) {
        if (QTableWidgetItem* cell = grid->item(c.row, c.column)) cell->setText(QString::fromStdString(c.text));
    }
}

bool TfrmProtocols_DE::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter in a box is swallowed with a beep when the box is read-only or acceptsLineBreak
        // refuses another line. Otherwise it reaches the box and inserts a line break.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto* edit = qobject_cast<QPlainTextEdit*>(watched)) {
                const int tag = edit->property("tag").toInt();
                // The cast holds because every box is created as a direct child of its
                // ProtocolSheet.
                const int n = static_cast<ProtocolSheet*>(edit->parentWidget())->sheet();
                if (edit->isReadOnly() || !reports::acceptsLineBreak(n, tag, edit->toPlainText().toStdString())) {
                    QApplication::beep();
                    return true;
                }
            }
        }
        // Escape leaves the label editor, keeping what was already typed since each keystroke was
        // stored.
        if (key->key() == Qt::Key_Escape && watched == sheet(3)->labelEditor()) {
            closeLabelEditor(sheet(3));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Needs a shown item, and closes any editor still open first. The editor is 40 mm = 160 px wide,
// centred 24 px high on the label. Tags from 48 open to the left of the label, the rest to its
// right.
void TfrmProtocols_DE::openLabelEditor(ProtocolSheet* s, ProtocolColumnLabel* label) {
    closeLabelEditor(s);
    QLineEdit* editor = s->labelEditor();
    if (!editor || !item_) return;
    editedLabel_ = label;
    label->setHighlighted(true);
    const QRect r = label->geometry();
    const int width = 40 * static_cast<int>(ProtocolSheet::kPixelsPerMm);
    // Labels of the right half open their editor to the left, the others to the right.
    const int x = label->tag() >= 48 ? r.left() - width : r.right() + 1;
    editor->setGeometry(x, r.top() + r.height() / 2 - 12, width, 24);
    editor->setText(label->label());
    editor->show();
    editor->raise();
    editor->setFocus();
    editor->selectAll();
}

// Harmless to call when no editor is open; the window calls it on every page change.
void TfrmProtocols_DE::closeLabelEditor(ProtocolSheet* s) {
    if (QLineEdit* editor = s->labelEditor()) editor->hide();
    if (editedLabel_) editedLabel_->setHighlighted(false);
    editedLabel_ = nullptr;
}

// The window's callback runs first. refreshSeal then re-reads the object's seal note, which can
// now turn from intact to changed.
void TfrmProtocols_DE::markModified() {
    if (modified_) modified_();
    // The first change of an intact seal shows at once; a changed one stays changed until
    // the page is shown again.
    if (seal_.state == core::SealState::Intact) refreshSeal();
}

// A state of None hides the note, Changed shows it in red bold. The print painter is updated too,
// so paper carries the same note.
void TfrmProtocols_DE::refreshSeal() {
    seal_ = object_ ? reports::sealNote(*object_) : reports::SealNote{};
    const bool changed = seal_.state == core::SealState::Changed;
    sealLabel_->setText(QString::fromStdString(seal_.text));
    sealLabel_->setStyleSheet(changed ? QStringLiteral("color: #d00000; font-weight: bold;") : QString());
    sealLabel_->setVisible(seal_.state != core::SealState::None);
    applyPaintOptions();
}

// The question is asked at most once per opening. A Yes lets every later edit through without
// asking, until completeInspection resets it. With spreads, an unsealed shown object still leads
// to the question when any object in the tree is sealed.
bool TfrmProtocols_DE::mayEdit(bool spreads) {
    if (editConfirmed_) return true;
    if (editDeclined_) return false;
    // The shown object, or for a header number every object it is copied into.
    const core::StructNode* sealed = object_ && core::sealOf(*object_) ? object_ : nullptr;
    if (!sealed && spreads && project_) {
        for (const core::StructNode* n : project_->tree.itemsInTreeOrder()) {
            if (n->data().Type == core::kind::Object && core::sealOf(*n)) {
                sealed = n;
                break;
            }
        }
    }
    if (!sealed) return true;
    const std::string question = reports::changeCompletedQuestion(*sealed);
    if (prompter().question(question, text::Text("mbcWarning_20"), core::Buttons::YesNo) == core::Answer::Yes) {
        editConfirmed_ = true;
        return true;
    }
    // The widget already shows the change: the page is shown again from the stored values once
    // this edit's signal has returned.
    editDeclined_ = true;
    // A zero timer runs after the signal that caused this edit has returned. The flag is cleared
    // there, and the page is reloaded from the unchanged data, undoing what the widget shows.
    QTimer::singleShot(0, this, [this] {
        editDeclined_ = false;
        showPage(currentPage());
    });
    return false;
}

// The order is the tester already typed into the object's sheet-1 box, then the one remembered in
// the settings, then the project header's first operator, else an empty string.
std::string TfrmProtocols_DE::defaultTester() const {
    if (object_ && object_->data().DE) {
        const std::string* tester = reports::boxText(*object_->data().DE, 1, kTesterBox);
        if (tester && !tester->empty()) return *tester;
    }
    std::string remembered = settings_.text(kSettingTester);
    if (!remembered.empty()) return remembered;
    return project_ ? project_->header.Operator1 : std::string();
}

// Sealing an already sealed object first asks to confirm the old seal's date and tester.
// Whitespace in the typed name is simplified, and an empty name stops with a message. The new seal
// resets editConfirmed_, so the next edit asks again.
void TfrmProtocols_DE::completeInspection() {
    if (!object_ || !project_) return;
    if (const core::ProtocolSeal* seal = core::sealOf(*object_)) {
        const std::string again =
            text::TextWith("msgCompleteAgain_70", {reports::sealDateText(seal->CompletedAt), seal->Tester});
        if (prompter().question(again, text::Text("mbcConfirmation_20"), core::Buttons::YesNo) != core::Answer::Yes) return;
    }
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgCompleteInspection"));
    dialog.setWindowTitle(catalogueText("pmComplete_15").remove(QLatin1Char('&')));
    dialog.setLabelText(catalogueText("labTester_70"));
    dialog.setTextValue(QString::fromStdString(defaultTester()));
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string tester = dialog.textValue().simplified().toStdString();
    if (tester.empty()) {
        informKey("msgTesterMissing_70");
        return;
    }
    core::completeInspection(*object_, core::sealTimeNow(), tester);
    settings_.setValue(kSettingTester, tester);
    editConfirmed_ = false;
    if (modified_) modified_();
    refreshSeal();
    shownSheet()->update();
}

// The paper options are derived from the screen ones, so both share certificate, emblem and logo.
// Only paper draws every part with the stored margins and the seal note.
void TfrmProtocols_DE::applyPaintOptions() {
    print::ProtocolPaintOptions screen = screenPainter_->options();
    screen.cert = cert_;
    screen.eCheck = eCheck_;
    screen.logo = logo_;
    screen.eCheckImage = eCheckImage_;
    screenPainter_->setOptions(screen);
    print::ProtocolPaintOptions paper = screen;
    paper.fixedPartsOnly = false;
    paper.margins = margins_;
    paper.seal = seal_;
    printPainter_->setOptions(paper);
    for (ProtocolSheet* s : sheets_) s->applyCertificate(cert_);
}

// print() passes 0 as the last page when no range was chosen. An empty plan prints nothing and
// counts as success. The first page's layout is set before begin, and each later page sets its own
// before newPage. Scale is dots per mm, for example 1200 dpi / 25.4 ≈ 47.2, and the first failure
// stops the loop.
bool TfrmProtocols_DE::printPages(QPrinter& printer, int firstPage, int lastPage) {
    if (!list_ || !project_) return false;
    const std::vector<reports::PrintedPage> pages = reports::planPrintedPages(*list_, firstPage, lastPage);
    if (pages.empty()) return true;
    refreshSeal();  // what the paper says about the completion is checked now
    setEnabled(false);
    // One job for the whole range, named after the project and the object, each page in its
    // own orientation: nothing of another job can land between the sheets.
    const core::StructNode* object = reports::protocolObject(project_->tree, list_->pages.front().item);
    const print::PdfInfo info = object ? print::protocolPdfInfo(*project_, *object) : print::PdfInfo{};
    printer.setDocName(info.title);
    printer.setCreator(QStringLiteral("KOR - Software"));
    printer.setFullPage(true);
    print::setupProtocolPage(printer, list_->pages[static_cast<size_t>(pages.front().page - 1)]);
    QPainter painter;
    bool ok = painter.begin(&printer);
    for (size_t i = 0; ok && i < pages.size(); ++i) {
        if (i > 0) {
            print::setupProtocolPage(printer, list_->pages[static_cast<size_t>(pages[i].page - 1)]);
            ok = printer.newPage();
        }
        if (ok) printPainter_->paintPage(painter, *list_, pages[i].page, printer.resolution() / 25.4);
    }
    if (painter.isActive()) ok = painter.end() && ok;
    if (ok && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // The PDF's document info is written only after the painter has finished the file.
        ok = print::setPdfFileInfo(printer.outputFileName(), info);
    }
    setEnabled(true);
    if (!ok) prompter().info(kPrinterError);
    return ok;
}

void TfrmProtocols_DE::print() {
    if (!list_) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The page range offered runs from 1 to the page count.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    printPages(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : 0);
}

void TfrmProtocols_DE::pageSetup() {
    QDialog dialog(this);
    dialog.setWindowTitle(catalogueText("pmPageSetup_15").remove(QLatin1Char('&')));
    auto* form = new QFormLayout(&dialog);
    // Margins are kept in hundredths of a millimetre: 1250 shows as 12.50 mm and is rounded back
    // with lround. Each spin box allows 0 to 100 mm.
    auto spin = [&](const char* key, int hundredths) {
        auto* s = new QDoubleSpinBox(&dialog);
        s->setRange(0, 100);
        s->setDecimals(2);
        s->setSuffix(QStringLiteral(" mm"));
        s->setValue(hundredths / 100.0);
        form->addRow(catalogueText(key), s);
        return s;
    };
    auto* top = spin("PageSetupTop_70", margins_.top);
    auto* left = spin("PageSetupLeft_70", margins_.left);
    auto* right = spin("PageSetupRight_70", margins_.right);
    auto* bottom = spin("PageSetupBottom_70", margins_.bottom);
    auto* echeck = new QCheckBox(catalogueText("pmECheck_15").remove(QLatin1Char('&')), &dialog);
    echeck->setChecked(eCheck_);
    form->addRow(echeck);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancel keeps the margins and the emblem setting unchanged.
    if (dialog.exec() != QDialog::Accepted) return;
    auto hundredths = [](const QDoubleSpinBox* s) { return static_cast<int>(std::lround(s->value() * 100)); };
    margins_ = {hundredths(top), hundredths(left), hundredths(right), hundredths(bottom)};
    reports::storeMargins(settings_, margins_);
    setECheck(echeck->isChecked());
}

void TfrmProtocols_DE::insertLogo() {
    const QString file = fileChooser().openFile(this, catalogueText("pmPictInsert_15").remove(QLatin1Char('&')), QString(),
                                                QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (file.isEmpty()) return;
    QImage image;
    // An unreadable file leaves the logo as it was. A loaded one is remembered by path, and the
    // constructor reloads it the next time the window is built.
    if (!image.load(file)) return;
    logo_ = image;
    settings_.setValue(reports::kSettingLogo, file.toStdString());
    applyPaintOptions();
    shownSheet()->update();
}

void TfrmProtocols_DE::clearLogo() {
    logo_ = QImage();
    settings_.setValue(reports::kSettingLogo, std::string());
    applyPaintOptions();
    shownSheet()->update();
}

// The action is synced only when it differs. setChecked does not emit triggered, so this does not
// call back into itself.
void TfrmProtocols_DE::setECheck(bool on) {
    eCheck_ = on;
    settings_.setBoolean(reports::kSettingECheck, on);
    if (QAction* a = action(QStringLiteral("pmECheck")); a && a->isChecked() != on) a->setChecked(on);
    applyPaintOptions();
    shownSheet()->update();
}

// Returns false when the chooser is cancelled or the image cannot be loaded; the old picture is
// then kept.
bool TfrmProtocols_DE::chooseECheckImage() {
    const QString file = fileChooser().openFile(this, catalogueText("pmECheckPicture_15").remove(QLatin1Char('&')), QString(),
                                                catalogueText("LogoFilter_30"));
    QImage image;
    if (file.isEmpty() || !image.load(file)) return false;
    eCheckImage_ = image;
    settings_.setValue(reports::kSettingECheckImage, file.toStdString());
    applyPaintOptions();
    return true;
}

// Only the paint options change here; storing the certificate is left to TfrmOptions on OK.
void TfrmProtocols_DE::setCertificate(reports::CertType cert) {
    cert_ = cert;
    applyPaintOptions();
}

void TfrmProtocols_DE::setLoadTexts(bool on) { settings_.setBoolean(reports::kSettingLoadTexts, on); }

// ---------------------------------------------------------------------------------------------

TfrmOptions::TfrmOptions(core::Settings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(catalogueText("frmOptions_25"));
    auto* column = new QVBoxLayout(this);
    auto* page = new QGroupBox(catalogueText("tsGenREBT_25"), this);
    auto* pageColumn = new QVBoxLayout(page);
    auto* group = new QGroupBox(catalogueText("rgCertType_REBT_25"), page);
    group->setObjectName(QStringLiteral("rgCertType_REBT"));
    auto* groupColumn = new QVBoxLayout(group);
    // The buttons are in the order ZVEH, SiNa, OVE, and a button's index is cast to the
    // certificate type. toggled fires both for the button turned off and the one turned on, so
    // only the latter is sent.
    for (const char* key : {"rbZVEH_25", "rbSiNa_25", "rbOVE_25"}) {
        auto* choice = new QRadioButton(catalogueText(key), group);
        groupColumn->addWidget(choice);
        choices_.push_back(choice);
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on) emit certificateChosen(certificate());
        });
    }
    pageColumn->addWidget(group);
    loadTexts_ = new QCheckBox(catalogueText("LoadLastCont_35"), page);
    loadTexts_->setObjectName(QStringLiteral("cbLoadLastCont"));
    pageColumn->addWidget(loadTexts_);
    column->addWidget(page);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The saved choice is shown before the dialog's first exec.
    setCertificate(certFromSettings(settings_));
    loadTexts_->setChecked(settings_.boolean(reports::kSettingLoadTexts, false));
}

// With no button checked the result is ZVEH.
reports::CertType TfrmOptions::certificate() const {
    for (size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i]->isChecked()) return static_cast<reports::CertType>(i);
    }
    return reports::CertType::ZVEH;
}

void TfrmOptions::setCertificate(reports::CertType cert) { choices_[static_cast<size_t>(cert)]->setChecked(true); }

bool TfrmOptions::loadTexts() const { return loadTexts_->isChecked(); }

int TfrmOptions::exec() {
    // The choice at opening is kept and sent once, so the window shows it. Every click previews on
    // the window through certificateChosen. OK stores both choices in the settings, while Cancel
    // restores them and sends the kept certificate again, so the window returns to it.
    const reports::CertType remembered = certificate();
    const bool rememberedLoad = loadTexts();
    emit certificateChosen(remembered);
    const int result = QDialog::exec();
    if (result == QDialog::Accepted) {
        settings_.setInteger(reports::kSettingCertType, static_cast<int>(certificate()));
        settings_.setBoolean(reports::kSettingLoadTexts, loadTexts());
    } else {
        setCertificate(remembered);
        loadTexts_->setChecked(rememberedLoad);
        emit certificateChosen(remembered);
    }
    return result;
}

}  // namespace kor::app
