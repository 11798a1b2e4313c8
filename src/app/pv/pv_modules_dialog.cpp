/*
 * Builds the PV module dialog around a kor::pv::ModuleLists that holds the instrument list, the
 * private list and the selected instrument row. Each editing handler changes lists_ and then calls
 * showLists, which refills both grids from lists_ and selects the instrument row again. updating_
 * stops the selection signals raised by that refill from writing back into lists_. The button
 * states come from lists_ through refreshButtons. Receive and Send go through the callbacks given
 * to setTransfers, and prepare loads the private database before the dialog runs.
 */
#include "app/pv/pv_modules_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/prompter.h"
#include "pv/private_db.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {

QString T(const char* key) { return QString::fromStdString(kor::text::Text(key)); }

// The grid is one column with its header hidden, read-only, and selects whole rows. The caller's
// mode lets the private list select several modules to copy at once, while the instrument list
// selects one.
QTableWidget* makeGrid(QWidget* parent, const char* name, QAbstractItemView::SelectionMode mode) {
    auto* grid = new QTableWidget(0, 1, parent);
    grid->setObjectName(QLatin1String(name));
    grid->horizontalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(mode);
    // The list that has the focus shows its frame.
    grid->setStyleSheet(QStringLiteral("QTableWidget:focus { border: 2px solid palette(highlight); }"));
    return grid;
}

