/*
 * Plans an unpack before anything is written. PlanUnpack reads every entry's stored name and UTF-8
 * flag and decodes the names with the OEM code page, or with Windows-1252 when only that finds the
 * project file. It rejects unsafe or special entries, checks the entry count and claimed sizes
 * against the limits, and fills the Plan. ExistingFilesReplaced takes that filled Plan and a
 * target folder and lists what unpacking would replace, project file first.
 */
#include "core/packed_project_plan.h"

#include <sys/stat.h>

#include <cstring>
#include <set>
#include <system_error>

#include "core/attachments.h"
#include "core/packed_project_names.h"
#include "core/packed_project_staging.h"
#include "core/packed_project_times.h"

namespace kor::core::packed {

namespace fs = std::filesystem;

namespace {

// Links, devices, pipes and sockets are no project files.
bool isSpecial(zip_t* archive, zip_uint64_t index) {
    // When the attributes cannot be read or were not written by a Unix zipper, the entry counts as
    // ordinary.
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    if (system != ZIP_OPSYS_UNIX) return false;
    // Unix zippers keep st_mode in the upper 16 bits: a link stored as 0xA1FF0000 gives 0xA000,
    // S_IFLNK, and is special, while a type of 0 (no type bits stored) is not.
    const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

struct RawName {
    std::string bytes;
    bool flaggedUtf8 = false;
};

// libzip gives the name as stored, and with the format's strict reading (CP437 unless
// flagged): the two agree on a non-ASCII name only when it carries the UTF-8 flag.
bool rawName(zip_t* archive, zip_uint64_t index, RawName& name) {
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    if (raw == nullptr || strict == nullptr) return false;
    name.bytes = raw;
    name.flaggedUtf8 = std::strcmp(raw, strict) == 0;
    return true;
}

bool isFolderName(std::string_view name) { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }

// The top-level file of that name: exactly, else without regard to case.
std::optional<std::string> findProject(const std::vector<std::string>& names, const std::string& expected) {
    // Names with a slash or backslash anywhere are nested and skipped. An exact match wins even
    // after a caseless one: for "Haus.QTL", "haus.qtl" and expected "haus.qtl" the result is
    // "haus.qtl".
    std::optional<std::string> caseless;
    for (const std::string& name : names) {
        if (isFolderName(name) || name.find_first_of("/\\") != std::string::npos) continue;
        if (name == expected) return name;
        if (!caseless && SameNameIgnoringCase(name, expected)) caseless = name;
    }
    return caseless;
}

std::vector<std::string> decodedNames(const std::vector<RawName>& raw, LegacyCodePage page) {
    std::vector<std::string> names;
    for (const RawName& name : raw) names.push_back(EntryNameUtf8(name.bytes, name.flaggedUtf8, page));
    return names;
}

// Only the first component of relative is compared, so this holds only when folder is a single
// top-level name.
bool isUnder(const fs::path& relative, const fs::path& folder) { return *relative.begin() == folder; }

}  // namespace

UnpackResult Outcome(UnpackStatus status, std::string entry, std::string detail) {
    UnpackResult result;
    result.status = status;
    result.entry = std::move(entry);
    result.detail = std::move(detail);
    return result;
}

UnpackResult PlanUnpack(zip_t* archive, const fs::path& expectedProject, const UnpackLimits& limits, Plan& plan) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) return Outcome(UnpackStatus::Damaged, {}, zip_strerror(archive));
    if (static_cast<uint64_t>(count) > limits.maxEntries) {
        UnpackResult result = Outcome(UnpackStatus::TooManyEntries);
        result.size = static_cast<uint64_t>(count);
        result.limit = limits.maxEntries;
        return result;
    }
    // All raw names are read first, because the code page chosen for every name depends on all of
    // them at once.
    std::vector<RawName> raw(static_cast<size_t>(count));
    bool needsCodePage = false;
    for (zip_uint64_t i = 0; i < raw.size(); ++i) {
        if (!rawName(archive, i, raw[i])) return Outcome(UnpackStatus::Damaged, "#" + std::to_string(i), zip_strerror(archive));
        needsCodePage = needsCodePage || NeedsCodePage(raw[i].bytes, raw[i].flaggedUtf8);
    }
    // The OEM code page unless only Windows-1252 finds the project.
    std::vector<std::string> names = decodedNames(raw, LegacyCodePage::Oem850);
    const std::string expected = expectedProject.filename().string();
    std::optional<std::string> project = findProject(names, expected);
    // Windows-1252 is tried only when some name is neither flagged nor valid UTF-8; otherwise both
    // decodings give the same names.
    if (!project && needsCodePage) {
        std::vector<std::string> ansi = decodedNames(raw, LegacyCodePage::Windows1252);
        // The Windows-1252 names replace the OEM ones only when they find the project; otherwise
        // entries and messages keep the OEM decoding.
        if ((project = findProject(ansi, expected))) names = std::move(ansi);
    }

