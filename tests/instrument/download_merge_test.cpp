// Downloading again into the project of an earlier download: what is there already is skipped,
// the rest goes under the locations of the same path, missing locations are made.
#include "instrument/download_merge.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/project.h"

namespace kor::instrument {
namespace {

namespace kind = core::kind;
using core::StructNode;

// A measurement at a location path ("Haus / UV1 / F1"), with its record and date line text.
struct Stored {
    std::string path;
    std::string record;
    std::string date;  // empty: no date line
};

// Locations take the kinds an instrument gives its levels: object, block, fuse, then locations.
int32_t kindAtLevel(size_t level) {
    switch (level) {
        case 0:
            return kind::Object;
        case 1:
            return kind::Block;
        case 2:
            return kind::Fuse;
        default:
            return kind::Location;
    }
}

// Splits only on the exact three-character separator " / " and keeps any other blanks, so "HAUS /
// uv1 / F1 " yields "F1 " with its trailing blank, which the case-insensitive matching case relies
// on. A path without a separator yields one name.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> names;
    size_t from = 0;
    for (size_t at = path.find(" / "); at != std::string::npos; at = path.find(" / ", from)) {
        names.push_back(path.substr(from, at - from));
        // Skips the whole separator: the next name starts three characters after the blank before
        // the slash.
        from = at + 3;
    }
    names.push_back(path.substr(from));
    return names;
}

// A project tree (with IDs counted as a file gives them) of the measurements in order.
core::Project makeProject(const std::vector<Stored>& measurements) {
    core::Project project;
    // The counter starts at zero for each tree built here, so the counter read after building
    // marks where fresh IDs must begin.
    project.idCounter = 0;
    for (const Stored& m : measurements) {
        StructNode* at = &project.tree.top();
        const std::vector<std::string> names = split(m.path);
        for (size_t level = 0; level < names.size(); ++level) {
            StructNode* next = nullptr;
            for (const auto& child : at->children()) {
                // Only location children match by name. A measurement child is never descended
                // into, even if its name equals the next path part.
                if (child->data().Name == names[level] && !kind::isMeasurement(child->data().Type)) next = child.get();
            }
            // A level missing so far is created with the kind of its depth, so the first "Haus /
            // UV1 / F1" makes three locations and later measurements at that path reuse them.
            if (!next) {
                core::TStructItemData item;
                item.Name = names[level];
                item.Type = kindAtLevel(level);
                item.ID = project.newId();
                next = at->addChild(std::move(item));
            }
            at = next;
        }
        core::TStructItemData item;
        // Every measurement gets the same name, so only the record and the date line tell them
        // apart, and those are exactly what the merge cases vary.
        item.Name = "Messung";
        item.Type = kind::Measurement;
        item.ID = project.newId();
        item.FP_String = {m.record};
        // The date goes into an "X#PD" result line that render reads back. An empty date leaves no
        // result lines at all, as a saved machine-tester measurement has.
        if (!m.date.empty()) item.ResText = {"X#PN" + item.Name, "X#PD" + m.date};
        at->addChild(std::move(item));
    }
    return project;
}

// The tree as indented lines: locations with their kind, measurements with record and date.
void render(const StructNode& node, int depth, std::vector<std::string>& lines) {
    for (const auto& child : node.children()) {
        const core::TStructItemData& item = child->data();
        // Two blanks per depth, so a measurement under "Haus / UV1 / F1" is indented by six.
        std::string line(static_cast<size_t>(depth) * 2, ' ');
        if (kind::isMeasurement(item.Type)) {
            // Shows only the first function record. An item without records shows its indentation
            // and date alone.
            line += item.FP_String.empty() ? std::string() : item.FP_String.front();
            for (const std::string& r : item.ResText) {
                // substr(4) drops the "X#PD" prefix, so the date appears after " @" exactly as
                // stored.
                if (r.starts_with("X#PD")) line += " @" + r.substr(4);
            }
        } else {
            // The numeric kind in parentheses lets the expected lines check kinds too, e.g. "F1
            // (5)" and "Steckdose (22)".
            line += item.Name + " (" + std::to_string(item.Type) + ")";
        }
        lines.push_back(line);
        render(*child, depth + 1, lines);
    }
}

std::vector<std::string> render(const core::Project& project) {
    std::vector<std::string> lines;
    render(project.tree.top(), 0, lines);
    return lines;
}

const Stored kFirst{"Haus / UV1 / F1", "F;5;1;0.52;", "12.03.24  10:15"};

struct MergeCase {
    const char* what;
    std::vector<Stored> project;
    std::vector<Stored> downloaded;
    // Expected counts from the first merge. The second merge must report their sum as already
    // there.
    int added;
    int alreadyThere;
    // Expected render of the project after the merge, in the format of render.
    std::vector<std::string> after;
};

// The render of a project that holds only kFirst: three locations and one dated measurement.
const std::vector<std::string> kOneMeasurement{"Haus (1)", "  UV1 (2)", "    F1 (5)",
                                               "      F;5;1;0.52; @12.03.24  10:15"};

TEST(DownloadMerge, FollowsTheRules) {
    const MergeCase cases[] = {
        {"an equal measurement at the same location is skipped", {kFirst}, {kFirst}, 0, 1, kOneMeasurement},
        {"names are matched without regard to case and runs of blanks",
         {kFirst},
         {{"HAUS / uv1 / F1 ", kFirst.record, kFirst.date}},
         0,
         1,
         kOneMeasurement},
        {"the same location at another time is added there",
         {kFirst},
         {{kFirst.path, kFirst.record, "12.03.24  10:16"}},
         1,
         0,
         {"Haus (1)", "  UV1 (2)", "    F1 (5)", "      F;5;1;0.52; @12.03.24  10:15",
          "      F;5;1;0.52; @12.03.24  10:16"}},
        {"other function records at the same time are added",
         {kFirst},
         {{kFirst.path, "F;5;1;0.53;", kFirst.date}},
         1,
         0,
         {"Haus (1)", "  UV1 (2)", "    F1 (5)", "      F;5;1;0.52; @12.03.24  10:15",
          "      F;5;1;0.53; @12.03.24  10:15"}},
        {"a location the project lacks is created with the instrument's name and kind",
         {kFirst},
         {kFirst, {"Haus / UV1 / F2 Küche / Steckdose", "F;3;0.2;", "12.03.24  10:20"}},
         1,
         1,
         {"Haus (1)", "  UV1 (2)", "    F1 (5)", "      F;5;1;0.52; @12.03.24  10:15", "    F2 Küche (5)",
          "      Steckdose (22)", "        F;3;0.2; @12.03.24  10:20"}},
        {"a location renamed in the project counts as new",
         {{"Haus / UV1 / Küche", kFirst.record, kFirst.date}},
         {kFirst},
         1,
         0,
         {"Haus (1)", "  UV1 (2)", "    Küche (5)", "      F;5;1;0.52; @12.03.24  10:15", "    F1 (5)",
          "      F;5;1;0.52; @12.03.24  10:15"}},
        {"a new object goes below the top",
         {kFirst},
         {{"Werkstatt / UV", "F;8;12.5;", "13.03.24  09:00"}},
         1,
         0,
         {"Haus (1)", "  UV1 (2)", "    F1 (5)", "      F;5;1;0.52; @12.03.24  10:15", "Werkstatt (1)", "  UV (2)",
          "    F;8;12.5; @13.03.24  09:00"}},
        {"each measurement there stands for one of two equal ones downloaded",
         {kFirst},
         {kFirst, kFirst},
         1,
         1,
         {"Haus (1)", "  UV1 (2)", "    F1 (5)", "      F;5;1;0.52; @12.03.24  10:15",
          "      F;5;1;0.52; @12.03.24  10:15"}},
        // The machine testers' records hold their date; a saved project keeps no date line for them.
        {"a record with its own date is matched without a date line",
         {{"Maschine", "F;204;0.1;13.03.24;09:00;", ""}},
         {{"Maschine", "F;204;0.1;13.03.24;09:00;", "13.03.24  09:00"}},
         0,
         1,
         {"Maschine (1)", "  F;204;0.1;13.03.24;09:00;"}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        core::Project project = makeProject(c.project);
        // The download is built by the same helper as the project, so both trees have matching
        // shapes and kinds wherever their paths agree.
        const core::Project downloaded = makeProject(c.downloaded);
        std::set<int32_t> before;
        // Collects the IDs from before the merge so that kept items can be told apart from added
        // ones.
        project.tree.top().forEach([&](const StructNode& n) { before.insert(n.data().ID); });
        const int32_t counter = project.idCounter;

        // Merges into the project in place and returns how many measurements were added and how
        // many were skipped.
        const MergeCounts counts = MergeDownload(project, downloaded.tree.top());
        EXPECT_EQ(counts.added, c.added);
        EXPECT_EQ(counts.alreadyThere, c.alreadyThere);
        EXPECT_EQ(render(project), c.after);
        // The project is marked modified only when at least one measurement was added.
        EXPECT_EQ(project.modified, c.added > 0);
        // New items take fresh IDs, the others keep theirs.
        std::set<int32_t> ids;
        project.tree.top().forEach([&](const StructNode& n) {
            // insert reports false for an ID seen before, so a duplicate ID fails here.
            EXPECT_TRUE(ids.insert(n.data().ID).second) << n.data().ID;
            // Each ID is either one the project had before or one above the counter read before
            // the merge.
            EXPECT_TRUE(before.count(n.data().ID) || n.data().ID > counter) << n.data().Name;
        });

        // The same download once more brings nothing.
        const MergeCounts again = MergeDownload(project, downloaded.tree.top());
        EXPECT_EQ(again.added, 0);
        // After the first pass every downloaded measurement has a match. In the case with two
        // equal downloads, 1 added plus 1 already there gives 2 here.
        EXPECT_EQ(again.alreadyThere, c.added + c.alreadyThere);
        EXPECT_EQ(render(project), c.after);
    }
}

// The plan leaves both trees alone, so a window can carry it out step by step.
TEST(DownloadMerge, PlanChangesNothing) {
    core::Project project = makeProject({kFirst});
    // kFirst is already in the project, while "Haus / UV2" is missing below the existing "Haus".
    const core::Project downloaded = makeProject({kFirst, {"Haus / UV2", "F;3;0.2;", "12.03.24  10:20"}});
    const std::vector<std::string> projectBefore = render(project);
    const std::vector<std::string> downloadedBefore = render(downloaded);
    // Only plans. Applying the insertions is left to the caller.
    const DownloadMerge plan = PlanDownloadMerge(project.tree.top(), downloaded.tree.top());
    EXPECT_EQ(plan.added, 1);
    ASSERT_EQ(plan.insertions.size(), 1U);
    // The plan points into the live project tree: the parent is the existing "Haus" node.
    EXPECT_EQ(plan.insertions[0].parent, project.tree.top().child(0));
    // The whole missing branch, UV2 with its measurement, is one insertion rather than one per
    // node.
    EXPECT_EQ(plan.insertions[0].subtree->data().Name, "UV2");
    EXPECT_EQ(render(project), projectBefore);
    EXPECT_EQ(render(downloaded), downloadedBefore);
}

}  // namespace
}  // namespace kor::instrument
