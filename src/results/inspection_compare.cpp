/*
 * Compares two inspection trees circuit by circuit. circuitsOf collects every non-measurement item
 * that has measurement children, with a display path and a matching key, and CompareInspections
 * pairs old and new circuits by that key. For each side, worstValues parses the circuit's function
 * records and folds each quantity's summary keys into one worst value and status. compareQuantity
 * turns a pair of worst values into shown-unit numbers, a relative change and a trend from
 * byNumbers, overridden when the pass/fail verdict turned. Unmatched circuits are reported as new
 * or gone with one side filled and no trend, and only matched quantities count towards the worse
 * and better totals.
 */
#include "results/inspection_compare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "core/item_kind.h"
#include "results/function_record_parser.h"
#include "results/summary.h"
#include "results/summary_numbers.h"
#include "text/text_case.h"

namespace kor::results {

namespace {

// Selects the thresholds and direction byNumbers applies: insulation is worse when it falls,
// impedances and RCD values when they rise, currents judged by their reciprocal.
enum class Rule { Insulation, Impedance, Current, Rcd };

// One measured quantity: the protocol's summary keys that give it, combined in mode, and the
// unit it is shown in (unitScale: base units per shown unit).
struct QuantitySpec {
    std::string_view name;
    std::string_view unit;
    // Base units per shown unit: 0.001 turns a base value of 0.0231 into 23.1 under "mA", and
    // unitExponent derives -3 from it.
    double unitScale;
    std::array<std::string_view, 3> codes;  // the function codes its keys read
    // Up to seven summary keys; unused trailing entries stay empty, and every loop over them stops
    // at the first empty one.
    std::array<std::string_view, 7> keys;
    SummaryMode mode;
    Rule rule;
};

// Each quantity's function codes, compared as text against the parsed record's FunctionCode; a
// record whose code is in none of a quantity's lists adds nothing to it.
constexpr std::array<std::string_view, 3> kIso{"2", "102", "55"};
constexpr std::array<std::string_view, 3> kCont{"3", "103", "56"};
constexpr std::array<std::string_view, 3> kLine{"4", "104", "52"};
constexpr std::array<std::string_view, 3> kLoop{"5", "105", "53"};
constexpr std::array<std::string_view, 3> kRcd{"6", "106", "54"};
constexpr std::array<std::string_view, 3> kEarth{"8", "108", "57"};

// The quantities of a circuit row of the protocol, with the protocol's keys and modes.
constexpr std::array<QuantitySpec, 11> kQuantities{{
    {"R PE", "Ohm", 1, kCont,
     {"CONT_Rpl", "CONT_Rmi", "CONT_R", "CONT_Loop", "CONT_Rpl_LPE", "CONT_Rmi_LPE", "CONT_R_LPE"}, SummaryMode::Max,
     Rule::Impedance},
    {"R iso", "MOhm", 1, kIso, {"ISO_Rnpe", "ISO_Rlpe", "ISO_Rln", "ISO_R"}, SummaryMode::Min, Rule::Insulation},
    {"Zs", "Ohm", 1, kLoop, {"Z-LOOP_Z"}, SummaryMode::Max, Rule::Impedance},
    {"Ik (Zs)", "A", 1, kLoop, {"Z-LOOP_Isc"}, SummaryMode::Min, Rule::Current},
    {"Zi", "Ohm", 1, kLine, {"Z-LINE_Z"}, SummaryMode::Max, Rule::Impedance},
    {"Ik (Zi)", "A", 1, kLine, {"Z-LINE_Isc"}, SummaryMode::Min, Rule::Current},
    {"ΔU", "%", 1, kLine, {"Z-LINE_dU"}, SummaryMode::Max, Rule::Impedance},
    {"IΔ", "mA", 0.001, kRcd, {"RCD_I"}, SummaryMode::Max, Rule::Rcd},
    {"t IΔn", "ms", 0.001, kRcd, {"RCD_t_X1"}, SummaryMode::Max, Rule::Rcd},
    {"Uc", "V", 1, kRcd, {"RCD_Uc"}, SummaryMode::Max, Rule::Rcd},
    {"RE", "Ohm", 1, kEarth, {"ERTH"}, SummaryMode::Max, Rule::Impedance},
}};

bool readsCode(const QuantitySpec& q, std::string_view code) {
    return std::find(q.codes.begin(), q.codes.end(), code) != q.codes.end();
}

// Two status values count as a failed verdict; any other, kStatusNone included, does not.
bool failedStatus(uint8_t status) { return status == kStatusFailed || status == kStatusFailed2; }

// The worst value of each quantity over one circuit's measurements.
struct CircuitValues {
    // A quantity's worst value as text with the status of the measurement that gave it; empty text
    // means no measurement gave one.
    struct Value {
        std::string text;
        uint8_t status = kStatusNone;
    };
    std::array<Value, kQuantities.size()> values;
    std::optional<double> insulationLimit;  // the highest limit of its insulation measurements, MOhm
};

// Parses each record starting with "F" of the circuit's direct measurement children into one
// reused TResultsData, feeds every quantity whose codes include the record's code into one
// aggregation state per key, then folds the keys' summaries into one value per quantity.
CircuitValues worstValues(const core::StructNode& circuit, std::string_view variant) {
    // On the heap: clang 14 crashes trying to evaluate this many zeroed states as a constant.
    std::vector<std::array<AggregationState, 7>> states(kQuantities.size());
    std::optional<double> limit;
    auto data = std::make_unique<TResultsData>();
    for (const auto& child : circuit.children()) {
        const core::TStructItemData& rec = child->data();
        if (rec.Type != core::kind::Measurement) continue;
        for (const std::string& record : rec.FP_String) {
            if (record.empty() || record.front() != 'F') continue;
            ParseFunctionRecord(*data, record, rec.ProtVer, variant);
            for (size_t q = 0; q < kQuantities.size(); ++q) {
                const QuantitySpec& spec = kQuantities[q];
                if (!readsCode(spec, data->FunctionCode)) continue;
                for (size_t k = 0; k < spec.keys.size() && !spec.keys[k].empty(); ++k)
                    MeasurementKeyValue(*data, spec.keys[k], spec.mode, states[q][k]);
            }
            // kQuantities[1] is "R iso", so this reads each insulation record's limit and keeps
            // the largest: limits 1 and 0.5 leave 1.
            if (readsCode(kQuantities[1], data->FunctionCode)) {
                if (const auto lim = SummaryNumber(SummaryValueText(data->ISO.Lim, true)))
                    limit = std::max(limit.value_or(*lim), *lim);
            }
        }
    }
    CircuitValues out;
    out.insulationLimit = limit;
    for (size_t q = 0; q < kQuantities.size(); ++q) {
        const QuantitySpec& spec = kQuantities[q];
        CircuitValues::Value& v = out.values[q];
        // Combined as the protocol combines the keys: the worst of them, with the status of the
        // measurement that gave it.
        for (size_t k = 0; k < spec.keys.size() && !spec.keys[k].empty(); ++k) {
            const Summary& s = states[q][k].summary;
            // v.text starts empty, so the first key is compared against nothing; whenever the
            // key's text is the one chosen, its status replaces the current one.
            const CompareResult r = CompareValues(s.text, v.text, spec.mode);
            if (r.chosen == Chosen::Str1) v.status = s.status;
            v.text = r.result;
        }
    }
    return out;
}

int unitExponent(const QuantitySpec& spec) {
    return static_cast<int>(std::lround(std::log10(spec.unitScale)));
}

std::optional<double> shownValue(const QuantitySpec& spec, const std::string& text) {
    const auto base = SummaryNumber(text);
    if (!base) return std::nullopt;
    return *base / spec.unitScale;
}

// With the default rules, insulation 100 to 40 MOhm is worse (below half) and 100 to 250 better
// (half of 250 exceeds 100); with a 1 MOhm limit, 1.8 to 1.5 is worse because 1.5 lies below twice
// the limit and fell.
Trend byNumbers(const QuantitySpec& spec, double oldV, double newV, std::optional<double> limit,
                const CompareRules& rules) {
    switch (spec.rule) {
        case Rule::Insulation: {
            const bool belowLimit = limit && newV < rules.insulationLimitFactor * *limit;
            const bool wasBelowLimit = limit && oldV < rules.insulationLimitFactor * *limit;
            if (newV < oldV * rules.insulationFall || (belowLimit && newV < oldV)) return Trend::Worse;
            if (newV * rules.insulationFall > oldV || (wasBelowLimit && !belowLimit)) return Trend::Better;
            return Trend::Same;
        }
        case Rule::Impedance:
        case Rule::Rcd: {
            // RCD values use rcdRise (0.5 by default: 20 to 31 ms is worse, 20 to 9 better), every
            // other quantity impedanceRise (0.2).
            const double share = spec.rule == Rule::Rcd ? rules.rcdRise : rules.impedanceRise;
            if (newV > oldV * (1 + share)) return Trend::Worse;
            if (newV < oldV * (1 - share)) return Trend::Better;
            return Trend::Same;
        }
        // With 0.2, 100 A to 80 A is worse because 100 exceeds 80 × 1.2 = 96, a 25% rise of the
        // reciprocal.
        case Rule::Current:
            // A short-circuit current is the supply voltage over the impedance: judged as its reciprocal.
            if (oldV > newV * (1 + rules.impedanceRise)) return Trend::Worse;
            if (oldV < newV * (1 - rules.impedanceRise)) return Trend::Better;
            return Trend::Same;
    }
    return Trend::Same;
}

// Builds one row for a matched circuit: texts and shown values of both sides, failed flags only
// where a value exists, change and trend only when both sides have a number.
QuantityChange compareQuantity(size_t q, const CircuitValues& before, const CircuitValues& after,
                               const CompareRules& rules) {
    const QuantitySpec& spec = kQuantities[q];
    QuantityChange c;
    c.quantity = spec.name;
    c.unit = spec.unit;
    c.unitExponent = unitExponent(spec);
    c.oldText = before.values[q].text;
    c.newText = after.values[q].text;
    c.oldValue = shownValue(spec, c.oldText);
    c.newValue = shownValue(spec, c.newText);
    c.oldFailed = c.oldValue && failedStatus(before.values[q].status);
    c.newFailed = c.newValue && failedStatus(after.values[q].status);
    if (c.oldValue && c.newValue) {
        // Relative change in shown units, 0.5 to 0.6 Ohm giving 0.2; left empty when the old value
        // is zero.
        if (*c.oldValue != 0) c.change = (*c.newValue - *c.oldValue) / *c.oldValue;
        c.trend = byNumbers(spec, *c.oldValue, *c.newValue, after.insulationLimit, rules);
        // A verdict that turned is decisive, whatever the numbers did.
        if (!c.oldFailed && c.newFailed) c.trend = Trend::Worse;
        // A verdict that turned to passed only lifts a trend the numbers did not already judge
        // worse.
        if (c.oldFailed && !c.newFailed && c.trend != Trend::Worse) c.trend = Trend::Better;
    }
    return c;
}

// A circuit item with its display path (" / " between names) and its matching key (CircuitNameKey
// forms joined by the 0x1f separator).
struct Circuit {
    const core::StructNode* node;
    std::string path;
    std::string key;
};

bool hasOwnMeasurements(const core::StructNode& node) {
    for (const auto& child : node.children()) {
        if (child->data().Type == core::kind::Measurement) return true;
    }
    return false;
}

// Every item with measurements of its own, in tree order, with its path from the object down.
std::vector<Circuit> circuitsOf(const core::StructNode& top) {
    std::vector<Circuit> out;
    // Walked with an explicit stack of paths: a tree may nest deeper than the call stack allows.
    struct Open {
        const core::StructNode* node;
        std::string path, key;
    };
    std::vector<Open> stack;
    // The top item itself is never a circuit; children are pushed in reverse so that popping
    // yields them in tree order.
    for (auto it = top.children().rbegin(); it != top.children().rend(); ++it) {
        const std::string& name = (*it)->data().Name;
        stack.push_back({it->get(), name, CircuitNameKey(name)});
    }
    while (!stack.empty()) {
        Open open = std::move(stack.back());
        stack.pop_back();
        const int32_t type = open.node->data().Type;
        if (core::kind::isMeasurement(type)) continue;
        if (hasOwnMeasurements(*open.node)) out.push_back({open.node, open.path, open.key});
        const auto& children = open.node->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const std::string& name = (*it)->data().Name;
            // A circuit's sub-items are still visited and can be circuits of their own; only
            // measurement items end the descent.
            stack.push_back({it->get(), open.path + " / " + name, open.key + "\x1f" + CircuitNameKey(name)});
        }
    }
    return out;
}

}  // namespace

