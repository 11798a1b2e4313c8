#pragma once
// The attachments folder of a project file: files the user attached to items, kept beside the
// project file "F" in folder "D" as D/.F_data. Each file is named item name + "_" + item ID +
// "_" + any rest; the ID (the text between the first and the second "_") ties it to its item.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kor::core::attachments {

std::filesystem::path folderOf(const std::filesystem::path& projectFile);

// The item ID a file name carries; nullopt when the text between the first two "_" is no number.
std::optional<int32_t> itemIdOf(std::string_view fileName);
// The file name for the same attachment of an item now named itemName with the given ID.
std::string renamedFile(std::string_view fileName, std::string_view itemName, int32_t id);

// The files (not sub-folders) of an attachments folder, sorted by name; empty when it is missing.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder);

// An item as written by a save: the ID it had before and the one the file now gives it.
struct Renumbered {
    int32_t oldId = 0;
    int32_t newId = 0;
    std::string name;
};

// Brings the attachments in line with a project just saved to targetFile, items in tree order.
// Into the folder of another project file the files are copied (the old file keeps its own
// attachments); in the project's own folder they are renamed. Renaming happens in two steps
// through temporary names, so that a file never replaces another whose name it takes over.
// Returns false when a file could not be copied or renamed (the others are still handled).
bool relocate(const std::filesystem::path& currentFile, const std::filesystem::path& targetFile,
              const std::vector<Renumbered>& items);

}  // namespace kor::core::attachments
