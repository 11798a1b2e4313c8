// Saving: the previous file survives a failed save, and attachments follow their items.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/atomic_file.h"
#include "core/attachments.h"
#include "core/project_save.h"
#include "core/project_reader.h"
#include "core/project_writer.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace kor::core {
namespace {

namespace fs = std::filesystem;

// Test fixture for saving: each test works in its own temporary folder and can build item trees,
// write and read raw files, and run a save under a lowered file-size cap. Tests that search an
// error message for a file name rely on the catalogue loaded in SetUp.
class ProjectSave : public ::testing::Test {
protected:
    void SetUp() override {
        // A random number in the folder name keeps runs that share the temporary directory apart;
        // TearDown removes the whole folder, whatever a test left in it.
        dir_ = fs::temp_directory_path() / ("kor-save-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        // The English texts of saving, for the tests that read why a save failed.
        auto catalogue = std::make_shared<text::Catalogue>();
        const fs::path texts = fs::path(KOR_SOURCE_DIR) / "data" / "catalogue" / "en" / "project_files.ini";
        // The file's text is loaded behind a "[Language]" header line. If the file cannot be read,
        // value_or("") loads only that header.
        catalogue->loadFromText("[Language]\n" + text::readFileBytes(texts).value_or(""));
        // The catalogue is process-wide current state, so TearDown must set it back to nullptr or
        // the next test would still use it.
        text::setCurrentCatalogue(catalogue);
    }
    void TearDown() override {
        text::setCurrentCatalogue(nullptr);
        fs::remove_all(dir_);
    }

    static void put(const fs::path& file, const std::string& content) {
        // Parent folders are created first, so attachment files can be placed in data folders that
        // do not exist yet.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    // An unreadable or missing file reads as "<missing>", so comparing it with expected content
    // fails and shows the reason instead of matching an empty string.
    static std::string get(const fs::path& file) { return text::readFileBytes(file).value_or("<missing>"); }

    // File name -> content of every file in a folder.
    static std::map<std::string, std::string> folder(const fs::path& path) {
        std::map<std::string, std::string> files;
        // Keyed by file name, one map comparison checks both which files exist and what each
        // holds.
        for (const auto& f : attachments::filesIn(path)) files[f.filename().string()] = get(f);
        return files;
    }

    // Builds an item from its ID, type and name and appends it under parent. The returned node
    // serves as parent for further items. Measurement types also get one FP_String entry.
    static StructNode* add(StructNode& parent, int32_t id, int32_t type, const std::string& name) {
        TStructItemData d;
        d.ID = id;
        d.Type = type;
        d.Name = name;
        // The string's fields are used as they stand.
        if (kind::isMeasurement(type)) d.FP_String = {"F;51;0;0;1;0;230;229;-;50.0;"};
        return parent.addChild(std::move(d));
    }

    // Runs f with writes limited to `bytes` per file, as on a full disk (the write fails).
    template <typename F>
    static auto withFileSizeLimit(rlim_t bytes, F f) {
        // With RLIMIT_FSIZE lowered, a write past the limit raises SIGXFSZ, which would end the
        // test process. While the signal is ignored, the write fails with EFBIG instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        auto result = f();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        return result;
    }

    // Every entry of a folder, by name.
    static std::set<std::string> entries(const fs::path& path) {
        std::set<std::string> names;
        // Unlike folder(), this lists every entry by name, including the data folder, links, pipes
        // and temporary files. Tests use it to prove nothing else was left beside the project
        // file.
        for (const auto& e : fs::directory_iterator(path)) names.insert(e.path().filename().string());
        return names;
    }

    fs::path dir_;
};

// A project file as another writer leaves it: IDs that are not the tree order.
std::string projectText(const std::vector<std::tuple<int, int, std::string>>& items) {
    // Each item becomes an ID/PID/BID/Name/Type record closed by ten dashes and its ID. For
    // example, {3, -1, "Obj"} yields "ID: 3", "PID: -1", "BID: -1", "Name: Obj", then an Object
    // type, because PID -1 is top level, then "----------3". Children get the Block type.
    std::string text = "Version: 7\r\nCodePage: 1252\r\n\r\n\r\n\r\n\r\n";
    for (const char* section : {"$InstrumentData%", "$HeaderOperator%", "$HeaderInstrData%", "$EndTableData%",
                                "$ReportComments%"}) {
        text += std::string(section) + "\r\n------\r\n\r\n";
    }
    text += "$StructureItems%\r\n";
    for (const auto& [id, pid, name] : items) {
        text += "ID: " + std::to_string(id) + "\r\nPID: " + std::to_string(pid) + "\r\nBID: -1\r\nName: " + name +
                "\r\nType: " + std::to_string(pid == -1 ? kind::Object : kind::Block) + "\r\n----------" +
                std::to_string(id) + "\r\n";
    }
    return text;
}

TEST_F(ProjectSave, FailedSaveLeavesPreviousFile) {
    const fs::path target = dir_ / "anlage.QTL";
    Project project;
    // The item is created with ID 7, but the successful save renumbers items in tree order, so it
    // becomes 1.
    StructNode* object = add(project.tree.top(), 7, kind::Object, "Objekt");
    ASSERT_TRUE(writeProject(project, target));
    const std::string before = get(target);

    // A bigger project that cannot be written completely: the file size limit stops the write.
    for (int i = 0; i < 200; ++i) add(*object, 100 + i, kind::Measurement, "Messung " + std::to_string(i));
    project.modified = true;
    std::string error;
    // The 200 added measurements make the file larger than the 4096-byte cap.
    const bool saved = withFileSizeLimit(4096, [&] { return writeProject(project, target, &error); });

    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(get(target), before);
    // The only file left is the original project, so the failed save's partial temporary was
    // removed.
    EXPECT_EQ(folder(dir_).size(), 1U) << "a temporary file was left behind";
    EXPECT_TRUE(project.modified);
    // The items keep the IDs that the saved file and the attachments use.
    EXPECT_EQ(object->data().ID, 1);
    EXPECT_EQ(object->child(0)->data().ID, 100);

    // A target folder that does not exist is not created. The save fails, and the error names the
    // path.
    EXPECT_FALSE(writeProject(project, dir_ / "fehlt" / "anlage.QTL", &error));
    EXPECT_NE(error.find("fehlt"), std::string::npos) << error;

    ASSERT_TRUE(writeProject(project, target));
    EXPECT_FALSE(project.modified);
    // A successful save renumbers in tree order, object 1 and then its first child 2, and clears
    // modified.
    EXPECT_EQ(object->child(0)->data().ID, 2);
}

// Items O(5), X(3), X(2) become 1, 2, 3 in tree order. The two X files must therefore swap names,
// and renaming them one after the other would overwrite one. Files whose ID names no item
// (Fremd_77_z) or that carry no ID (ohne-id.txt) are left as they are.
TEST_F(ProjectSave, AttachmentsAreRenamedInPlaceWithoutOverwriting) {
    const fs::path file = dir_ / "Board.QTL";
    // The data folder is the project file name with a leading dot and "_data", beside the file.
    const fs::path data = dir_ / ".Board.QTL_data";
    Project project;
    project.filePath = file;
    project.hasAttachments = true;
    StructNode* object = add(project.tree.top(), 5, kind::Object, "O");
    // Two items of the same name whose IDs swap on saving.
    add(*object, 3, kind::Fuse, "X");
    add(*object, 2, kind::Fuse, "X");
    put(data / "O_5_foto.jpg", "objekt");
    put(data / "X_3_plan.pdf", "war 3");
    put(data / "X_2_plan.pdf", "war 2");
    put(data / "Fremd_77_z", "fremd");
    put(data / "ohne-id.txt", "frei");
    ASSERT_TRUE(writeProject(project, file));
    EXPECT_EQ(folder(data), (std::map<std::string, std::string>{{"O_1_foto.jpg", "objekt"},
                                                                {"X_2_plan.pdf", "war 3"},
                                                                {"X_3_plan.pdf", "war 2"},
                                                                {"Fremd_77_z", "fremd"},
                                                                {"ohne-id.txt", "frei"}}));

    // Reading marks the items that have files.
    Project back;
    ASSERT_TRUE(readProject(file, back).ok);
    EXPECT_TRUE(back.hasAttachments);
    const auto items = back.tree.itemsInTreeOrder();
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0]->marker(), AttachmentMarker::HasAttachment);
    EXPECT_EQ(items[1]->marker(), AttachmentMarker::HasAttachment);
    EXPECT_EQ(items[2]->marker(), AttachmentMarker::HasAttachment);
    // This detaches the second X, ID 3 after the save, and deletes the first X's file. The
    // remaining X keeps ID 2 when saved again, and with no X_2 file left, the reread marks it
    // NoAttachment.
    back.tree.top().child(0)->child(1)->detach();
    fs::remove(data / "X_2_plan.pdf");
    ASSERT_TRUE(writeProject(back, file));
    Project again;
    ASSERT_TRUE(readProject(file, again).ok);
    EXPECT_EQ(again.tree.itemsInTreeOrder()[1]->marker(), AttachmentMarker::NoAttachment);
}

// Saving to another path copies the source's attachments into the target's data folder under the
// new IDs: O 9→1, UV 4→2. The old file in the target folder (alt_1_weg) is gone afterwards. A name
// with an empty rest, "O_9_", keeps its empty rest as "O_1_".
TEST_F(ProjectSave, AttachmentsAreCopiedForAnotherFile) {
    const fs::path file = dir_ / "a" / "Board.QTL";
    Project project;
    project.filePath = file;
    project.hasAttachments = true;
    StructNode* object = add(project.tree.top(), 9, kind::Object, "O");
    add(*object, 4, kind::Block, "UV");
    put(dir_ / "a" / ".Board.QTL_data" / "UV_4_bild.png", "uv");
    put(dir_ / "a" / ".Board.QTL_data" / "O_9_", "o");
    put(dir_ / "b" / ".Kopie.QTL_data" / "alt_1_weg", "alt");
    put(dir_ / "b" / "Kopie.QTL", "alte Datei");

    // filePath still names a/Board.QTL, so the attachments are read from a's data folder and a's
    // files are left untouched.
    ASSERT_TRUE(writeProject(project, dir_ / "b" / "Kopie.QTL"));
    EXPECT_EQ(folder(dir_ / "b" / ".Kopie.QTL_data"),
              (std::map<std::string, std::string>{{"O_1_", "o"}, {"UV_2_bild.png", "uv"}}));
    // The old file keeps its attachments under the IDs it still uses.
    EXPECT_EQ(folder(dir_ / "a" / ".Board.QTL_data"),
              (std::map<std::string, std::string>{{"O_9_", "o"}, {"UV_4_bild.png", "uv"}}));

    // A new name in the same folder gets its own copy as well.
    project.filePath = dir_ / "b" / "Kopie.QTL";
    // Here the IDs are already 1 and 2, so the copy into the new name's folder has the same file
    // names and contents.
    ASSERT_TRUE(writeProject(project, dir_ / "b" / "Zweite.QTL"));
    EXPECT_EQ(folder(dir_ / "b" / ".Zweite.QTL_data"), folder(dir_ / "b" / ".Kopie.QTL_data"));
}

TEST_F(ProjectSave, SaveThroughASymbolicLinkReplacesTheFileItPointsTo) {
    const fs::path real = dir_ / "daten" / "anlage.QTL";
    put(real, "alt");
    const fs::path link = dir_ / "anlage.QTL";
    fs::create_symlink(fs::path("daten") / "anlage.QTL", link);
    Project project;
    add(project.tree.top(), 1, kind::Object, "Objekt");
    // The save writes through the link: the link stays a link, and the file in daten gets the new
    // bytes.
    ASSERT_TRUE(writeProject(project, link));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(get(real), projectFileBytes(project));
    // No temporary file is left beside the real file, where the replacement is written.
    EXPECT_EQ(folder(dir_ / "daten").size(), 1U) << "no temporary file left";

    // A link to a file that does not exist yet creates that file.
    const fs::path dangling = dir_ / "neu.QTL";
    // The link's target is relative, so it resolves from the link's folder to daten/neu.QTL, which
    // does not exist yet.
    fs::create_symlink(fs::path("daten") / "neu.QTL", dangling);
    ASSERT_TRUE(writeProject(project, dangling));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));
    EXPECT_EQ(get(dir_ / "daten" / "neu.QTL"), projectFileBytes(project));
}

