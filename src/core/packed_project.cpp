#include "core/packed_project.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <memory>
#include <system_error>
#include <vector>

#include "core/attachments.h"
#include "text/catalogue.h"

namespace kor::core {

namespace fs = std::filesystem;

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failing close (a full disk shows there) is seen.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

UnpackResult failure(UnpackStatus status, std::string entry = {}, std::string detail = {}) {
    UnpackResult result;
    result.status = status;
    result.entry = std::move(entry);
    result.detail = std::move(detail);
    return result;
}

// A fresh folder beside the target, removed with everything in it unless released: whatever
// goes wrong while unpacking, nothing of a half-read archive stays behind.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& parent, std::string_view prefix) {
        std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~StagingFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

constexpr std::string_view kStagingPrefix = ".kor-unpack-";

bool isLink(zip_t* archive, zip_uint64_t index, bool& special) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    special = false;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    if (system != ZIP_OPSYS_UNIX) return false;
    const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
    // Devices, pipes and sockets are no project files either.
    special = type != 0 && type != S_IFREG && type != S_IFDIR && type != S_IFLNK;
    return type == S_IFLNK;
}

struct PlannedEntry {
    zip_uint64_t index = 0;
    std::string name;
    fs::path relative;
    bool folder = false;
};

// Checks every entry before a single byte is written.
UnpackResult planEntries(zip_t* archive, const UnpackLimits& limits, std::vector<PlannedEntry>& plan) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) return failure(UnpackStatus::Damaged, {}, zip_strerror(archive));
    if (static_cast<uint64_t>(count) > limits.maxEntries) {
        return failure(UnpackStatus::TooLarge, std::to_string(count) + " entries");
    }
    uint64_t claimed = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, i, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0 || stat.name == nullptr) {
            return failure(UnpackStatus::Damaged, "#" + std::to_string(i), zip_strerror(archive));
        }
        PlannedEntry entry;
        entry.index = i;
        entry.name = stat.name;
        bool special = false;
        if (isLink(archive, i, special) || special) return failure(UnpackStatus::UnsafeEntry, entry.name);
        const std::optional<fs::path> relative = SafeEntryPath(entry.name);
        if (!relative) return failure(UnpackStatus::UnsafeEntry, entry.name);
        entry.relative = *relative;
        entry.folder = entry.name.back() == '/' || entry.name.back() == '\\';
        if (!entry.folder && (stat.valid & ZIP_STAT_SIZE) != 0) {
            claimed += stat.size;
            if (stat.size > limits.maxTotalBytes || claimed > limits.maxTotalBytes) {
                return failure(UnpackStatus::TooLarge, entry.name);
            }
        }
        plan.push_back(std::move(entry));
    }
    return failure(UnpackStatus::Done);
}

// Inflates one entry into the staging folder; written counts the bytes of all entries so far
// (an entry may deliver more than its header claims).
UnpackResult inflate(zip_t* archive, const PlannedEntry& entry, const fs::path& staging, const UnpackLimits& limits,
                     uint64_t& written) {
    const fs::path target = staging / entry.relative;
    std::error_code error;
    if (entry.folder) {
        fs::create_directories(target, error);
        return error ? failure(UnpackStatus::WriteFailed, entry.name, error.message()) : failure(UnpackStatus::Done);
    }
    fs::create_directories(target.parent_path(), error);
    if (error) return failure(UnpackStatus::WriteFailed, entry.name, error.message());

    Entry source(zip_fopen_index(archive, entry.index, 0));
    if (!source) return failure(UnpackStatus::Damaged, entry.name, zip_strerror(archive));
    // The staging folder holds only what this function made, but never follow a link anyway.
    Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.get() < 0) return failure(UnpackStatus::WriteFailed, entry.name, systemReason(errno));
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const zip_int64_t got = zip_fread(source.get(), buffer.data(), buffer.size());
        if (got < 0) return failure(UnpackStatus::Damaged, entry.name, zip_file_strerror(source.get()));
        if (got == 0) break;
        written += static_cast<uint64_t>(got);
        if (written > limits.maxTotalBytes) return failure(UnpackStatus::TooLarge, entry.name);
        const char* data = buffer.data();
        size_t left = static_cast<size_t>(got);
        while (left > 0) {
            const ssize_t put = ::write(out.get(), data, left);
            if (put < 0) {
                if (errno == EINTR) continue;
                return failure(UnpackStatus::WriteFailed, entry.name, systemReason(errno));
            }
            data += put;
            left -= static_cast<size_t>(put);
        }
    }
    if (!out.close()) return failure(UnpackStatus::WriteFailed, entry.name, systemReason(errno));
    return failure(UnpackStatus::Done);
}

