/*
 * Draws a two-column result table by hand on a scroll area rather than through an item view.
 * layoutRows turns each measurement's shown line count into cumulative row tops in rowTop_, and
 * the vertical scroll bar works in those same pixels. firstVisibleRow, cellAt, scrollToRow and
 * moveCurrent all search or index that vector, so it must be rebuilt whenever the list, the detail
 * level or the renderer's heights change. Row lines are built lazily through a bounded cache and
 * drawn by paintTable, which also takes another renderer and device for printing. The selection is
 * an anchor cell and a current cell, where anchorRow_ 0 means none; moveCurrent, selectCells and
 * clearSelection each repaint and emit selectionChanged.
 */
#include "app/results/result_table.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace kor::app {

namespace res = kor::results;

namespace {

// Rows kept built while they are on screen; more than this and the cache starts afresh.
constexpr size_t kCachedRows = 512;
// The result column leaves this much room at the right of the view.
constexpr int kRightGap = 8;

const QColor kGridColour(0xC0, 0xC0, 0xC0);
const QColor kHeadingColour(0xE8, 0xE8, 0xE8);
const QColor kSelectionColour(0xCC, 0xE0, 0xFF);

}  // namespace

ResultTable::ResultTable(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("dgrdDrawTable"));
    setFocusPolicy(Qt::StrongFocus);
    // The result column takes whatever width the viewport leaves, so there is nothing to scroll
    // sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The renderer supplies every height and width the layout uses, so it must exist before
    // layoutRows runs.
    renderer_ = std::make_unique<kor::print::CellRenderer>(viewport());
    // With no measurements rowTop_ becomes {0}, so rowTop_.back() is valid from the start.
    layoutRows(false);
}

ResultTable::~ResultTable() = default;

void ResultTable::setMeasurements(std::vector<const kor::core::StructNode*> measurements, res::Detail detail) {
    // The pointer lists are compared element by element; an equal list keeps the scroll position
    // and the selection.
    const bool same = measurements == measurements_;
    measurements_ = std::move(measurements);
    detail_ = detail;
    // The cache is emptied even for the same pointers, because their results may have changed
    // since the lines were built.
    lineCache_.clear();
    if (!same) clearSelection();
    layoutRows(same);
}

void ResultTable::setDetail(res::Detail detail) {
    if (detail == detail_) return;
    detail_ = detail;
    // setDetail keeps the cache, since lines are built without the detail level, which only
    // decides how many of them are shown and so the row heights.
    layoutRows(true);
}

void ResultTable::setRows(std::vector<ViewRow> rows, ResultView view) {
    std::vector<const kor::core::StructNode*> list;
    list.reserve(rows.size());
    for (const ViewRow& r : rows) list.push_back(r.measurement);
    rows_ = std::move(rows);
    // The view value is cast straight to Detail, relying on ResultView and Detail having matching
    // enumerator values.
    setMeasurements(std::move(list), static_cast<res::Detail>(view));
}

int ResultTable::totalRows() const {
    int n = 0;
    for (const ViewRow& r : rows_) n += r.rows;
    return n;
}

int ResultTable::rowHeight(int row) const {
    // Row 0 is the heading; its height comes from the renderer, not from rowTop_.
    if (row == 0) return renderer_->headingHeight();
    if (row < 1 || row > rowCount()) return 0;
    // With rowTop_ {0, 40, 100}, row 2 is 100 - 40 = 60 pixels high.
    return rowTop_[static_cast<size_t>(row)] - rowTop_[static_cast<size_t>(row - 1)];
}

int ResultTable::columnWidth(int column) const {
    // The renderer sizes the number column from the row count; the result column gets the rest
    // minus kRightGap, never below 0.
    const int number = renderer_->numberColumnWidth(rowCount());
    if (column == res::kNumberColumn) return number;
    return std::max(0, viewport()->width() - number - kRightGap);
}

void ResultTable::layoutRows(bool keepFirstRow) {
    // The first visible row is read from the old positions before rowTop_ is rebuilt; afterwards
    // the view scrolls to that row's new top.
    const int first = keepFirstRow ? firstVisibleRow() : 0;
    rowTop_.assign(measurements_.size() + 1, 0);
    for (size_t i = 0; i < measurements_.size(); ++i) {
        rowTop_[i + 1] = rowTop_[i] + renderer_->rowHeight(res::CountShownLines(*measurements_[i], detail_));
    }
    updateScrollBar();
    scrollToRow(first);
    viewport()->update();
}

