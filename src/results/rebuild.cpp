/*
 * Regenerates the presentation lines of a measurement item from its function records.
 * RebuildPresentation strips every generated line from ResText, parses each function record into a
 * shared TResultsData buffer and appends what BuildPresentation writes; one PresentationState
 * carries over across the item's records. ChecklistWrapChanged runs only the checklist records
 * through the same parse-and-build path, into a scratch vector, once per context, and compares the
 * line counts. makeReadHook binds RebuildPresentation to the project reader and gives it a buffer
 * and text cache owned by the hook. The buffer's NewFunctionFound flag is saved and restored
 * around each pass, so a flag set earlier is kept.
 */
#include "results/rebuild.h"

#include <algorithm>
#include <memory>

#include "core/dated_records.h"
#include "core/item_kind.h"
#include "core/project_writer.h"
#include "results/function_record_parser.h"

namespace kor::results {

namespace {

// Line kinds the builder writes: results, limits, graph frames, harmonics, scope and PV curves.
constexpr std::string_view kPresentationKinds = "RLGUIWYQMK";

// Returns the code field of a function record: "F;22;..." gives "22". When no second ';' follows,
// it gives the whole rest. Anything shorter than three characters, or not starting with "F;",
// gives an empty view.
std::string_view codeOf(std::string_view record) {
    if (record.size() < 3 || record[0] != 'F' || record[1] != ';') return {};
    record.remove_prefix(2);
    return record.substr(0, record.find(';'));
}

// The builder writes the "X#PD" date line of codes that carry their own date; the first record
// is read as the writer reads it to leave that line out.
bool firstRecordIsDated(const core::TStructItemData& item) {
    return core::recordCarriesDate(core::defaultFirstFunctionCode(item));
}

// L1Count is the number of lines containing "#L1" anywhere, which counts every heading line the
// writer starts with "X#PR#L1".
int32_t countHeadings(const std::vector<std::string>& lines) {
    return static_cast<int32_t>(std::count_if(lines.begin(), lines.end(),
                                              [](const std::string& l) { return l.find("#L1") != std::string::npos; }));
}

bool isChecklistRecord(std::string_view record) {
    const std::string_view code = codeOf(record);
    return code == "22" || code == "23" || code == "36" || code == "37" || code == "38" || code == "39";
}

size_t checklistLineCount(const core::TStructItemData& item, TResultsData& buffer, const PresentationContext& context) {
    std::vector<std::string> lines;
    PresentationState state;
    // Restored below, so these trial builds leave the caller's unknown-function flag as it was.
    const bool knownBefore = buffer.NewFunctionFound;
    for (const std::string& record : item.FP_String) {
        if (!isChecklistRecord(record)) continue;
        ParseFunctionRecord(buffer, record, item.ProtVer, context.variant);
        BuildPresentation(buffer, context, state, lines);
    }
    buffer.NewFunctionFound = knownBefore;
    return lines.size();
}

}  // namespace

bool IsPresentationLine(std::string_view line) {
    // A line matches when it starts with "X#P" and its fourth character is one of the builder's
    // kinds. "X#PD" is not among them, so date lines survive unless the item is dated.
    return line.size() >= 4 && line.substr(0, 3) == "X#P" && kPresentationKinds.find(line[3]) != std::string_view::npos;
}

bool RebuildPresentation(core::TStructItemData& item, TResultsData& buffer, const PresentationContext& context) {
    // Without function records there is nothing to rebuild from: the stored lines stay, only the
    // heading count is refreshed, and false is returned.
    if (!core::hasFunctionRecord(item.FP_String)) {
        item.L1Count = countHeadings(item.ResText);
        return false;
    }
    // Records with their own date write their date line again, so the old one goes too.
    const bool dated = firstRecordIsDated(item);
    std::erase_if(item.ResText, [dated](const std::string& line) {
        return IsPresentationLine(line) || (dated && std::string_view(line).substr(0, 4) == "X#PD");
    });

    const bool flagBefore = buffer.NewFunctionFound;
    // Cleared so that unknown reports only this item's records. It is then combined with the
    // earlier value, so the flag is never cleared for the caller.
    buffer.NewFunctionFound = false;
    PresentationState state;
    for (const std::string& record : item.FP_String) {
        if (!core::isFunctionRecord(record)) continue;
        ParseFunctionRecord(buffer, record, item.ProtVer, context.variant);
        BuildPresentation(buffer, context, state, item.ResText);
    }
    const bool unknown = buffer.NewFunctionFound;
    buffer.NewFunctionFound = flagBefore || unknown;
    item.L1Count = countHeadings(item.ResText);
    return unknown;
}

bool ChecklistWrapChanged(const core::TStructItemData& item, TResultsData& buffer, const PresentationContext& before,
                          const PresentationContext& after) {
    if (std::none_of(item.FP_String.begin(), item.FP_String.end(),
                     [](const std::string& r) { return isChecklistRecord(r); })) {
        return false;
    }
    // The comparison needs two full builds of the checklist records; an item without any checklist
    // record returns false before doing either.
    return checklistLineCount(item, buffer, before) != checklistLineCount(item, buffer, after);
}

ReadHook makeReadHook(const PresentationContext& context, const std::string* variant) {
    // One buffer and one set of looked-up texts for the whole file.
    struct HookState {
        TResultsData buffer;
        TextCache texts;
    };
    // Kept in a shared_ptr so every copy of the returned std::function uses one buffer and one
    // text cache.
    auto shared = std::make_shared<HookState>();
    return [shared, context, variant](core::TStructItemData& item, bool& newFunctionFound) {
        if (!core::kind::isMeasurement(item.Type)) return;
        PresentationContext current = context;
        // The variant is read at call time, so a variant set while reading the file's instrument
        // data applies to later items.
        if (variant != nullptr) current.variant = *variant;
        if (current.texts == nullptr) current.texts = &shared->texts;
        if (RebuildPresentation(item, shared->buffer, current)) newFunctionFound = true;
    };
}

}  // namespace kor::results
