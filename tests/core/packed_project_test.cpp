// Unpacking packed projects: good archives land in place, and no archive writes outside its
// folder or damages the project it would replace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "core/packed_project.h"
#include "text/encoding.h"

namespace kor::core {
namespace {

namespace fs = std::filesystem;

class AnswerPrompter final : public Prompter {
public:
    explicit AnswerPrompter(Answer answer) : answer_(answer) {}
    void info(const std::string& text) override { infos.push_back(text); }
    Answer question(const std::string& text, const std::string&, Buttons) override {
        questions.push_back(text);
        return answer_;
    }
    std::vector<std::string> infos;
    std::vector<std::string> questions;

private:
    Answer answer_;
};

struct ArchiveEntry {
    std::string name;
    std::string content;
    bool link = false;
};

// Writes a ZIP archive with entries exactly as named (libzip stores any name it is given).
void makeArchive(const fs::path& file, const std::vector<ArchiveEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const ArchiveEntry& e : entries) {
        if (!e.name.empty() && e.name.back() == '/' && e.content.empty() && !e.link) {
            ASSERT_GE(zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8), 0) << e.name;
            continue;
        }
        zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << e.name;
        if (e.link) {
            const zip_uint32_t mode = S_IFLNK | 0777;
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Every file under a folder (relative path -> content), links listed with "->".
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), folder).string();
        if (it->is_symlink()) {
            files[name] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_regular_file()) {
            files[name] = text::readFileBytes(it->path()).value_or("?");
        } else {
            files[name + "/"] = "";
        }
    }
    return files;
}

class PackedProject : public ::testing::Test {
protected:
    void SetUp() override {
        // sites/ holds the archive and the project; outside/ stands for everything else.
        fs::create_directories(sites());
        fs::create_directories(outside());
    }
    fs::path sites() const { return dir_ / "work" / "sites"; }
    fs::path outside() const { return dir_ / "work"; }
    fs::path archive() const { return sites() / "Board.QTLX"; }

    void existingProject() {
        dir_.write("work/sites/Board.QTL", "old project");
        fs::create_directories(sites() / ".Board.QTL_data");
        dir_.write("work/sites/.Board.QTL_data/Fuse_3_photo.jpg", "old photo");
    }

    testing::TempDir dir_;
};

TEST(SafeEntryPath, AcceptsRelativeNamesAndRefusesEveryEscape) {
    struct Case {
        const char* name;
        const char* path;  // nullptr: refused
    };
    const Case cases[] = {
        {"Board.QTL", "Board.QTL"},
        {".Board.QTL_data/Fuse_3_a.jpg", ".Board.QTL_data/Fuse_3_a.jpg"},
        {".Board.QTL_data\\Fuse_3_a.jpg", ".Board.QTL_data/Fuse_3_a.jpg"},
        {"./a//b/", "a/b"},
        {"a..b/c..", "a..b/c.."},
        {"../evil", nullptr},
        {"a/../../evil", nullptr},
        {"a/../b", nullptr},
        {"..\\..\\evil", nullptr},
        {"a\\..\\..\\evil", nullptr},
        {"/etc/passwd", nullptr},
        {"\\Windows\\evil", nullptr},
        {"C:\\evil", nullptr},
        {"C:evil", nullptr},
        {"c:/evil", nullptr},
        {"", nullptr},
        {"./", nullptr},
    };
    for (const Case& c : cases) {
        const auto path = SafeEntryPath(c.name);
        if (c.path == nullptr) {
            EXPECT_FALSE(path) << c.name;
        } else {
            ASSERT_TRUE(path) << c.name;
            EXPECT_EQ(path->generic_string(), c.path) << c.name;
        }
    }
}

TEST_F(PackedProject, UnpacksProjectAndAttachmentsBesideTheArchive) {
    makeArchive(archive(), {{"Board.QTL", "Version: 7\r\n"},
                            {".Board.QTL_data/", ""},
                            {".Board.QTL_data/Fuse_3_photo.jpg", "photo"},
                            {".Board.QTL_data\\RCD_4_note.txt", "note"}});
    AnswerPrompter prompter(Answer::No);
    const UnpackResult result = UnpackProject(archive(), {}, prompter);
    ASSERT_EQ(result.status, UnpackStatus::Done) << result.message();
    EXPECT_EQ(result.projectFile, sites() / "Board.QTL");
    EXPECT_TRUE(prompter.questions.empty());
    const auto files = snapshot(sites());
    EXPECT_EQ(files.at("Board.QTL"), "Version: 7\r\n");
    EXPECT_EQ(files.at(".Board.QTL_data/Fuse_3_photo.jpg"), "photo");
    EXPECT_EQ(files.at(".Board.QTL_data/RCD_4_note.txt"), "note");
    // Nothing of the staging folder stays behind.
    EXPECT_EQ(files.size(), 5U);
}

