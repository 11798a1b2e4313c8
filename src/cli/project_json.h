#pragma once
// A project as JSON for "kor-cli tree --json": instrument, report header, comments and every
// item in tree order with the IDs, parent and sibling IDs a save would write.

#include <nlohmann/json.hpp>

#include "core/project.h"

namespace kor::cli {

nlohmann::ordered_json projectJson(const core::Project& project, int version);

}  // namespace kor::cli
