/*
 * Builds the I-U and P-U charts of a characteristic from TGraphData_Solar. Each axis maximum is
 * the larger of the measured and the STC value, and both charts share the voltage axis. Each curve
 * is drawn from the point list through member pointers. A curve whose reported value lies beyond
 * its axis is then cleared and labelled corrupt. NearestPoint and ReadOutPanels serve the mouse
 * read-out of a built chart. PvGraphDataOf and PvAnalysisFile parse an item's function records to
 * find what to show.
 */
#include "pv/pv_graph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "results/function_record_parser.h"
#include "results/table_graphs.h"

namespace kor::pv {

namespace {

constexpr uint8_t kPanelMeasurement = 0;
constexpr uint8_t kCharacteristic = 4;

// An unreadable value counts as 0, which keeps axis maxima and corruption checks defined.
double orZero(const results::TResultValue& value) { return PvNumber(value.Value).value_or(0); }

// A curve is corrupt when a reported value lies beyond its axis, unless both reported values
// are zero (nothing was reported).
bool corrupt(double reported, double axisMax, double reportedU, double uMax) {
    // With the current axis at 8.4, a reported current of 9 marks the curve corrupt, and so does a
    // voltage beyond uMax. A reported (0, 0) never does.
    return (reported > axisMax || reportedU > uMax) && (reported != 0 || reportedU != 0);
}

// The points of one curve; a value that cannot be read keeps the previous point's value.
PvCurve curve(const std::vector<results::TGraph_Piont>& points, results::TResultValue results::TGraph_Piont::*u,
              results::TResultValue results::TGraph_Piont::*y) {
    PvCurve out;
    CurvePoint previous;
    for (const results::TGraph_Piont& p : points) {
        // The first point carries over (0, 0) from the default CurvePoint. With voltages "1.2"
        // then "x", the second point's voltage is 1.2.
        CurvePoint point{PvNumber((p.*u).Value).value_or(previous.x), PvNumber((p.*y).Value).value_or(previous.y)};
        // A carried-over value counts as well, so a curve whose only readable value is nonzero is
        // marked non-zero.
        out.anyNonZero |= point.x != 0 || point.y != 0;
        out.points.push_back(point);
        previous = point;
    }
    return out;
}

// Clearing the points is what keeps a corrupt curve from being drawn; the label is the curve's
// name followed by corruptText.
void checkCurve(PvCurve& c, bool isCorrupt, std::string_view label, std::string_view corruptText) {
    if (!isCorrupt) return;
    c.corrupt = true;
    c.corruptLabel = std::string(label) + std::string(corruptText);
    c.points.clear();
}

std::unique_ptr<results::TResultsData> parseFirst(const core::TStructItemData& item, std::string_view variant,
                                                  bool characteristicOnly) {
    // Only records beginning with 'F' are parsed, each into fresh data. Without
    // characteristicOnly, the first such record is returned whatever its function code.
    for (const std::string& record : item.FP_String) {
        if (!record.starts_with('F')) continue;
        auto data = std::make_unique<results::TResultsData>();
        results::ParseFunctionRecord(*data, record, item.ProtVer, variant);
        if (!characteristicOnly) return data;
        // Only code "66" with sub-function 4 is an I-U characteristic; other records are passed
        // over.
        if (data->FunctionCode == "66" && data->SOLAR.SubFunction == kCharacteristic) return data;
    }
    return nullptr;
}

}  // namespace

std::optional<double> PvNumber(std::string_view text) {
    double scale = 1;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty()) {
        switch (text.back()) {
            case 'm': scale = 1e-3; break;
            case 'k': scale = 1e3; break;
            case 'M': scale = 1e6; break;
            default: break;
        }
        if (scale != 1) text.remove_suffix(1);
    }
    const std::optional<double> value = results::GraphNumber(text);
    if (!value) return std::nullopt;
    return *value * scale;
}

