/*
 * Keeps a project's attachment files, held in the dot-named folder folderOf puts beside the
 * project file, in step with item renumbering. A file belongs to an item when its name reads
 * NAME_ID_REST. plan groups the files by old ID, names each after its item's name and new ID, and
 * marks clashing names with ~2, ~3 and so on. stage creates the staging folder and fills it. When
 * the current and target project share one attachment folder, files are hard-linked (copied where
 * linking fails) and entries of no listed item come along unchanged; otherwise only the listed
 * items' files are copied. The optional step callback runs once per placed entry.
 */
#include "core/attachments.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <unordered_map>

#include "core/line_keys.h"
#include "text/text_with.h"

namespace kor::core::attachments {

namespace fs = std::filesystem;

namespace {

// The longest file name (bytes) the usual file systems take.
constexpr size_t kMaxName = 255;
// An extension longer than this is part of the rest like any other text.
constexpr size_t kMaxExtension = 16;

// The part of a file name from its second "_" on (empty when it has only one).
std::string_view restOf(std::string_view fileName) {
    // "Pump_12_photo.jpg" gives "_photo.jpg"; "Pump_12" gives "".
    const size_t first = fileName.find('_');
    if (first == std::string_view::npos) return {};
    const size_t second = fileName.find('_', first + 1);
    return second == std::string_view::npos ? std::string_view() : fileName.substr(second);
}

// The first `size` bytes of text or fewer, never ending inside a UTF-8 sequence.
std::string_view cutToSize(std::string_view text, size_t size) {
    if (text.size() <= size) return text;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return text.substr(0, size);
}

// item name + "_" + ID + rest, with `mark` before the rest's extension, cut to kMaxName.
std::string composeName(std::string_view itemName, int32_t id, std::string_view rest, std::string_view mark) {
    std::string head(itemName);
    // With '_' replaced, the first underscore of the composed name is always the one before the
    // ID, which is how itemIdOf reads it back.
    std::replace_if(head.begin(), head.end(), [](char c) { return c == '/' || c == '\0' || c == '_'; }, '-');
    const std::string idPart = "_" + std::to_string(id);
    // A mark needs a rest to stand in, or it would become part of the ID.
    std::string_view stem = rest.empty() && !mark.empty() ? std::string_view("_") : rest;
    std::string_view extension;
    const size_t dot = stem.rfind('.');
    // An extension of up to 16 bytes, dot included, is kept whole: "_scan.jpeg" splits into stem
    // "_scan" and extension ".jpeg".
    if (dot != std::string_view::npos && dot > 0 && stem.size() - dot <= kMaxExtension) {
        extension = stem.substr(dot);
        stem = stem.substr(0, dot);
    }
    // The ID, mark and extension are never cut; the stem is cut first, and the item name gets
    // whatever room is left.
    const size_t fixed = idPart.size() + mark.size() + extension.size();
    const size_t stemRoom = kMaxName - fixed;
    if (stem.size() > stemRoom) stem = cutToSize(stem, stemRoom);
    const size_t headRoom = kMaxName - fixed - stem.size();
    return std::string(cutToSize(head, headRoom)) + idPart + std::string(stem) + std::string(mark) +
           std::string(extension);
}

// One entry to place: its path in the old folder and its name in the staging folder.
struct Placement {
    fs::path from;
    std::string name;  // in the staging folder
};

// Where the files of the old folder go. Items claim their files first come first served; names
// that collide get a mark.
std::vector<Placement> plan(const fs::path& source, const std::vector<Renumbered>& items, bool carryOthers) {
    // Files whose names hold no readable ID never enter byId, so no item claims them.
    std::unordered_multimap<int32_t, fs::path> byId;
    for (const auto& f : filesIn(source)) {
        if (const auto id = itemIdOf(f.filename().string())) byId.emplace(*id, f);
    }
    std::vector<std::pair<fs::path, const Renumbered*>> claimed;
    for (const auto& item : items) {
        const auto [begin, end] = byId.equal_range(item.oldId);
        std::vector<fs::path> files;
        for (auto it = begin; it != end; ++it) files.push_back(it->second);
        // Sorting fixes which of an item's files comes first and so keeps the unmarked name.
        std::sort(files.begin(), files.end());
        for (auto& f : files) claimed.emplace_back(std::move(f), &item);
        // Erasing the old ID means a later item with the same old ID claims nothing.
        byId.erase(item.oldId);
    }
    std::vector<Placement> placements;
    std::set<std::string> taken;
    // Unclaimed entries, folders and ID-less files included, keep their names; those names are
    // taken before any claimed file is named, so a renamed file never lands on one of them.
    if (carryOthers) {
        std::set<fs::path> ofItems;
        for (const auto& c : claimed) ofItems.insert(c.first);
        std::error_code ec;
        for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
            if (ofItems.count(it->path())) continue;
            taken.insert(it->path().filename().string());
            placements.push_back({it->path(), it->path().filename().string()});
        }
    }
    for (const auto& [file, item] : claimed) {
        const std::string fileName = file.filename().string();
        const std::string_view rest = restOf(fileName);
        std::string name = composeName(item->name, item->newId, rest, {});
        // If "Pump_7_a.jpg" is taken, the file becomes "Pump_7_a~2.jpg", then "Pump_7_a~3.jpg".
        for (int n = 2; taken.count(name); ++n) {
            name = composeName(item->name, item->newId, rest, "~" + std::to_string(n));
        }
        taken.insert(name);
        placements.push_back({file, std::move(name)});
    }
    return placements;
}

// A hard link where the file system allows one, else a copy; folders with everything in them.
void linkOrCopy(const fs::path& from, const fs::path& to, std::error_code& ec) {
    const auto status = fs::symlink_status(from, ec);
    if (ec) return;
    if (fs::is_directory(status)) {
        // Tries hard links first; if anything fails, the partial tree is removed and copied again
        // without links.
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::create_hard_links, ec);
        if (!ec) return;
        ec.clear();
        fs::remove_all(to, ec);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        return;
    }
    // A symbolic link that cannot be hard-linked is copied as a link, not followed.
    fs::create_hard_link(from, to, ec);
    if (!ec) return;
    ec.clear();
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, ec);
    } else {
        fs::copy_file(from, to, ec);
    }
}

}  // namespace

