/*
 * Fills the protocol records of objects, boards and circuits from the measurements beneath them.
 * measuredCircuit builds one circuit row per item through RowBuilder, which aggregates result keys
 * and records which columns came from failed measurements. rebuildCircuitRows puts the board's own
 * row first and its circuits after it. fillItem clears a record, loads remembered box texts from
 * the settings, then writes instrument, earthing, list and circuit data according to the item
 * kind; fillObject applies it to every object, board and circuit in a subtree.
 */
#include "reports/protocol_fill.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/item_kind.h"
#include "reports/protocol_pages.h"
#include "reports/protocol_values.h"
#include "results/function_record_parser.h"
#include "results/summary.h"
#include "text/catalogue.h"

namespace kor::reports {

namespace kind = core::kind;
using results::AggregateKey;
using results::SummaryMode;

namespace {

// A text counts as absent when it is empty or begins with the no-value marker, so such values
// never produce a conflict.
bool absent(std::string_view text) { return text.empty() || text.starts_with(kNoValueText); }

bool failed(uint8_t status) { return status == results::kStatusFailed || status == results::kStatusFailed2; }

// The measured columns of a circuit row with the verdict of the measurements that gave them.
class RowBuilder {
public:
    RowBuilder(const core::StructNode& item, std::string_view variant) : item_(item), variant_(variant) {}

