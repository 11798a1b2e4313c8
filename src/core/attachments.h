#pragma once
// The attachments folder of a project file: files the user attached to items, kept beside the
// project file "F" in folder "D" as D/.F_data. Each file is named item name + "_" + item ID +
// "_" + any rest; the ID (the text between the first and the second "_") ties it to its item.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kor::core::attachments {

std::filesystem::path folderOf(const std::filesystem::path& projectFile);

// The item ID a file name carries; nullopt when the text between the first two "_" is no number.
std::optional<int32_t> itemIdOf(std::string_view fileName);
// The file name for the same attachment of an item now named itemName with the given ID. The
// name part never holds what would cut the name short or hide the ID ("/", NUL, "_": each
// becomes "-"), and the whole name fits a file system's limit of 255 bytes: the item name is
// shortened first, then the rest, whose extension is kept.
std::string renamedFile(std::string_view fileName, std::string_view itemName, int32_t id);

// The files (not sub-folders) of an attachments folder, sorted by name; empty when it is missing.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder);

// An item as written by a save: the ID it had before and the one the file now gives it.
struct Renumbered {
    int32_t oldId = 0;
    int32_t newId = 0;
    std::string name;
};

// Whether two project files share one attachments folder (a save onto the project's own file).
bool sameFolder(const std::filesystem::path& currentFile, const std::filesystem::path& targetFile);

// Builds the attachments folder of a project about to be saved to targetFile as the new folder
// `staging`, items in tree order, while the old folder stays as it is. A file goes with the
// first item (in tree order) whose old ID it carries, renamed for the item's new name and ID;
// two files that would take one name are told apart by "~2", "~3", … before the extension.
// Onto the project's own file the files are hard links (copies where the file system has none)
// and whatever belongs to no item is carried along under its own name; for another file the
// items' files are copied. `step` runs after each file. False with the reason in *error when
// any file could not be placed completely (the staging folder is then incomplete).
bool stage(const std::filesystem::path& currentFile, const std::filesystem::path& targetFile,
           const std::vector<Renumbered>& items, const std::filesystem::path& staging, std::string* error,
           const std::function<void()>& step);

}  // namespace kor::core::attachments
