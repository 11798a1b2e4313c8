#include "core/attachments.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>

#include "core/line_keys.h"

namespace kor::core::attachments {

namespace fs = std::filesystem;

namespace {

// The part of a file name from its second "_" on (empty when it has only one).
std::string_view restOf(std::string_view fileName) {
    const size_t first = fileName.find('_');
    if (first == std::string_view::npos) return {};
    const size_t second = fileName.find('_', first + 1);
    return second == std::string_view::npos ? std::string_view() : fileName.substr(second);
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec) return same;
    }
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

struct Planned {
    fs::path from;
    fs::path to;
};

// The files of every item, first come first served: a file moves with the first item (in tree
// order) whose old ID it carries, never again with a later one.
std::vector<Planned> plan(const fs::path& source, const fs::path& target, const std::vector<Renumbered>& items) {
    std::unordered_multimap<int32_t, fs::path> byId;
    for (const auto& f : filesIn(source)) {
        if (const auto id = itemIdOf(f.filename().string())) byId.emplace(*id, f);
    }
    std::vector<Planned> moves;
    for (const auto& item : items) {
        const auto [begin, end] = byId.equal_range(item.oldId);
        std::vector<fs::path> files;
        for (auto it = begin; it != end; ++it) files.push_back(it->second);
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            moves.push_back({f, target / renamedFile(f.filename().string(), item.name, item.newId)});
        }
        byId.erase(item.oldId);
    }
    return moves;
}

bool copyAll(const std::vector<Planned>& moves, const fs::path& target) {
    bool ok = true;
    std::error_code ec;
    if (!moves.empty()) fs::create_directories(target, ec);
    for (const auto& m : moves) {
        fs::copy_file(m.from, m.to, fs::copy_options::overwrite_existing, ec);
        if (ec) ok = false;
    }
    return ok;
}

bool renameAll(const std::vector<Planned>& moves) {
    bool ok = true;
    std::error_code ec;
    std::vector<Planned> second;
    for (const auto& m : moves) {
        if (m.from == m.to) continue;
        // The temporary name keeps the new ID, so an interrupted save leaves each file with its item.
        fs::path temporary = m.to;
        temporary += ".kor-renaming";
        fs::rename(m.from, temporary, ec);
        if (ec) {
            ok = false;
            continue;
        }
        second.push_back({temporary, m.to});
    }
    for (const auto& m : second) {
        if (fs::exists(m.to, ec)) {
            ok = false;  // two files would take one name: the second keeps its temporary name
            continue;
        }
        fs::rename(m.from, m.to, ec);
        if (ec) ok = false;
    }
    return ok;
}

}  // namespace

fs::path folderOf(const fs::path& projectFile) {
    fs::path name = ".";
    name += projectFile.filename();
    name += "_data";
    return projectFile.parent_path() / name;
}

std::optional<int32_t> itemIdOf(std::string_view fileName) {
    const size_t first = fileName.find('_');
    if (first == std::string_view::npos) return std::nullopt;
    const size_t second = fileName.find('_', first + 1);
    const std::string_view id =
        fileName.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    return parseDecimal(id);
}

std::string renamedFile(std::string_view fileName, std::string_view itemName, int32_t id) {
    std::string out(itemName);
    // A "/" would make the name a path into a sub-folder.
    std::replace(out.begin(), out.end(), '/', '-');
    out += '_';
    out += std::to_string(id);
    out += restOf(fileName);
    return out;
}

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

bool relocate(const fs::path& currentFile, const fs::path& targetFile, const std::vector<Renumbered>& items) {
    const fs::path source = folderOf(currentFile);
    const fs::path target = folderOf(targetFile);
    if (sameFolder(source, target)) return renameAll(plan(source, source, items));
    // The target's old attachments belong to the file just replaced.
    std::error_code ec;
    fs::remove_all(target, ec);
    return copyAll(plan(source, target, items), target) && !ec;
}

}  // namespace kor::core::attachments