void fillGrid(QTableWidget* grid, const std::vector<kor::pv::TPV_Modul>& modules) {
    // setRowCount drops surplus rows. Each setItem hands the new item to the grid, which replaces
    // any item already in that cell.
    grid->setRowCount(static_cast<int>(modules.size()));
    for (size_t i = 0; i < modules.size(); ++i) {
        grid->setItem(static_cast<int>(i), 0, new QTableWidgetItem(QString::fromStdString(modules[i].name())));
    }
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* key) {
    auto* button = new QPushButton(T(key), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

TfrmPVModuls::TfrmPVModuls(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInstrPVModuls"));
    setWindowTitle(T("frmInstrPVModuls_25"));
    setModal(true);

    instrument_ = makeGrid(this, "sgInstrModules", QAbstractItemView::SingleSelection);
    private_ = makeGrid(this, "sgPrivateModules", QAbstractItemView::ExtendedSelection);
    copy_ = makeButton(this, "btnCopyToInstr", "btnPvCopy_10");
    up_ = makeButton(this, "btnMoveUp", "btnPvUp_10");
    down_ = makeButton(this, "btnMoveDown", "btnPvDown_10");
    delete_ = makeButton(this, "btnDelete", "btnPvDelete_10");
    // These three buttons are not kept in fields; after the constructor they are reached only
    // through button().
    QPushButton* receiveButton = makeButton(this, "btnReceive", "btnReceive_10");
    QPushButton* sendButton = makeButton(this, "btnSend", "btnSend_8");
    QPushButton* cancel = makeButton(this, "btnCancel", "btnCancel_8");

    auto* grid = new QGridLayout();
    auto* instrumentLabel = new QLabel(T("labInstrModules_25"), this);
    instrumentLabel->setObjectName(QStringLiteral("labInstrModules"));
    auto* privateLabel = new QLabel(T("labPrivateModules_25"), this);
    privateLabel->setObjectName(QStringLiteral("labPrivateModules"));
    grid->addWidget(instrumentLabel, 0, 0);
    grid->addWidget(privateLabel, 0, 2);
    grid->addWidget(instrument_, 1, 0);
    auto* middle = new QVBoxLayout();
    middle->addStretch(1);
    for (QPushButton* b : {copy_, up_, down_, delete_}) middle->addWidget(b);
    middle->addStretch(1);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(private_, 1, 2);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(receiveButton);
    buttons->addWidget(sendButton);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    connect(copy_, &QPushButton::clicked, this, &TfrmPVModuls::copyToInstrument);
    connect(up_, &QPushButton::clicked, this, &TfrmPVModuls::moveUp);
    connect(down_, &QPushButton::clicked, this, &TfrmPVModuls::moveDown);
    connect(delete_, &QPushButton::clicked, this, &TfrmPVModuls::removeModule);
    connect(receiveButton, &QPushButton::clicked, this, &TfrmPVModuls::receive);
    connect(sendButton, &QPushButton::clicked, this, &TfrmPVModuls::send);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only the instrument row is stored in lists_. The private selection is read straight from the
    // grid when copying, so its signal only refreshes the buttons.
    connect(instrument_, &QTableWidget::itemSelectionChanged, this, &TfrmPVModuls::onInstrumentRow);
    connect(private_, &QTableWidget::itemSelectionChanged, this, &TfrmPVModuls::refreshButtons);
    resize(720, 480);
    // The buttons start in the state the still-empty lists_ allows, before prepare fills it.
    refreshButtons();
}

void TfrmPVModuls::setTransfers(Receive receive, Send send) {
    receive_ = std::move(receive);
    send_ = std::move(send);
}

QPushButton* TfrmPVModuls::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

void TfrmPVModuls::prepare(const std::filesystem::path& privateDb) {
    const kor::pv::CatalogueRead read = kor::pv::ReadPrivateDb(privateDb);
    // Each message names the workbook and what it concerns: the cells that could not be read,
    // or why the workbook cannot be read at all.
    for (const kor::pv::CatalogueMessage& note : kor::pv::CatalogueNotes(read)) {
        const std::string subject = kor::pv::CatalogueNoteSubject(read, note);
        // Each message is the catalogue text, a line break, then the path. For example, with a
        // subject "B7" it ends in ": B7", and with an empty subject nothing is appended.
        prompter().info(kor::text::Text(note.key) + "\n" + privateDb.string() + (subject.empty() ? "" : ": " + subject));
    }
    lists_.reset(read.modules);
    showLists();
    // Selecting the first row raises itemSelectionChanged, so the buttons are refreshed for that
    // selection.
    if (private_->rowCount() > 0) private_->selectRow(0);
}

void TfrmPVModuls::showLists() {
    // clearSelection and selectRow both raise itemSelectionChanged. Without the flag,
    // onInstrumentRow would set lists_.instrumentRow to -1 on the clear, before the row could be
    // selected again.
    updating_ = true;
    fillGrid(instrument_, lists_.instrument);
    fillGrid(private_, lists_.privateDb);
    instrument_->clearSelection();
    if (lists_.hasSelection()) instrument_->selectRow(lists_.instrumentRow);
    updating_ = false;
    refreshButtons();
}

void TfrmPVModuls::onInstrumentRow() {
    if (updating_) return;
    const QList<QTableWidgetItem*> selected = instrument_->selectedItems();
    // The grid has a single column, so the first selected item's row is the selected row. -1 marks
    // that no row is selected.
    lists_.instrumentRow = selected.isEmpty() ? -1 : selected.front()->row();
    refreshButtons();
}

void TfrmPVModuls::refreshButtons() {
    copy_->setEnabled(lists_.canCopy());
    up_->setEnabled(lists_.canMoveUp());
    down_->setEnabled(lists_.canMoveDown());
    delete_->setEnabled(lists_.canRemove());
}

void TfrmPVModuls::copyToInstrument() {
    std::vector<int> rows;
    for (const QModelIndex& index : private_->selectionModel()->selectedRows()) rows.push_back(index.row());
    // The rows are sorted so the copies follow grid order, not click order; for example, clicking
    // rows 3 then 1 gives {1, 3}.
    std::sort(rows.begin(), rows.end());
    lists_.copyToInstrument(rows);
    showLists();
}

void TfrmPVModuls::moveUp() {
    lists_.moveUp();
    showLists();
}

void TfrmPVModuls::moveDown() {
    lists_.moveDown();
    showLists();
}

void TfrmPVModuls::removeModule() {
    lists_.remove();
    showLists();
}

void TfrmPVModuls::receive() {
    if (!receive_) {
        informKey("msgNotAvailable_35");
        return;
    }
    // When the callback gives nullopt, the lists and grids stay as they were.
    if (auto modules = receive_()) {
        lists_.setInstrument(std::move(*modules));
        showLists();
    }
}

void TfrmPVModuls::send() {
    if (!send_) {
        informKey("msgNotAvailable_35");
        return;
    }
    // lists_ is left unchanged whatever Send returns.
    send_(lists_.instrument);
}

}  // namespace kor::app
