/*
 * Parses the data part of graph lines, the text after the four-character kind, into numbers.
 * Frames are semicolon-separated groups of four comma-separated numbers, and series are
 * semicolon-separated values. I-U curves hold two axis maxima and two reported values, then
 * voltage and current pairs. Every number passes through GraphNumber, which drops leading bound
 * signs and blanks and accepts a comma as decimal point.
 */
#include "results/table_graphs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kor::results {

namespace {

// A final separator adds no empty part ("1;2;" gives "1" and "2"), but empty parts between
// separators are kept ("1;;2" gives three). Empty text gives no parts.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        const size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return parts;
}

}  // namespace

// Example: " >=1,5 " becomes "1.5" and reads 1.5. from_chars must consume the whole text, so
// "1.5k" fails, and isfinite rejects the "inf" and "nan" that from_chars would accept.
std::optional<double> GraphNumber(std::string_view text) {
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '<' || text.front() == '>' || text.front() == '=')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', '.');
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A line shorter than its four-character kind has no data.
std::string_view GraphLineData(std::string_view line) {
    return line.size() >= 4 ? line.substr(4) : std::string_view();
}

// A segment needs exactly four fields, each a number; "9,3.4,9" or "9,x,9,16" is skipped while the
// other segments are kept.
std::vector<FrameSegment> ReadFrame(std::string_view line) {
    std::vector<FrameSegment> segments;
    for (const std::string_view part : split(GraphLineData(line), ';')) {
        const auto fields = split(part, ',');
        if (fields.size() != 4) continue;
        double v[4];
        bool ok = true;
        for (size_t k = 0; k < 4; ++k) {
            const auto n = GraphNumber(fields[k]);
            ok = ok && n.has_value();
            v[k] = n.value_or(0);
        }
        if (ok) segments.push_back({v[0], v[1], v[2], v[3]});
    }
    return segments;
}

// A value that is not a number still takes its place as 0, so the index of each value matches its
// position in the line.
std::vector<double> ReadSeries(std::string_view line) {
    std::vector<double> values;
    for (const std::string_view part : split(GraphLineData(line), ';')) values.push_back(GraphNumber(part).value_or(0));
    return values;
}

// Fields 0 and 1 are the axis maxima, fields 2 and 3 the reported current and voltage, and from
// field 4 on come voltage and current pairs. A pair with a non-number is dropped, and an odd last
// field is ignored.
IuCurve ReadIuCurve(std::string_view line) {
    IuCurve curve;
    const auto fields = split(GraphLineData(line), ';');
    auto field = [&](size_t k) { return k < fields.size() ? GraphNumber(fields[k]) : std::nullopt; };
    const auto imax = field(0);
    const auto umax = field(1);
    curve.imax = imax.value_or(0);
    curve.umax = umax.value_or(0);
    for (size_t k = 4; k + 1 < fields.size(); k += 2) {
        const auto u = GraphNumber(fields[k]);
        const auto i = GraphNumber(fields[k + 1]);
        if (u && i) curve.points.push_back({*u, *i});
    }
    // The reported values and all points are checked against the maxima. With imax 10 and a point
    // at 12 A, the curve is corrupt. A curve without points is never corrupt, even without maxima.
    double largestI = field(2).value_or(0);
    double largestU = field(3).value_or(0);
    for (const auto& p : curve.points) {
        largestI = std::max(largestI, p.i);
        largestU = std::max(largestU, p.u);
    }
    curve.corrupt = !curve.points.empty() && (!imax || !umax || curve.imax <= 0 || curve.umax <= 0 ||
                                              largestI > curve.imax || largestU > curve.umax);
    return curve;
}

}  // namespace kor::results