// Moves everything of from into to, merging folders that exist on both sides and replacing
// files. A link in the target folder is replaced, never followed.
bool moveInto(const fs::path& from, const fs::path& to, std::string& reason) {
    std::error_code error;
    std::vector<fs::path> items;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        items.push_back(it->path());
    }
    if (error) {
        reason = from.string() + ": " + error.message();
        return false;
    }
    for (const fs::path& item : items) {
        const fs::path target = to / item.filename();
        std::error_code ignored;
        const fs::file_status here = fs::symlink_status(item, ignored);
        const fs::file_status there = fs::symlink_status(target, ignored);
        if (fs::is_directory(here) && fs::is_directory(there)) {
            if (!moveInto(item, target, reason)) return false;
            continue;
        }
        if (fs::exists(there) && (fs::is_directory(here) || fs::is_directory(there) || fs::is_symlink(there))) {
            fs::remove_all(target, error);
            if (error) {
                reason = target.string() + ": " + error.message();
                return false;
            }
        }
        fs::rename(item, target, error);
        if (error) {
            reason = target.string() + ": " + error.message();
            return false;
        }
    }
    return true;
}

UnpackResult unpack(zip_t* archive, const fs::path& archiveFile, fs::path folder, Prompter& prompter,
                    const UnpackLimits& limits) {
    if (folder.empty()) folder = archiveFile.parent_path();
    if (folder.empty()) folder = ".";
    const fs::path projectName = ProjectFileOfArchive(archiveFile).filename();
    const fs::path projectFile = folder / projectName;
    const fs::path attachmentsFolder = attachments::folderOf(projectFile);

    std::vector<PlannedEntry> plan;
    if (UnpackResult checked = planEntries(archive, limits, plan); checked.status != UnpackStatus::Done) return checked;

    std::error_code error;
    const bool replacing = fs::exists(fs::symlink_status(projectFile, error));
    if (replacing) {
        const std::string question = projectName.string() + std::string(8, ' ') + text::Text("msgOverWriteFile_50");
        if (prompter.question(question, text::Text("mbcConfirmation_20"), Buttons::YesNo) != Answer::Yes) {
            return failure(UnpackStatus::Declined);
        }
    }

    fs::create_directories(folder, error);
    if (error) return failure(UnpackStatus::WriteFailed, {}, folder.string() + ": " + error.message());
    StagingFolder staging(folder, kStagingPrefix);
    if (!staging.ok()) return failure(UnpackStatus::WriteFailed, {}, folder.string() + ": " + systemReason(errno));
    uint64_t written = 0;
    for (const PlannedEntry& entry : plan) {
        // The staging folder's own name at the top of the archive would move it into itself.
        if (entry.relative.begin()->string().starts_with(kStagingPrefix)) {
            return failure(UnpackStatus::UnsafeEntry, entry.name);
        }
        if (UnpackResult done = inflate(archive, entry, staging.path(), limits, written);
            done.status != UnpackStatus::Done) {
            return done;
        }
    }
    if (!fs::is_regular_file(fs::symlink_status(staging.path() / projectName, error))) {
        return failure(UnpackStatus::ProjectMissing, projectName.string());
    }

    // The old attachments folder goes as a whole (its files belong to the project being
    // replaced); it is set aside first so that a failed move can bring it back.
    StagingFolder previous(folder, kStagingPrefix);
    const fs::path setAside = previous.path() / "attachments";
    const bool hadAttachments = replacing && previous.ok() && fs::exists(fs::symlink_status(attachmentsFolder, error));
    if (hadAttachments) {
        fs::rename(attachmentsFolder, setAside, error);
        if (error) return failure(UnpackStatus::WriteFailed, {}, attachmentsFolder.string() + ": " + error.message());
    }
    std::string reason;
    if (!moveInto(staging.path(), folder, reason)) {
        if (hadAttachments) {
            fs::remove_all(attachmentsFolder, error);
            fs::rename(setAside, attachmentsFolder, error);
        }
        return failure(UnpackStatus::WriteFailed, {}, reason);
    }
    UnpackResult result;
    result.status = UnpackStatus::Done;
    result.projectFile = projectFile;
    return result;
}

}  // namespace

