/*
 * Turns the graph text of a machine-tester measurement into points and then into the cells of the
 * table window. ReadTimeSeries reads a point count followed by triples of time, resistance and
 * voltage, and any unreadable field makes its point missing. TimeSeriesRows then picks one
 * resistance prefix for the whole series with ChooseResistanceScale before formatting each point,
 * so a row's prefix depends on every point in the list.
 */
#include "results/time_series.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kor::results {

namespace {

struct Prefix {
    std::string_view text;
    double factor;
};
constexpr std::array<Prefix, 4> kPrefixes{{{"", 1.0}, {"k", 1e3}, {"M", 1e6}, {"G", 1e9}}};

constexpr std::string_view kMissingCell = "    ----";
constexpr double kKiloVolts = 1000;

// Splits at each ";". A trailing ";" adds no empty field because the loop stops once the text is
// used up: "2;1;" gives "2" and "1", and an empty text gives no fields at all.
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        const size_t end = text.find(';');
        fields.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return fields;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A decimal number, "," or "." as separator; false when the text is not one.
bool readNumber(std::string_view text, double& value) {
    // A copy is needed because the comma is replaced in place, so "1,5" reads as 1.5. The whole
    // text must be consumed, so "12 V" and "-" fail, and infinities and NaN are refused.
    std::string s(trimmed(text));
    std::replace(s.begin(), s.end(), ',', '.');
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

TimeSeriesPoint readPoint(std::string_view time, std::string_view resistance, std::string_view voltage) {
    TimeSeriesPoint p;
    resistance = trimmed(resistance);
    if (!resistance.empty() && (resistance.front() == '>' || resistance.front() == '<')) {
        p.range = resistance.front() == '>' ? TimeSeriesPoint::Range::Over : TimeSeriesPoint::Range::Under;
        resistance.remove_prefix(1);
    }
    if (!readNumber(time, p.seconds) || !readNumber(resistance, p.ohms) || !readNumber(voltage, p.volts)) {
        // Any unreadable field makes the whole point missing, with all values zero and the range
        // reset to Within even when a ">" or "<" was seen.
        return TimeSeriesPoint{true, 0, 0, TimeSeriesPoint::Range::Within, 0};
    }
    return p;
}

std::string clockText(double seconds) {
    // Negative times show as 00:00:00 and hours are not wrapped: 3725.4 s rounds to 3725 and gives
    // 01:02:05.
    const long total = std::lround(std::max(seconds, 0.0));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return buffer;
}

std::string voltageText(double volts) {
    char buffer[48];
    // From 1000 V in magnitude the text switches to kV with three decimals: 1500 gives "1.500 kV"
    // and 500 gives "500 V".
    if (std::fabs(volts) >= kKiloVolts) {
        std::snprintf(buffer, sizeof buffer, "%.3f kV", volts / kKiloVolts);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.0f V", volts);
    }
    return buffer;
}

// Decimals that leave three significant digits. A damaged graph text can hold values no
// instrument measures (1e-320, or what is no number at all): they get at most kMaxDecimals, so
// the rounding below never scales by an infinite power of ten.
constexpr double kMaxDecimals = 15;
int decimalsFor(double value) {
    if (value == 0 || !std::isfinite(value)) return 2;
    // Two decimals minus the decimal exponent: 1.23 keeps 2, 0.0123 (exponent -2) keeps 4, 123
    // keeps 0, and 4560 would need -1 and is clamped to 0.
    return static_cast<int>(std::clamp(2 - std::floor(std::log10(std::fabs(value))), 0.0, kMaxDecimals));
}

}  // namespace

std::vector<TimeSeriesPoint> ReadTimeSeries(std::string_view graphText) {
    const auto fields = splitFields(graphText);
    std::vector<TimeSeriesPoint> points;
    double count = 0;
    if (fields.empty() || !readNumber(fields[0], count) || count < 1) return points;
    // Only complete triples count: 7 fields after the count give 2 points. A fractional count such
    // as 2.7 is truncated to 2 below.
    const size_t available = (fields.size() - 1) / 3;
    // The count is compared as a double first: a count beyond any size (1e30) cannot be cast.
    const size_t n = count >= static_cast<double>(available) ? available : static_cast<size_t>(count);
    points.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 1 + i * 3;
        points.push_back(readPoint(fields[at], fields[at + 1], fields[at + 2]));
    }
    return points;
}

ResistanceScale ChooseResistanceScale(const std::vector<TimeSeriesPoint>& points) {
    double sum = 0;
    double largest = 0;
    int valid = 0;
    for (const auto& p : points) {
        if (p.missing) continue;
        sum += p.ohms;
        largest = valid == 0 ? p.ohms : std::max(largest, p.ohms);
        ++valid;
    }
    if (valid == 0) return {kPrefixes[0].text, kPrefixes[0].factor};
    const double mean = sum / valid;
    size_t step = 0;
    // The highest prefix whose factor the mean strictly exceeds wins. A mean of exactly 1000 stays
    // without a prefix, and a mean of 2.5e6 gives "M".
    for (size_t s = kPrefixes.size() - 1; s > 0; --s) {
        if (mean > kPrefixes[s].factor) {
            step = s;
            break;
        }
    }
    if (step > 0 && largest / kPrefixes[step].factor < 1) --step;
    return {kPrefixes[step].text, kPrefixes[step].factor};
}

std::string ThreeSignificant(double value) {
    int decimals = decimalsFor(value);
    // Rounding may carry into a new digit (9.996 -> 10.0): count the digits again.
    const double scale = std::pow(10.0, decimals);
    decimals = decimalsFor(std::round(value * scale) / scale);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::vector<TimeSeriesRow> TimeSeriesRows(const std::vector<TimeSeriesPoint>& points) {
    const ResistanceScale scale = ChooseResistanceScale(points);
    std::vector<TimeSeriesRow> rows;
    rows.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const TimeSeriesPoint& p = points[i];
        TimeSeriesRow row;
        row.number = "   " + std::to_string(i + 1);
        if (p.missing) {
            row.time = row.resistance = row.voltage = std::string(kMissingCell);
        } else {
            row.time = clockText(p.seconds);
            const std::string_view sign = p.range == TimeSeriesPoint::Range::Over    ? ">"
                                          : p.range == TimeSeriesPoint::Range::Under ? "<"
                                                                                     : "";
            // Each resistance is divided by the series factor, so 1.5e6 ohms under "M" gives "1.50
            // MOhm". An Over reading puts ">" in front.
            row.resistance =
                std::string(sign) + ThreeSignificant(p.ohms / scale.factor) + " " + std::string(scale.prefix) + "Ohm";
            row.voltage = voltageText(p.volts);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace kor::results
