// The PV characteristic on the data side: axes, corrupt curves, unreadable points and the
// mouse read-out rules, all without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pv/pv_graph.h"

namespace kor::pv {
namespace {

using results::TGraph_Piont;
using results::TGraphData_Solar;

// Arguments in order: measured voltage, measured current, stc voltage, stc current, measured power
// and stc power, each paired with its unit.
TGraph_Piont point(const char* um, const char* im, const char* us, const char* is, const char* pm, const char* ps) {
    return {{um, "V"}, {im, "A"}, {us, "V"}, {is, "A"}, {pm, "W"}, {ps, "W"}};
}

// A four-point curve from zero voltage to zero current. The measured and stc maxima differ in each
// direction, so the axis test can tell which one is taken; Count matches the four points.
TGraphData_Solar characteristic() {
    TGraphData_Solar d;
    d.ImaxMeas = {"9.0", "A"};
    d.UmaxMeas = {"50", "V"};
    d.PmaxMeas = {"300", "W"};
    d.ImaxStc = {"9.5", "A"};
    d.UmaxStc = {"48", "V"};
    d.PmaxStc = {"320", "W"};
    d.Imeas = {"8.4", "A"};
    d.Umeas = {"43.9", "V"};
    d.Pmeas = {"276", "W"};
    d.Istc = {"8.75", "A"};
    d.Ustc = {"44.8", "V"};
    d.Pstc = {"299", "W"};
    d.Points = {point("0", "8.4", "0", "8.75", "0", "0"), point("20", "8.3", "21", "8.6", "166", "180"),
                point("35", "7.9", "36.5", "8.2", "276", "299"), point("43.9", "0", "44.8", "0", "0", "0")};
    d.Count = "4";
    return d;
}

TEST(PvGraph, AxesTakeTheLargerMaxima) {
    // The second argument is the text put into corrupt labels.
    const PvGraph g = LoadPvGraph(characteristic(), "corrupt");
    // Each axis takes the larger of the measured and stc maxima: voltage 50 from UmaxMeas over 48,
    // current 9.5 from ImaxStc over 9.0, and power 320 from PmaxStc over 300.
    EXPECT_EQ(g.iu.xMax, 50);
    EXPECT_EQ(g.iu.yMax, 9.5);
    EXPECT_EQ(g.pu.xMax, 50);
    EXPECT_EQ(g.pu.yMax, 320);
    ASSERT_EQ(g.iu.measured.points.size(), 4U);
    EXPECT_EQ(g.pu.stc.points[2].y, 299);
    EXPECT_TRUE(g.iu.stc.anyNonZero);
    EXPECT_FALSE(g.iu.measured.corrupt);
}

TEST(PvGraph, CorruptCurvesAreLabelledAndNotDrawn) {
    TGraphData_Solar d = characteristic();
    d.Imeas = {"12", "A"};  // beyond the current axis
    d.Pstc = {"400", "W"};  // beyond the power axis
    const PvGraph g = LoadPvGraph(d, "Measurement data corrupt");
    // Each curve is judged on its own. The measured I-U curve loses its points for a current past
    // 9.5, and the stc P-U curve is marked for a power past 320. The stc I-U and measured P-U
    // curves are untouched.
    EXPECT_TRUE(g.iu.measured.corrupt);
    EXPECT_TRUE(g.iu.measured.points.empty());
    // The label names the two values checked, then two spaces, then the text passed in.
    EXPECT_EQ(g.iu.measured.corruptLabel, "Imeas or Umeas  Measurement data corrupt");
    EXPECT_TRUE(g.pu.stc.corrupt);
    EXPECT_EQ(g.pu.stc.corruptLabel, "Pstc or Ustc  Measurement data corrupt");
    EXPECT_FALSE(g.iu.stc.corrupt);
    EXPECT_FALSE(g.pu.measured.corrupt);
    EXPECT_EQ(g.pu.measured.points.size(), 4U);

    // Nothing reported (zero current and zero voltage) is no corruption, whatever the maxima.
    TGraphData_Solar empty = characteristic();
    // With both current maxima at -1, even a zero current lies past the axis; only the
    // nothing-reported rule keeps this curve.
    empty.ImaxMeas = {"-1", "A"};
    empty.ImaxStc = {"-1", "A"};
    empty.Imeas = {"0", "A"};
    empty.Umeas = {"0", "V"};
    EXPECT_FALSE(LoadPvGraph(empty, "x").iu.measured.corrupt);
    // A non-zero voltage of 60, past the 50 V axis, ends that exception.
    empty.Umeas = {"60", "V"};
    EXPECT_TRUE(LoadPvGraph(empty, "x").iu.measured.corrupt);
}

TEST(PvGraph, UnreadablePointsKeepThePreviousValue) {
    TGraphData_Solar d = characteristic();
    d.Points[1].Imeas = {"-", "A"};
    d.Points[2].Umeas = {"", "V"};
    d.Points[0].Pstc = {"x", "W"};
    const PvGraph g = LoadPvGraph(d, "x");
    // Point 1's unreadable current takes 8.4 from point 0, and point 2's empty voltage takes 20
    // from point 1; the first point, with nothing before it, falls back to 0.
    EXPECT_EQ(g.iu.measured.points[1].y, 8.4);
    EXPECT_EQ(g.iu.measured.points[2].x, 20);
    EXPECT_EQ(g.pu.stc.points[0].y, 0);
    // PvNumber scales a k suffix by 1000, drops a leading <, reads a decimal comma, and finds no
    // number in a bare k.
    EXPECT_EQ(PvNumber("6.07k").value_or(0), 6070);
    EXPECT_EQ(PvNumber("<0,5").value_or(0), 0.5);
    EXPECT_FALSE(PvNumber("k"));
}

TEST(PvGraph, NoStcDataMeansNoPointCircle) {
    TGraphData_Solar d = characteristic();
    for (auto& p : d.Points) p.Ustc = p.Istc = {"0", ""};
    // With every stc voltage and current at zero, anyNonZero stays false.
    EXPECT_FALSE(LoadPvGraph(d, "x").iu.stc.anyNonZero);
}

TEST(PvReadOut, NearestVoltageThenNearestCurrent) {
    const PvGraph g = LoadPvGraph(characteristic(), "x");
    struct Case {
        double x, y;
        int expected;  // -1: none
    };
    // At 28 V the nearest voltage is 35 (7 away) rather than 20 (8 away), so the result is point
    // 2. At 27.5 V both are 7.5 away, and a current of 8 is nearer 7.9 than 8.3, so point 2 again.
    // Left of 0 V, right of the last point at 43.9 V, above 9.5 A, below 0 A or past the 50 V axis
    // gives no point.
    const Case cases[] = {
        {0.1, 5, 0},   {19, 1, 1},   {28, 1, 2},   {27.5, 8, 2},  {43.9, 0, 3},
        {-1, 5, -1},   {44, 5, -1},  {10, 9.6, -1}, {10, -0.1, -1}, {51, 1, -1},
    };
    for (const Case& c : cases) {
        const auto p = NearestPoint(g.iu, c.x, c.y);
        EXPECT_EQ(p ? static_cast<int>(*p) : -1, c.expected) << c.x << ", " << c.y;
    }
}

TEST(PvReadOut, EqualVoltagePointsResolvedByCurrent) {
    TGraphData_Solar d = characteristic();
    d.Points = {point("5", "1", "5", "1", "5", "5"), point("10", "8", "10", "8", "80", "80"),
                point("10", "2", "10", "2", "20", "20"), point("15", "1", "15", "1", "15", "15")};
    const PvGraph g = LoadPvGraph(d, "x");
    // Both middle points sit at 10 V, so the current decides: 7 is nearer 8 than 2, and 2.5 is
    // nearer 2.
    EXPECT_EQ(NearestPoint(g.iu, 10, 7).value_or(99), 1U);
    EXPECT_EQ(NearestPoint(g.iu, 10.2, 2.5).value_or(99), 2U);
    // Mouse left of the first point clears the read-out.
    EXPECT_FALSE(NearestPoint(g.iu, 4, 1));
    // A single point gives no read-out.
    d.Points.resize(1);
    EXPECT_FALSE(NearestPoint(LoadPvGraph(d, "x").iu, 5, 1));
}

TEST(PvReadOut, StatusPanels) {
    const PvGraph g = LoadPvGraph(characteristic(), "x");
    // Panels 0 and 1 hold the chosen point's measured y and x, panel 2 stays empty, and panels 3
    // and 4 hold its stc y and x. Each panel shows the point's own text with its unit, so 35 stays
    // 35.
    const auto iu = ReadOutPanels(g.iu, 2);
    EXPECT_EQ(iu[0], " I_meas:  7.9 A");
    EXPECT_EQ(iu[1], " U_meas:  35 V");
    EXPECT_EQ(iu[2], "");
    EXPECT_EQ(iu[3], " I_stc:  8.2 A");
    EXPECT_EQ(iu[4], " U_stc:  36.5 V");
    const auto pu = ReadOutPanels(g.pu, 1);
    EXPECT_EQ(pu[0], " P_meas:  166 W");
    EXPECT_EQ(pu[3], " P_stc:  180 W");
    // No chosen point leaves the panels empty.
    EXPECT_EQ(ReadOutPanels(g.pu, std::nullopt)[0], "");
}

TEST(PvItem, CharacteristicAndAnalysisFileFromTheFunctionRecord) {
    core::TStructItemData item;
    item.Type = 24;
    item.FP_String = {"F;66;5;0;44.8;8.75;36.5;8.20;299;43.9;8.40;35.0;7.90;276;950;45.2;9.0;50;300;9.0;50;300;2;0;"
                      "8.40;0;8.75;0;0;35.0;7.90;36.5;8.20;276;299;"};
    // This record yields curve data with two points and names IV_Analyse.txt as its analysis file.
    const auto data = PvGraphDataOf(item);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Points.size(), 2U);
    EXPECT_EQ(PvAnalysisFile(item).value_or(""), "IV_Analyse.txt");
    // This record gives no curve data, yet it still names Panel_Analyse.txt.
    item.FP_String = {"F;66;1;0;36.5;8.20;299;35.1;7.90;277;300;280;1.0;-6.7;15.4;14.4;950;45.2;SM-300;2;1;1;1;"};
    EXPECT_FALSE(PvGraphDataOf(item));
    EXPECT_EQ(PvAnalysisFile(item).value_or(""), "Panel_Analyse.txt");
    // A shorter record, and one whose second field is 51 rather than 66, name no analysis file.
    item.FP_String = {"F;66;2;0;850;31.5;"};
    EXPECT_FALSE(PvAnalysisFile(item));
    item.FP_String = {"F;51;0;0;1;0;230;229;-;50.0;"};
    EXPECT_FALSE(PvAnalysisFile(item));
}

}  // namespace
}  // namespace kor::pv
