// Unpacking packed projects: good archives land in place, and no archive writes outside its
// folder or damages the project it would replace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "core/packed_project.h"
#include "text/catalogue.h"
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
    bool stored = false;  // uncompressed, so that a test can damage the content in place
};

const fs::path kArchives = fs::path(KOR_TEST_DATA_DIR) / "archives";

// The English texts of unpacking, for the tests that read messages.
struct EnglishTexts {
    EnglishTexts() {
        auto catalogue = std::make_shared<text::Catalogue>();
        const fs::path file = fs::path(KOR_SOURCE_DIR) / "data" / "catalogue" / "en" / "import_pv.ini";
        catalogue->loadFromText("[Language]\n" + text::readFileBytes(file).value_or(""));
        text::setCurrentCatalogue(catalogue);
    }
    ~EnglishTexts() { text::setCurrentCatalogue(nullptr); }
};

time_t modified(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mtim.tv_sec;
}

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
        if (e.stored) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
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

// Data descriptors, Zip64 and NTFS times are all the ZIP format; every zipper's archive unpacks
// whole, with the times the files had when they were packed.
TEST_F(PackedProject, ArchivesOfOtherZippersUnpackWithTheirTimes) {
    const time_t projectTime = 1623745800;     // 2021-06-15 08:30:00 UTC
    const time_t attachmentTime = 1583020798;  // 2020-02-29 23:59:58 UTC
    std::string photo;
    for (const char* made : {"zip_fd", "zip_fz", "streamed", "bsdtar", "7z"}) {
        const fs::path target = dir_ / made;
        fs::copy_file(kArchives / (std::string(made) + ".QTLX"), archive(), fs::copy_options::overwrite_existing);
        AnswerPrompter prompter(Answer::No);
        const UnpackResult result = UnpackProject(archive(), target, prompter);
        ASSERT_EQ(result.status, UnpackStatus::Done) << made << ": " << result.message();
        const auto files = snapshot(target);
        EXPECT_EQ(files.size(), 4U) << made;
        EXPECT_EQ(files.at("Board.QTL"), "Version: 7\r\n\r\n$InstrumentData%\r\n------\r\n") << made;
        EXPECT_EQ(files.at(".Board.QTL_data/RCD_4_note.txt"), "Sicherung pruefen\r\n") << made;
        if (photo.empty()) photo = files.at(".Board.QTL_data/Fuse_3_photo.jpg");
        EXPECT_EQ(files.at(".Board.QTL_data/Fuse_3_photo.jpg"), photo) << made;
        EXPECT_EQ(photo.size(), 3000U);
        EXPECT_EQ(modified(target / "Board.QTL"), projectTime) << made;
        for (const char* attachment : {".Board.QTL_data/Fuse_3_photo.jpg", ".Board.QTL_data"}) {
            EXPECT_EQ(modified(target / attachment), attachmentTime) << made << " " << attachment;
        }
    }
}

TEST_F(PackedProject, DamagedEntryIsNamedAndNothingChanges) {
    EnglishTexts english;
    existingProject();
    const std::string content(4000, 'p');
    makeArchive(archive(), {{"Board.QTL", "new"}, {".Board.QTL_data/Fuse_3_photo.jpg", content, false, true}});
    std::string bytes = text::readFileBytes(archive()).value();
    const size_t at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2000] = 'q';
    dir_.write("work/sites/Board.QTLX", bytes);
    const auto before = snapshot(sites());
    AnswerPrompter prompter(Answer::Yes);
    const UnpackResult result = UnpackProject(archive(), {}, prompter);
    EXPECT_EQ(result.status, UnpackStatus::Damaged);
    EXPECT_EQ(result.message(),
              "The packed project cannot be read (.Board.QTL_data/Fuse_3_photo.jpg): CRC error\nNothing was unpacked.");
    EXPECT_EQ(snapshot(sites()), before);
}