TEST_F(PackedProject, MaliciousEntriesWriteNothingAnywhere) {
    const std::vector<std::vector<ArchiveEntry>> archives = {
        {{"Board.QTL", "x"}, {"../evil.txt", "evil"}},
        {{"Board.QTL", "x"}, {".Board.QTL_data/../../evil.txt", "evil"}},
        {{"Board.QTL", "x"}, {"..\\evil.txt", "evil"}},
        {{"Board.QTL", "x"}, {".Board.QTL_data\\..\\..\\evil.txt", "evil"}},
        {{"Board.QTL", "x"}, {(outside() / "evil.txt").string(), "evil"}},
        {{"Board.QTL", "x"}, {"C:\\evil.txt", "evil"}},
        {{"Board.QTL", "x"}, {"C:evil.txt", "evil"}},
        // A link that a later entry would write through.
        {{"Board.QTL", "x"}, {"up/evil.txt", "evil"}, {"up", "..", true}},
        {{"Board.QTL", "x"}, {".Board.QTL_data", outside().string(), true}},
    };
    existingProject();
    const auto before = snapshot(outside());
    for (const auto& entries : archives) {
        makeArchive(archive(), entries);
        const auto withArchive = snapshot(outside());
        AnswerPrompter prompter(Answer::Yes);
        const UnpackResult result = UnpackProject(archive(), {}, prompter);
        EXPECT_EQ(result.status, UnpackStatus::UnsafeEntry) << entries.back().name;
        EXPECT_EQ(result.entry, entries.back().name);
        EXPECT_EQ(snapshot(outside()), withArchive) << entries.back().name;
    }
    fs::remove(archive());
    EXPECT_EQ(snapshot(outside()), before);
}

TEST_F(PackedProject, AnswerNoLeavesTheExistingProjectUntouched) {
    existingProject();
    makeArchive(archive(), {{"Board.QTL", "new project"}, {".Board.QTL_data/Fuse_3_other.jpg", "new photo"}});
    const auto before = snapshot(sites());
    AnswerPrompter prompter(Answer::No);
    const UnpackResult result = UnpackProject(archive(), {}, prompter);
    EXPECT_EQ(result.status, UnpackStatus::Declined);
    ASSERT_EQ(prompter.questions.size(), 1U);
    EXPECT_TRUE(prompter.questions[0].starts_with("Board.QTL        ")) << prompter.questions[0];
    EXPECT_EQ(snapshot(sites()), before);
}

TEST_F(PackedProject, AnswerYesReplacesProjectAndItsAttachments) {
    existingProject();
    makeArchive(archive(), {{"Board.QTL", "new project"}, {".Board.QTL_data/Fuse_3_other.jpg", "new photo"}});
    AnswerPrompter prompter(Answer::Yes);
    ASSERT_EQ(UnpackProject(archive(), {}, prompter).status, UnpackStatus::Done);
    const auto files = snapshot(sites());
    EXPECT_EQ(files.at("Board.QTL"), "new project");
    EXPECT_EQ(files.at(".Board.QTL_data/Fuse_3_other.jpg"), "new photo");
    EXPECT_EQ(files.count(".Board.QTL_data/Fuse_3_photo.jpg"), 0U);
}

TEST_F(PackedProject, FailuresAfterYesKeepTheExistingProject) {
    existingProject();
    const auto before = snapshot(sites());
    struct Case {
        const char* what;
        std::vector<ArchiveEntry> entries;
        UnpackLimits limits;
        UnpackStatus status;
    };
    UnpackLimits small;
    small.maxTotalBytes = 1000;
    const Case cases[] = {
        {"no project file", {{"Other.QTL", "x"}}, {}, UnpackStatus::ProjectMissing},
        {"too large", {{"Board.QTL", std::string(600, 'a')}, {"b.bin", std::string(600, 'b')}}, small,
         UnpackStatus::TooLarge},
    };
    for (const Case& c : cases) {
        makeArchive(archive(), c.entries);
        const auto withArchive = snapshot(sites());
        AnswerPrompter prompter(Answer::Yes);
        const UnpackResult result = UnpackProject(archive(), {}, prompter, c.limits);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_FALSE(result.message().empty()) << c.what;
        EXPECT_EQ(snapshot(sites()), withArchive) << c.what;
    }
    fs::remove(archive());
    EXPECT_EQ(snapshot(sites()), before);
}

TEST_F(PackedProject, DamagedOrMissingArchives) {
    AnswerPrompter prompter(Answer::Yes);
    EXPECT_EQ(UnpackProject(archive(), {}, prompter).status, UnpackStatus::ArchiveMissing);
    dir_.write("work/sites/Board.QTLX", "PK\x03\x04 this is no archive");
    const UnpackResult damaged = UnpackProject(archive(), {}, prompter);
    EXPECT_EQ(damaged.status, UnpackStatus::Damaged);
    EXPECT_FALSE(damaged.message().empty());
    EXPECT_EQ(snapshot(sites()).size(), 1U);
}

TEST_F(PackedProject, UnpacksIntoAnotherFolder) {
    makeArchive(archive(), {{"Board.QTL", "p"}, {".Board.QTL_data/Fuse_3_a.txt", "a"}});
    AnswerPrompter prompter(Answer::No);
    const fs::path target = dir_ / "elsewhere" / "new";
    const UnpackResult result = UnpackProject(archive(), target, prompter);
    ASSERT_EQ(result.status, UnpackStatus::Done);
    EXPECT_EQ(result.projectFile, target / "Board.QTL");
    EXPECT_EQ(snapshot(target).size(), 3U);
}

}  // namespace
}  // namespace kor::core
