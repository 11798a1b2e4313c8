/*
 * Shows a measurement's time series in a modal dialog with a read-only four-column grid, and
 * prints it. kColumns fixes each column's caption key, caption suffix and screen width. The
 * constructor builds the headers and the dialog width from it, setPoints fills the rows from
 * TimeSeriesRows, and printGrid reuses the same widths scaled to the page. The grid is the only
 * store of the data: printing reads the header and cell texts back from it.
 */
#include "app/results/time_series_window.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "text/catalogue.h"

namespace kor::app {

namespace {

QString T(const char* key) {
    return QString::fromStdString(kor::text::Text(key));
}

// A column's catalogue caption key, the fixed text appended to the caption, and the screen width
// in pixels.
struct Column {
    const char* key;
    const char* suffix;
    int width;
};
// The entry order matches the order in which setPoints fills cells and printGrid draws them.
constexpr std::array<Column, 4> kColumns{{
    {"No_3", "", 50},
    {"BootmAxis_15", "  [hh:mm:ss]", 200},
    {"LeftAxis_15", "", 200},
    {"RightAxis_15", "", 200},
}};

}  // namespace

TfrmTableGraph::TfrmTableGraph(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTableGraph"));
    setWindowTitle(T("frmTableCapt_25"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* menu = bar->addMenu(T("tmTable_15"));
    QAction* close = menu->addAction(T("gmGraphClose_15"));
    close->setObjectName(QStringLiteral("gmGraphClose"));
    QAction* print = menu->addAction(T("gmGraphPrint_15"));
    print->setObjectName(QStringLiteral("gmGraphPrint"));
    // Close accepts the dialog, so exec() returns Accepted.
    connect(close, &QAction::triggered, this, &QDialog::accept);
    connect(print, &QAction::triggered, this, &TfrmTableGraph::printGrid);
    layout->setMenuBar(bar);

    grid_ = new QTableWidget(0, static_cast<int>(kColumns.size()), this);
    grid_->setObjectName(QStringLiteral("sgTable_Graph"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    int width = 0;
    for (size_t c = 0; c < kColumns.size(); ++c) {
        const int column = static_cast<int>(c);
        // Each caption gets four leading spaces and its suffix, so the time column caption ends in
        // "  [hh:mm:ss]".
        grid_->setHorizontalHeaderItem(column, new QTableWidgetItem(QStringLiteral("    ") + T(kColumns[c].key) +
                                                                    QString::fromLatin1(kColumns[c].suffix)));
        grid_->setColumnWidth(column, kColumns[c].width);
        width += kColumns[c].width;
    }
    layout->addWidget(grid_);
    // The widths sum to 650, so the dialog opens 690 wide and 400 high.
    resize(width + 40, 400);
}

void TfrmTableGraph::setPoints(const std::vector<kor::results::TimeSeriesPoint>& points) {
    const auto rows = kor::results::TimeSeriesRows(points);
    // The row count is set to the new size first; every cell then gets a new item, which the grid
    // owns.
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        const std::array<const std::string*, 4> cells{&rows[r].number, &rows[r].time, &rows[r].resistance,
                                                      &rows[r].voltage};
        for (size_t c = 0; c < cells.size(); ++c) {
            grid_->setItem(row, static_cast<int>(c), new QTableWidgetItem(QString::fromStdString(*cells[c])));
        }
    }
}

void TfrmTableGraph::printGrid() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // Printing stops if the print dialog is cancelled or painting cannot begin on the printer.
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    const QRect page = painter.viewport();
    const QFontMetrics metrics(painter.font(), &printer);
    // Rows are spaced at one and a half times the font height, measured for the printer.
    const int line = metrics.height() * 3 / 2;
    // Maps a 700-unit reference width onto the page. On a 4800-pixel page the scale is about 6.86,
    // so widths 50 and 200 become 342 and 1371, and the 650 total spans 650/700 of the page.
    const double scale = page.width() / 700.0;
    int y = line;
    auto drawRow = [&](const std::array<QString, 4>& cells) {
        int x = 0;
        for (size_t c = 0; c < cells.size(); ++c) {
            // drawText places the baseline at y, which is why y starts one line down from the page
            // top.
            painter.drawText(QPoint(x, y), cells[c]);
            x += static_cast<int>(kColumns[c].width * scale);
        }
        y += line;
        // Once y comes within a line of the page bottom, a new page starts and y returns to the
        // first line.
        if (y > page.height() - line) {
            printer.newPage();
            y = line;
        }
    };
    std::array<QString, 4> heading;
    // The printed captions are the grid's header texts, spaces and suffix included.
    for (size_t c = 0; c < heading.size(); ++c) heading[c] = grid_->horizontalHeaderItem(static_cast<int>(c))->text();
    drawRow(heading);
    for (int r = 0; r < grid_->rowCount(); ++r) {
        std::array<QString, 4> cells;
        for (size_t c = 0; c < cells.size(); ++c) {
            const QTableWidgetItem* item = grid_->item(r, static_cast<int>(c));
            // A cell without an item prints as empty.
            cells[c] = item ? item->text() : QString();
        }
        drawRow(cells);
    }
}

}  // namespace kor::app
