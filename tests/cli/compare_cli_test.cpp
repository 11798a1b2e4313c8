// kor-cli compare: the previous inspection against this one, as JSON and as the table an
// electrician reads, with values in the unit their column names.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_run.h"
#include "cli_tree.h"
#include "common/temp_dir.h"
#include "core/item_kind.h"
#include "core/project.h"
#include "core/project_writer.h"

namespace {

namespace fs = std::filesystem;
namespace kind = kor::core::kind;
using kor::testing::CliRun;
using kor::testing::shellQuoted;

using kor::testing::addItem;

// A board with a kitchen circuit (loop impedance), a bathroom RCD (trip time) and a third
// circuit named as given.
fs::path writeInspection(const fs::path& file, const char* zs, const char* tripTime, const std::string& thirdName) {
    kor::core::Project project;
    auto* house = addItem(project.tree.top(), kind::Object, "Haus");
    auto* board = addItem(*house, kind::Block, "UV1");
    // The given loop impedance is spliced in as the ninth ';' field of the kitchen record.
    addItem(*board, kind::Fuse, "F1 Küche", {(std::string("F;53;1;0;B;16;0.4;80;") + zs + ";0.44k;").c_str()});
    // The trip time likewise becomes the ninth field; "17.9m" is expected to come back as 17.9
    // under the ms unit.
    const std::string rcd = std::string("F;54;1;0;30m;#S316#S310;x1;50;") + tripTime + ";1.1;1.1;";
    addItem(*board, kind::Rcd, "FI Bad", {rcd.c_str()});
    // The third record is the same in both files and only its name differs, so compare must report
    // it as gone and new, not as matched.
    addItem(*board, kind::Fuse, thirdName, {"F;53;1;0;B;16;0.4;80;0.60;383;"});
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(kor::core::writeProject(project, file));
    return file;
}

CliRun compare(const std::string& args) {
    // The environment assignment selects the English catalogue, so words such as "worse" can be
    // compared.
    return kor::testing::runCommand("KOR_LANGUAGE=ENGLISH " +
                                    shellQuoted((fs::path(KOR_BIN_DIR) / "kor-cli").string()) + " compare " + args);
}

// Returns a pointer into json, valid only while json lives, or nullptr when no circuit has that
// path.
const nlohmann::json* findCircuit(const nlohmann::json& json, const std::string& path) {
    for (const auto& c : json["circuits"])
        if (c["path"] == path) return &c;
    return nullptr;
}

const nlohmann::json* findQuantity(const nlohmann::json& circuit, const std::string& quantity) {
    for (const auto& q : circuit["quantities"])
        if (q["quantity"] == quantity) return &q;
    return nullptr;
}

class CompareCli : public ::testing::Test {
protected:
    kor::testing::TempDir dir;
    // Members are initialised in declaration order, so dir must stay above these two lines for its
    // folder to exist when they are written.
    fs::path before = writeInspection(dir / "2022.QTL", "0.50", "17.9m", "F3 Flur");
    fs::path after = writeInspection(dir / "2026.QTL", "0.71", "27.9m", "F3 Diele");
    std::string files = shellQuoted(before.string()) + " " + shellQuoted(after.string());
};

TEST_F(CompareCli, JsonHoldsNumbersInTheUnitTrendsAndRenamedCircuitsAsGoneAndNew) {
    const CliRun run = compare("--json " + files);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["old"], before.string());
    EXPECT_EQ(json["new"], after.string());

    const auto* kitchen = findCircuit(json, "Haus / UV1 / F1 Küche");
    ASSERT_NE(kitchen, nullptr) << run.out;
    EXPECT_EQ((*kitchen)["status"], "matched");
    const auto* zs = findQuantity(*kitchen, "Zs");
    ASSERT_NE(zs, nullptr);
    EXPECT_EQ((*zs)["unit"], "Ohm");
    EXPECT_DOUBLE_EQ((*zs)["old"].get<double>(), 0.50);
    EXPECT_DOUBLE_EQ((*zs)["new"].get<double>(), 0.71);
    // The change is relative to the old value: (0.71 - 0.50) / 0.50 = 0.42.
    EXPECT_NEAR((*zs)["change"].get<double>(), 0.42, 1e-9);
    EXPECT_EQ((*zs)["trend"], "worse");

    const auto* bath = findCircuit(json, "Haus / UV1 / FI Bad");
    ASSERT_NE(bath, nullptr) << run.out;
    const auto* trip = findQuantity(*bath, "t IΔn");
    ASSERT_NE(trip, nullptr) << run.out;
    EXPECT_EQ((*trip)["unit"], "ms");
    EXPECT_DOUBLE_EQ((*trip)["old"].get<double>(), 17.9);
    EXPECT_DOUBLE_EQ((*trip)["new"].get<double>(), 27.9);
    // (27.9 - 17.9) / 17.9 is about 0.56.
    EXPECT_EQ((*trip)["trend"], "worse");  // +56 %, beyond the 50 % of an RCD

    const auto* gone = findCircuit(json, "Haus / UV1 / F3 Flur");
    const auto* added = findCircuit(json, "Haus / UV1 / F3 Diele");
    ASSERT_TRUE(gone != nullptr && added != nullptr) << run.out;
    EXPECT_EQ((*gone)["status"], "gone");
    EXPECT_EQ((*added)["status"], "new");
    // Only the two worsened quantities count; the gone and new circuits add to neither total.
    EXPECT_EQ(json["worse"], 2);
    EXPECT_EQ(json["better"], 0);
}

// The table shows each value as a number of its column's unit: 27.9 under ms, never "27.9m".
TEST_F(CompareCli, TableShowsValuesInTheColumnsUnit) {
    const CliRun run = compare(files);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Cuts out the table line from the first "t IΔn" up to its newline.
    const auto line = run.out.substr(run.out.find("t IΔn"), run.out.find('\n', run.out.find("t IΔn")) - run.out.find("t IΔn"));
    EXPECT_NE(line.find("ms"), std::string::npos) << line;
    EXPECT_NE(line.find("17.9 "), std::string::npos) << line;
    EXPECT_NE(line.find("27.9 "), std::string::npos) << line;
    // "m " would appear only after a value printed with a bare milli suffix; "ms " does not
    // contain it.
    EXPECT_EQ(line.find("m "), std::string::npos) << line;
}

TEST_F(CompareCli, UnreadableFileAndWrongUsage) {
    // An unreadable first file exits 2; a single file argument is wrong usage and exits 1.
    EXPECT_EQ(compare(shellQuoted((dir / "missing.QTL").string()) + " " + shellQuoted(after.string())).exitCode, 2);
    EXPECT_EQ(compare(shellQuoted(after.string())).exitCode, 1);
}

}  // namespace
