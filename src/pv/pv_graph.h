#pragma once
// The data side of the PV characteristic graphs: the I-U and P-U charts of an I-U measurement
// (measured curve on the left axis, STC curve on the right axis), the checks that mark a
// curve corrupt, and the mouse read-out with its nearest-point rules. The window only draws
// what this computes.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/item.h"
#include "results/results_data.h"

namespace kor::pv {

struct CurvePoint {
    double x = 0;  // voltage
    double y = 0;  // current or power
};

struct PvCurve {
    std::vector<CurvePoint> points;  // in stored order, not sorted
    bool corrupt = false;            // not drawn; the label says why
    std::string corruptLabel;        // "Imeas or Umeas  " + "msgDataCorrupt_35" text, when corrupt
    bool anyNonZero = false;         // a point other than (0, 0)
};

enum class ChartKind { IU, PU };

struct PvChart {
    ChartKind kind = ChartKind::IU;
    double xMax = 0;  // bottom axis
    double yMax = 0;  // left and right axes alike
    PvCurve measured;
    PvCurve stc;
};

struct PvGraph {
    PvChart iu;
    PvChart pu;
};

// A value of the graph data: "," or "." as decimal separator, "<", ">" ignored, a decimal
// prefix letter (m, k, M) applied; nullopt when it cannot be read.
std::optional<double> PvNumber(std::string_view text);

// Both charts of a characteristic; corruptText is the catalogue text "msgDataCorrupt_35".
PvGraph LoadPvGraph(const results::TGraphData_Solar& data, std::string_view corruptText);

// The point of the measured curve the read-out shows for the mouse at (x, y) in axis units;
// nullopt when the mouse is outside the axes, left or right of the curve, or the curve has
// fewer than two points. The nearest voltage wins; among points at the same voltage distance
// the nearest current (or power).
std::optional<size_t> NearestPoint(const PvChart& chart, double x, double y);

// The five status panels under a chart for a chosen point (panel 2 stays empty); all empty
// for none.
std::array<std::string, 5> ReadOutPanels(const PvChart& chart, std::optional<size_t> point);

// The shortest general form of a value ("8.4", "276", "0.001").
std::string ShortNumber(double value);

// The characteristic of a measurement item: its function record of code 66 with an I-U
// characteristic (sub-function 4); nullopt when it holds none.
std::optional<results::TGraphData_Solar> PvGraphDataOf(const core::TStructItemData& item, std::string_view variant = {});

// Which PV analysis table an item gives: "IV_Analyse.txt" for an I-U characteristic,
// "Panel_Analyse.txt" for a panel measurement; nullopt otherwise (its first function record is
// no PV record of either kind).
std::optional<std::string> PvAnalysisFile(const core::TStructItemData& item, std::string_view variant = {});

}  // namespace kor::pv
