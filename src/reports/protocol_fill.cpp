#include "reports/protocol_fill.h"

#include <algorithm>
#include <array>

#include "core/item_kind.h"
#include "reports/protocol_pages.h"
#include "results/summary.h"
#include "text/catalogue.h"

namespace kor::reports {

namespace kind = core::kind;
using results::AggregateKey;
using results::SummaryMode;

namespace {

bool absent(std::string_view text) { return text.empty() || text.starts_with(kNoValueText); }

std::string largest(const core::StructNode& item, std::string_view key, std::string_view variant) {
    return AggregateKey(item, key, SummaryMode::Max, variant).text;
}
std::string smallest(const core::StructNode& item, std::string_view key, std::string_view variant) {
    return AggregateKey(item, key, SummaryMode::Min, variant).text;
}
std::string setting(const core::StructNode& item, std::string_view key, std::string_view variant) {
    return AggregateKey(item, key, SummaryMode::Non, variant).text;
}

// "a / b / c" of the texts, empty when every one is empty.
std::string joined(std::initializer_list<std::string> parts) {
    if (std::all_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); })) return {};
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty() || &p != parts.begin()) out += " / ";
        out += p;
    }
    return out;
}

// Boxes whose typed text is remembered: sheet 1 boxes 5, 7, 13..16, 18..20, 22, 23; sheet 3 box 5.
constexpr std::array<int, 11> kRememberedSheet1{5, 7, 13, 14, 15, 16, 18, 19, 20, 22, 23};

void loadSheet(TProtocolData_DE& data, int sheet, int boxes, int checks, const core::Settings& settings) {
    for (int b = 1; b <= boxes; ++b) {
        if (auto v = settings.value(boxControlName(sheet, b))) *boxText(data, sheet, b) = *v;
    }
    for (int c = 1; c <= checks; ++c) {
        if (settings.value(checkControlName(sheet, c))) *boxMark(data, sheet, c) = settings.boolean(checkControlName(sheet, c), false);
    }
}

}  // namespace

std::string mergeProtocolTexts(std::string_view a, std::string_view b) {
    const bool hasA = !absent(a);
    const bool hasB = !absent(b);
    if (hasA && hasB && a != b) return text::Text("Conflict_10");
    if (hasA) return std::string(a);
    if (hasB) return std::string(b);
    return {};
}

TFuseRCD_PrVal_DE circuitRow(const core::StructNode& item, std::string_view variant) {
    TFuseRCD_PrVal_DE row;
    auto col = [&row](int c) -> std::string& { return circuitColumn(row, c); };
    col(1) = item.data().Name;
    col(5) = results::ContinuitySummary(item, variant);
    col(7) = results::InsulationSummary(item, variant);
    col(8) = mergeProtocolTexts(setting(item, "Line_ArtChr8", variant), setting(item, "Loop_ArtChr8", variant));
    col(9) = mergeProtocolTexts(setting(item, "Line_In9", variant), setting(item, "Loop_In9", variant));
    col(10) = mergeProtocolTexts(setting(item, "Line_AusZ10", variant), setting(item, "Loop_AusZ10", variant));
    col(11) = joined({largest(item, "Z-LOOP_Z", variant), smallest(item, "Z-LOOP_Isc", variant)});
    col(12) = joined({largest(item, "Z-LINE_Z", variant), smallest(item, "Z-LINE_Isc", variant),
                      largest(item, "Z-LINE_dU", variant)});
    col(14) = largest(item, "RCD_Idn", variant);
    col(15) = largest(item, "RCD_I", variant);
    col(16) = largest(item, "RCD_t_X1", variant);
    col(17) = largest(item, "RCD_t_X5", variant);
    col(18) = largest(item, "RCD_Uc", variant);
    row.ShowIndex = item.data().ShowIndex.DE;
    return row;
}

void rebuildCircuitRows(core::StructNode& board, std::string_view variant) {
    auto& data = board.data().de();
    *boxText(data, 2, kBoardNameBox) = board.data().Name;
    data.Page2Rows.clear();
    data.Page2Rows.push_back(circuitRow(board, variant));
    for (core::StructNode* c : boardCircuits(board)) {
        data.Page2Rows.push_back(circuitRow(*c, variant));
        c->data().Created.DE = true;
    }
}

void fillItem(core::StructNode& item, FillMode mode, const FillContext& context) {
    auto& d = item.data();
    const std::string_view variant = context.instrument ? std::string_view(context.instrument->Variant) : std::string_view();
    if (mode == FillMode::Update) {
        if (d.Type == kind::Block && d.Created.DE) rebuildCircuitRows(item, variant);
        return;
    }
    if (d.Type != kind::Object && d.Type != kind::Block) {
        if (d.DE) clearProtocol(*d.DE);
        return;
    }
    auto& data = d.de();
    clearProtocol(data);
    if (context.remembered) loadRemembered(data, d.Type, *context.remembered);
    if (d.Type == kind::Object) {
        if (context.instrument) {
            const auto& i = *context.instrument;
            *boxText(data, 1, 11) = i.ModelName.empty() ? i.InstrumentName : i.ModelName;
            *boxText(data, 1, 12) = i.SerialNumber;
        }
        d.Created.DE = true;
        return;
    }
    if (context.lists) {
        for (int r = 0; r < kMatrixRows; ++r) {
            const auto i = static_cast<size_t>(r);
            *boxText(data, 3, 9 + r) = i < context.lists->connections.size() ? context.lists->connections[i] : std::string();
        }
        for (int c = 0; c < kMatrixColumns; ++c) {
            const auto i = static_cast<size_t>(c);
            *boxText(data, 3, 31 + c) = i < context.lists->locations.size() ? context.lists->locations[i] : std::string();
        }
    }
    d.Created.DE = true;
    rebuildCircuitRows(item, variant);
}

void fillObject(core::StructNode& object, const FillContext& context) {
    object.forEach([&](core::StructNode& n) {
        const int32_t k = n.data().Type;
        if (k == kind::Object || k == kind::Block || isCircuitKind(k)) fillItem(n, FillMode::Create, context);
    });
}

std::string boxControlName(int sheet, int box) {
    return "reEditBoxDE_P" + std::to_string(sheet) + "_" + std::to_string(box);
}

std::string checkControlName(int sheet, int box) {
    return "cbChBoxDE_P" + std::to_string(sheet) + "_" + std::to_string(box);
}

bool isRememberedBox(int sheet, int box) {
    if (sheet == 3) return box == 5;
    return sheet == 1 && std::find(kRememberedSheet1.begin(), kRememberedSheet1.end(), box) != kRememberedSheet1.end();
}

void loadRemembered(TProtocolData_DE& data, int32_t itemKind, const core::Settings& settings) {
    if (itemKind == kind::Object) {
        loadSheet(data, 1, pageNumberBox(1) - 1, sheetCheckCount(1), settings);
    } else if (itemKind == kind::Block) {
        loadSheet(data, 2, pageNumberBox(2) - 1, sheetCheckCount(2), settings);
        loadSheet(data, 3, pageNumberBox(3) - 1, sheetCheckCount(3), settings);
    }
}

}  // namespace kor::reports