    // The largest or smallest value of the keys, as the summaries combine them; the column is
    // marked failed when the measurement that gave the value failed.
    std::string extreme(int column, std::initializer_list<std::string_view> keys, SummaryMode mode) {
        std::string value;
        // 3 is a starting status that failed() does not treat as a failure, and it stays unless
        // CompareValues chooses a key's value.
        uint8_t status = 3;
        for (const std::string_view key : keys) {
            const results::Summary s = AggregateKey(item_, key, mode, variant_);
            const results::CompareResult r = results::CompareValues(s.text, value, mode);
            // The status follows whichever key supplied the current extreme, so only the
            // measurement behind the final value decides the failure mark.
            if (r.chosen == results::Chosen::Str1) status = s.status;
            value = r.result;
        }
        // Bit c of failedColumns_ stands for column c, and an empty value is never marked.
        if (!value.empty() && failed(status)) failedColumns_ |= 1u << column;
        return value;
    }
    // "a / b / c" of values, empty when every one is empty; failed when any part failed.
    std::string parts(int column, std::initializer_list<std::pair<std::string_view, SummaryMode>> keys) {
        std::vector<std::string> values;
        bool anyFailed = false;
        for (const auto& [key, mode] : keys) {
            const results::Summary s = AggregateKey(item_, key, mode, variant_);
            anyFailed = anyFailed || (!s.text.empty() && failed(s.status));
            values.push_back(s.text);
        }
        if (std::all_of(values.begin(), values.end(), [](const std::string& v) { return v.empty(); })) return {};
        if (anyFailed) failedColumns_ |= 1u << column;
        std::string out;
        // An empty part keeps its place: "0.5", "" and "2.1" become "0.5 /  / 2.1".
        for (size_t i = 0; i < values.size(); ++i) out += (i > 0 ? " / " : "") + values[i];
        return out;
    }
    std::string setting(std::string_view key) const { return AggregateKey(item_, key, SummaryMode::Non, variant_).text; }
    uint32_t failedColumns() const { return failedColumns_; }

private:
    const core::StructNode& item_;
    std::string_view variant_;
    uint32_t failedColumns_ = 0;
};

// The nominal test voltage of the item's insulation measurements; the conflict text when
// they were made at different voltages.
std::string insulationTestVoltage(const core::StructNode& item, std::string_view variant) {
    std::string voltage;
    // One parse target is reused for every record of every child measurement.
    auto data = std::make_unique<results::TResultsData>();
    for (const auto& child : item.children()) {
        const core::TStructItemData& m = child->data();
        if (m.Type != kind::Measurement) continue;
        for (const std::string& record : m.FP_String) {
            // Only non-empty records beginning with 'F' are parsed.
            if (record.empty() || record.front() != 'F') continue;
            results::ParseFunctionRecord(*data, record, m.ProtVer, variant);
            const std::string& code = data->FunctionCode;
            // Only function codes 2, 102 and 55 contribute a test voltage; records of any other
            // function are skipped.
            if (code != "2" && code != "102" && code != "55") continue;
            const results::TResultValue& u = data->ISO.Uiso;
            if (absent(u.Value)) continue;
            // A unit starting with 'k' appends "k", so 500 with unit V gives "500" and 1 with unit
            // kV gives "1k". The first text that differs from an earlier one returns the conflict
            // text at once.
            const std::string text = u.Value + (u.Unit.starts_with('k') ? "k" : "");
            if (!voltage.empty() && voltage != text) return text::Text("Conflict_10");
            voltage = text;
        }
    }
    return voltage;
}

// The RCD type of the measurements, else the one set in the item's settings.
std::string rcdType(const core::StructNode& item, const RowBuilder& row) {
    std::string type = row.setting("RCD_Typ");
    // The measured setting wins; only an RCD item that has settings falls back to its configured
    // type.
    if (type.empty() && item.data().Type == kind::Rcd && item.data().Settings) type = item.data().Settings->RcdType;
    return type;
}

// Boxes whose typed text is remembered: sheet 1 boxes 5, 7, 13..16, 18..20, 22, 23; sheet 3 box 5.
constexpr std::array<int, 11> kRememberedSheet1{5, 7, 13, 14, 15, 16, 18, 19, 20, 22, 23};

void loadSheet(TProtocolData_DE& data, int sheet, int boxes, int checks, const core::Settings& settings) {
    // Only boxes that have a stored setting are overwritten, so every other box keeps its cleared
    // value.
    for (int b = 1; b <= boxes; ++b) {
        if (auto v = settings.value(boxControlName(sheet, b))) *boxText(data, sheet, b) = *v;
    }
    for (int c = 1; c <= checks; ++c) {
        // The setting's presence is tested first, so a missing check setting leaves the cleared
        // mark instead of forcing it to false.
        if (settings.value(checkControlName(sheet, c))) *boxMark(data, sheet, c) = settings.boolean(checkControlName(sheet, c), false);
    }
}

}  // namespace

std::string mergeProtocolTexts(std::string_view a, std::string_view b) {
    const bool hasA = !absent(a);
    const bool hasB = !absent(b);
    // "B16" and "B16" give "B16", "B16" and "" give "B16", and "B16" and "C16" give the conflict
    // text.
    if (hasA && hasB && a != b) return text::Text("Conflict_10");
    if (hasA) return std::string(a);
    if (hasB) return std::string(b);
    return {};
}

MeasuredCircuit measuredCircuit(const core::StructNode& item, std::string_view variant) {
    MeasuredCircuit out;
    TFuseRCD_PrVal_DE& row = out.row;
    // col(c) refers into out.row, so writes land in the returned record; columns 0, 2..4 and 19
    // stay empty.
    auto col = [&row](int c) -> std::string& { return circuitColumn(row, c); };
    RowBuilder b(item, variant);
    col(1) = item.data().Name;
    col(5) = b.extreme(5, {"CONT_Rpl", "CONT_Rmi", "CONT_R", "CONT_Loop", "CONT_Rpl_LPE", "CONT_Rmi_LPE", "CONT_R_LPE"},
                       SummaryMode::Max);
    col(6) = insulationTestVoltage(item, variant);
    col(7) = b.extreme(7, {"ISO_Rnpe", "ISO_Rlpe", "ISO_Rln", "ISO_R"}, SummaryMode::Min);
    col(8) = mergeProtocolTexts(b.setting("Line_ArtChr8"), b.setting("Loop_ArtChr8"));
    col(9) = mergeProtocolTexts(b.setting("Line_In9"), b.setting("Loop_In9"));
    col(10) = mergeProtocolTexts(b.setting("Line_AusZ10"), b.setting("Loop_AusZ10"));
    col(11) = b.parts(11, {{"Z-LOOP_Z", SummaryMode::Max}, {"Z-LOOP_Isc", SummaryMode::Min}});
    col(12) = b.parts(12, {{"Z-LINE_Z", SummaryMode::Max}, {"Z-LINE_Isc", SummaryMode::Min}, {"Z-LINE_dU", SummaryMode::Max}});
    col(13) = rcdType(item, b);
    col(14) = b.setting("RCD_Idn");
    col(15) = b.extreme(15, {"RCD_I"}, SummaryMode::Max);
    col(16) = b.extreme(16, {"RCD_t_X1"}, SummaryMode::Max);
    col(17) = b.extreme(17, {"RCD_t_X5"}, SummaryMode::Max);
    col(18) = b.extreme(18, {"RCD_Uc"}, SummaryMode::Max);
    row.ShowIndex = item.data().ShowIndex.DE;
    out.failedColumns = b.failedColumns();
    return out;
}

TFuseRCD_PrVal_DE circuitRow(const core::StructNode& item, std::string_view variant) {
    return measuredCircuit(item, variant).row;
}

// The row is measured afresh, and a column's fail bit is kept only while the stored row still
// holds the measured text there. A value edited by hand therefore loses its mark.
uint32_t failedCircuitColumns(const core::StructNode& item, const TFuseRCD_PrVal_DE& row, std::string_view variant) {
    const MeasuredCircuit measured = measuredCircuit(item, variant);
    uint32_t marks = 0;
    for (int c = 0; c < kCircuitColumns; ++c) {
        const uint32_t bit = 1u << c;
        if ((measured.failedColumns & bit) && circuitColumn(measured.row, c) == circuitColumn(row, c)) marks |= bit;
    }
    return marks;
}

std::string objectEarthing(const core::StructNode& object, std::string_view variant) {
    std::string largestEarthing;
    object.forEach([&](const core::StructNode& n) {
        if (n.data().Type != kind::Earthing) return;
        const std::string value = AggregateKey(n, "ERTH", SummaryMode::Max, variant).text;
        // Starting from an empty string, CompareValues in Max mode keeps the larger of this item's
        // value and the largest value so far.
        largestEarthing = results::CompareValues(value, largestEarthing, SummaryMode::Max).result;
    });
    return largestEarthing;
}

void rebuildCircuitRows(core::StructNode& board, std::string_view variant) {
    auto& data = board.data().de();
    *boxText(data, 2, kBoardNameBox) = board.data().Name;
    // Row 0 is always the board's own row, followed by one row per circuit in the order
    // boardCircuits gives. The whole list is rebuilt, so hand edits in these rows are replaced.
    data.Page2Rows.clear();
    data.Page2Rows.push_back(circuitRow(board, variant));
    for (core::StructNode* c : boardCircuits(board)) {
        data.Page2Rows.push_back(circuitRow(*c, variant));
        // Each circuit that receives a row is marked as created.
        c->data().Created.DE = true;
    }
}

void fillItem(core::StructNode& item, FillMode mode, const FillContext& context) {
    auto& d = item.data();
    const std::string_view variant = context.instrument ? std::string_view(context.instrument->Variant) : std::string_view();
    // Update only touches boards whose protocol already exists, rebuilding their circuit rows;
    // nothing is cleared or reloaded.
    if (mode == FillMode::Update) {
        if (d.Type == kind::Block && d.Created.DE) rebuildCircuitRows(item, variant);
        return;
    }
    if (d.Type != kind::Object && d.Type != kind::Block) {
        // Other kinds, such as circuits, only have an existing record cleared (keeping its seal),
        // and fillItem does not mark them created.
        if (d.DE) clearProtocol(*d.DE);
        return;
    }
    auto& data = d.de();
    clearProtocol(data);
    // Remembered texts are loaded after clearing, so they replace the empty defaults; the
    // instrument and earthing values written next override them.
    if (context.remembered) loadRemembered(data, d.Type, *context.remembered);
    if (d.Type == kind::Object) {
        if (context.instrument) {
            const auto& i = *context.instrument;
            *boxText(data, 1, 11) = i.ModelName.empty() ? i.InstrumentName : i.ModelName;
            *boxText(data, 1, 12) = i.SerialNumber;
        }
        const std::string earthing = objectEarthing(item, variant);
        // The earthing box is written only when some earthing value exists; otherwise it keeps
        // what the remembered settings gave it.
        if (!earthing.empty()) *boxText(data, 1, kEarthingBox) = printedValue(earthing, 0, languageDecimalSeparator());
        d.Created.DE = true;
        return;
    }
    if (context.lists) {
        // Sheet 3 boxes 9..30 take the connection list, one per matrix row, and boxes 31..55 the
        // location list, one per matrix column. A missing list entry blanks its box.
        for (int r = 0; r < kMatrixRows; ++r) {
            const auto i = static_cast<size_t>(r);
            *boxText(data, 3, 9 + r) = i < context.lists->connections.size() ? context.lists->connections[i] : std::string();
        }
        for (int c = 0; c < kMatrixColumns; ++c) {
            const auto i = static_cast<size_t>(c);
            *boxText(data, 3, 31 + c) = i < context.lists->locations.size() ? context.lists->locations[i] : std::string();
        }
    }
    // The board is marked created before its circuit rows are rebuilt.
    d.Created.DE = true;
    rebuildCircuitRows(item, variant);
}

void fillObject(core::StructNode& object, const FillContext& context) {
    object.forEach([&](core::StructNode& n) {
        const int32_t k = n.data().Type;
        // Each object, board and circuit under the object is filled in Create mode. Circuits are
        // only cleared here, and their rows on a board's sheet 2 come from that board's rebuild.
        if (k == kind::Object || k == kind::Block || isCircuitKind(k)) fillItem(n, FillMode::Create, context);
    });
}

std::string boxControlName(int sheet, int box) {
    // boxControlName(1, 5) gives "reEditBoxDE_P1_5"; names like this key the remembered values in
    // the settings.
    return "reEditBoxDE_P" + std::to_string(sheet) + "_" + std::to_string(box);
}

std::string checkControlName(int sheet, int box) {
    return "cbChBoxDE_P" + std::to_string(sheet) + "_" + std::to_string(box);
}

bool isRememberedBox(int sheet, int box) {
    // Sheet 3 remembers only box 5, and sheets 2 and 4 remember nothing.
    if (sheet == 3) return box == 5;
    return sheet == 1 && std::find(kRememberedSheet1.begin(), kRememberedSheet1.end(), box) != kRememberedSheet1.end();
}

void loadRemembered(TProtocolData_DE& data, int32_t itemKind, const core::Settings& settings) {
    if (itemKind == kind::Object) {
        // The page-number box, the last box of the sheet, is excluded, so an object loads sheet 1
        // boxes 1..28 and all 84 check boxes.
        loadSheet(data, 1, pageNumberBox(1) - 1, sheetCheckCount(1), settings);
    } else if (itemKind == kind::Block) {
        // Boards load sheets 2 and 3, objects load sheet 1, and every other kind loads nothing.
        loadSheet(data, 2, pageNumberBox(2) - 1, sheetCheckCount(2), settings);
        loadSheet(data, 3, pageNumberBox(3) - 1, sheetCheckCount(3), settings);
    }
}

}  // namespace kor::reports
