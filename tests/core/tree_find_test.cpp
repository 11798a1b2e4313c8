/*
 * Checks the text folding used for searching and the tree filter built on it. foldForSearch
 * lowercases text and reduces accented letters to their base letters. findInTree takes the top
 * node and a query made of a text and a failed-only flag. It returns whether filtering is on, the
 * matching nodes in tree order, and the set of nodes to show. A Site builds a small fixed tree
 * whose node pointers the tests compare against that set: a hit shows its ancestors up to the top
 * and everything below it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tree_find.h"

namespace kor::core {
namespace {

// ß widens to "ss" and Æ to "ae", so the output can be longer than the input; ×, € and capital Ÿ
// pass through unchanged, while lower-case ÿ folds to y.
TEST(FoldForSearch, CaseUmlautsAndAccentsFoldToBaseLetters) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Büro", "buro"},        {"BÜRO", "buro"},     {"Küche", "kuche"},   {"Straße", "strasse"},
        {"Öl-Heizung", "ol-heizung"}, {"Élysée", "elysee"}, {"Æble", "aeble"}, {"2×3", "2×3"},
        {"Fl€ur", "fl€ur"},       {"Ÿ", "Ÿ"},            {"ÿ", "y"},           {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(foldForSearch(in), out) << in;
    // A lone lead byte at the end of a damaged name is kept, not read past.
    EXPECT_EQ(foldForSearch(std::string("A\xC3")), std::string("a\xC3"));
}

// Only name, type and status are set; the tests give measurements an explicit status, 0 for the
// passing one.
TStructItemData item(const std::string& name, int32_t type, uint8_t status = 5) {
    TStructItemData d;
    d.Name = name;
    d.Type = type;
    d.Status = status;
    return d;
}

std::vector<std::string> names(const std::vector<const StructNode*>& nodes) {
    std::vector<std::string> out;
    for (const auto* n : nodes) out.push_back(n->data().Name);
    return out;
}

// Objekt / UV Büro / F1 / two measurements (one failed), Objekt / UV Keller / F1 / failed one.
struct Site {
    StructTree tree;
    StructNode* buero;
    StructNode* fuse1;
    StructNode* ok;
    StructNode* failed1;
    StructNode* keller;
    StructNode* failed2;

    // Both blocks hold a fuse named F1, so "f1" gets two hits; the Keller fuse holds only a failed
    // measurement.
    Site() {
        StructNode* object = tree.top().addChild(item("Objekt", kind::Object));
        buero = object->addChild(item("UV Büro", kind::Block));
        fuse1 = buero->addChild(item("F1", kind::Fuse));
        ok = fuse1->addChild(item("Messung 1", kind::Measurement, 0));
        failed1 = fuse1->addChild(item("Messung 2", kind::Measurement, kItemStatusFailed));
        keller = object->addChild(item("UV Keller", kind::Block));
        StructNode* fuse2 = keller->addChild(item("F1", kind::Fuse));
        failed2 = fuse2->addChild(item("Messung 3", kind::Measurement, kItemStatusFailed2));
    }
};

TEST(FindInTree, NameMatchesShowTheirPlaceAndWhatLiesBelow) {
    Site site;
    // Upper-case "BURO" finds "UV Büro" because the query and the name both fold to "buro".
    const FindResult r = findInTree(site.tree.top(), {"BURO", false});
    EXPECT_TRUE(r.active);
    EXPECT_EQ(names(r.hits), std::vector<std::string>{"UV Büro"});
    for (const StructNode* n : {&site.tree.top(), site.buero->parent(), site.buero, site.fuse1, site.ok, site.failed1}) {
        EXPECT_TRUE(r.shown.count(n)) << n->data().Name;
    }
    EXPECT_FALSE(r.shown.count(site.keller));
    EXPECT_FALSE(r.shown.count(site.failed2));

    // Several hits in tree order: F3 walks them top to bottom.
    EXPECT_EQ(names(findInTree(site.tree.top(), {"f1", false}).hits), (std::vector<std::string>{"F1", "F1"}));
    // A query with no hit hides everything rather than showing the whole tree.
    EXPECT_TRUE(findInTree(site.tree.top(), {"Garage", false}).shown.empty());
}

TEST(FindInTree, FailedOnlyShowsFailedMeasurementsWithTheirLocations) {
    Site site;
    // Both failed status constants count; the passing sibling stays hidden although its fuse is
    // shown.
    FindResult r = findInTree(site.tree.top(), {"", true});
    EXPECT_EQ(names(r.hits), (std::vector<std::string>{"Messung 2", "Messung 3"}));
    EXPECT_TRUE(r.shown.count(site.fuse1));
    EXPECT_TRUE(r.shown.count(site.keller));
    EXPECT_FALSE(r.shown.count(site.ok));

    // With a text: failed measurements below a matching location, or matching themselves.
    r = findInTree(site.tree.top(), {"keller", true});
    EXPECT_EQ(names(r.hits), std::vector<std::string>{"Messung 3"});
    // Messung 2 under Büro is failed but drops out, and Büro itself stays hidden.
    EXPECT_FALSE(r.shown.count(site.buero));
    EXPECT_EQ(names(findInTree(site.tree.top(), {"messung 2", true}).hits), std::vector<std::string>{"Messung 2"});
}

TEST(FindInTree, EmptyQueryFiltersNothing) {
    Site site;
    const FindResult r = findInTree(site.tree.top(), {"", false});
    EXPECT_FALSE(r.active);
    EXPECT_TRUE(r.hits.empty());
}

}  // namespace
}  // namespace kor::core