// Upper-cases the name and writes each run of blanks and tabs as one blank, dropping runs at both
// ends: "  f 1\t a " gives "F 1 A".
std::string CircuitNameKey(std::string_view name) {
    std::string out;
    bool blank = false;
    for (char ch : text::toUpper(name)) {
        if (ch == ' ' || ch == '\t') {
            blank = true;
            continue;
        }
        // A pending blank is written only before a further character and only after text, which
        // drops leading and trailing runs.
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += ch;
    }
    return out;
}

std::string_view TrendName(Trend trend) {
    switch (trend) {
        case Trend::Worse:
            return "worse";
        case Trend::Better:
            return "better";
        case Trend::Same:
            break;
    }
    return "same";
}

std::string_view MatchName(CircuitMatch match) {
    switch (match) {
        case CircuitMatch::New:
            return "new";
        case CircuitMatch::Gone:
            return "gone";
        case CircuitMatch::Matched:
            break;
    }
    return "matched";
}

// Each new circuit takes the earliest unmatched old circuit with its key; matched rows keep only
// quantities present on at least one side, and every unmatched old circuit follows as gone.
InspectionComparison CompareInspections(const core::StructNode& oldTop, const core::StructNode& newTop,
                                        const CompareRules& rules, std::string_view oldVariant,
                                        std::string_view newVariant) {
    const std::vector<Circuit> before = circuitsOf(oldTop);
    const std::vector<Circuit> after = circuitsOf(newTop);
    // Circuits of equal paths are paired in their order.
    std::map<std::string, std::vector<size_t>> oldByKey;
    // Indices are pushed from the back, so back() takes equal keys in tree order: old indices 2
    // and 5 with one key are stored as [5, 2], and the first new circuit with that key takes 2.
    for (size_t i = before.size(); i-- > 0;) oldByKey[before[i].key].push_back(i);
    std::vector<bool> oldMatched(before.size(), false);

    InspectionComparison result;
    // Rows for a circuit of one inspection only: quantities with a value, filled on the old or new
    // side, trend Same, no change, not counted in the totals.
    auto quantitiesOf = [](const CircuitValues& values, bool old) {
        std::vector<QuantityChange> list;
        for (size_t q = 0; q < kQuantities.size(); ++q) {
            if (values.values[q].text.empty()) continue;
            QuantityChange c;
            c.quantity = kQuantities[q].name;
            c.unit = kQuantities[q].unit;
            c.unitExponent = unitExponent(kQuantities[q]);
            (old ? c.oldText : c.newText) = values.values[q].text;
            (old ? c.oldValue : c.newValue) = shownValue(kQuantities[q], values.values[q].text);
            (old ? c.oldFailed : c.newFailed) = failedStatus(values.values[q].status);
            list.push_back(std::move(c));
        }
        return list;
    };
    for (const Circuit& circuit : after) {
        CircuitChange change;
        change.path = circuit.path;
        const CircuitValues now = worstValues(*circuit.node, newVariant);
        auto found = oldByKey.find(circuit.key);
        // An emptied list means every old circuit with this key is already taken, so the circuit
        // counts as new.
        if (found == oldByKey.end() || found->second.empty()) {
            change.match = CircuitMatch::New;
            change.quantities = quantitiesOf(now, false);
        } else {
            const size_t index = found->second.back();
            found->second.pop_back();
            oldMatched[index] = true;
            const CircuitValues then = worstValues(*before[index].node, oldVariant);
            for (size_t q = 0; q < kQuantities.size(); ++q) {
                if (then.values[q].text.empty() && now.values[q].text.empty()) continue;
                QuantityChange c = compareQuantity(q, then, now, rules);
                if (c.trend == Trend::Worse) ++result.worse;
                if (c.trend == Trend::Better) ++result.better;
                change.quantities.push_back(std::move(c));
            }
        }
        result.circuits.push_back(std::move(change));
    }
    for (size_t i = 0; i < before.size(); ++i) {
        if (oldMatched[i]) continue;
        CircuitChange gone;
        gone.path = before[i].path;
        gone.match = CircuitMatch::Gone;
        gone.quantities = quantitiesOf(worstValues(*before[i].node, oldVariant), true);
        result.circuits.push_back(std::move(gone));
    }
    return result;
}

}  // namespace kor::results
