#include "instrument/download_merge.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/dated_records.h"
#include "core/item_ids.h"
#include "core/item_kind.h"
#include "core/project_writer.h"
#include "results/inspection_compare.h"

namespace kor::instrument {

namespace {

using core::StructNode;

// Separators that no item name and no record holds.
constexpr char kPathSeparator = '\x1f';
constexpr char kFieldSeparator = '\x1e';

// The date and time of a measurement as its result lines give it; empty for records that carry
// their own (the date line is then made from the record and need not be there).
std::string_view dateOf(const core::TStructItemData& item) {
    if (core::recordCarriesDate(core::defaultFirstFunctionCode(item))) return {};
    for (const std::string& line : item.ResText) {
        if (line.starts_with("X#PD")) return std::string_view(line).substr(4);
    }
    return {};
}

std::string measurementKey(const std::string& locationKey, const core::TStructItemData& item) {
    std::string key = locationKey;
    key += kFieldSeparator;
    key += dateOf(item);
    for (const std::string& record : item.FP_String) {
        key += kFieldSeparator;
        key += record;
    }
    return key;
}

std::string childPathKey(const std::string& parentKey, const core::TStructItemData& item) {
    return parentKey + kPathSeparator + results::CircuitNameKey(item.Name);
}

class Planner {
public:
    Planner(StructNode& projectTop, DownloadMerge& plan) : plan_(plan) { countMeasurements(projectTop, {}); }

    // Walks the downloaded children of `from`; `into` is the project's node of the same path, or
    // null while that location is new. Returns what goes below a new location.
    std::vector<std::unique_ptr<StructNode>> merge(const StructNode& from, StructNode* into,
                                                   const std::string& pathKey) {
        std::vector<std::unique_ptr<StructNode>> fresh;
        for (const auto& child : from.children()) {
            const core::TStructItemData& item = child->data();
            if (core::kind::isMeasurement(item.Type)) {
                if (into && takeExisting(measurementKey(pathKey, item))) {
                    ++plan_.alreadyThere;
                } else {
                    ++plan_.added;
                    fresh.push_back(child->cloneSubtree());
                }
                continue;
            }
            StructNode* same = into ? sameLocation(*into, item.Name) : nullptr;
            std::vector<std::unique_ptr<StructNode>> below = merge(*child, same, childPathKey(pathKey, item));
            if (same) {
                for (auto& node : below) plan_.insertions.push_back({same, std::move(node)});
            } else if (!below.empty()) {
                auto location = std::make_unique<StructNode>(item);
                for (auto& node : below) location->insertChild(std::move(node));
                fresh.push_back(std::move(location));
            }
        }
        return fresh;
    }

private:
    void countMeasurements(const StructNode& node, const std::string& pathKey) {
        for (const auto& child : node.children()) {
            const core::TStructItemData& item = child->data();
            if (core::kind::isMeasurement(item.Type)) {
                ++existing_[measurementKey(pathKey, item)];
            } else {
                countMeasurements(*child, childPathKey(pathKey, item));
            }
        }
    }

    bool takeExisting(const std::string& key) {
        const auto found = existing_.find(key);
        if (found == existing_.end() || found->second == 0) return false;
        --found->second;
        return true;
    }

    // The first location below parent of that name; equal names further on are found by path
    // when their measurements are counted, so it does not matter which one takes new ones.
    static StructNode* sameLocation(StructNode& parent, const std::string& name) {
        const std::string key = results::CircuitNameKey(name);
        for (const auto& child : parent.children()) {
            if (!core::kind::isMeasurement(child->data().Type) && results::CircuitNameKey(child->data().Name) == key) {
                return child.get();
            }
        }
        return nullptr;
    }

    DownloadMerge& plan_;
    std::unordered_map<std::string, int> existing_;
};

}  // namespace

DownloadMerge PlanDownloadMerge(StructNode& projectTop, const StructNode& downloadedTop) {
    DownloadMerge plan;
    Planner planner(projectTop, plan);
    for (auto& node : planner.merge(downloadedTop, &projectTop, {}))
        plan.insertions.push_back({&projectTop, std::move(node)});
    return plan;
}

void PrepareInsertion(core::Project& project, StructNode& subtree) {
    core::assignNewIds(subtree, project);
    if (!project.hasAttachments) return;
    subtree.forEach([](StructNode& node) { node.setMarker(core::AttachmentMarker::NoAttachment); });
}

MergeCounts MergeDownload(core::Project& project, const StructNode& downloadedTop) {
    return ApplyDownloadMerge(project, PlanDownloadMerge(project.tree.top(), downloadedTop));
}

MergeCounts ApplyDownloadMerge(core::Project& project, DownloadMerge plan) {
    for (MergeInsertion& insertion : plan.insertions) {
        PrepareInsertion(project, *insertion.subtree);
        insertion.parent->insertChild(std::move(insertion.subtree));
    }
    if (plan.added > 0) project.modified = true;
    return {plan.added, plan.alreadyThere};
}

}  // namespace kor::instrument
