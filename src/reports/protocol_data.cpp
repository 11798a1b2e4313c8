/*
 * Maps 1-based sheet and box numbers onto the fields of the protocol record through one table of
 * per-sheet counts and offsets. Every accessor checks the sheet and box against that table first,
 * and answers 0 or null outside it. The rest are small helpers: circuit-row columns, the sheet-3
 * matrix, column labels, a tree search for the enclosing block, and clearing a protocol while
 * keeping its seal.
 */
#include "reports/protocol_data.h"

#include <algorithm>
#include <array>

#include "core/item_kind.h"

namespace kor::reports {

namespace {

// Per sheet: boxes, check boxes, and the offsets that turn box numbers into protocol numbers.
struct SheetFields {
    int boxes;
    int checks;
    int textOffset;
    int markOffset;
};
// One entry per sheet, in order 1..4. For example, box 3 of sheet 3 is text 3 + 34 = 37, and check
// 2 of sheet 2 is mark 2 + 77 = 79. Sheet 4 has no check boxes, so every mark lookup on it fails
// the range check.
constexpr std::array<SheetFields, kSheetCount> kSheets{{
    {29, 84, 0, 0},
    {5, 2, 29, 77},
    {60, 8, 34, 79},
    {4, 0, 94, 0},
}};

const SheetFields* sheetFields(int sheet) {
    // Sheets outside 1..kSheetCount give null, which makes every function below answer 0 or null
    // for them.
    return sheet >= 1 && sheet <= kSheetCount ? &kSheets[static_cast<size_t>(sheet - 1)] : nullptr;
}

template <typename Data, typename Text>
Text* textOf(Data& data, int sheet, int box) {
    const SheetFields* s = sheetFields(sheet);
    if (!s || box < 1 || box > s->boxes) return nullptr;
    const auto i = static_cast<size_t>(box - 1);
    // Reached only after the range check has passed; sheet 4 takes the default branch.
    switch (sheet) {
        case 1: return &data.Page1Texts[i];
        case 2: return &data.Page2Texts[i];
        case 3: return &data.Page3Texts[i];
        default: return &data.Page4Texts[i];
    }
}

template <typename Data, typename Mark>
Mark* markOf(Data& data, int sheet, int box) {
    const SheetFields* s = sheetFields(sheet);
    if (!s || box < 1 || box > s->checks) return nullptr;
    const auto i = static_cast<size_t>(box - 1);
    // Sheet 4 never reaches this switch because its check count is 0, so the default branch serves
    // sheet 3 only.
    switch (sheet) {
        case 1: return &data.Page1Checks[i];
        case 2: return &data.Page2Checks[i];
        default: return &data.Page3Checks[i];
    }
}

}  // namespace

int sheetBoxCount(int sheet) {
    const SheetFields* s = sheetFields(sheet);
    return s ? s->boxes : 0;
}

int sheetCheckCount(int sheet) {
    const SheetFields* s = sheetFields(sheet);
    return s ? s->checks : 0;
}

// The page-number box is the last box of each sheet, so its number equals the sheet's box count
// (29 on sheet 1, 4 on sheet 4).
int pageNumberBox(int sheet) { return sheetBoxCount(sheet); }

int textNumber(int sheet, int box) {
    const SheetFields* s = sheetFields(sheet);
    return s && box >= 1 && box <= s->boxes ? box + s->textOffset : 0;
}

int markNumber(int sheet, int box) {
    const SheetFields* s = sheetFields(sheet);
    return s && box >= 1 && box <= s->checks ? box + s->markOffset : 0;
}

std::string* boxText(TProtocolData_DE& data, int sheet, int box) { return textOf<TProtocolData_DE, std::string>(data, sheet, box); }
const std::string* boxText(const TProtocolData_DE& data, int sheet, int box) {
    return textOf<const TProtocolData_DE, const std::string>(data, sheet, box);
}
bool* boxMark(TProtocolData_DE& data, int sheet, int box) { return markOf<TProtocolData_DE, bool>(data, sheet, box); }
const bool* boxMark(const TProtocolData_DE& data, int sheet, int box) {
    return markOf<const TProtocolData_DE, const bool>(data, sheet, box);
}

const std::string& boardName(const TProtocolData_DE& data) { return data.Page2Texts[kBoardNameBox - 1]; }

std::string& circuitColumn(TFuseRCD_PrVal_DE& row, int column) {
    // Column 0 or below reads the row's Extra string. Larger columns are clamped to the last
    // stored value, so column 19 and anything above it both give Values[18].
    return column <= 0 ? row.Extra : row.Values[static_cast<size_t>(std::min(column, kCircuitColumns - 1) - 1)];
}
const std::string& circuitColumn(const TFuseRCD_PrVal_DE& row, int column) {
    return column <= 0 ? row.Extra : row.Values[static_cast<size_t>(std::min(column, kCircuitColumns - 1) - 1)];
}

std::string circuitNumberText(const TFuseRCD_PrVal_DE& row, size_t index) {
    // A typed number wins. Otherwise index 0, the board's own row, shows nothing, and index 3
    // shows "3".
    if (!row.Extra.empty()) return row.Extra;
    return index == 0 ? std::string() : std::to_string(index);
}

// There is no bounds check here, so column and row must already lie within the matrix.
std::string& matrixCell(TProtocolData_DE& data, int column, int row) {
    return data.Page3Devices[static_cast<size_t>(column)][static_cast<size_t>(row)];
}
const std::string& matrixCell(const TProtocolData_DE& data, int column, int row) {
    return data.Page3Devices[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

std::string columnLabelText(std::string_view text) {
    constexpr size_t kWidth = 20;
    // The leading space counts as one character, so the loop copies at most 19 characters. Padding
    // then fills up to 20 characters, not bytes: "Küche" gives " Küche" followed by 14 spaces.
    std::string out = " ";
    size_t characters = 1;
    for (size_t i = 0; i < text.size() && characters < kWidth;) {
        // Whole UTF-8 sequences: a label is cut between characters, never inside one.
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte, and a stray continuation byte counts as a one-byte
        // character. The length is then clamped so that a sequence cut off at the end of the text
        // is not read past its end.
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, text.size() - i);
        out.append(text.substr(i, length));
        i += length;
        ++characters;
    }
    out.append(kWidth - characters, ' ');
    return out;
}

bool isCircuitKind(int32_t k) { return k == core::kind::Fuse || k == core::kind::Rcd || k == core::kind::Connection; }

core::StructNode* nearestBlock(const core::StructNode& node) {
    // The search starts at the parent, so a block never finds itself.
    for (core::StructNode* p = node.parent(); p; p = p->parent()) {
        if (p->data().Type == core::kind::Block) return p;
    }
    return nullptr;
}

void clearProtocol(TProtocolData_DE& data) {
    // A completed inspection stays marked as such: a protocol created anew over it must show
    // as changed after completion, not as never completed.
    core::ProtocolSeal seal = std::move(data.Seal);
    data = TProtocolData_DE{};
    data.Seal = std::move(seal);
}

}  // namespace kor::reports
