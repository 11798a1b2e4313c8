#pragma once
// Editing rules of the protocol sheets, shared by the protocol window and kor-cli.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tree.h"

namespace kor::reports {

// Stores a typed box value and copies the header numbers where they belong: boxes 1..3 of any
// sheet ("Kunden Nr.:", "Prüfprotokoll Nr.:", "Auftrag Nr.:") go to boxes 1..3 of all four
// sheets of every object and board; boxes 4 and 5 of sheet 1 go to sheet 3 of every board and
// those of sheet 3 to sheet 1 of every object. Returns false when the sheet has no such box.
bool setBoxText(core::StructTree& tree, core::StructNode& item, int sheet, int box, const std::string& value);
// Whether setBoxText copies the box's value to other objects and boards (the header numbers).
bool spreadsToOtherItems(int sheet, int box);

// How many line breaks a box accepts (0: Enter is refused).
int lineBreakLimit(int sheet, int box);
// Whether one more line break may go into the box holding `text`.
bool acceptsLineBreak(int sheet, int box, std::string_view text);

// A rectangle of grid cells, inclusive.
struct CellRange {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

struct PastedCell {
    int column, row;
    std::string text;
};

// The cells a paste of `block` (rows of equal length) writes into `target`: the block
// repeated across and down as often as it fits exactly (once in a direction that does not
// divide evenly, or for a single target cell); cells outside columns x rows are left out.
// Nothing (std::nullopt) when the target is smaller than the block and more than one cell;
// the caller then shows "msgPasteDifer_35".
std::optional<std::vector<PastedCell>> planPaste(const std::vector<std::vector<std::string>>& block,
                                                 const CellRange& target, int columns, int rows);

// Certificate types of the Options dialog ("CertType_ZVEH_SiNa_OVE").
enum class CertType { ZVEH = 0, SiNa = 1, OVE = 2 };

}  // namespace kor::reports
