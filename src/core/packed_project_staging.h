#pragma once
// How an unpack changes its target folder so that whatever moment it is killed at, the next
// unpack into that folder finds the old state whole or completes the new one:
//
//   FOLDER/.kor-unpack-XXXXXX/   the staging folder, locked (flock) while its unpack runs
//     new/        the archive's files; complete before anything in FOLDER changes
//     old/        what the replaced project loses (its attachments folder), set aside
//     committed   made once new/ and old/ are complete: from here on the unpack is carried
//                 through to the end, before it is undone
//
// Undoing moves old/ back; completing moves new/ into FOLDER (files by one rename each, which
// replaces the old file at once; folders merged). Removing the staging folder starts with
// old/, so a staging folder without "committed" never lacks what it has to give back.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kor::core::packed {

inline constexpr std::string_view kStagingPrefix = ".kor-unpack-";

// Called before each change of the target folder; false stops the unpack on the spot and
// leaves everything as a kill would (a test seam for interruptions).
using StepHook = std::function<bool()>;

class Staging {
public:
    Staging(const std::filesystem::path& folder, StepHook hook);
    // Undoes an uncommitted unpack and removes the staging folder; one that was stopped by
    // the hook stays as it is.
    ~Staging();
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    bool ok() const { return !path_.empty(); }
    bool interrupted() const { return interrupted_; }
    std::filesystem::path newFiles() const;

    // Moves FOLDER/relative (when it exists) into old/.
    bool setAside(const std::filesystem::path& relative, std::string& reason);
    bool commit(std::string& reason);
    // Moves new/ into the folder; on failure the committed staging folder stays for the next
    // unpack to complete.
    bool complete(std::string& reason);

private:
    bool step();

    std::filesystem::path folder_;
    std::filesystem::path path_;
    int lock_ = -1;
    StepHook hook_;
    bool interrupted_ = false;
};

// Completes or undoes what interrupted unpacks left in folder (staging folders of this user
// that no running unpack holds). Returns how many were settled.
int SettleLeftovers(const std::filesystem::path& folder);

}  // namespace kor::core::packed
