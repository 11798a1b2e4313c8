// Saving: the previous file survives a failed save, and attachments follow their items.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "core/attachments.h"
#include "core/project_reader.h"
#include "core/project_writer.h"
#include "text/encoding.h"

namespace kor::core {
namespace {

namespace fs = std::filesystem;

class ProjectSave : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kor-save-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void put(const fs::path& file, const std::string& content) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string get(const fs::path& file) { return text::readFileBytes(file).value_or("<missing>"); }

    // File name -> content of every file in a folder.
    static std::map<std::string, std::string> folder(const fs::path& path) {
        std::map<std::string, std::string> files;
        for (const auto& f : attachments::filesIn(path)) files[f.filename().string()] = get(f);
        return files;
    }

    static StructNode* add(StructNode& parent, int32_t id, int32_t type, const std::string& name) {
        TStructItemData d;
        d.ID = id;
        d.Type = type;
        d.Name = name;
        if (kind::isMeasurement(type)) d.FP_String = {"F;51;0;0;1;0;230;229;-;50.0;"};
        return parent.addChild(std::move(d));
    }

    fs::path dir_;
};

TEST_F(ProjectSave, FailedSaveLeavesPreviousFile) {
    const fs::path target = dir_ / "anlage.QTL";
    Project project;
    StructNode* object = add(project.tree.top(), 7, kind::Object, "Objekt");
    ASSERT_TRUE(writeProject(project, target));
    const std::string before = get(target);

    // A bigger project that cannot be written completely: the file size limit stops the write.
    for (int i = 0; i < 200; ++i) add(*object, 100 + i, kind::Measurement, "Messung " + std::to_string(i));
    project.modified = true;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    std::string error;
    const bool saved = writeProject(project, target, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(get(target), before);
    EXPECT_EQ(folder(dir_).size(), 1U) << "a temporary file was left behind";
    EXPECT_TRUE(project.modified);
    // The items keep the IDs that the saved file and the attachments use.
    EXPECT_EQ(object->data().ID, 1);
    EXPECT_EQ(object->child(0)->data().ID, 100);

    EXPECT_FALSE(writeProject(project, dir_ / "fehlt" / "anlage.QTL", &error));
    EXPECT_NE(error.find("fehlt"), std::string::npos) << error;

    ASSERT_TRUE(writeProject(project, target));
    EXPECT_FALSE(project.modified);
    EXPECT_EQ(object->child(0)->data().ID, 2);
}

TEST_F(ProjectSave, AttachmentsAreRenamedInPlaceWithoutOverwriting) {
    const fs::path file = dir_ / "Board.QTL";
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
    back.tree.top().child(0)->child(1)->detach();
    fs::remove(data / "X_2_plan.pdf");
    ASSERT_TRUE(writeProject(back, file));
    Project again;
    ASSERT_TRUE(readProject(file, again).ok);
    EXPECT_EQ(again.tree.itemsInTreeOrder()[1]->marker(), AttachmentMarker::NoAttachment);
}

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

    ASSERT_TRUE(writeProject(project, dir_ / "b" / "Kopie.QTL"));
    EXPECT_EQ(folder(dir_ / "b" / ".Kopie.QTL_data"),
              (std::map<std::string, std::string>{{"O_1_", "o"}, {"UV_2_bild.png", "uv"}}));
    // The old file keeps its attachments under the IDs it still uses.
    EXPECT_EQ(folder(dir_ / "a" / ".Board.QTL_data"),
              (std::map<std::string, std::string>{{"O_9_", "o"}, {"UV_4_bild.png", "uv"}}));

    // A new name in the same folder gets its own copy as well.
    project.filePath = dir_ / "b" / "Kopie.QTL";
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
    ASSERT_TRUE(writeProject(project, link));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(get(real), projectFileBytes(project));
    EXPECT_EQ(folder(dir_ / "daten").size(), 1U) << "no temporary file left";

    // A link to a file that does not exist yet creates that file.
    const fs::path dangling = dir_ / "neu.QTL";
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
        if (name != ".anlage.QTL.tmp654321") fs::last_write_time(dir_ / name, old);
    }
    Project project;
    add(project.tree.top(), 1, kind::Object, "Objekt");
    ASSERT_TRUE(writeProject(project, target));
    for (const auto& [name, kept] : files) EXPECT_EQ(fs::exists(dir_ / name), kept) << name;
    EXPECT_TRUE(fs::exists(target));
}

TEST(Attachments, NamesCarryTheItemId) {
    EXPECT_EQ(attachments::folderOf("/x/Board.QTL"), fs::path("/x/.Board.QTL_data"));
    EXPECT_EQ(attachments::itemIdOf("Name_12_rest_mit_unterstrich.pdf"), 12);
    EXPECT_EQ(attachments::itemIdOf("Name_12"), 12);
    EXPECT_EQ(attachments::itemIdOf("Name_x_1"), std::nullopt);
    EXPECT_EQ(attachments::itemIdOf("Name12"), std::nullopt);
    EXPECT_EQ(attachments::renamedFile("Alt_12_rest_x.pdf", "Neu/1", 3), "Neu-1_3_rest_x.pdf");
    EXPECT_EQ(attachments::renamedFile("Alt_12", "Neu", 3), "Neu_3");
}

}  // namespace
}  // namespace kor::core
