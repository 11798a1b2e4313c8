/*
 * Builds the modal PV characteristic dialog out of two PvChartView instances, one for each
 * ChartKind. loadGraph passes the characteristic to kor::pv::LoadPvGraph, hands each resulting
 * chart to its view's setData, and sets the corrupt labels from the same charts. Each view turns
 * mouse moves into axis values and asks kor::pv for the nearest measured point. It then draws a
 * vertical cursor and a circle there and emits readOut. A lambda in the dialog copies those texts
 * into the five sunken status panels under that chart. printChart renders a single view onto a
 * landscape page.
 */
#include "app/pv/pv_graph_window.h"

#include <QChart>
#include <QFrame>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QValueAxis>
#include <QVBoxLayout>

#include "text/catalogue.h"

namespace kor::app {

namespace {

using kor::pv::ChartKind;

QString T(const char* key) { return QString::fromStdString(kor::text::Text(key)); }

// The quantity over voltage: current for the I-U chart, power for the P-U chart.
QString quantity(ChartKind kind) { return T(kind == ChartKind::IU ? "Funct_CURRENT" : "Funct_POWER"); }
// The unit carries spaces on both sides because it sits between the quantity and " (meas)" or "
// (stc)" in the axis titles.
QString unit(ChartKind kind) { return QLatin1String(kind == ChartKind::IU ? " [A] " : " [W] "); }

void fill(QLineSeries* series, const kor::pv::PvCurve& curve) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(curve.points.size()));
    for (const kor::pv::CurvePoint& p : curve.points) points.append(QPointF(p.x, p.y));
    // replace swaps the whole point list at once, so an empty curve clears the series and points
    // keep the curve's order.
    series->replace(points);
}

}  // namespace

// ---- one chart -------------------------------------------------------------------------------

PvChartView::PvChartView(ChartKind kind, QWidget* parent) : QChartView(parent) {
    // Only the kind is set on the default-constructed chart; the setData call at the end of the
    // constructor then applies this otherwise empty chart.
    data_.kind = kind;
    setObjectName(QLatin1String(kind == ChartKind::IU ? "chIU" : "chPU"));
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    auto* plot = new QChart();
    plot->setTitle(quantity(kind) + QStringLiteral(" - ") + T("Funct_VOLTAGE") + QStringLiteral("  ( stc + meas )"));
    plot->legend()->hide();
    stc_ = new QLineSeries(plot);
    stc_->setName(QStringLiteral("stc"));
    stc_->setPen(QPen(QColor(0xC0, 0x30, 0x30), 2));
    measured_ = new QLineSeries(plot);
    measured_->setName(QStringLiteral("meas"));
    measured_->setPen(QPen(QColor(0x20, 0x50, 0xB0), 2));
    plot->addSeries(stc_);
    plot->addSeries(measured_);

    bottom_ = new QValueAxis(plot);
    bottom_->setTitleText(T("Funct_VOLTAGE") + QStringLiteral(" [V]"));
    left_ = new QValueAxis(plot);
    left_->setTitleText(quantity(kind) + unit(kind) + QStringLiteral(" (meas)"));
    // Each value axis takes its series' pen colour: blue measured on the left, red STC on the
    // right. This lets the reader match an axis to its curve.
    left_->setLinePenColor(measured_->pen().color());
    right_ = new QValueAxis(plot);
    right_->setTitleText(quantity(kind) + unit(kind) + QStringLiteral(" (stc)"));
    right_->setLinePenColor(stc_->pen().color());
    plot->addAxis(bottom_, Qt::AlignBottom);
    plot->addAxis(left_, Qt::AlignLeft);
    plot->addAxis(right_, Qt::AlignRight);
    measured_->attachAxis(bottom_);
    measured_->attachAxis(left_);
    stc_->attachAxis(bottom_);
    stc_->attachAxis(right_);
    setChart(plot);

    // The marker items are children of the chart, so they draw in chart coordinates. Z value 10
    // puts them above the series.
    cursor_ = new QGraphicsLineItem(plot);
    cursor_->setPen(QPen(Qt::black, 1));
    cursor_->setZValue(10);
    cursor_->hide();
    circle_ = new QGraphicsEllipseItem(plot);
    circle_->setPen(QPen(Qt::black, 2));
    circle_->setZValue(10);
    circle_->hide();
    // setData also calls clearReadOut, which touches cursor_ and circle_. For that reason this
    // call must come after both are created, or it would dereference null pointers.
    setData(data_);
}

