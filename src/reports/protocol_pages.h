#pragma once
// The sheets of one object's inspection protocol: which object a selection belongs to, the
// numbering of items, and the page list (sheet 1 of the object; sheets 2 and 3 of every
// distribution board, sheet 2 once per 22 circuit rows; sheet 4 once per page of the
// structure drawing).

#include <cstdint>
#include <vector>

#include "core/tree.h"

namespace kor::reports {

// One page of the protocol.
struct TPageData_DE {
    int sheet = 0;               // 0 = sheet 1, 1 = sheet 2, 2 = sheet 3, 3 = sheet 4
    int32_t protocolNumber = 0;  // the protocol number (DE ShowIndex) of the item it shows
    int position = 0;            // 1-based place in the list
    int continuation = 0;        // sheet 2: 0 for a board's first sheet, 1, 2, ... after it
    int drawingPage = 0;         // sheet 4: the page of the structure drawing (from 1)
    int drawingFirstRow = 0;     // sheet 4: the tree row (from 1) of the first new item that drawing page shows
    bool selected = false;       // marked for printing
    bool printed = false;        // used in the running print
    core::StructNode* item = nullptr;  // the item shown; valid while the tree is unchanged
};

// The page list of the protocol being shown (kept by the project window, never stored).
struct TFileProtData_DE {
    std::vector<TPageData_DE> pages;
    int currentPage = 1;  // 1-based
    int leftOut = 0;      // pages beyond kMaxPageEntries, which the list does not hold

    int pageCount() const { return static_cast<int>(pages.size()); }
    const TPageData_DE* current() const {
        return currentPage >= 1 && currentPage <= pageCount() ? &pages[static_cast<size_t>(currentPage - 1)] : nullptr;
    }
};

// The structure print's counting pass for sheet 4: for each page of the drawing of the object
// and its items, the tree row (from 1) of the first new item it shows. At least one page.
class StructureDrawingCounter {
public:
    virtual ~StructureDrawingCounter() = default;
    virtual std::vector<int> pageFirstRows(const core::StructNode& object) const = 0;
};

// The counting pass of the structure print (reports/structure_layout.h) for pages of
// `rowsPerPage` rows: the pages the structure print draws of the object's part of the tree.
// The printing side supplies the rows a printed page holds (print::protocolDrawingCounter).
class StructureLayoutCounter final : public StructureDrawingCounter {
public:
    explicit StructureLayoutCounter(int rowsPerPage) : rowsPerPage_(rowsPerPage) {}
    std::vector<int> pageFirstRows(const core::StructNode& object) const override;
    int rowsPerPage() const { return rowsPerPage_; }

private:
    int rowsPerPage_;
};

// The object a protocol command works on for the selected item, or null (the command then
// does nothing): an object itself; for the top node the second tree item when that is an
// object; otherwise the nearest object above the item.
core::StructNode* protocolObject(core::StructTree& tree, core::StructNode* selected);

// Every item after the top node whose item number (its ID) is not yet given gets the next
// numbers after the largest one, in tree order. Returns the largest number afterwards.
int32_t numberItems(core::StructTree& tree);

enum class PageListMode { Create, Preview };

// Builds the page list of the object's protocol. Create mode renumbers the protocol numbers of
// the object's items first. Circuit rows are counted as the sheet shows them: the board's own
// row and one row per circuit whose nearest board is this one (in preview mode at least the
// rows already stored), 22 to a sheet 2. At most kMaxPageEntries entries.
TFileProtData_DE buildPageList(core::StructTree& tree, core::StructNode& object, PageListMode mode,
                               const StructureDrawingCounter& drawing);

// The circuit items of a board in tree order: fuses, RCDs and connections whose nearest
// board is this one.
std::vector<core::StructNode*> boardCircuits(core::StructNode& board);

// The item whose protocol number is `number` (search from `root`), or null.
core::StructNode* findByProtocolNumber(core::StructNode& root, int32_t number);

}  // namespace kor::reports