PvGraph LoadPvGraph(const results::TGraphData_Solar& data, std::string_view corruptText) {
    using P = results::TGraph_Piont;
    PvGraph graph;
    // The voltage axis spans the larger of the measured and STC maxima and is shared by both
    // charts.
    const double uMax = std::max(orZero(data.UmaxMeas), orZero(data.UmaxStc));
    graph.iu.kind = ChartKind::IU;
    graph.iu.xMax = uMax;
    graph.iu.yMax = std::max(orZero(data.ImaxMeas), orZero(data.ImaxStc));
    graph.pu.kind = ChartKind::PU;
    graph.pu.xMax = uMax;
    graph.pu.yMax = std::max(orZero(data.PmaxMeas), orZero(data.PmaxStc));

    graph.iu.measured = curve(data.Points, &P::Umeas, &P::Imeas);
    graph.iu.stc = curve(data.Points, &P::Ustc, &P::Istc);
    graph.pu.measured = curve(data.Points, &P::Umeas, &P::Pmeas);
    graph.pu.stc = curve(data.Points, &P::Ustc, &P::Pstc);

    const double uMeas = orZero(data.Umeas);
    const double uStc = orZero(data.Ustc);
    // Each curve is judged by its own reported value against its chart's y axis, and by its own
    // reported voltage against uMax.
    checkCurve(graph.iu.measured, corrupt(orZero(data.Imeas), graph.iu.yMax, uMeas, uMax), "Imeas or Umeas  ", corruptText);
    checkCurve(graph.iu.stc, corrupt(orZero(data.Istc), graph.iu.yMax, uStc, uMax), "Istc or Ustc  ", corruptText);
    checkCurve(graph.pu.measured, corrupt(orZero(data.Pmeas), graph.pu.yMax, uMeas, uMax), "Pmeas or Umeas  ", corruptText);
    checkCurve(graph.pu.stc, corrupt(orZero(data.Pstc), graph.pu.yMax, uStc, uMax), "Pstc or Ustc  ", corruptText);
    return graph;
}

std::optional<size_t> NearestPoint(const PvChart& chart, double x, double y) {
    // A mouse position outside the axes gives no point at all.
    if (x < 0 || x > chart.xMax || y < 0 || y > chart.yMax) return std::nullopt;
    const std::vector<CurvePoint>& points = chart.measured.points;
    if (points.size() < 2) return std::nullopt;
    // The points are stored unsorted, so the curve's voltage span is found by search. The mouse
    // must lie within that span.
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
    if (x < low->x || x > high->x) return std::nullopt;
    std::vector<size_t> nearest;
    double best = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double distance = std::fabs(points[i].x - x);
        // Points tied at the smallest voltage distance are all kept. With x = 5 and points at 4
        // and 6, both are candidates.
        if (nearest.empty() || distance < best) {
            nearest.assign(1, i);
            best = distance;
        } else if (distance == best) {
            nearest.push_back(i);
        }
    }
    // Among the tied points, the one closest in y wins; min_element keeps the earliest index when
    // y distances tie too.
    const size_t chosen = *std::min_element(nearest.begin(), nearest.end(), [&](size_t a, size_t b) {
        return std::fabs(points[a].y - y) < std::fabs(points[b].y - y);
    });
    if (points[chosen].x < 0 || points[chosen].x > chart.xMax) return std::nullopt;
    return chosen;
}

std::array<std::string, 5> ReadOutPanels(const PvChart& chart, std::optional<size_t> point) {
    std::array<std::string, 5> panels;
    // A missing point or an index past the measured curve leaves all five panels empty.
    if (!point || *point >= chart.measured.points.size()) return panels;
    const bool iu = chart.kind == ChartKind::IU;
    const CurvePoint& m = chart.measured.points[*point];
    panels[0] = std::string(iu ? " I_meas:  " : " P_meas:  ") + ShortNumber(m.y) + (iu ? " A" : " W");
    panels[1] = " U_meas:  " + ShortNumber(m.x) + " V";
    // The STC panels are filled only when the STC curve has a point at the same index; panel 2 is
    // never written.
    if (*point < chart.stc.points.size()) {
        const CurvePoint& s = chart.stc.points[*point];
        panels[3] = std::string(iu ? " I_stc:  " : " P_stc:  ") + ShortNumber(s.y) + (iu ? " A" : " W");
        panels[4] = " U_stc:  " + ShortNumber(s.x) + " V";
    }
    return panels;
}

std::string ShortNumber(double value) {
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back to the same value. A
    // failure gives an empty string.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<results::TGraphData_Solar> PvGraphDataOf(const core::TStructItemData& item, std::string_view variant) {
    const auto data = parseFirst(item, variant, true);
    if (!data) return std::nullopt;
    return data->SOLAR.Graph;
}

std::optional<std::string> PvAnalysisFile(const core::TStructItemData& item, std::string_view variant) {
    const auto data = parseFirst(item, variant, false);
    // Only the first 'F' record decides; a later PV record does not count.
    if (!data || data->FunctionCode != "66") return std::nullopt;
    if (data->SOLAR.SubFunction == kCharacteristic) return "IV_Analyse.txt";
    if (data->SOLAR.SubFunction == kPanelMeasurement) return "Panel_Analyse.txt";
    return std::nullopt;
}

}  // namespace kor::pv
