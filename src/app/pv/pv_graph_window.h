#pragma once
// The PV characteristic window ("gmGraph_15"): the I-U chart above the P-U chart, each with the
// measured curve on the left axis and the STC curve on the right axis, the labels of corrupt
// curves over the chart and a status bar under it that reads out the point under the mouse.
// The data side (axes, corrupt curves, nearest point, panel texts) is kor::pv's.

#include <QChartView>
#include <QDialog>
#include <QPointF>
#include <QStringList>
#include <array>

#include "pv/pv_graph.h"

class QGraphicsEllipseItem;
class QGraphicsLineItem;
class QLabel;
class QLineSeries;
class QStatusBar;
class QValueAxis;

namespace kor::app {

class PvChartView final : public QChartView {
    Q_OBJECT
public:
    explicit PvChartView(kor::pv::ChartKind kind, QWidget* parent = nullptr);

    void setData(const kor::pv::PvChart& chartData);
    const kor::pv::PvChart& chartData() const { return data_; }
    // The read-out for a position in axis units (volts, amperes or watts), as a mouse move there.
    void readOutAt(QPointF value);
    void clearReadOut();
    QLineSeries* measuredSeries() const { return measured_; }
    QLineSeries* stcSeries() const { return stc_; }
    bool markerShown() const;
    bool circleShown() const;

signals:
    // The five status panel texts (all empty when the read-out is cleared).
    void readOut(const QStringList& panels);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    kor::pv::PvChart data_;
    QLineSeries* stc_ = nullptr;
    QLineSeries* measured_ = nullptr;
    QValueAxis* left_ = nullptr;
    QValueAxis* right_ = nullptr;
    QValueAxis* bottom_ = nullptr;
    QGraphicsLineItem* cursor_ = nullptr;
    QGraphicsEllipseItem* circle_ = nullptr;
};

class TfrmGraph_SOLAR final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGraph_SOLAR(QWidget* parent = nullptr);

    // Clears both charts and draws the characteristic.
    void loadGraph(const kor::results::TGraphData_Solar& characteristic);

    PvChartView* iuView() const { return iu_; }
    PvChartView* puView() const { return pu_; }
    // The texts of the five status panels under a chart.
    std::array<QString, 5> statusTexts(kor::pv::ChartKind kind) const;
    // The corrupt-curve labels over a chart: measured, then STC (empty when the curve is drawn).
    std::array<QString, 2> corruptTexts(kor::pv::ChartKind kind) const;

    // Prints one chart over a whole landscape page after the print dialog.
    void printChart(kor::pv::ChartKind kind);

private:
    struct ChartPart {
        PvChartView* view = nullptr;
        std::array<QLabel*, 2> corrupt{};
        std::array<QLabel*, 5> panels{};
    };
    QWidget* buildChart(kor::pv::ChartKind kind, ChartPart& part);
    const ChartPart& part(kor::pv::ChartKind kind) const;

    ChartPart iuPart_;
    ChartPart puPart_;
    PvChartView* iu_ = nullptr;
    PvChartView* pu_ = nullptr;
};

}  // namespace kor::app