void ResultTable::updateScrollBar() {
    // The range is the total height minus the viewport below the heading. For example, a total of
    // 5000, a viewport of 600 and a heading of 20 give a range of 0 to 4420 with a page step of
    // 580.
    const int visible = std::max(0, viewport()->height() - renderer_->headingHeight());
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, rowTop_.back() - visible));
    bar->setPageStep(std::max(1, visible));
    // An arrow click on the scroll bar moves one text line.
    bar->setSingleStep(renderer_->lineHeight());
}

int ResultTable::firstVisibleRow() const {
    if (measurements_.empty()) return 0;
    const int offset = verticalScrollBar()->value();
    // The last row whose top is at or above the offset.
    const auto it = std::upper_bound(rowTop_.begin(), rowTop_.end() - 1, offset);
    return std::max(1, static_cast<int>(it - rowTop_.begin()));
}

void ResultTable::scrollToRow(int row) {
    // Out-of-range rows, including 0 from an empty table, scroll to the top.
    if (row < 1 || row > rowCount()) {
        verticalScrollBar()->setValue(0);
        return;
    }
    // Row r starts at rowTop_[r - 1].
    verticalScrollBar()->setValue(rowTop_[static_cast<size_t>(row - 1)]);
}

const std::vector<std::string>& ResultTable::rowLines(int row) const {
    auto it = lineCache_.find(row);
    if (it != lineCache_.end()) return it->second;
    // A full cache is emptied whole rather than trimmed; the requested row is then built anew.
    if (lineCache_.size() >= kCachedRows) lineCache_.clear();
    // Row r shows measurements_[r - 1]; BuildRowLines also receives the row number.
    return lineCache_.emplace(row, res::BuildRowLines(*measurements_[static_cast<size_t>(row - 1)], row)).first->second;
}

res::CellRange ResultTable::selection() const {
    // With no selection the range runs from row 1 to row 0, which is empty, across both columns.
    if (!hasSelection()) return res::CellRange{1, 0, res::kNumberColumn, res::kResultColumn};
    // Anchor and current may lie in any order. Anchor (5, result) with current (2, number) gives
    // rows 2 to 5 over both columns.
    return res::CellRange{std::min(anchorRow_, currentRow_), std::max(anchorRow_, currentRow_),
                          std::min(anchorColumn_, currentColumn_), std::max(anchorColumn_, currentColumn_)};
}

void ResultTable::selectCells(const res::CellRange& range) {
    if (rowCount() == 0) return clearSelection();
    // The range is clamped into the table, so a range running past the end stops at the last row;
    // its first row and column become the anchor, its last the current cell.
    anchorRow_ = std::clamp(range.firstRow, 1, rowCount());
    currentRow_ = std::clamp(range.lastRow, 1, rowCount());
    anchorColumn_ = std::clamp(range.firstColumn, res::kNumberColumn, res::kResultColumn);
    currentColumn_ = std::clamp(range.lastColumn, res::kNumberColumn, res::kResultColumn);
    viewport()->update();
    emit selectionChanged();
}

void ResultTable::selectAll() {
    // On an empty table this ends in clearSelection through selectCells.
    selectCells(res::CellRange{1, rowCount(), res::kNumberColumn, res::kResultColumn});
}

void ResultTable::clearSelection() {
    // A zero anchor is what hasSelection reads as no selection.
    anchorRow_ = currentRow_ = 0;
    anchorColumn_ = currentColumn_ = 0;
    viewport()->update();
    emit selectionChanged();
}

QString ResultTable::selectionText() const {
    if (!hasSelection()) return {};
    // CopyText gets the whole list with the normalised range and the current detail.
    return QString::fromStdString(res::CopyText(measurements_, selection(), detail_));
}

void ResultTable::copySelection() const {
    QApplication::clipboard()->setText(selectionText());
}