// "/p/site.kor" gives "/p/.site.kor_data".
fs::path folderOf(const fs::path& projectFile) {
    fs::path name = ".";
    name += projectFile.filename();
    name += "_data";
    return projectFile.parent_path() / name;
}

// Parses the text between the first and second underscore: "Pump_12_photo.jpg" and "Pump_12" both
// give 12, and "Pump" gives nothing.
std::optional<int32_t> itemIdOf(std::string_view fileName) {
    const size_t first = fileName.find('_');
    if (first == std::string_view::npos) return std::nullopt;
    const size_t second = fileName.find('_', first + 1);
    const std::string_view id =
        fileName.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    return parseDecimal(id);
}

std::string renamedFile(std::string_view fileName, std::string_view itemName, int32_t id) {
    return composeName(itemName, id, restOf(fileName), {});
}

// Only regular files, sorted; a missing folder gives an empty list.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// When both folders exist, they are compared as the same file system object; otherwise their
// weakly canonical paths are compared.
bool sameFolder(const fs::path& currentFile, const fs::path& targetFile) {
    const fs::path a = folderOf(currentFile);
    const fs::path b = folderOf(targetFile);
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec) return same;
    }
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

bool stage(const fs::path& currentFile, const fs::path& targetFile, const std::vector<Renumbered>& items,
           const fs::path& staging, std::string* error, const std::function<void()>& step) {
    const bool same = sameFolder(currentFile, targetFile);
    std::error_code ec;
    fs::create_directory(staging, ec);
    if (ec) {
        if (error) *error = text::TextWith("msgFileCannotCreate_50", {staging.string(), ec.message()});
        return false;
    }
    for (const auto& placement : plan(folderOf(currentFile), items, same)) {
        const fs::path to = staging / placement.name;
        // In a shared folder the staged entries can be links to the originals; for a different
        // target each is an independent copy.
        if (same) {
            linkOrCopy(placement.from, to, ec);
        } else {
            fs::copy_file(placement.from, to, ec);
        }
        // The first failure stops staging; entries already placed stay in the staging folder.
        if (ec) {
            if (error) *error = text::TextWith("msgFileCannotCopy_50", {placement.from.string(), to.string(), ec.message()});
            return false;
        }
        if (step) step();
    }
    return true;
}

}  // namespace kor::core::attachments
