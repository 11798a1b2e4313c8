/*
 * Holds the view rows handed to setRows and repaints when they change; totalRows sums their row
 * counts.
 */
#include "app/project/result_table_placeholder.h"

namespace kor::app {

ResultTablePlaceholder::ResultTablePlaceholder(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ResultTablePlaceholder"));
    setFrameShape(QFrame::StyledPanel);
}

void ResultTablePlaceholder::setRows(std::vector<ViewRow> rows) {
    rows_ = std::move(rows);
    update();
}

int ResultTablePlaceholder::totalRows() const {
    // Example: entries with 1, 3 and 2 rows give 6; an empty list gives 0.
    int n = 0;
    for (const auto& r : rows_) n += r.rows;
    return n;
}

}  // namespace kor::app
