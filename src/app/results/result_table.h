#pragma once
// The result table of a project window: a fixed heading row ("No_3", "Results_10") and one row
// per listed measurement, a number column and a result column drawn by the cell renderer. Row
// heights follow the detail level; rows are laid out from their line counts alone and built
// and drawn only when they come into view, so tables of tens of thousands of measurements open
// and scroll at once. Cells are selected as a rectangle (mouse, Shift + arrows, Select All) and
// copied as text.

#include <QAbstractScrollArea>
#include <QString>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/project/view_rows.h"
#include "printing/cell_renderer.h"
#include "core/tree.h"
#include "results/clipboard_text.h"
#include "results/table_rows.h"

namespace kor::app {

class ResultTable : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ResultTable(QWidget* parent = nullptr);
    ~ResultTable() override;

    // The measurements listed (table row r shows measurements[r - 1]) at a detail level. Showing
    // the same measurements again (another detail level, changed results) keeps the first
    // visible row; another list starts at the top with nothing selected. Call it again after
    // every change of the tree: the table keeps pointers to its items.
    void setMeasurements(std::vector<const kor::core::StructNode*> measurements, kor::results::Detail detail);
    void setDetail(kor::results::Detail detail);
    // The project window's view rows and view choice.
    void setRows(std::vector<ViewRow> rows, ResultView view);
    const std::vector<ViewRow>& rows() const { return rows_; }
    // Sum of the view rows' row counts (the project window's measure of its view).
    int totalRows() const;

    const std::vector<const kor::core::StructNode*>& measurements() const { return measurements_; }
    kor::results::Detail detail() const { return detail_; }
    int rowCount() const { return static_cast<int>(measurements_.size()); }
    // Height of table row `row` (0: the heading row); 0 for a row that does not exist.
    int rowHeight(int row) const;
    int columnWidth(int column) const;
    // The first table row (1-based) at the top of the view; 0 when the table has no rows.
    int firstVisibleRow() const;
    void scrollToRow(int row);

    // The selected cells; an empty range (firstRow > lastRow) when nothing is selected.
    kor::results::CellRange selection() const;
    bool hasSelection() const { return anchorRow_ > 0; }
    void selectCells(const kor::results::CellRange& range);
    void selectAll();
    void clearSelection();
    // The selection as the Copy command writes it, and the copy itself.
    QString selectionText() const;
    void copySelection() const;

    // Draws the heading and the rows from firstRow on into rect of any paint device (printing).
    void paintTable(QPainter& painter, const QRect& rect, int firstRow, const kor::print::CellRenderer& renderer) const;

signals:
    void selectionChanged();
    // The viewport got another width (the result column with it).
    void widthChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Row positions from the line counts of every row; keeps the first visible row when asked.
    void layoutRows(bool keepFirstRow);
    void updateScrollBar();
    const std::vector<std::string>& rowLines(int row) const;
    // Row and column under a viewport point (row 0: heading, -1: below the last row).
    std::pair<int, int> cellAt(const QPoint& point) const;
    void moveCurrent(int row, int column, bool extend);

    std::vector<ViewRow> rows_;
    std::vector<const kor::core::StructNode*> measurements_;
    kor::results::Detail detail_ = kor::results::Detail::Full;
    std::unique_ptr<kor::print::CellRenderer> renderer_;
    // rowTop_[r - 1] is the top of table row r below the heading; rowTop_.back() the total height.
    std::vector<int> rowTop_;
    mutable std::unordered_map<int, std::vector<std::string>> lineCache_;
    int anchorRow_ = 0;
    int anchorColumn_ = 0;
    int currentRow_ = 0;
    int currentColumn_ = 0;
};

}  // namespace kor::app
