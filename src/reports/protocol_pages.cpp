/*
 * Finds the object a protocol command works on, numbers items and builds the page list of one
 * object's protocol. buildPageList walks the object's items through PageListBuilder, which gives
 * protocol numbers in create mode and appends pages up to kMaxPageEntries, counting any further
 * pages as left out. Afterwards every still unnumbered item of the whole tree gets a number, and
 * page numbers are refreshed from the items. Finally the sheet-4 drawing pages are appended from
 * the StructureDrawingCounter. visitBelow is the shared walk for searches that must skip whole
 * subtrees.
 */
#include "reports/protocol_pages.h"

#include <algorithm>
#include <vector>

#include "core/item_kind.h"
#include "core/protocol_seal.h"
#include "reports/protocol_data.h"
#include "reports/structure_layout.h"

namespace kor::reports {

namespace kind = core::kind;

namespace {

// Kinds that take a protocol number in create mode without having a sheet of their own.
bool numberedWithoutSheet(int32_t k) {
    return k == kind::LightningRod || k == kind::Mpe || (k >= kind::Electrode && k <= kind::Table) ||
           k == kind::Location;
}

class PageListBuilder {
public:
    // last_ is the number given most recently; number() hands out last_ + 1, so a builder started
    // at 0 numbers from 1.
    PageListBuilder(PageListMode mode, int32_t next) : mode_(mode), last_(next) {}