TEST_F(ProjectSave, SuccessfulSaveRemovesStaleTemporariesOfTheSameFile) {
    const fs::path target = dir_ / "anlage.QTL";
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const std::map<std::string, bool> files{
        {".anlage.QTL.tmp123456", false},  // left by a killed save
        {".anlage.QTL.tmp7", false},
        {".anlage.QTL.tmp654321", true},   // still being written (recent)
        {".anderes.QTL.tmp111111", true},  // another file's
        {".anlage.QTL.tmpabc", true},      // not a name a save gives
        {"anlage.QTL.tmp222222", true},
    };
    for (const auto& [name, kept] : files) {
        put(dir_ / name, "x");
        // Every file except the "recent" one is dated an hour back, so for the other kept names
        // only the name decides.
        if (name != ".anlage.QTL.tmp654321") fs::last_write_time(dir_ / name, old);
    }
    Project project;
    add(project.tree.top(), 1, kind::Object, "Objekt");
    ASSERT_TRUE(writeProject(project, target));
    for (const auto& [name, kept] : files) EXPECT_EQ(fs::exists(dir_ / name), kept) << name;
    EXPECT_TRUE(fs::exists(target));
}

// A pipe, a link to that pipe and a folder are each refused, with an error naming them. Compared
// with the symbolic link test, following a link is only allowed when it leads to a regular file or
// to nothing yet.
TEST_F(ProjectSave, OnlyRegularFilesAreReplaced) {
    const fs::path fifo = dir_ / "pipe.QTL";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("pipe.QTL", dir_ / "link.QTL");
    fs::create_directory(dir_ / "folder.QTL");
    Project project;
    add(project.tree.top(), 1, kind::Object, "Objekt");
    for (const char* name : {"pipe.QTL", "link.QTL", "folder.QTL"}) {
        std::string error;
        EXPECT_FALSE(writeProject(project, dir_ / name, &error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "link.QTL")));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.QTL"));
    // Exactly the three entries remain, so no temporary file was left by any of the refused saves.
    EXPECT_EQ(entries(dir_), (std::set<std::string>{"pipe.QTL", "link.QTL", "folder.QTL"}));
    // A file that is not there yet is created.
    AtomicFile fresh(dir_ / "new.txt");
    // AtomicFile is used in order: open, write, commit. The content only appears under the target
    // name after commit, and error() gives the reason for a failure.
    ASSERT_TRUE(fresh.open() && fresh.write("x") && fresh.commit()) << fresh.error();
    EXPECT_EQ(get(dir_ / "new.txt"), "x");
}

