// Comparing two inspections of one installation: circuits matched by their path of names,
// the worst value per quantity as the protocol takes it, the change and the trend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/tree.h"
#include "results/inspection_compare.h"

namespace kor::results {
namespace {

// Several entries may share a path, which gives one circuit more than one measurement. The
// comparison then has to choose the worst value among them.
struct Measured {
    std::vector<std::string> path;  // names from the object down to the circuit
    std::string record;
};

// A tree with one measurement item per record, below the items its path names (made on demand).
core::StructTree treeOf(const std::vector<Measured>& measurements) {
    // Ids start at 1 and are unique across structure items and measurements alike.
    core::StructTree tree;
    int id = 1;
    for (const Measured& m : measurements) {
        core::StructNode* node = &tree.top();
        for (size_t level = 0; level < m.path.size(); ++level) {
            core::StructNode* found = nullptr;
            // Only non-measurement children are matched by name, so a measurement item is never
            // taken as a path step. When names repeat, the last match wins.
            for (const auto& child : node->children()) {
                if (child->data().Name == m.path[level] && child->data().Type != core::kind::Measurement) found = child.get();
            }
            if (!found) {
                core::TStructItemData item;
                item.ID = id++;
                item.Name = m.path[level];
                // The kind follows depth: level 0 is an object, level 1 a block, and anything
                // deeper a fuse. A three-name path therefore gives object > block > fuse.
                item.Type = level == 0 ? core::kind::Object : level == 1 ? core::kind::Block : core::kind::Fuse;
                found = node->addChild(std::move(item));
            }
            node = found;
        }
        // Each record gets a measurement item of its own, even under a path that already exists,
        // and holds the record as its first FP_String entry.
        core::TStructItemData measurement;
        measurement.ID = id++;
        measurement.Type = core::kind::Measurement;
        measurement.FP_String.push_back(m.record);
        node->addChild(std::move(measurement));
    }
    return tree;
}

// Builds a loop-impedance record that varies only in Zs and the status field. The trend cases use
// status 2 as the failed state.
std::string loop(const char* z, int status = 0) {
    return "F;53;1;" + std::to_string(status) + ";B;16;0.4;80;" + z + ";0.44k;";
}
// Builds an insulation record that varies only in the measured resistance. The limit stays 1.0M,
// which is why the trend cases speak of a 1 MOhm limit.
std::string insulation(const char* r) { return std::string("F;55;2;0;500;1.0M;") + r + ";512;"; }

// Both lookups return nullptr when nothing matches, so the tests can assert before they
// dereference.
const CircuitChange* findCircuit(const InspectionComparison& c, const std::string& path) {
    for (const auto& circuit : c.circuits) {
        if (circuit.path == path) return &circuit;
    }
    return nullptr;
}

const QuantityChange* findQuantity(const CircuitChange& circuit, const std::string& quantity) {
    for (const auto& q : circuit.quantities) {
        if (q.quantity == quantity) return &q;
    }
    return nullptr;
}

TEST(CompareInspections, MatchesCircuitsByPathAndJudgesEachQuantity) {
    // F1 has two loop readings, 0.52 and 0.48. For impedance the higher one counts as the worst,
    // so 0.52 is the old value.
    const auto before = treeOf({
        {{"Haus", "UV1", "F1"}, loop("0.52")},
        {{"Haus", "UV1", "F1"}, loop("0.48")},
        {{"Haus", "UV1", "F2"}, insulation("250M")},
        {{"Haus", "UV1", "F3"}, loop("0.30")},
    });
    // Case and blanks differ, F3 was renamed, F1's worst loop impedance rose, F2 kept its insulation.
    const auto after = treeOf({
        {{"haus", "UV1 ", "F1"}, loop("0.71")},
        {{"Haus", "uv1", "F2"}, insulation("240M")},
        {{"Haus", "UV1", "F3a"}, loop("0.30")},
    });
    const InspectionComparison c = CompareInspections(before.top(), after.top(), CompareRules{});

    // The reported path joins the new tree's names as written, with " / ", and keeps "haus" and
    // the blank after "UV1". Matching itself ignores case and blanks.
    const CircuitChange* f1 = findCircuit(c, "haus / UV1  / F1");
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->match, CircuitMatch::Matched);
    const QuantityChange* zs = findQuantity(*f1, "Zs");
    ASSERT_NE(zs, nullptr);
    EXPECT_EQ(zs->unit, "Ohm");
    EXPECT_DOUBLE_EQ(*zs->oldValue, 0.52);
    EXPECT_DOUBLE_EQ(*zs->newValue, 0.71);
    // The change is relative: (0.71 - 0.52) / 0.52 = 0.365.
    EXPECT_NEAR(*zs->change, 0.365, 0.001);
    EXPECT_EQ(zs->trend, Trend::Worse);
    // The loop current is the other face of the same measurement: 440 A against 440 A.
    EXPECT_EQ(findQuantity(*f1, "Ik (Zs)")->trend, Trend::Same);

