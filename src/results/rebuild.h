#pragma once
// Regenerating the presentation lines of a measurement item from its function records: when
// a project is read, after a download, and when a new result-panel width changes how the
// checklist texts wrap.

#include <functional>
#include <string>

#include "core/item.h"
#include "results/presentation.h"
#include "results/results_data.h"

namespace kor::results {

// True for a result line that the presentation builder writes (and the project file never
// keeps): "X#PR", "X#PL", "X#PG" and the graph data lines.
bool IsPresentationLine(std::string_view line);

// Removes the item's presentation lines, then parses each of its function records (with the
// item's ProtVer) into buffer and appends the lines built from it; sets L1Count. An item
// without function records keeps its result lines as they are. Returns true when a record held
// a function or enumeration value this program does not know (buffer.NewFunctionFound is set
// as well and never cleared).
bool RebuildPresentation(core::TStructItemData& item, TResultsData& buffer, const PresentationContext& context);

// True when the item holds checklist records (codes 22, 23, 36 to 39) whose texts wrap into a
// different number of lines at the new width than at the old one: the item's lines are then
// rebuilt with the new width.
bool ChecklistWrapChanged(const core::TStructItemData& item, TResultsData& buffer, const PresentationContext& before,
                          const PresentationContext& after);

// The item hook of the project reader (core::ReadOptions::prepareItem): regenerates the
// presentation lines of every measurement item it is given. The hook owns its parse buffer.
// The hook looks catalogue texts up once (unless the context brings its own cache), so it is
// made for one reading in one language. variant, when given, is read at each call (so a variant found while reading the
// file's instrument data is used) and must outlive the hook; the context's own variant is used otherwise.
using ReadHook = std::function<void(core::TStructItemData& item, bool& newFunctionFound)>;
ReadHook makeReadHook(const PresentationContext& context = {}, const std::string* variant = nullptr);

}  // namespace kor::results