TEST_F(ProjectSave, AnAttachmentThatCannotBeCopiedFailsTheSaveAndKeepsTheOldState) {
    const fs::path source = dir_ / "a" / "Anlage.QTL";
    const fs::path target = dir_ / "b" / "Anlage.QTL";
    put(target, "alte Datei");
    put(attachments::folderOf(target) / "Alt_1_plan.pdf", "alt");
    Project project;
    project.filePath = source;
    project.hasAttachments = true;
    StructNode* object = add(project.tree.top(), 4, kind::Object, "O");
    put(attachments::folderOf(source) / "O_4_klein.txt", "klein");
    // The 200000-byte video is larger than the 65536-byte cap used below, while the small file
    // fits, so the copy fails partway through the attachments.
    put(attachments::folderOf(source) / "O_4_video.mp4", std::string(200000, 'v'));

    std::string error;
    EXPECT_FALSE(withFileSizeLimit(65536, [&] { return writeProject(project, target, &error); }));
    EXPECT_NE(error.find("video.mp4"), std::string::npos) << error;
    // Nothing at the target changed: the old project file, the old attachment under its old name
    // and the item's ID 4 are all as before.
    EXPECT_EQ(get(target), "alte Datei");
    EXPECT_EQ(folder(attachments::folderOf(target)), (std::map<std::string, std::string>{{"Alt_1_plan.pdf", "alt"}}));
    // No half-copied folder or temporary file is left beside the target.
    EXPECT_EQ(entries(target.parent_path()), (std::set<std::string>{"Anlage.QTL", ".Anlage.QTL_data"}));
    EXPECT_EQ(object->data().ID, 4);

    ASSERT_TRUE(writeProject(project, target, &error)) << error;
    // Without the cap the same save succeeds. The target's old attachment is replaced by the two
    // copies renamed to the object's new ID 1.
    EXPECT_EQ(folder(attachments::folderOf(target)),
              (std::map<std::string, std::string>{{"O_1_klein.txt", "klein"}, {"O_1_video.mp4", std::string(200000, 'v')}}));
    EXPECT_EQ(entries(target.parent_path()), (std::set<std::string>{"Anlage.QTL", ".Anlage.QTL_data"}));
}

