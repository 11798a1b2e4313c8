#pragma once
// The graph lines of a measurement's result lines, read for drawing: graph frames ("X#PG"),
// harmonic bars ("X#PU", "X#PI"), scope traces ("X#PW", "X#PY", "X#PQ") and the PV I-U curves
// ("X#PM" at standard conditions, "X#PK" measured).

#include <optional>
#include <string_view>
#include <vector>

namespace kor::results {

// A number of a graph line: "," or "." as decimal separator, a leading "<", ">" or "=" and
// blanks ignored; nullopt for anything else (an empty value, "-", "#S272...").
std::optional<double> GraphNumber(std::string_view text);

// The text after the line kind ("X#PU1.0;2.0;" gives "1.0;2.0;").
std::string_view GraphLineData(std::string_view line);

// One segment of a graph frame, in character columns (x) and text lines (y, with tenths)
// counted from the first line of the measurement.
struct FrameSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// "X#PG5,4.2,23,4.2;9,3.4,9,16.2;" gives two segments; an incomplete segment is left out.
std::vector<FrameSegment> ReadFrame(std::string_view line);

// The values of a series line ("X#PU1.0;2.0;"); a value that is no number counts as 0.
std::vector<double> ReadSeries(std::string_view line);

// A PV I-U curve line: current and voltage axis maxima, the reported current and voltage, then
// voltage and current of every point.
struct IuCurve {
    double imax = 0;
    double umax = 0;
    struct Point {
        double u = 0;
        double i = 0;
    };
    std::vector<Point> points;
    // The curve has points but its axis maxima are missing, or a point or a reported value lies
    // beyond them: it cannot be drawn.
    bool corrupt = false;
};
IuCurve ReadIuCurve(std::string_view line);

}  // namespace kor::results
