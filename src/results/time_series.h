#pragma once
// The time series of an insulation test recorded by a machine tester, as its table window
// lists it: point number, time hh:mm:ss, resistance with three significant digits in one
// prefix chosen for the whole series, and the test voltage.

#include <string>
#include <string_view>
#include <vector>

namespace kor::results {

struct TimeSeriesPoint {
    enum class Range { Within, Over, Under };

    bool missing = false;  // the instrument recorded no reading at this point
    double seconds = 0;    // time since the start of the test
    double ohms = 0;
    Range range = Range::Within;  // Over: beyond the upper range ("> "), Under: below the lower ("<")
    double volts = 0;
};

// The graph text of a machine-tester measurement (item GraphString) read as a time series:
// fields separated by ";", the point count first, then per point its time in seconds, its
// resistance in ohms (a leading ">" or "<" marks a reading outside the range; "-" or an empty
// field a missing point) and its test voltage in volts. Unreadable points are missing points;
// a count beyond the fields present is cut to them.
std::vector<TimeSeriesPoint> ReadTimeSeries(std::string_view graphText);

// The prefix of the resistance column: "" (1), "k", "M" or "G", chosen from the mean of the
// resistances of the points that are not missing (above 1000 "k", above 10^6 "M", above 10^9
// "G"), one step lower when the largest of them would fall below 1 in that prefix.
struct ResistanceScale {
    std::string_view prefix;
    double factor = 1;
};
ResistanceScale ChooseResistanceScale(const std::vector<TimeSeriesPoint>& points);

// A number with three significant digits ("1.23", "12.3", "123", "4560").
std::string ThreeSignificant(double value);

// The four cells of one row of the table window (number is 1-based).
struct TimeSeriesRow {
    std::string number;      // three blanks and the number
    std::string time;        // hh:mm:ss
    std::string resistance;  // "1.23 MOhm", ">1.00 GOhm"
    std::string voltage;     // "500 V", "1.000 kV"
};
std::vector<TimeSeriesRow> TimeSeriesRows(const std::vector<TimeSeriesPoint>& points);

}  // namespace kor::results
