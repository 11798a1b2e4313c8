#pragma once
// Downloading again into the project of an earlier download: instruments are rarely cleared
// between two inspections, so a second download brings the measurements of the first once more.
// Only what the project does not hold yet is added.
//
// A measurement is already there when the project holds one at the same location (the path of
// item names from the object down, matched as the inspection comparison matches circuits:
// without regard to case, runs of blanks as one) with the same function records and the same
// date and time. Each one in the project stands for one downloaded measurement, so two equal
// measurements the instrument took within the same minute stay two. Locations the project
// lacks are created with the instrument's names and kinds; a location only the instrument
// knows, without a measurement to add below it, is not.

#include <memory>
#include <vector>

#include "core/project.h"
#include "core/tree.h"

namespace kor::instrument {

struct MergeInsertion {
    core::StructNode* parent = nullptr;         // a node of the project
    std::unique_ptr<core::StructNode> subtree;  // a measurement, or a new location with what goes below it
};

struct DownloadMerge {
    // In the download's tree order; each goes last under its parent. IDs as the download had them.
    std::vector<MergeInsertion> insertions;
    int added = 0;         // measurements to add
    int alreadyThere = 0;  // measurements the project holds already
};

// What merging the downloaded tree below downloadedTop into the project's tree below projectTop
// would insert, without changing either.
DownloadMerge PlanDownloadMerge(core::StructNode& projectTop, const core::StructNode& downloadedTop);

struct MergeCounts {
    int added = 0;
    int alreadyThere = 0;
};

// Carries out a plan of PlanDownloadMerge on the project it was made for: the inserted items take
// fresh IDs from the project's counter. The modified flag is set when something was added.
MergeCounts ApplyDownloadMerge(core::Project& project, DownloadMerge plan);
// Plans the merge and carries it out.
MergeCounts MergeDownload(core::Project& project, const core::StructNode& downloadedTop);

// Gives the items of an insertion fresh IDs from the project's counter and the attachment marker
// of an item without attachments, when the project keeps attachments.
void PrepareInsertion(core::Project& project, core::StructNode& subtree);

}  // namespace kor::instrument
