/*
 * Lists the measurements a result table shows for one selected node, each with the number of table
 * rows it takes in the chosen view. A selected measurement yields itself alone; any other node is
 * walked child by child, descending into non-measurement children only when subItems is set.
 */
#include "app/project/view_rows.h"

#include "core/item_kind.h"

namespace kor::app {

using kor::core::StructNode;

namespace {
// Low shows one row, plus one more when there is any L1 entry; other views show one row per L1
// entry plus one. With L1Count 3: Full or Medium gives 4 rows, Low gives 2.
int rowsOf(const StructNode& m, ResultView view) {
    const int l1 = m.data().L1Count;
    if (view == ResultView::Low) return l1 > 0 ? 2 : 1;
    return l1 + 1;
}

// A measurement child is listed but never descended into. Only non-measurement children are
// searched, and only when subItems is set.
void collect(const StructNode& parent, ResultView view, bool subItems, std::vector<ViewRow>& out) {
    for (const auto& child : parent.children()) {
        if (kor::core::kind::isMeasurement(child->data().Type)) {
            out.push_back({child.get(), rowsOf(*child, view)});
        } else if (subItems) {
            collect(*child, view, subItems, out);
        }
    }
}
}  // namespace

std::vector<ViewRow> measurementsForView(const StructNode* selected, ResultView view, bool subItems) {
    std::vector<ViewRow> out;
    // A null selection gives an empty list.
    if (!selected) return out;
    if (kor::core::kind::isMeasurement(selected->data().Type)) {
        out.push_back({selected, rowsOf(*selected, view)});
        return out;
    }
    collect(*selected, view, subItems, out);
    return out;
}

}  // namespace kor::app
