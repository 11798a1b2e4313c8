#pragma once
// The structure print as plain data: the tree's items in rows, indented by level, split into
// pages. This is the counting pass: the page count and the first tree row of every page come
// from here alone, so the preview, a PDF and the inspection protocol's sheet count agree.
//
// Rows are the items in tree order (parent before children), numbered from 1. Printing the
// whole project, the top node is no row (its name stands in the title); printing the part of
// one item (--item, the protocol's object), that item is row 1 at level 1.
//
// Splitting: a page holds `rowsPerPage` rows. A Block, Lightning rod, MPE, Inverter or
// distribution board (kinds 2, 3, 4, 15, 31) whose subtree does not fit on the rest of the
// page starts the next page, if it would fit on a page of its own. A page that begins inside
// a subtree first repeats the chain of ancestors of its first row in continuation form, so
// every page shows where its items hang; those repeated rows take their place on the page.

#include <cstdint>
#include <vector>

#include "core/tree.h"

namespace kor::reports {

struct StructureRow {
    const core::StructNode* node = nullptr;
    int level = 1;              // 1 for the outermost printed items
    int treeRow = 0;            // the item's row number in the tree copy (1-based)
    bool continuation = false;  // an ancestor repeated at the top of a continued page
};

struct StructurePage {
    std::vector<StructureRow> rows;
    int firstTreeRow = 0;  // tree row of the first new (not repeated) item; 0 on an empty page
};

struct StructureLayout {
    std::vector<StructurePage> pages;  // at least one
    int treeRows = 0;                  // items in the tree copy
};

// Kinds whose subtree is kept together on a page when it fits.
bool KeepsSubtreeTogether(int32_t kind);

// The rows a page of detail band height `bandHeight` holds with row height r: the first row
// starts one row height below the band's top, and no row may cross the band's foot. At least 1.
int StructureRowsPerPage(int bandHeight, int rowHeight);

// Lays out the items below `top` (includeTop false) or `top` with its items (includeTop true).
// rowsPerPage below 2 is taken as 2, so a continued page always has room for a new item.
StructureLayout LayOutStructure(const core::StructNode& top, bool includeTop, int rowsPerPage);

}  // namespace kor::reports
