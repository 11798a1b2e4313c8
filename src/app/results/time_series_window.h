#pragma once
// The measurement table window of an insulation time series ("frmTableCapt_25"): point
// number, time, resistance and test voltage of every recorded point; its menu closes the
// window or prints the grid.

#include <QDialog>
#include <vector>

#include "results/time_series.h"

class QTableWidget;

namespace kor::app {

class TfrmTableGraph final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTableGraph(QWidget* parent = nullptr);

    void setPoints(const std::vector<kor::results::TimeSeriesPoint>& points);
    QTableWidget* grid() const { return grid_; }
    // Prints the grid through the print dialog.
    void printGrid();

private:
    QTableWidget* grid_ = nullptr;
};

}  // namespace kor::app
