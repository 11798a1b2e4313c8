/*
 * Unpacks a packed project archive with libzip, opened either from a file or from a memory buffer.
 * unpack fixes the order of the steps: settle leftovers, plan and check every entry against the
 * limits, ask before replacing, create the folder, inflate each entry into staging, check that the
 * project file arrived, set aside the old attachments, commit, complete and set folder times. Any
 * failing step returns at once with its outcome. UnpackResult carries that outcome and turns it
 * into the user's message through catalogue keys.
 */
#include "core/packed_project.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <system_error>

#include "core/attachments.h"
#include "core/packed_project_plan.h"
#include "core/packed_project_staging.h"
#include "text/catalogue.h"
#include "text/text_with.h"

namespace kor::core {

namespace fs = std::filesystem;
using packed::Outcome;
using packed::Plan;
using packed::PlannedEntry;

namespace {

struct ArchiveCloser {
    // zip_discard closes the read-only archive without writing anything back.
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
        // The descriptor is marked closed before close runs, so the destructor never closes it a
        // second time.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The names of the existing files listed in a question; the rest are counted.
constexpr size_t kListedFiles = 20;

// Turns an errno value into the system's text for it.
std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

// The catalogue text with %1, %2, ... replaced in one pass (a value holding "%2" stays as it is).
// 1288490189 -> "1 288 490 189": sizes of this order are read at a glance.
std::string grouped(uint64_t value) {
    std::string digits = std::to_string(value);
    // Each insertion lies left of the positions still to come, so they stay valid: for
    // "1288490189" spaces go in at 7, then 4, then 1.
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, " ");
    return digits;
}

bool confirmReplacing(Prompter& prompter, const std::vector<std::string>& replaced, const fs::path& project) {
    std::string question;
    // The short question is used only when the project file itself is the single file replaced. It
    // is compared in generic form because the listed names use "/".
    if (replaced.size() == 1 && replaced.front() == project.generic_string()) {
        question = project.string() + std::string(8, ' ') + text::Text("msgOverWriteFile_50");
    } else {
        std::string names;
        // At most kListedFiles names are listed, one per line. For 25 files, 20 are named and a
        // further line counts the other 5.
        for (size_t i = 0; i < replaced.size() && i < kListedFiles; ++i) names += "\n" + replaced[i];
        if (replaced.size() > kListedFiles) names += "\n" + text::TextWith("msgUnpackMoreFiles_50", {std::to_string(replaced.size() - kListedFiles)});
        question = text::TextWith("msgUnpackReplaces_50", {names});
    }
    // Only Yes confirms; any other answer counts as No.
    return prompter.question(question, text::Text("mbcConfirmation_20"), Buttons::YesNo) == Answer::Yes;
}

// The access time stays; the modification time becomes the one stored in the archive.
std::array<timespec, 2> storedTimes(const timespec& modified) { return {timespec{0, UTIME_OMIT}, modified}; }

bool setModified(int fd, const std::optional<timespec>& modified) {
    // Without a stored time nothing is changed and the call succeeds.
    if (!modified) return true;
    const auto times = storedTimes(*modified);
    return ::futimens(fd, times.data()) == 0;
}

bool setModified(const std::filesystem::path& path, const std::optional<timespec>& modified) {
    if (!modified) return true;
    const auto times = storedTimes(*modified);
    // AT_SYMLINK_NOFOLLOW gives a link its own times rather than its target's.
    return ::utimensat(AT_FDCWD, path.c_str(), times.data(), AT_SYMLINK_NOFOLLOW) == 0;
}

bool writeAll(int fd, const char* data, size_t left) {
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
        // interrupted call is retried, and any other failure leaves errno for the caller.
        const ssize_t put = ::write(fd, data, left);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        left -= static_cast<size_t>(put);
    }
    return true;
}

// Inflates one entry into the staging folder. libzip checks the CRC and the size once the
// entry is read to its end; an entry that delivers more than it claims is stopped on the spot.
UnpackResult inflate(zip_t* archive, const PlannedEntry& entry, const fs::path& staging) {
    const fs::path target = staging / entry.relative;
    std::error_code error;
    // A folder entry only creates its directory.
    if (entry.folder) {
        fs::create_directories(target, error);
        return error ? Outcome(UnpackStatus::WriteFailed, entry.name, error.message()) : Outcome(UnpackStatus::Done);
    }
    // Parents are created here, so a file whose folder has no entry of its own still lands.
    fs::create_directories(target.parent_path(), error);
    if (error) return Outcome(UnpackStatus::WriteFailed, entry.name, error.message());

    Entry source(zip_fopen_index(archive, entry.index, 0));
    if (!source) return Outcome(UnpackStatus::Damaged, entry.name, zip_strerror(archive));
    // The staging folder holds only what this function made, but never follow a link anyway.
    Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.get() < 0) return Outcome(UnpackStatus::WriteFailed, entry.name, systemReason(errno));
    std::array<char, 64 * 1024> buffer;
    uint64_t written = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(source.get(), buffer.data(), buffer.size());
        if (got < 0) return Outcome(UnpackStatus::Damaged, entry.name, zip_file_strerror(source.get()));
        if (got == 0) break;
        written += static_cast<uint64_t>(got);
        // The running total is checked before the bytes are written. With entry.size 100, a read
        // that brings the total to 120 stops before those 20 extra bytes reach the disk.
        if (written > entry.size) return Outcome(UnpackStatus::Damaged, entry.name, text::Text("msgUnpackLonger_50"));
        if (!writeAll(out.get(), buffer.data(), static_cast<size_t>(got))) {
            return Outcome(UnpackStatus::WriteFailed, entry.name, systemReason(errno));
        }
    }
    // The time is set through the still open descriptor before close. Close is checked, and errno
    // comes from whichever of the two failed.
    if (!setModified(out.get(), entry.modified) || !out.close()) {
        return Outcome(UnpackStatus::WriteFailed, entry.name, systemReason(errno));
    }
    return Outcome(UnpackStatus::Done);
}

