/*
 * Checks the graph-text readers. Frame lines become line segments, series lines become numbers,
 * and current/voltage curve lines become points with a corrupt flag that is set when a value
 * exceeds the curve's stated maxima or a maximum is absent.
 */
#include "results/table_graphs.h"

#include <gtest/gtest.h>

namespace kor::results {
namespace {

TEST(TableGraphs, FrameSegmentsInColumnsAndLines) {
    // Each semicolon group of four numbers gives one segment. The trailing group "7,1" has only
    // two numbers, so three groups yield two segments.
    const auto segments = ReadFrame("X#PG5,4.2,23,4.2;9,3.4,9,16.2;7,1;");
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_DOUBLE_EQ(segments[0].x1, 5);
    EXPECT_DOUBLE_EQ(segments[0].y1, 4.2);
    EXPECT_DOUBLE_EQ(segments[0].x2, 23);
    EXPECT_DOUBLE_EQ(segments[1].y2, 16.2);
}

TEST(TableGraphs, SeriesValuesWithCommaAndMissingValues) {
    // "1,5" reads as 1.5, so a comma counts as the decimal point. "<0.2" drops its sign to give
    // 0.2. The empty field and "-" both give 0.
    const auto values = ReadSeries("X#PU1,5;<0.2;;-;3;");
    const std::vector<double> expected{1.5, 0.2, 0, 0, 3};
    EXPECT_EQ(values, expected);
}

TEST(TableGraphs, CurveBeyondItsAxisMaximaIsCorrupt) {
    struct Case {
        const char* line;
        size_t points;
        bool corrupt;
    };
    // Each case names the expected point count and flag. A line that ends after the four maxima
    // gives no points and is not corrupt.
    for (const Case c : {
             Case{"X#PM9.0;40.0;8.5;38.0;0;8.5;20;8.2;38;0;", 3, false},
             Case{"X#PK9.0;40.0;8.5;38.0;0;8.5;41;0;", 2, true},  // a voltage beyond 40
             Case{"X#PK9.0;40.0;9.5;38.0;0;8.5;", 1, true},       // the reported current beyond 9
             Case{"X#PK;40.0;8.5;38.0;0;8.5;", 1, true},          // no current maximum
             Case{"X#PK9.0;40.0;8.5;38.0;", 0, false},            // nothing to draw
         }) {
        const IuCurve curve = ReadIuCurve(c.line);
        EXPECT_EQ(curve.points.size(), c.points) << c.line;
        EXPECT_EQ(curve.corrupt, c.corrupt) << c.line;
    }
}

}  // namespace
}  // namespace kor::results