// Older Windows zippers store names in their code page without the UTF-8 flag.
TEST_F(PackedProject, NamesInAWindowsCodePageFindTheProject) {
    std::tm packed{};
    packed.tm_year = 2019 - 1900;
    packed.tm_mon = 2;
    packed.tm_mday = 7;
    packed.tm_hour = 14;
    packed.tm_min = 5;
    packed.tm_sec = 10;
    packed.tm_isdst = -1;
    const time_t dosTime = std::mktime(&packed);  // MS-DOS times are local times
    for (const char* codePage : {"cp850", "cp1252"}) {
        const fs::path target = dir_ / codePage;
        const fs::path named = sites() / "Büro Köln.QTLX";
        fs::copy_file(kArchives / (std::string(codePage) + ".QTLX"), named, fs::copy_options::overwrite_existing);
        AnswerPrompter prompter(Answer::No);
        const UnpackResult result = UnpackProject(named, target, prompter);
        ASSERT_EQ(result.status, UnpackStatus::Done) << codePage << ": " << result.message();
        EXPECT_EQ(result.projectFile, target / "Büro Köln.QTL");
        const auto files = snapshot(target);
        EXPECT_EQ(files.at("Büro Köln.QTL"), "Version: 7\r\n") << codePage;
        EXPECT_EQ(files.at(".Büro Köln.QTL_data/Prüfung_3_Maß.txt"), "Messstelle\r\n") << codePage;
        EXPECT_EQ(modified(target / "Büro Köln.QTL"), dosTime) << codePage;
    }
}

TEST_F(PackedProject, ProjectIsFoundWithoutRegardToCase) {
    const fs::path named = sites() / "Haus.QTLX";
    fs::copy_file(kArchives / "lower_case.QTLX", named);
    AnswerPrompter prompter(Answer::No);
    const UnpackResult result = UnpackProject(named, {}, prompter);
    ASSERT_EQ(result.status, UnpackStatus::Done) << result.message();
    // The archive's own name, beside the attachments folder of that name.
    EXPECT_EQ(result.projectFile, sites() / "haus.qtl");
    EXPECT_EQ(snapshot(sites()).at(".haus.qtl_data/Fuse_3_a.txt"), "a\r\n");
}

TEST_F(PackedProject, LimitMessagesNameTheLimitAndTheSize) {
    EnglishTexts english;
    struct Case {
        std::vector<ArchiveEntry> entries;
        UnpackLimits limits;
        const char* message;
    };
    UnpackLimits bytes;
    bytes.maxTotalBytes = 1000;
    UnpackLimits entries;
    entries.maxEntries = 1;
    const Case cases[] = {
        {{{"Board.QTL", std::string(600, 'a')}, {"b.bin", std::string(1400, 'b')}}, bytes,
         "The packed project is too large to unpack: its entries hold 2 000 bytes, more than the limit of 1 000 "
         "bytes.\nNothing was unpacked."},
        {{{"Board.QTL", "a"}, {"b.bin", "b"}}, entries,
         "The packed project holds 2 entries, more than the limit of 1.\nNothing was unpacked."},
    };
    for (const Case& c : cases) {
        makeArchive(archive(), c.entries);
        AnswerPrompter prompter(Answer::Yes);
        EXPECT_EQ(UnpackProject(archive(), {}, prompter, c.limits).message(), c.message);
    }
    dir_.write("work/sites/Board.QTLX", "PK\x05\x06 this is no archive");
    AnswerPrompter prompter(Answer::Yes);
    const std::string damaged = UnpackProject(archive(), {}, prompter).message();
    EXPECT_TRUE(damaged.starts_with("The packed project cannot be read: ")) << damaged;
}