    const CircuitChange* f2 = findCircuit(c, "Haus / uv1 / F2");
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(findQuantity(*f2, "R iso")->trend, Trend::Same);
    EXPECT_EQ(findQuantity(*f2, "R iso")->unit, "MOhm");

    // F3 and F3a share no path, so F3a is listed as new and F3 as gone. Gone circuits come last,
    // and only F1's loop impedance counts towards worse.
    ASSERT_NE(findCircuit(c, "Haus / UV1 / F3a"), nullptr);
    EXPECT_EQ(findCircuit(c, "Haus / UV1 / F3a")->match, CircuitMatch::New);
    ASSERT_NE(findCircuit(c, "Haus / UV1 / F3"), nullptr);
    EXPECT_EQ(findCircuit(c, "Haus / UV1 / F3")->match, CircuitMatch::Gone);
    EXPECT_EQ(c.circuits.back().match, CircuitMatch::Gone);
    EXPECT_EQ(c.worse, 1);
    EXPECT_EQ(c.better, 0);
}

TEST(CompareInspections, RulesOfTheTrend) {
    struct Case {
        std::string before, after;
        const char* quantity;
        Trend trend;
    };
    // For Zs, 0.50 to 0.60 is exactly 20 % and stays Same, while 0.61 (+22 %) is Worse and 0.39
    // (-22 %) Better. For the trip time, 20 to 29 ms stays Same and 20 to 31 ms is Worse.
    const std::vector<Case> cases = {
        {insulation("250M"), insulation("120M"), "R iso", Trend::Worse},    // below half
        {insulation("250M"), insulation("130M"), "R iso", Trend::Same},     // not below half, far above the limit
        {insulation("2.5M"), insulation("1.5M"), "R iso", Trend::Worse},    // below twice its limit of 1 MOhm
        {insulation("1.5M"), insulation("2.5M"), "R iso", Trend::Better},   // back above twice its limit
        {insulation("100M"), insulation("1.2G"), "R iso", Trend::Better},   // more than doubled (1200 MOhm)
        {insulation(">999M"), insulation(">999M"), "R iso", Trend::Same},   // the range end on both
        {loop("0.50"), loop("0.60"), "Zs", Trend::Same},                    // exactly 20 %
        {loop("0.50"), loop("0.61"), "Zs", Trend::Worse},
        {loop("0.50"), loop("0.39"), "Zs", Trend::Better},
        {loop("0.50"), loop("0.50", 2), "Zs", Trend::Worse},                // passed, now failed
        {loop("0.50", 2), loop("0.50"), "Zs", Trend::Better},
        {"F;54;1;0;30m;#S316#S310;x1;50;20.0m;3.2;", "F;54;1;0;30m;#S316#S310;x1;50;31.0m;3.2;", "t IΔn", Trend::Worse},
        {"F;54;1;0;30m;#S316#S310;x1;50;20.0m;3.2;", "F;54;1;0;30m;#S316#S310;x1;50;29.0m;3.2;", "t IΔn", Trend::Same},
    };
    // Both trees have the single path O/B/F, so each case yields exactly one matched circuit.
    for (const Case& k : cases) {
        const auto before = treeOf({{{"O", "B", "F"}, k.before}});
        const auto after = treeOf({{{"O", "B", "F"}, k.after}});
        const InspectionComparison c = CompareInspections(before.top(), after.top(), CompareRules{});
        ASSERT_EQ(c.circuits.size(), 1u);
        const QuantityChange* q = findQuantity(c.circuits[0], k.quantity);
        // The two records are streamed into the failure message, so a failing case can be told
        // apart from the others.
        ASSERT_NE(q, nullptr) << k.before << " -> " << k.after;
        EXPECT_EQ(q->trend, k.trend) << k.before << " -> " << k.after;
    }
}

TEST(CompareInspections, TripTimesAreShownInMillisecondsAndRangeEndsAsNumbers) {
    const auto before = treeOf({{{"O", "B", "F"}, "F;54;1;0;30m;#S316#S310;x1;50;20.0m;3.2;"},
                                {{"O", "B", "F"}, insulation(">999M")}});
    const auto after = treeOf({{{"O", "B", "F"}, "F;54;1;0;30m;#S316#S310;x1;50;25.4m;3.2;"},
                               {{"O", "B", "F"}, insulation("1.2G")}});
    // The trip time "20.0m" in seconds shows as 20.0 ms. ">999M" keeps ">999" as its text and 999
    // as its number, and "1.2G" becomes 1200 in MOhm.
    const InspectionComparison c = CompareInspections(before.top(), after.top(), CompareRules{});
    const QuantityChange* t = findQuantity(c.circuits.at(0), "t IΔn");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->unit, "ms");
    EXPECT_NEAR(*t->oldValue, 20.0, 1e-9);
    EXPECT_NEAR(*t->newValue, 25.4, 1e-9);
    const QuantityChange* r = findQuantity(c.circuits.at(0), "R iso");
    EXPECT_EQ(r->oldText, ">999");
    EXPECT_DOUBLE_EQ(*r->oldValue, 999);
    EXPECT_DOUBLE_EQ(*r->newValue, 1200);
}

}  // namespace
}  // namespace kor::results