// Each item keeps its own files whatever its name: too long for a file name, holding a NUL, a
// "/" or a "_", or equal to another once made a file name.
TEST_F(ProjectSave, OddItemNamesKeepTheirOwnAttachments) {
    // Names include 300 bytes, longer than a file name allows; NUL bytes; "/", which becomes "-"
    // like NUL and "_", so "a\0b", "a/b" and "a-b" all come out as the same name part; an
    // underscore; and non-ASCII bytes inside a long name. Only the ID tells such files apart.
    const std::vector<std::string> names{std::string(300, 'L'), std::string("a\0b", 3), std::string("a\0c", 3),
                                         "a/b",  "a-b",  "mit_strich", std::string(120, 'u') + "\xc3\xa4\xc3\xb6" + std::string(150, 'x'),
                                         "Z"};
    // Each round checks one way of saving: renaming in place onto the same file, or copying to
    // another folder.
    for (const bool sameFile : {true, false}) {
        SCOPED_TRACE(sameFile ? "same file" : "another file");
        const fs::path source = dir_ / (sameFile ? "same" : "from") / "Anlage.QTL";
        const fs::path target = sameFile ? source : dir_ / "to" / "Anlage.QTL";
        Project project;
        project.filePath = source;
        project.hasAttachments = true;
        StructNode* object = add(project.tree.top(), 50, kind::Object, "O");
        for (size_t i = 0; i < names.size(); ++i) {
            const int32_t id = 60 + static_cast<int32_t>(i);
            add(*object, id, kind::Block, names[i]);
            // Each rest is about 210 bytes, so adding a long item name would go past 255 bytes and
            // the name must be shortened. Items 60 to 67 become IDs 2 to 9 under object 1.
            put(attachments::folderOf(source) / ("alt_" + std::to_string(id) + "_" + std::string(200, 'r') + ".jpg"),
                "item " + std::to_string(i));
        }
        // Two files of the last item that take one name once renamed.
        put(attachments::folderOf(source) / "X_67_plan.pdf", "erster");
        put(attachments::folderOf(source) / "Y_67_plan.pdf", "zweiter");
        fs::create_directories(target.parent_path());
        std::string error;
        ASSERT_TRUE(writeProject(project, target, &error)) << error;

        Project back;
        ASSERT_TRUE(readProject(target, back).ok);
        std::map<int32_t, std::set<std::string>> contentsById;
        for (const auto& f : attachments::filesIn(attachments::folderOf(target))) {
            const std::string name = f.filename().string();
            // 255 bytes is the file name limit on common file systems.
            EXPECT_LE(name.size(), 255U);
            const auto id = attachments::itemIdOf(name);
            ASSERT_TRUE(id) << name;
            contentsById[*id].insert(get(f));
        }
        const auto items = back.tree.itemsInTreeOrder();
        ASSERT_EQ(items.size(), names.size() + 1);
        for (size_t i = 0; i < names.size(); ++i) {
            std::set<std::string> expected{"item " + std::to_string(i)};
            if (i == names.size() - 1) expected.insert({"erster", "zweiter"});
            // The offset of one skips the object at items[0]. The last item must hold its own file
            // and both plan files.
            EXPECT_EQ(contentsById[items[i + 1]->data().ID], expected) << i;
            EXPECT_EQ(items[i + 1]->marker(), AttachmentMarker::HasAttachment) << i;
        }
    }
}