// Folders get their times once everything is in them, the deepest first.
void setFolderTimes(const fs::path& folder, const Plan& plan) {
    std::vector<const PlannedEntry*> folders;
    for (const PlannedEntry& entry : plan.entries) {
        // Only folders with a stored time take part.
        if (entry.folder && entry.modified) folders.push_back(&entry);
    }
    // Depth is the number of path parts, so "a/b" comes before "a". stable_sort keeps plan order
    // among folders of equal depth.
    std::stable_sort(folders.begin(), folders.end(), [](const PlannedEntry* a, const PlannedEntry* b) {
        return std::distance(a->relative.begin(), a->relative.end()) >
               std::distance(b->relative.begin(), b->relative.end());
    });
    for (const PlannedEntry* entry : folders) setModified(folder / entry->relative, entry->modified);
}

UnpackResult unpack(zip_t* archive, const fs::path& archiveFile, fs::path folder, Prompter& prompter,
                    const UnpackLimits& limits, const UnpackStepHook& hook) {
    // An empty target becomes the archive's folder, or "." when the archive name has no folder
    // part, as in "Haus.QTLX".
    if (folder.empty()) folder = archiveFile.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    // Leftovers are settled only in a folder that already exists.
    if (fs::is_directory(folder, error)) packed::SettleLeftovers(folder);

    Plan plan;
    // The plan checks every entry and the limits before anything is written. The project name
    // comes from the archive's file name.
    if (UnpackResult checked = packed::PlanUnpack(archive, ProjectFileOfArchive(archiveFile).filename(), limits, plan);
        checked.status != UnpackStatus::Done) {
        return checked;
    }
    const fs::path projectFile = folder / plan.project;
    // symlink_status counts a link as an existing project without following it.
    const bool projectExists = fs::exists(fs::symlink_status(projectFile, error));
    const std::vector<std::string> replaced = packed::ExistingFilesReplaced(folder, plan);
    if (!replaced.empty() && !confirmReplacing(prompter, replaced, plan.project)) {
        UnpackResult declined = Outcome(UnpackStatus::Declined);
        declined.replaced = replaced;
        return declined;
    }

    // The folder is created only after the question, so Declined leaves no new folder behind.
    fs::create_directories(folder, error);
    if (error) return Outcome(UnpackStatus::WriteFailed, {}, folder.string() + ": " + error.message());
    packed::Staging staging(folder, hook);
    // The staging folder could not be set up. errno gives the reason.
    if (!staging.ok()) return Outcome(UnpackStatus::WriteFailed, {}, folder.string() + ": " + systemReason(errno));
    for (const PlannedEntry& entry : plan.entries) {
        // The first entry that fails ends the unpack. Commit has not run yet, so the target folder
        // is unchanged.
        if (UnpackResult done = inflate(archive, entry, staging.newFiles()); done.status != UnpackStatus::Done) {
            return done;
        }
    }
    // The project must have arrived in staging as a regular file, not a link.
    if (!fs::is_regular_file(fs::symlink_status(staging.newFiles() / plan.project, error))) {
        return Outcome(UnpackStatus::ProjectMissing, plan.project.string());
    }
    // The old attachments folder goes as a whole: its files belong to the project being replaced.
    std::string reason;
    // The old attachments are set aside only when a project already existed. The chain stops at
    // the first step that returns false, and that step fills reason.
    const bool moved = (!projectExists || staging.setAside(attachments::folderOf(plan.project), reason)) &&
                       staging.commit(reason) && staging.complete(reason);
    // A stop by the hook without a reason counts as Interrupted; any other failure is WriteFailed
    // with the reason.
    if (staging.interrupted() && reason.empty()) return Outcome(UnpackStatus::Interrupted);
    if (!moved) return Outcome(UnpackStatus::WriteFailed, {}, reason);
    // Folder times are set in the final folder only after everything has been moved in.
    setFolderTimes(folder, plan);
    UnpackResult result;
    result.status = UnpackStatus::Done;
    result.projectFile = projectFile;
    result.replaced = replaced;
    return result;
}