std::optional<fs::path> SafeEntryPath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return std::nullopt;
    // Windows reads "C:x" and "C:\x" as drive paths, and no file name of a project may hold ":".
    if (name.find(':') != std::string_view::npos) return std::nullopt;
    fs::path relative;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") relative /= std::string(part);
        start = end + 1;
    }
    if (relative.empty()) return std::nullopt;
    return relative;
}

fs::path ProjectFileOfArchive(const fs::path& archive) {
    std::string name = archive.filename().string();
    if (!name.empty()) name.pop_back();
    return archive.parent_path() / name;
}

UnpackResult UnpackProject(const fs::path& archive, const fs::path& targetFolder, Prompter& prompter,
                           const UnpackLimits& limits) {
    std::error_code error;
    if (!fs::is_regular_file(archive, error)) return failure(UnpackStatus::ArchiveMissing);
    int code = 0;
    Archive opened(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!opened) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        UnpackResult result = failure(UnpackStatus::Damaged, {}, zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return result;
    }
    return unpack(opened.get(), archive, targetFolder, prompter, limits);
}

UnpackResult UnpackProjectBytes(std::string_view bytes, const fs::path& archiveName, const fs::path& targetFolder,
                                Prompter& prompter, const UnpackLimits& limits) {
    zip_error_t reason;
    zip_error_init(&reason);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &reason);
    if (source == nullptr) {
        UnpackResult result = failure(UnpackStatus::Damaged, {}, zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return result;
    }
    Archive opened(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &reason));
    if (!opened) {
        zip_source_free(source);
        UnpackResult result = failure(UnpackStatus::Damaged, {}, zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return result;
    }
    zip_error_fini(&reason);
    return unpack(opened.get(), archiveName, targetFolder, prompter, limits);
}

std::string UnpackResult::messageKey() const {
    switch (status) {
        case UnpackStatus::Done:
        case UnpackStatus::Declined:
        case UnpackStatus::ArchiveMissing: return {};
        case UnpackStatus::Damaged: return "msgUnpackDamaged_50";
        case UnpackStatus::UnsafeEntry: return "msgUnpackUnsafe_50";
        case UnpackStatus::TooLarge: return "msgUnpackTooLarge_50";
        case UnpackStatus::WriteFailed: return "msgWriteError_35";
        case UnpackStatus::ProjectMissing: return "msgFileNotExist_35";
    }
    return {};
}

std::string UnpackResult::message() const {
    const std::string key = messageKey();
    if (key.empty()) return {};
    std::string out = text::Text(key);
    if (status == UnpackStatus::UnsafeEntry || status == UnpackStatus::TooLarge || status == UnpackStatus::Damaged) {
        const std::string values[] = {entry, detail};
        std::string filled;
        for (size_t i = 0; i < out.size(); ++i) {
            if (out[i] == '%' && i + 1 < out.size() && (out[i + 1] == '1' || out[i + 1] == '2')) {
                filled += values[out[i + 1] - '1'];
                ++i;
            } else {
                filled += out[i];
            }
        }
        return filled;
    }
    if (!entry.empty()) out += "\n" + entry;
    if (!detail.empty()) out += "\n" + detail;
    return out;
}

}  // namespace kor::core