void PvChartView::setData(const kor::pv::PvChart& chartData) {
    data_ = chartData;
    clearReadOut();
    fill(measured_, chartData.measured);
    fill(stc_, chartData.stc);
    // Both vertical axes get the same range of 0 to yMax, so the measured and STC curves are drawn
    // to one scale although each has its own axis.
    for (QValueAxis* axis : {left_, right_}) axis->setRange(0, chartData.yMax);
    bottom_->setRange(0, chartData.xMax);
}

void PvChartView::clearReadOut() {
    cursor_->hide();
    circle_->hide();
    // Five empty strings are sent, one for each status panel, so every panel is blanked.
    emit readOut(QStringList(5, QString()));
}

bool PvChartView::markerShown() const { return cursor_->isVisible(); }
bool PvChartView::circleShown() const { return circle_->isVisible(); }

void PvChartView::readOutAt(QPointF value) {
    // The returned index points into the measured curve's points. When there is no index, the
    // read-out is cleared instead of drawn.
    const std::optional<size_t> point = kor::pv::NearestPoint(data_, value.x(), value.y());
    if (!point) {
        clearReadOut();
        return;
    }
    const kor::pv::CurvePoint& p = data_.measured.points[*point];
    // Mapping through measured_ uses the bottom and left axes, so the cursor lines up with the
    // measured curve.
    const QPointF at = chart()->mapToPosition(QPointF(p.x, p.y), measured_);
    const QRectF area = chart()->plotArea();
    cursor_->setLine(at.x(), area.top(), at.x(), area.bottom());
    cursor_->show();
    constexpr double kRadius = 5;
    circle_->setRect(at.x() - kRadius, at.y() - kRadius, 2 * kRadius, 2 * kRadius);
    // The cursor spans the plot area's full height whenever a point is found. The circle shows
    // only when the STC curve has a non-zero value and the point lies inside the plot area.
    circle_->setVisible(data_.stc.anyNonZero && area.contains(at));

    QStringList texts;
    for (const std::string& panel : kor::pv::ReadOutPanels(data_, point)) texts << QString::fromStdString(panel);
    emit readOut(texts);
}

void PvChartView::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    // The position goes from view to scene to chart to axis values, because the chart is a
    // graphics item inside the view's scene. The values use measured_'s axes, so y is in measured
    // units.
    const QPointF scene = mapToScene(event->position().toPoint());
    const QPointF inChart = chart()->mapFromScene(scene);
    readOutAt(chart()->mapToValue(inChart, measured_));
}

void PvChartView::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    // Leaving the view clears the panels, so they never keep showing a point the mouse has left.
    clearReadOut();
}

// ---- the window ------------------------------------------------------------------------------