UnpackResult openFailure(zip_error_t& reason) {
    // The message is copied into the result before the error is freed.
    UnpackResult result = Outcome(UnpackStatus::Damaged, {}, zip_error_strerror(&reason));
    zip_error_fini(&reason);
    return result;
}

}  // namespace

std::optional<fs::path> SafeEntryPath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return std::nullopt;
    // Windows reads "C:x" and "C:\x" as drive paths, and no file name of a project may hold ":".
    if (name.find(':') != std::string_view::npos) return std::nullopt;
    fs::path relative;
    size_t start = 0;
    // Running to start == size also handles the last part. Tracing "./a//b/": the parts ".", "a",
    // "", "b" and "" give "a/b".
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") relative /= std::string(part);
        start = end + 1;
    }
    // Names such as "./" or "//" reduce to nothing and are refused.
    if (relative.empty()) return std::nullopt;
    return relative;
}

fs::path ProjectFileOfArchive(const fs::path& archive) {
    std::string name = archive.filename().string();
    // An empty file name stays empty.
    if (!name.empty()) name.pop_back();
    return archive.parent_path() / name;
}

// Archives are opened without libzip's consistency check: it refuses every entry that carries
// a data descriptor (streamed zips, Info-ZIP -fd, bsdtar), which the format allows. Damage is
// caught by the CRC and size check while each entry is read.
UnpackResult UnpackProject(const fs::path& archive, const fs::path& targetFolder, Prompter& prompter,
                           const UnpackLimits& limits, const UnpackStepHook& hook) {
    std::error_code error;
    // Checking existence first makes a missing archive ArchiveMissing rather than Damaged.
    if (!fs::is_regular_file(archive, error)) return Outcome(UnpackStatus::ArchiveMissing);
    int code = 0;
    Archive opened(zip_open(archive.c_str(), ZIP_RDONLY, &code));
    if (!opened) {
        zip_error_t reason;
        // The open error code is wrapped in a zip_error to get its text.
        zip_error_init_with_code(&reason, code);
        return openFailure(reason);
    }
    return unpack(opened.get(), archive, targetFolder, prompter, limits, hook);
}

UnpackResult UnpackProjectBytes(std::string_view bytes, const fs::path& archiveName, const fs::path& targetFolder,
                                Prompter& prompter, const UnpackLimits& limits, const UnpackStepHook& hook) {
    zip_error_t reason;
    zip_error_init(&reason);
    // With freep 0, libzip neither copies nor frees the buffer, so bytes must stay valid until
    // unpack returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &reason);
    if (source == nullptr) return openFailure(reason);
    Archive opened(zip_open_from_source(source, ZIP_RDONLY, &reason));
    if (!opened) {
        // A failed zip_open_from_source leaves the source with the caller, so it is freed here. On
        // success the archive owns it.
        zip_source_free(source);
        return openFailure(reason);
    }
    // The error holder is no longer needed once the archive is open.
    zip_error_fini(&reason);
    return unpack(opened.get(), archiveName, targetFolder, prompter, limits, hook);
}

int RecoverInterruptedUnpacks(const fs::path& folder) { return packed::SettleLeftovers(folder); }

std::string UnpackResult::messageKey() const {
    switch (status) {
        case UnpackStatus::Done:
        case UnpackStatus::Declined:
        case UnpackStatus::ArchiveMissing:
        case UnpackStatus::Interrupted: return {};
        // An empty entry means the archive as a whole could not be read.
        case UnpackStatus::Damaged: return entry.empty() ? "msgUnpackDamagedArchive_50" : "msgUnpackDamaged_50";
        case UnpackStatus::UnsafeEntry: return "msgUnpackUnsafe_50";
        case UnpackStatus::TooLarge: return "msgUnpackTooLarge_50";
        case UnpackStatus::TooManyEntries: return "msgUnpackTooMany_50";
        case UnpackStatus::WriteFailed: return "msgWriteError_35";
        case UnpackStatus::ProjectMissing: return "msgFileNotExist_35";
    }
    return {};
}

std::string UnpackResult::message() const {
    const std::string key = messageKey();
    switch (status) {
        // The whole-archive form gets only the reason; the entry form gets the entry and the
        // reason.
        case UnpackStatus::Damaged: return entry.empty() ? text::TextWith(key, {detail}) : text::TextWith(key, {entry, detail});
        case UnpackStatus::UnsafeEntry: return text::TextWith(key, {entry});
        case UnpackStatus::TooLarge:
        // Both numbers are grouped, e.g. size 1288490189 and limit 1073741824 give "1 288 490 189"
        // and "1 073 741 824".
        case UnpackStatus::TooManyEntries: return text::TextWith(key, {grouped(size), grouped(limit)});
        default: break;
    }
    // Every other status with a key gives the plain text, followed by the entry and the reason on
    // lines of their own when present.
    if (key.empty()) return {};
    std::string out = text::Text(key);
    if (!entry.empty()) out += "\n" + entry;
    if (!detail.empty()) out += "\n" + detail;
    return out;
}

}  // namespace kor::core