void ResultTable::paintTable(QPainter& painter, const QRect& rect, int firstRow, const kor::print::CellRenderer& renderer) const {
    // Widths come from the given renderer and rect, not the viewport, so a print renderer lays the
    // table out to the page.
    const int numberWidth = renderer.numberColumnWidth(rowCount());
    const int resultWidth = std::max(0, rect.width() - numberWidth - kRightGap);
    const int heading = renderer.headingHeight();
    const QRect numberHead(rect.left(), rect.top(), numberWidth, heading);
    const QRect resultHead(rect.left() + numberWidth, rect.top(), resultWidth, heading);
    painter.fillRect(numberHead.united(resultHead), kHeadingColour);
    renderer.renderHeading(painter, res::kNumberColumn, numberHead);
    renderer.renderHeading(painter, res::kResultColumn, resultHead);
    painter.setPen(kGridColour);
    // drawRect outlines one pixel past the width and height, so each rect is shrunk by one to keep
    // the grid line inside its cell.
    painter.drawRect(numberHead.adjusted(0, 0, -1, -1));
    painter.drawRect(resultHead.adjusted(0, 0, -1, -1));

    const res::CellRange sel = selection();
    int y = rect.top() + heading;
    // The loop stops after the last row or once y passes the rect's bottom, so only rows in the
    // rect are built. A rect as tall as the heading draws no rows at all.
    for (int row = std::max(firstRow, 1); row <= rowCount() && y < rect.bottom(); ++row) {
        // The height is recomputed from the line count rather than taken from rowTop_, so another
        // renderer's heights apply when printing.
        const int h = renderer.rowHeight(res::CountShownLines(*measurements_[static_cast<size_t>(row - 1)], detail_));
        const QRect cells[2] = {QRect(rect.left(), y, numberWidth, h),
                                QRect(rect.left() + numberWidth, y, resultWidth, h)};
        for (int column = res::kNumberColumn; column <= res::kResultColumn; ++column) {
            const QRect& cell = cells[column];
            const bool selected = hasSelection() && row >= sel.firstRow && row <= sel.lastRow &&
                                  column >= sel.firstColumn && column <= sel.lastColumn;
            // Selection shading is drawn only on the viewport, so printed tables carry no
            // highlight.
            if (selected && painter.device() == viewport()) painter.fillRect(cell, kSelectionColour);
            renderer.renderCell(painter, column, cell, rowLines(row), detail_);
            painter.setPen(kGridColour);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        y += h;
    }
}

void ResultTable::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int heading = renderer_->headingHeight();
    const int first = firstVisibleRow();
    // The first row may stand partly above the view: draw from its own top.
    const int shift = first > 0 ? rowTop_[static_cast<size_t>(first - 1)] - verticalScrollBar()->value() : 0;
    painter.save();
    // The clip keeps the shifted rows and this pass's own heading out of the heading strip.
    painter.setClipRect(QRect(0, heading, viewport()->width(), viewport()->height() - heading));
    // Draw the rows below a heading that is clipped away, then the heading over them.
    paintTable(painter, QRect(0, shift, viewport()->width(), viewport()->height() - shift), first, *renderer_);
    painter.restore();
    painter.setClipRect(QRect(0, 0, viewport()->width(), heading));
    // This second pass draws only the heading, clipped to its strip, over the rows.
    paintTable(painter, QRect(0, 0, viewport()->width(), heading), 0, *renderer_);
}

void ResultTable::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The first visible row is read before the scroll range changes, so a resize keeps the same
    // row at the top.
    const int first = firstVisibleRow();
    updateScrollBar();
    scrollToRow(first);
    // Only width changes are signalled; height changes just alter the scroll range.
    if (event->size().width() != event->oldSize().width()) emit widthChanged();
}

// paintEvent draws from the scroll bar value, so a full repaint replaces the base class's shifting
// of the viewport's pixels.
void ResultTable::scrollContentsBy(int, int) {
    viewport()->update();
}