TfrmGraph_SOLAR::TfrmGraph_SOLAR(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGraph_SOLAR"));
    setWindowTitle(T("gmGraph_15"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* menu = bar->addMenu(T("gmGraph_15"));
    menu->setObjectName(QStringLiteral("gmGraph"));
    QAction* printIu = menu->addAction(T("gmGraphPrint_15") + QStringLiteral(" UI ") + T("gmGraph_15"));
    printIu->setObjectName(QStringLiteral("gmGraphPrintUI"));
    QAction* printPu = menu->addAction(T("gmGraphPrint_15") + QStringLiteral(" PI ") + T("gmGraph_15"));
    printPu->setObjectName(QStringLiteral("gmGraphPrintPI"));
    // Only the I-U print action gets the standard Print shortcut; the P-U one is reached through
    // the menu.
    printIu->setShortcut(QKeySequence::Print);
    menu->addSeparator();
    QAction* close = menu->addAction(T("gmGraphClose_15"));
    close->setObjectName(QStringLiteral("gmGraphClose"));
    close->setShortcut(QKeySequence::Close);
    connect(printIu, &QAction::triggered, this, [this] { printChart(ChartKind::IU); });
    connect(printPu, &QAction::triggered, this, [this] { printChart(ChartKind::PU); });
    connect(close, &QAction::triggered, this, &QDialog::accept);
    layout->setMenuBar(bar);
    // A stretch of 1 on both charts makes them share the dialog's height equally.
    layout->addWidget(buildChart(ChartKind::IU, iuPart_), 1);
    layout->addWidget(buildChart(ChartKind::PU, puPart_), 1);
    iu_ = iuPart_.view;
    pu_ = puPart_.view;
    resize(900, 860);
}

// Fills the caller's ChartPart in place: two corrupt labels above the view and five status panels
// below it.
QWidget* TfrmGraph_SOLAR::buildChart(ChartKind kind, ChartPart& part) {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* labels = new QHBoxLayout();
    for (QLabel*& label : part.corrupt) {
        label = new QLabel(box);
        label->setStyleSheet(QStringLiteral("color: #B00000; font-weight: bold;"));
        labels->addWidget(label);
    }
    labels->addStretch(1);
    column->addLayout(labels);
    part.view = new PvChartView(kind, box);
    column->addWidget(part.view, 1);
    auto* status = new QHBoxLayout();
    for (QLabel*& panel : part.panels) {
        panel = new QLabel(box);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(140);
        status->addWidget(panel, 1);
    }
    column->addLayout(status);
    // The lambda captures part by reference. This holds because part is iuPart_ or puPart_ of this
    // dialog and the connection's context is the dialog itself.
    connect(part.view, &PvChartView::readOut, this, [&part](const QStringList& texts) {
        // QStringList::value gives an empty string past the list's end, so a shorter read-out
        // blanks the remaining panels.
        for (size_t i = 0; i < part.panels.size(); ++i) part.panels[i]->setText(texts.value(static_cast<qsizetype>(i)));
    });
    return box;
}

const TfrmGraph_SOLAR::ChartPart& TfrmGraph_SOLAR::part(ChartKind kind) const {
    return kind == ChartKind::IU ? iuPart_ : puPart_;
}

void TfrmGraph_SOLAR::loadGraph(const kor::results::TGraphData_Solar& characteristic) {
    // LoadPvGraph is given the catalogue's corrupt-data text; the labels set below come from each
    // curve's corruptLabel.
    const kor::pv::PvGraph graph = kor::pv::LoadPvGraph(characteristic, kor::text::Text("msgDataCorrupt_35"));
    // The pairs hold pointers into the local graph, which avoids copying the charts; setData keeps
    // its own copy of each chart.
    for (const auto& [p, chart] : {std::pair{&iuPart_, &graph.iu}, std::pair{&puPart_, &graph.pu}}) {
        p->view->setData(*chart);
        p->corrupt[0]->setText(QString::fromStdString(chart->measured.corruptLabel));
        p->corrupt[1]->setText(QString::fromStdString(chart->stc.corruptLabel));
    }
}

std::array<QString, 5> TfrmGraph_SOLAR::statusTexts(ChartKind kind) const {
    std::array<QString, 5> texts;
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = part(kind).panels[i]->text();
    return texts;
}

std::array<QString, 2> TfrmGraph_SOLAR::corruptTexts(ChartKind kind) const {
    return {part(kind).corrupt[0]->text(), part(kind).corrupt[1]->text()};
}

void TfrmGraph_SOLAR::printChart(ChartKind kind) {
    PvChartView* view = part(kind).view;
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    // Nothing is drawn when the dialog is cancelled or when the painter cannot begin on the
    // printer.
    if (dialog.exec() == QDialog::Accepted) {
        QPainter painter;
        if (painter.begin(&printer)) view->render(&painter, QRectF(painter.viewport()));
    }
    view->update();
}

}  // namespace kor::app