    void number(core::StructNode& n) {
        if (mode_ == PageListMode::Create) n.data().ShowIndex.DE = ++last_;
    }
    void add(int sheet, core::StructNode& item, int continuation = 0, int drawingPage = 0, int firstRow = 0) {
        // Beyond kMaxPageEntries pages are only counted in leftOut, never stored.
        if (list_.pages.size() >= static_cast<size_t>(kMaxPageEntries)) {
            ++list_.leftOut;
            return;
        }
        TPageData_DE page;
        page.sheet = sheet;
        // This number may still change; buildPageList rewrites it once all numbering is done.
        page.protocolNumber = item.data().ShowIndex.DE;
        page.position = static_cast<int>(list_.pages.size()) + 1;
        page.continuation = continuation;
        page.drawingPage = drawingPage;
        page.drawingFirstRow = firstRow;
        page.item = &item;
        list_.pages.push_back(page);
    }
    int32_t& last() { return last_; }
    TFileProtData_DE take() { return std::move(list_); }
    PageListMode mode() const { return mode_; }

private:
    PageListMode mode_;
    int32_t last_;
    TFileProtData_DE list_;
};

// Visits the items below root in tree order; the items below an item are visited only when
// enter(item) says so. Without recursion, and every item at most once: a damaged file may
// nest items far deeper than the editor allows.
template <typename Node, typename Visit, typename Enter>
void visitBelow(Node& root, Visit visit, Enter enter) {
    std::vector<Node*> stack;
    const auto pushChildren = [&stack](Node& n) {
        const auto& children = n.children();
        // Children are pushed in reverse so the first child is popped first, giving tree order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    };
    pushChildren(root);
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        visit(*n);
        if (enter(*n)) pushChildren(*n);
    }
}

int32_t largestProtocolNumber(const core::StructNode& top, const core::StructNode* skip) {
    int32_t largest = 0;
    visitBelow(
        top,
        [&](const core::StructNode& n) {
            // The skipped item is neither counted nor entered, so its whole subtree is left out.
            if (&n != skip) largest = std::max(largest, n.data().ShowIndex.DE);
        },
        [skip](const core::StructNode& n) { return &n != skip; });
    return largest;
}

void addBoard(PageListBuilder& b, core::StructNode& board) {
    b.number(board);
    b.add(1, board);
    const auto circuits = boardCircuits(board);
    // Circuits are numbered right after their board, before its continuation and sheet-3 pages are
    // added.
    for (core::StructNode* c : circuits) b.number(*c);
    // The sheet shows the board's own row above its circuits.
    size_t rows = circuits.size() + 1;
    // In preview the rows already stored may outnumber the circuits and still need their sheets.
    if (b.mode() == PageListMode::Preview && board.data().DE) rows = std::max(rows, board.data().DE->Page2Rows.size());
    // Rounded up: with 22 rows per sheet, 30 circuits give 31 rows and (31 + 21) / 22 = 2 sheets,
    // the first sheet 2 plus one continuation numbered 1.
    const size_t sheets = (rows + kCircuitRowsPerSheet - 1) / kCircuitRowsPerSheet;
    for (size_t k = 1; k < sheets; ++k) b.add(1, board, static_cast<int>(k));
    b.add(2, board);
}

}  // namespace

std::vector<int> StructureLayoutCounter::pageFirstRows(const core::StructNode& object) const {
    const StructureLayout layout = LayOutStructure(object, true, rowsPerPage_);
    std::vector<int> first;
    for (const StructurePage& page : layout.pages) first.push_back(page.firstTreeRow);
    return first;
}

core::StructNode* protocolObject(core::StructTree& tree, core::StructNode* selected) {
    if (!selected) return nullptr;
    if (selected->data().Type == kind::Object) return selected;
    // The top node is not taken as an object itself; only its first child is considered.
    if (selected == &tree.top()) {
        if (tree.top().childCount() == 0) return nullptr;
        core::StructNode* second = tree.top().child(0);
        return second->data().Type == kind::Object ? second : nullptr;
    }
    return core::objectOf(selected->parent());
}

int32_t numberItems(core::StructTree& tree) {
    int32_t largest = 0;
    const auto items = tree.itemsInTreeOrder();
    // The first pass finds the largest ID and the second gives each ID ≤ 0 the next one: IDs 3, 0,
    // 7, -1 become 3, 8, 7, 9.
    for (const core::StructNode* n : items) largest = std::max(largest, n->data().ID);
    for (core::StructNode* n : items) {
        if (n->data().ID <= 0) n->data().ID = ++largest;
    }
    return largest;
}

std::vector<core::StructNode*> boardCircuits(core::StructNode& board) {
    std::vector<core::StructNode*> circuits;
    if (board.data().Type != kind::Block) return circuits;
    // Below a nested board every item belongs to that board (or one deeper), never to this one.
    const auto isBoard = [](const core::StructNode& n) { return n.data().Type == kind::Block; };
    visitBelow(
        board,
        [&](core::StructNode& n) {
            if (isCircuitKind(n.data().Type)) circuits.push_back(&n);
        },
        [&](const core::StructNode& n) { return !isBoard(n); });
    return circuits;
}

core::StructNode* findByProtocolNumber(core::StructNode& root, int32_t number) {
    core::StructNode* found = nullptr;
    root.forEach([&](core::StructNode& n) {
        // The first match in forEach order wins; later items with the same number are ignored.
        if (!found && n.data().ShowIndex.DE == number) found = &n;
    });
    return found;
}

TFileProtData_DE buildPageList(core::StructTree& tree, core::StructNode& object, PageListMode mode,
                               const StructureDrawingCounter& drawing) {
    int32_t next = 0;
    if (mode == PageListMode::Create) {
        // The object's numbers are cleared first so they cannot count as the largest; numbers
        // outside the object are kept.
        object.forEach([](core::StructNode& n) { n.data().ShowIndex.DE = 0; });
        next = largestProtocolNumber(tree.top(), &object);
        // Starts after the largest number outside the object: with largest 5, next is 6 and the
        // object receives 7; with none, the object receives 1.
        if (next > 0) ++next;
    }
    PageListBuilder b(mode, next);
    object.forEach([&](core::StructNode& n) {
        const int32_t k = n.data().Type;
        if (k == kind::Object) {
            b.number(n);
            b.add(0, n);
        } else if (k == kind::Block) {
            addBoard(b, n);
        } else if (numberedWithoutSheet(k)) {
            b.number(n);
        }
    });
    // Whatever is still unnumbered follows the largest number given.
    int32_t last = std::max(b.last(), largestProtocolNumber(tree.top(), nullptr));
    tree.top().forEach([&](core::StructNode& n) {
        if (&n != &tree.top() && n.data().ShowIndex.DE == 0) n.data().ShowIndex.DE = ++last;
    });
    TFileProtData_DE list = b.take();
    // Refreshes numbers taken before the final numbering step.
    for (auto& page : list.pages) page.protocolNumber = page.item->data().ShowIndex.DE;
    // Drawing pages belong to the object and are added only when some page already exists.
    if (!list.pages.empty()) {
        const std::vector<int> firstRows = drawing.pageFirstRows(object);
        for (size_t p = 0; p < firstRows.size(); ++p) {
            if (list.pages.size() >= static_cast<size_t>(kMaxPageEntries)) {
                // Every drawing page not stored is counted, not only the first.
                list.leftOut += static_cast<int>(firstRows.size() - p);
                break;
            }
            TPageData_DE page;
            page.sheet = 3;
            page.protocolNumber = object.data().ShowIndex.DE;
            page.position = static_cast<int>(list.pages.size()) + 1;
            page.drawingPage = static_cast<int>(p) + 1;
            page.drawingFirstRow = firstRows[p];
            page.item = &object;
            list.pages.push_back(page);
        }
    }
    list.currentPage = 1;
    return list;
}

}  // namespace kor::reports