// The process is stopped at every step of a save that changes the attachments; the next
// open finds the old file with the old attachments or the new file with the new ones, every
// file with its item (each attachment holds the name of the item it belongs to).
TEST_F(ProjectSave, AKilledSaveLeavesEveryAttachmentWithItsItem) {
    // Each round forks a child that saves and exits at hook step stopAt, just as if it were killed
    // there; the parent then opens the result. Exit 3 means stopped and 0 means the save finished
    // before that step, which ends the loop. Exit 1 would mean reading or saving failed, and is
    // asserted against.
    struct Case {
        const char* name;
        bool anotherFile;
    };
    for (const Case& c : {Case{"onto itself", false}, Case{"to another folder", true}}) {
        SCOPED_TRACE(c.name);
        const fs::path source = dir_ / c.name / "a" / "Anlage.QTL";
        const fs::path target = c.anotherFile ? dir_ / c.name / "b" / "Anlage.QTL" : source;
        bool finished = false;
        int steps = 0;
        for (int stopAt = 1; !finished && stopAt < 100; ++stopAt) {
            // Every round starts from the same files on disk.
            fs::remove_all(dir_ / c.name);
            // IDs 3, 1, 2 in tree order become 1, 2, 3.
            put(source, projectText({{3, -1, "Obj"}, {1, 3, "BoardA"}, {2, 3, "BoardB"}}));
            for (const auto& [id, name] : std::map<int, std::string>{{3, "Obj"}, {1, "BoardA"}, {2, "BoardB"}}) {
                put(attachments::folderOf(source) / (name + "_" + std::to_string(id) + "_foto.jpg"), name);
            }
            if (c.anotherFile) {
                // The target's old project has one item, Fremd with ID 1, and two files, so old
                // state and new state can be told apart after a stop.
                put(target, projectText({{1, -1, "Fremd"}}));
                put(attachments::folderOf(target) / "Fremd_1_a.pdf", "Fremd");
                put(attachments::folderOf(target) / "Fremd_1_b.pdf", "Fremd");
            }
            // Only the child stops, so the parent survives to inspect the disk. The hook is
            // installed in the child alone.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int step = 0;
                setSaveStepHook([&] {
                    // _exit skips destructors and exit handlers, leaving files exactly as they are
                    // at that step.
                    if (++step == stopAt) ::_exit(3);
                });
                Project project;
                const bool read = readProject(source, project).ok;
                project.filePath = source;
                project.hasFile = true;
                const bool ok = read && writeProject(project, target);
                ::_exit(ok ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_NE(WEXITSTATUS(status), 1);
            finished = WEXITSTATUS(status) == 0;
            steps = stopAt;

            Project back;
            ASSERT_TRUE(readProject(target, back).ok);
            std::map<int32_t, std::string> nameById;
            back.tree.top().forEach([&](const StructNode& n) { nameById[n.data().ID] = n.data().Name; });
            const auto files = attachments::filesIn(attachments::folderOf(target));
            // When the target still holds the old Fremd project, its two files are expected;
            // otherwise the three files of the saved project are. count(1) is checked before
            // operator[] to guard the lookup.
            EXPECT_EQ(files.size(), c.anotherFile && nameById.count(1) && nameById[1] == "Fremd" ? 2U : 3U) << stopAt;
            for (const auto& f : files) {
                const auto id = attachments::itemIdOf(f.filename().string());
                ASSERT_TRUE(id && nameById.count(*id)) << f;
                EXPECT_EQ(get(f), nameById[*id]) << "stopped at step " << stopAt << ": " << f.filename();
            }
            // Beside them at most the temporary project file of the killed save, which the next
            // save removes once it is stale.
            std::set<std::string> beside = entries(target.parent_path());
            // Temporary project files of the killed save are left out of the comparison.
            // Everything else must be exactly the file and its data folder.
            std::erase_if(beside, [](const std::string& name) { return name.starts_with(".Anlage.QTL.tmp"); });
            EXPECT_EQ(beside, (std::set<std::string>{"Anlage.QTL", ".Anlage.QTL_data"})) << "stopped at step " << stopAt;
        }
        EXPECT_TRUE(finished);
        // A value above 5 shows the hook splits the save into several stop points, so a number of
        // different interruptions were checked.
        EXPECT_GT(steps, 5);
    }
}

TEST(Attachments, NamesCarryTheItemId) {
    EXPECT_EQ(attachments::folderOf("/x/Board.QTL"), fs::path("/x/.Board.QTL_data"));
    // The ID is the number between the first and second underscore. "Name_x_1" has no ID because
    // "x" is not a number, even though a number follows later; "Name12" has no underscore at all.
    EXPECT_EQ(attachments::itemIdOf("Name_12_rest_mit_unterstrich.pdf"), 12);
    EXPECT_EQ(attachments::itemIdOf("Name_12"), 12);
    EXPECT_EQ(attachments::itemIdOf("Name_x_1"), std::nullopt);
    EXPECT_EQ(attachments::itemIdOf("Name12"), std::nullopt);
    // Only the name part and the ID are replaced, and the rest after the second underscore is
    // kept. "/" in the item name becomes "-".
    EXPECT_EQ(attachments::renamedFile("Alt_12_rest_x.pdf", "Neu/1", 3), "Neu-1_3_rest_x.pdf");
    EXPECT_EQ(attachments::renamedFile("Alt_12", "Neu", 3), "Neu_3");
    // An underscore or NUL in the item name also becomes "-", so the first two underscores remain
    // the separators.
    EXPECT_EQ(attachments::renamedFile("Alt_12_x.pdf", std::string("a_b\0c", 5), 3), "a-b-c_3_x.pdf");
    // Too long: the item name gives way first, then the rest; the extension stays.
    EXPECT_EQ(attachments::renamedFile("A_1_x.pdf", std::string(300, 'n'), 7), std::string(247, 'n') + "_7_x.pdf");
    // With a 260-byte rest, the name part is dropped entirely and the rest is cut: "_7_" (3) + 248
    // + ".pdf" (4) = 255 bytes.
    EXPECT_EQ(attachments::renamedFile("A_1_" + std::string(260, 'r') + ".pdf", "Name", 7),
              "_7_" + std::string(248, 'r') + ".pdf");
}

}  // namespace
}  // namespace kor::core
