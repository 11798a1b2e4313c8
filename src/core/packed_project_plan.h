#pragma once
// The plan of an unpack: every entry of the archive checked and named before a single byte is
// written, the project file found, and the existing files the archive would replace listed.

#include <time.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/packed_project.h"

namespace kor::core::packed {

struct PlannedEntry {
    zip_uint64_t index = 0;
    std::string name;  // UTF-8, as messages show it
    std::filesystem::path relative;
    bool folder = false;
    uint64_t size = 0;  // what the entry claims to inflate to
    std::optional<timespec> modified;
};

struct Plan {
    std::vector<PlannedEntry> entries;
    std::filesystem::path project;  // the project file's entry (top level)
};

// A result of the given status naming the entry at fault and the reason.
UnpackResult Outcome(UnpackStatus status, std::string entry = {}, std::string detail = {});

// Checks every entry: names (decoded), safety, sizes against the limits, the project file
// expectedProject (a file name) at the top. Status Done when the archive may be unpacked.
UnpackResult PlanUnpack(zip_t* archive, const std::filesystem::path& expectedProject, const UnpackLimits& limits,
                        Plan& plan);

// The existing files and links in folder that unpacking the plan would replace (or remove to
// make room), relative to folder, the project file first. Files in the attachments folder of an
// existing project are not listed: they go with the project.
std::vector<std::string> ExistingFilesReplaced(const std::filesystem::path& folder, const Plan& plan);

}  // namespace kor::core::packed
