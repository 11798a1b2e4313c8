#include "reports/structure_layout.h"

#include <algorithm>

#include "core/item_kind.h"

namespace kor::reports {

namespace {

struct FlatRow {
    const core::StructNode* node;
    int level;
    int parent;       // index of the parent's row; -1 when the parent is no row
    int subtreeEnd;   // index just past the last row of this item's subtree
};

// Tree order without recursion: a damaged file may nest deeper than the editor allows.
std::vector<FlatRow> Flatten(const core::StructNode& top, bool includeTop) {
    std::vector<FlatRow> rows;
    struct Frame {
        const core::StructNode* node;
        int row;    // the node's row index (-1 for the top node that is no row)
        int level;  // the node's printed level
        size_t next = 0;
    };
    std::vector<Frame> stack;
    if (includeTop) {
        rows.push_back({&top, 1, -1, 0});
        stack.push_back({&top, 0, 1});
    } else {
        stack.push_back({&top, -1, 0});
    }
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.node->childCount()) {
            const core::StructNode* child = f.node->child(f.next++);
            const int index = static_cast<int>(rows.size());
            rows.push_back({child, f.level + 1, f.row, 0});
            stack.push_back({child, index, f.level + 1});
            continue;
        }
        if (f.row >= 0) rows[static_cast<size_t>(f.row)].subtreeEnd = static_cast<int>(rows.size());
        stack.pop_back();
    }
    return rows;
}

// The ancestors of row i that are rows, outermost first, at most `limit` of them (the
// innermost ones are kept: they are what the page's first item hangs from). Only those are
// walked, so a deep tree costs no more per row than a shallow one.
std::vector<int> Ancestors(const std::vector<FlatRow>& rows, int i, int limit) {
    std::vector<int> chain;
    for (int p = rows[static_cast<size_t>(i)].parent; p >= 0 && static_cast<int>(chain.size()) < limit;
         p = rows[static_cast<size_t>(p)].parent) {
        chain.push_back(p);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

}  // namespace

bool KeepsSubtreeTogether(int32_t kind) {
    return kind == core::kind::Block || kind == core::kind::LightningRod || kind == core::kind::Mpe ||
           kind == core::kind::Inverter || kind == core::kind::AnDistBoard;
}

int StructureRowsPerPage(int bandHeight, int rowHeight) {
    if (rowHeight <= 0) return 1;
    return std::max(1, (bandHeight - rowHeight) / rowHeight);
}

StructureLayout LayOutStructure(const core::StructNode& top, bool includeTop, int rowsPerPage) {
    const int capacity = std::max(2, rowsPerPage);
    // Repeated ancestors never take more than half a page, so a page always moves on.
    const int chainLimit = capacity / 2;
    const std::vector<FlatRow> rows = Flatten(top, includeTop);
    const int n = static_cast<int>(rows.size());
    auto rowOf = [&rows](int i, bool continuation) {
        const FlatRow& r = rows[static_cast<size_t>(i)];
        return StructureRow{r.node, r.level, i + 1, continuation};
    };

    StructureLayout layout;
    layout.treeRows = n;
    int i = 0;
    do {
        StructurePage page;
        if (i < n) {
            for (int a : Ancestors(rows, i, chainLimit)) page.rows.push_back(rowOf(a, true));
            page.firstTreeRow = i + 1;
        }
        bool first = true;
        while (i < n && static_cast<int>(page.rows.size()) < capacity) {
            const FlatRow& r = rows[static_cast<size_t>(i)];
            const int used = static_cast<int>(page.rows.size());
            const int size = r.subtreeEnd - i;
            if (!first && KeepsSubtreeTogether(r.node->data().Type) && used + size > capacity) {
                const int onFreshPage = static_cast<int>(Ancestors(rows, i, chainLimit).size()) + size;
                if (onFreshPage <= capacity) break;
            }
            page.rows.push_back(rowOf(i, false));
            ++i;
            first = false;
        }
        layout.pages.push_back(std::move(page));
    } while (i < n);
    return layout;
}

}  // namespace kor::reports