std::pair<int, int> ResultTable::cellAt(const QPoint& point) const {
    // The column is chosen by x alone; any point right of the number column counts as the result
    // column.
    const int column = point.x() < columnWidth(res::kNumberColumn) ? res::kNumberColumn : res::kResultColumn;
    const int heading = renderer_->headingHeight();
    if (point.y() < heading) return {0, column};
    // Converts the point into content pixels below the heading.
    const int y = point.y() - heading + verticalScrollBar()->value();
    // Here the search runs over all of rowTop_. With {0, 40, 100}, a y of 50 gives row 2, and a y
    // of 100 or more gives 3, past the last row, so the result is -1.
    const auto it = std::upper_bound(rowTop_.begin(), rowTop_.end(), y);
    const int row = static_cast<int>(it - rowTop_.begin());
    return {row > rowCount() ? -1 : row, column};
}

void ResultTable::moveCurrent(int row, int column, bool extend) {
    if (rowCount() == 0) return;
    // The target is clamped, so keys past either end stop at the first or last row.
    row = std::clamp(row, 1, rowCount());
    column = std::clamp(column, res::kNumberColumn, res::kResultColumn);
    currentRow_ = row;
    currentColumn_ = column;
    // Without extend, or with no selection yet, the anchor follows the current cell and one cell
    // is selected.
    if (!extend || anchorRow_ == 0) {
        anchorRow_ = row;
        anchorColumn_ = column;
    }
    // Bring the current row into view.
    const int visible = viewport()->height() - renderer_->headingHeight();
    const int top = rowTop_[static_cast<size_t>(row - 1)];
    const int bottom = rowTop_[static_cast<size_t>(row)];
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value()) {
        bar->setValue(top);
    } else if (bottom > bar->value() + visible) {
        // A row taller than the view shows its top. For example, with visible 500, top 900 and
        // bottom 1600, min(900, 1100) scrolls to 900.
        bar->setValue(std::min(top, bottom - visible));
    }
    viewport()->update();
    emit selectionChanged();
}

void ResultTable::mousePressEvent(QMouseEvent* event) {
    // Focus is taken on any button, so keys reach the table even after a right click.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const auto [row, column] = cellAt(event->position().toPoint());
    // Presses on the heading or below the last row change nothing.
    if (row < 1) return;
    moveCurrent(row, column, (event->modifiers() & Qt::ShiftModifier) != 0);
}

void ResultTable::mouseMoveEvent(QMouseEvent* event) {
    // Dragging only extends a selection that a press on a row has started.
    if ((event->buttons() & Qt::LeftButton) == 0 || !hasSelection()) return;
    const auto [row, column] = cellAt(event->position().toPoint());
    if (row < 1) return;
    moveCurrent(row, column, true);
}

bool ResultTable::event(QEvent* event) {
    // The results cannot be deleted: Del here must not reach the main window's Delete item,
    // which would delete the item selected in the tree.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
        // Accepting the ShortcutOverride makes Qt deliver Del to this widget as a key press
        // instead of firing the shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void ResultTable::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
    // With no current cell, the keys start from the first visible row.
    const int row = currentRow_ == 0 ? firstVisibleRow() : currentRow_;
    const int visible = viewport()->height() - renderer_->headingHeight();
    // The page size comes from the current row's height. For example, a view of 580 with 60-pixel
    // rows pages by 9 rows, and always by at least 1.
    const int pageRows = std::max(1, visible / std::max(1, rowHeight(std::max(row, 1))));
    switch (event->key()) {
        case Qt::Key_Up:
            moveCurrent(row - 1, currentColumn_, extend);
            break;
        case Qt::Key_Down:
            // Down with no current cell selects the first visible row itself, not the one below
            // it.
            moveCurrent(currentRow_ == 0 ? row : row + 1, currentColumn_, extend);
            break;
        case Qt::Key_Left:
            // Left and Right only switch the column; the row stays.
            moveCurrent(row, res::kNumberColumn, extend);
            break;
        case Qt::Key_Right:
            moveCurrent(row, res::kResultColumn, extend);
            break;
        case Qt::Key_PageUp:
            moveCurrent(row - pageRows, currentColumn_, extend);
            break;
        case Qt::Key_PageDown:
            moveCurrent(row + pageRows, currentColumn_, extend);
            break;
        case Qt::Key_Home:
            moveCurrent(1, currentColumn_, extend);
            break;
        case Qt::Key_End:
            moveCurrent(rowCount(), currentColumn_, extend);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            break;
    }
}

}  // namespace kor::app
