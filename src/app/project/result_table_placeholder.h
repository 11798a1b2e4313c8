#pragma once
// PLACEHOLDER for the result table of the project window. It only keeps the list of
// measurements the table is to show; the real table (drawing, copy, export) replaces it.

#include <QFrame>
#include <vector>

#include "app/project/view_rows.h"

namespace kor::app {

class ResultTablePlaceholder : public QFrame {
    Q_OBJECT
public:
    explicit ResultTablePlaceholder(QWidget* parent = nullptr);

    void setRows(std::vector<ViewRow> rows);
    const std::vector<ViewRow>& rows() const { return rows_; }
    int totalRows() const;

private:
    std::vector<ViewRow> rows_;
};

}  // namespace kor::app