// Not only the project: every existing file the archive would replace is asked about first.
TEST_F(PackedProject, EveryExistingFileItWouldReplaceIsAskedAbout) {
    EnglishTexts english;
    struct Case {
        const char* what;
        bool projectExists;
        std::vector<std::string> replaced;
    };
    const Case cases[] = {
        {"unrelated files only", false, {"notes", "victim.txt"}},
        {"project and unrelated files", true, {"Board.QTL", "notes", "victim.txt"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(sites());
        fs::create_directories(sites() / "notes");
        if (c.projectExists) existingProject();
        dir_.write("work/sites/victim.txt", "mine");
        dir_.write("work/sites/notes/kept.txt", "kept");
        makeArchive(archive(), {{"Board.QTL", "new"}, {"victim.txt", "theirs"}, {"notes", "a file"}});
        const auto before = snapshot(sites());
        AnswerPrompter no(Answer::No);
        const UnpackResult declined = UnpackProject(archive(), {}, no);
        EXPECT_EQ(declined.status, UnpackStatus::Declined) << c.what;
        EXPECT_EQ(declined.replaced, c.replaced) << c.what;
        ASSERT_EQ(no.questions.size(), 1U) << c.what;
        EXPECT_NE(no.questions[0].find("\nvictim.txt"), std::string::npos) << no.questions[0];
        EXPECT_EQ(snapshot(sites()), before) << c.what;

        AnswerPrompter yes(Answer::Yes);
        ASSERT_EQ(UnpackProject(archive(), {}, yes).status, UnpackStatus::Done) << c.what;
        EXPECT_EQ(snapshot(sites()).at("victim.txt"), "theirs") << c.what;
        EXPECT_EQ(snapshot(sites()).at("notes"), "a file") << c.what;
    }
}

// An unpack stopped between any two of its changes (as by a kill) leaves a staging folder that
// the next unpack into the folder completes or undoes: the old project whole or the new one.
TEST_F(PackedProject, InterruptedUnpackIsCompletedOrUndoneNextTime) {
    const std::map<std::string, std::string> oldState = {
        {"Board.QTL", "old project"},          {".Board.QTL_data/", ""},
        {".Board.QTL_data/Fuse_3_a.jpg", "a"}, {".Board.QTL_data/Fuse_3_b.jpg", "b"},
        {"docs/", ""},                         {"docs/old.txt", "old"},
        {"other.txt", "old other"},
    };
    const std::map<std::string, std::string> newState = {
        {"Board.QTL", "new project"},         {".Board.QTL_data/", ""},
        {".Board.QTL_data/RCD_4_c.jpg", "c"}, {"docs/", ""},
        {"docs/new.txt", "new"},              {"docs/old.txt", "old"},
        {"other.txt", "new other"},
    };
    const fs::path packed = dir_ / "Board.QTLX";
    makeArchive(packed, {{"Board.QTL", "new project"},
                         {".Board.QTL_data/RCD_4_c.jpg", "c"},
                         {"docs/new.txt", "new"},
                         {"other.txt", "new other"}});
    int completed = 0;
    int undone = 0;
    for (int stopAt = 0;; ++stopAt) {
        const fs::path folder = dir_ / ("stop" + std::to_string(stopAt));
        for (const auto& [name, content] : oldState) {
            if (name.back() == '/') {
                fs::create_directories(folder / name);
            } else {
                dir_.write(fs::relative(folder / name, dir_.path()).string(), content);
            }
        }
        int steps = 0;
        AnswerPrompter yes(Answer::Yes);
        const UnpackResult result = UnpackProject(packed, folder, yes, {}, [&] { return steps++ < stopAt; });
        if (result.status == UnpackStatus::Done) {
            EXPECT_EQ(snapshot(folder), newState);
            break;
        }
        ASSERT_EQ(result.status, UnpackStatus::Interrupted) << stopAt << ": " << result.message();
        EXPECT_EQ(RecoverInterruptedUnpacks(folder), 1) << stopAt;
        const auto settled = snapshot(folder);
        EXPECT_TRUE(settled == oldState || settled == newState) << stopAt;
        (settled == newState ? completed : undone) += 1;
        // And a later unpack runs as if nothing had happened.
        ASSERT_EQ(UnpackProject(packed, folder, yes).status, UnpackStatus::Done) << stopAt;
        EXPECT_EQ(snapshot(folder), newState) << stopAt;
    }
    EXPECT_GE(undone, 2);     // before and after the old attachments were set aside
    EXPECT_GE(completed, 4);  // the moves and the removal of the staging folder
}

TEST_F(PackedProject, LeftoversOfARunningUnpackAreNotTouched) {
    const fs::path staging = sites() / ".kor-unpack-running";
    fs::create_directories(staging / "new");
    dir_.write("work/sites/.kor-unpack-running/new/Board.QTL", "being unpacked");
    const int fd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(RecoverInterruptedUnpacks(sites()), 0);
    EXPECT_TRUE(fs::exists(staging / "new" / "Board.QTL"));
    ::close(fd);
    // Once nobody holds it, an uncommitted leftover is removed.
    EXPECT_EQ(RecoverInterruptedUnpacks(sites()), 1);
    EXPECT_TRUE(snapshot(sites()).empty());
}

}  // namespace
}  // namespace kor::core
