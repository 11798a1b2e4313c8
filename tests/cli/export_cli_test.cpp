// kor-cli export and results-table: the files are what the program's Export and the flat
// results table write for the same project.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "common/temp_dir.h"
#include "core/project_reader.h"
#include "results/rebuild.h"
#include "results/results_table.h"
#include "results/table_export.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace {

namespace fs = std::filesystem;

// Both kor-cli and the in-process reference read this one fixture, so any difference in the output
// comes from the export path, not from the data.
const fs::path kFixture = fs::path(KOR_TEST_DATA_DIR) / "projects" / "roundtrip.QTL";

int korCli(const std::string& args) {
    // Arguments are pasted in unquoted, so callers single-quote paths themselves; stderr is
    // discarded because only the exit status is compared.
    const std::string command = "'" + (fs::path(KOR_BIN_DIR) / "kor-cli").string() + "' " + args + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // A run ended by a signal yields -1, which matches none of the expected codes 0, 1 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ExportCli : public ::testing::Test {
protected:
    void SetUp() override {
        auto catalogue = std::make_shared<kor::text::Catalogue>();
        // The reference text is built in-process, so a current catalogue must be set before
        // reading and formatting; a failed load or read stops the test here.
        ASSERT_TRUE(catalogue->load(fs::path(KOR_BUILD_DATA_DIR) / "Deutsch.ini"));
        kor::text::setCurrentCatalogue(catalogue);
        kor::core::ReadOptions options;
        options.prepareItem = kor::results::makeReadHook();
        ASSERT_TRUE(kor::core::readProject(kFixture, project_, options).ok);
    }
    // Clears the global catalogue so it does not leak into tests run later in the same process.
    void TearDown() override { kor::text::setCurrentCatalogue(nullptr); }

    kor::testing::TempDir dir_;
    kor::core::Project project_;
};

TEST_F(ExportCli, WritesWhatTheExportWrites) {
    const fs::path out = dir_ / "table.txt";
    ASSERT_EQ(korCli("export '" + kFixture.string() + "' -o '" + out.string() +
                     "' --delimiter semicolon --eol lf --detail medium"),
              0);
    // The reference uses the same delimiter, line end and detail as the flags, takes the top node
    // with sub-items, and converts UTF-8 to CP1252 to match the file's bytes.
    const kor::results::ExportOptions options{kor::results::Delimiter::Semicolon, kor::results::EndOfLine::Lf,
                                              kor::results::Detail::Medium};
    const std::string expected = kor::text::utf8ToCp1252(
        kor::results::TableText(kor::results::TableMeasurements(&project_.tree.top(), true), options));
    // Guards against both sides being empty and so comparing equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(kor::text::readFileBytes(out).value_or(""), expected);
}

TEST_F(ExportCli, ItemAndSubItemsChooseTheMeasurements) {
    const fs::path out = dir_ / "item.txt";
    // The first object's first board: its own measurements only, not those of its fuses.
    const kor::core::StructNode* object = project_.tree.top().child(0)->child(0);
    const std::string id = std::to_string(object->data().ID);
    ASSERT_EQ(korCli("export '" + kFixture.string() + "' -o '" + out.string() + "' --item " + id + " --no-sub"), 0);
    // --no-sub corresponds to passing false; the EXPECT_NE shows this board's table changes once
    // its fuses are included, so the flag is really tested, and value_or("?") keeps a missing file
    // from matching.
    const std::string expected = kor::text::utf8ToCp1252(
        kor::results::TableText(kor::results::TableMeasurements(object, false), kor::results::ExportOptions{}));
    EXPECT_NE(expected, kor::text::utf8ToCp1252(kor::results::TableText(kor::results::TableMeasurements(object, true),
                                                                        kor::results::ExportOptions{})));
    EXPECT_EQ(kor::text::readFileBytes(out).value_or("?"), expected);

    // Usage errors exit 1: an unknown item id, an unknown --eol value, and no -o; a folder that
    // does not exist makes the write fail with 2.
    EXPECT_EQ(korCli("export '" + kFixture.string() + "' -o '" + out.string() + "' --item 99999"), 1);
    EXPECT_EQ(korCli("export '" + kFixture.string() + "' -o '" + out.string() + "' --eol dos"), 1);
    EXPECT_EQ(korCli("export '" + kFixture.string() + "'"), 1);
    EXPECT_EQ(korCli("export '" + kFixture.string() + "' -o '" + (dir_ / "no" / "such.txt").string() + "'"), 2);
}

TEST_F(ExportCli, ResultsTableAsTheProgramWritesIt) {
    const fs::path out = dir_ / "flat.txt";
    // Without options, results-table writes tab-separated, CRLF-terminated text, compared byte for
    // byte after the CP1252 conversion.
    ASSERT_EQ(korCli("results-table '" + kFixture.string() + "' -o '" + out.string() + "'"), 0);
    EXPECT_EQ(kor::text::readFileBytes(out).value_or(""),
              kor::text::utf8ToCp1252(kor::results::ResultsTableText(project_, kor::results::Delimiter::Tab,
                                                                     kor::results::EndOfLine::CrLf)));
}

}  // namespace
