#pragma once
// A project as JSON for "kor-cli tree --json": instrument, report header, comments and every
// item in tree order with the IDs, parent and sibling IDs a save would write.

#include <ostream>

#include "core/project.h"

namespace kor::cli {

// Written one item at a time, laid out as a dump with indent 2 of the whole: a large project's
// JSON never stands in memory whole.
void writeProjectJson(std::ostream& out, const core::Project& project, int version);

}  // namespace kor::cli
