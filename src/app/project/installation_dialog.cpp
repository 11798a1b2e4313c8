/*
 * Edits the installation lists in a fixed 25-row grid: a read-only number column, a connection
 * column editable only in its first kConnectionRows rows, and an editable location column. fill
 * writes lists into the grid and lists reads them back. The grid is reloaded from Settings on
 * construction and on every non-spontaneous show, so Cancel drops edits. OK stores the grid into
 * Settings and accepts, and "load original" only refills the grid, which is stored only on a later
 * OK.
 */
#include "app/project/installation_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/project/project_text.h"

namespace kor::app {

namespace {
// lists() reads rows below kConnectionRows and kLocationRows, so neither count may exceed this, or
// item() returns null.
constexpr int kGridRows = 25;
constexpr int kColumnNumber = 0;
constexpr int kColumnConnection = 1;
constexpr int kColumnLocation = 2;
}  // namespace

TfrmInstallation::TfrmInstallation(kor::core::Settings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("frmInstallation"));
    setWindowTitle(catalogueText("Installation_20"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(kGridRows, 3, this);
    grid_->setHorizontalHeaderLabels({QString(), catalogueText("Connection_20"), catalogueText("Location_20")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(kColumnNumber, QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(kColumnConnection, QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionResizeMode(kColumnLocation, QHeaderView::Stretch);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(catalogueText("btnOK_8"), this);
    cancel_ = new QPushButton(catalogueText("btnCancel_8"), this);
    loadOriginal_ = new QPushButton(catalogueText("LoadOrig_20"), this);
    buttons->addWidget(loadOriginal_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // Only the grid changes; the stored lists stay as they are until OK.
    connect(loadOriginal_, &QPushButton::clicked, this, [this] { fill(originalInstallationLists()); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        storeInstallationLists(settings_, lists());
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    fill(storedInstallationLists(settings_));
}

// Fresh items are made for every row on each call, and setItem deletes the ones they replace.
// Entries beyond row 25 are ignored, and shorter lists leave blank cells.
void TfrmInstallation::fill(const InstallationLists& lists) {
    for (int r = 0; r < kGridRows; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        // Row numbers 1 to 25 can be neither selected nor edited.
        number->setFlags(Qt::ItemIsEnabled);
        grid_->setItem(r, kColumnNumber, number);

        const auto i = static_cast<size_t>(r);
        auto* connection = new QTableWidgetItem(
            i < lists.connections.size() ? QString::fromStdString(lists.connections[i]) : QString());
        // Only 22 connection names exist; the last rows of that column take no input.
        connection->setFlags(r < kConnectionRows ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                                 : Qt::NoItemFlags);
        grid_->setItem(r, kColumnConnection, connection);

        auto* location =
            new QTableWidgetItem(i < lists.locations.size() ? QString::fromStdString(lists.locations[i]) : QString());
        location->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        grid_->setItem(r, kColumnLocation, location);
    }
}

InstallationLists TfrmInstallation::lists() const {
    InstallationLists out;
    // The disabled connection rows past kConnectionRows are not read back.
    for (int r = 0; r < kConnectionRows; ++r) out.connections.push_back(grid_->item(r, kColumnConnection)->text().toStdString());
    for (int r = 0; r < kLocationRows; ++r) out.locations.push_back(grid_->item(r, kColumnLocation)->text().toStdString());
    return out;
}

void TfrmInstallation::showEvent(QShowEvent* event) {
    // Each showing starts from what is stored, so Cancel leaves the stored lists as they were.
    if (!event->spontaneous()) fill(storedInstallationLists(settings_));
    QDialog::showEvent(event);
}

}  // namespace kor::app
