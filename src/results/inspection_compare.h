#pragma once
// Comparison of two inspections of one installation (last time's project and this time's): per
// circuit and measured quantity the worst value of each inspection, as the protocol takes it,
// the relative change and a trend, so that deterioration shows before a circuit fails.
//
// A circuit is an item with measurements of its own. Circuits are matched by their path of item
// names from the object down, without regard to case and with runs of blanks as one.

#include <optional>
#include <string>
#include <vector>

#include "core/tree.h"

namespace kor::results {

enum class Trend { Same, Worse, Better };
enum class CircuitMatch { Matched, New, Gone };

// When a change counts as worse (or, mirrored, as better). Kept in the settings.
struct CompareRules {
    // Insulation resistance: worse when it falls below this share of the old value, or below
    // insulationLimitFactor times its limit; better when it rises above 1 / insulationFall of it.
    double insulationFall = 0.5;
    double insulationLimitFactor = 2.0;
    // Loop and line impedance, protective-conductor and earth resistance, voltage drop: worse when
    // they rise by more than this share, better when they fall by more. Short-circuit currents,
    // which are the inverse of the impedance, by the same share of their reciprocal.
    double impedanceRise = 0.20;
    // RCD trip current, trip time and touch voltage.
    double rcdRise = 0.50;
};

struct QuantityChange {
    std::string quantity;  // "R PE", "R iso", "Zs", "Ik (Zs)", "Zi", "Ik (Zi)", "ΔU", "IΔ", "t IΔn", "Uc", "RE"
    std::string unit;      // "Ohm", "MOhm", "A", "%", "mA", "ms", "V"
    std::optional<double> oldValue, newValue;  // in unit; nothing where that inspection has none
    std::string oldText, newText;              // as the measurements give them (">999" stays visible)
    int unitExponent = 0;  // unit as a power of ten of the texts' base unit ("23.1m" A under "mA": -3)
    bool oldFailed = false, newFailed = false;
    std::optional<double> change;  // (new - old) / old
    Trend trend = Trend::Same;
};

struct CircuitChange {
    std::string path;  // "Haus / UV1 / F1", as named in the new inspection where it is there
    CircuitMatch match = CircuitMatch::Matched;
    std::vector<QuantityChange> quantities;
};

struct InspectionComparison {
    std::vector<CircuitChange> circuits;  // the new inspection's order, then the gone ones
    int worse = 0;
    int better = 0;
};

// variant: the firmware variants of the instruments of the two projects (see AggregateKey).
InspectionComparison CompareInspections(const core::StructNode& oldTop, const core::StructNode& newTop,
                                        const CompareRules& rules, std::string_view oldVariant = {},
                                        std::string_view newVariant = {});

// "worse", "better", "same"; "matched", "new", "gone".
std::string_view TrendName(Trend trend);
std::string_view MatchName(CircuitMatch match);

// The matching form of an item name: upper case, blanks at the ends dropped, runs of blanks as one.
std::string CircuitNameKey(std::string_view name);

}  // namespace kor::results