    uint64_t claimed = 0;
    for (zip_uint64_t i = 0; i < names.size(); ++i) {
        PlannedEntry entry;
        entry.index = i;
        entry.name = names[i];
        // A name SafeEntryPath rejects, a link, device, pipe or socket, or a first component
        // starting with the staging prefix stops the whole plan as unsafe.
        const std::optional<fs::path> relative = SafeEntryPath(entry.name);
        // The staging folder's own name at the top of the archive would move it into itself.
        if (!relative || isSpecial(archive, i) || relative->begin()->string().starts_with(kStagingPrefix)) {
            return Outcome(UnpackStatus::UnsafeEntry, entry.name);
        }
        entry.relative = *relative;
        entry.folder = isFolderName(entry.name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, i, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
            return Outcome(UnpackStatus::Damaged, entry.name, zip_strerror(archive));
        }
        if (!entry.folder) {
            entry.size = stat.size;
            // Sizes of up to 2^64 - 1 each: the sum stops at the first overflow.
            claimed = claimed + stat.size < claimed ? UINT64_MAX : claimed + stat.size;
        }
        entry.modified = StoredModificationTime(archive, i);
        // Entries are appended as they pass, so a failing return can leave part of them in plan.
        plan.entries.push_back(std::move(entry));
    }
    // The total is checked only after every entry, so an unsafe or damaged entry is reported
    // first.
    if (claimed > limits.maxTotalBytes) {
        UnpackResult result = Outcome(UnpackStatus::TooLarge);
        result.size = claimed;
        result.limit = limits.maxTotalBytes;
        return result;
    }
    // A missing project is reported only once all safety and size checks pass; plan.project is set
    // only on Done.
    if (!project) return Outcome(UnpackStatus::ProjectMissing, expected);
    plan.project = *project;
    return Outcome(UnpackStatus::Done);
}

std::vector<std::string> ExistingFilesReplaced(const fs::path& folder, const Plan& plan) {
    std::error_code error;
    // symlink_status, so a link named like the project counts as existing without being followed.
    const bool projectExists = fs::exists(fs::symlink_status(folder / plan.project, error));
    const fs::path attachmentsFolder = attachments::folderOf(plan.project);
    std::set<std::string> found;
    for (const PlannedEntry& entry : plan.entries) {
        if (projectExists && isUnder(entry.relative, attachmentsFolder)) continue;
        fs::path partial;
        // Walks the path one component at a time and lists the first existing one that would be
        // replaced. For "a/b/c.txt", a file "a" lists "a"; folders "a" and "a/b" holding a file
        // "c.txt" list "a/b/c.txt". A missing component ends the walk.
        for (auto part = entry.relative.begin(); part != entry.relative.end(); ++part) {
            partial /= *part;
            const fs::file_status status = fs::symlink_status(folder / partial, error);
            if (!fs::exists(status)) break;
            // Every component but the last, and the last of a folder entry, must be a real folder;
            // a link to a folder is replaced too.
            const bool mustBeFolder = std::next(part) != entry.relative.end() || entry.folder;
            if (!mustBeFolder || !fs::is_directory(status)) {
                // The set lists a path once however many entries lie under it, in sorted order.
                found.insert(partial.generic_string());
                break;
            }
        }
    }
    std::vector<std::string> replaced;
    if (found.erase(plan.project.generic_string()) != 0) replaced.push_back(plan.project.generic_string());
    replaced.insert(replaced.end(), found.begin(), found.end());
    return replaced;
}

}  // namespace kor::core::packed
