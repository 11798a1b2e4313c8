#include "results/results_table.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/atomic_file.h"
#include "results/delimited_cell.h"
#include "results/function_record_parser.h"
#include "results/markup.h"
#include "results/record_view.h"
#include "results/table_rows.h"
#include "text/catalogue.h"
#include "text/encoding.h"

namespace kor::results {

namespace {

// The heading of each record's columns: the catalogue key (or "#K" text code) of the
// function, in RecordId order.
constexpr std::array<std::string_view, static_cast<size_t>(RecordId::Count)> kRecordHeadings{
    "Funct_VOLT",        // VOLT
    "Funct_R-ISO",       // ISO
    "Funct_CONT",        // CONT
    "#K304",             // ZLINE
    "#K305",             // ZLOOP
    "#K538",             // RCD
    "Funct_EARTH",       // EARTH
    "Funct_CURRENT",     // CURRENT
    "Funct_ILLUM",       // SENSOR
    "Funct_IMD-CHECK",   // IMD
    "Funct_ISFL",        // ISFL
    "#K316",             // VISUAL
    "#K317",             // ERTCONT
    "#K319",             // POLAR
    "#K520",             // CorrCONN
    "#K521",             // FOLTLOOP
    "#K522",             // FULSCHED
    "#K523",             // DOMSCHED
    "#K524",             // FUNCTION
    "#K525",             // RING
    "#K527",             // CONTAT
    "#K528",             // VARISTOR
    "#K529",             // LOOP_Re
    "#K530",             // REBT_02
    "#K531",             // REBT_73
    "#K532",             // REBT_75
    "#K533",             // TCH_VOLT
    "#K535",             // INC_NEUTR
    "Funct_Visual_DCR",  // VISUAL_DCR
    "Funct_Visual_DPR",  // VISUAL_DPR
    "Funct_Visual_ICR",  // VISUAL_ICR
    "Funct_Visual_IPR",  // VISUAL_IPR
    "Rpe",               // RPE
    "Zs",                // Zs
    "Funct_SOCKET",      // SOCKET
    "Funct_POWER",       // POWER
    "Funct_PANEL",       // SOLAR
    "Funct_UIf",         // UIf
    "Funct_VOLTAGE",     // VOLT_TO
    "Funct_INSUL-RES",   // ISO_TO
    "Funct_DIAGN-TEST",  // DIAGN_TO
    "Funct_STEP-VOLT",   // STEPV_TO
    "Funct_WITH-VOLT",   // WITHST_TO
    "HV_16",             // HV_MT
    "dU_16",             // dU_MT
    "R-10A_16",          // R10A_MT
    "MOhm_16",           // MOhm_MT
    "dT_16",             // dt_MT
    "Funct_CONTVOLT",    // CONTVOLT
    "Funct_STEPVOLT",    // STEPVOLT
    "Funct_RESIST",      // RES_MICRO
    "Funct_VOLT",        // VOLT_MICRO
};

// Units written through their catalogue texts.
struct UnitKey {
    std::string_view unit;
    std::string_view key;
};
constexpr std::array<UnitKey, 3> kUnitKeys{{
    {"V", "Unit_V"},
    {"A", "Unit_A"},
    {"Hz", "Unit_Hz"},
}};

std::string headingText(RecordId record) {
    const std::string_view heading = kRecordHeadings[static_cast<size_t>(record)];
    // A heading that is not a text code is a catalogue key, unless the catalogue lacks it
    // (the short headings "Rpe" and "Zs" are literal texts).
    if (heading.starts_with("#K")) return plainText("X" + std::string(heading));
    const auto& catalogue = kor::text::currentCatalogue();
    return catalogue.contains(heading) ? catalogue.text(heading) : std::string(heading);
}

std::string unitText(std::string_view unit) {
    for (const UnitKey& u : kUnitKeys) {
        if (u.unit == unit) return kor::text::Text(u.key);
    }
    return plainText("X" + std::string(unit));
}

// The value with the prefix the instrument sent ("1.23" + "k" of unit "k#S258").
std::string valueWithPrefix(const MemberView& member, std::string_view defaultUnit) {
    std::string_view unit = member.unit;
    if (!defaultUnit.empty() && unit.ends_with(defaultUnit)) unit.remove_suffix(defaultUnit.size());
    return member.value + plainText("X" + std::string(unit));
}

bool hasValue(const MemberView& member) {
    return member.kind == MemberView::Kind::Value && !member.value.empty() && member.value != "-";
}

constexpr std::string_view kVoltU21 = "U21";

// Insulation sub-functions 14 to 23 measure one conductor pair each, written in a column of its own.
constexpr size_t kFirstConductorPairSub = 14;
constexpr std::string_view kIsoPairLabels[] = {"R L1N",  "R L2N",  "R L3N",  "R L1PE", "R L2PE",
                                               "R L3PE", "R NPE",  "R L1L2", "R L1L3", "R L2L3"};

// A column of a record whose columns are listed here, with the member whose unit it shows.
struct FixedColumn {
    std::string_view quantity;
    std::string_view unitOf;
};
// clang-format off
constexpr FixedColumn kVoltColumns[] = {
    {"Uln", "Uln"}, {"Ulpe", "Ulpe"}, {"Unpe", "Unpe"}, {kVoltU21, "U12"}, {"U1pe", "U1pe"}, {"U2pe", "U2pe"},
    {"f", "f"},
};
constexpr FixedColumn kIsoColumns[] = {
    {"R", "R"}, {"Um", "UmR"}, {"Uiso", "Uiso"}, {"Rln", "Rln"}, {"Rlpe", "Rlpe"}, {"Rnpe", "Rnpe"},
    {kIsoPairLabels[0], "R"}, {kIsoPairLabels[1], "R"}, {kIsoPairLabels[2], "R"}, {kIsoPairLabels[3], "R"},
    {kIsoPairLabels[4], "R"}, {kIsoPairLabels[5], "R"}, {kIsoPairLabels[6], "R"}, {kIsoPairLabels[7], "R"},
    {kIsoPairLabels[8], "R"}, {kIsoPairLabels[9], "R"},
    {"R12", "R1R2"}, {"R13", "R1R3"}, {"R23", "R2R3"}, {"PI", "PI"}, {"DAR", "DAR"}, {"R60", "R60"},
};
// clang-format on

std::span<const FixedColumn> fixedColumns(RecordId record) {
    if (record == RecordId::VOLT) return kVoltColumns;
    if (record == RecordId::ISO) return kIsoColumns;
    return {};
}

struct RecordColumns {
    size_t first = 0;  // index of the record's first column in AllResultsColumns()
    size_t count = 0;
};

const std::array<RecordColumns, static_cast<size_t>(RecordId::Count)>& recordColumns() {
    static const auto table = [] {
        std::array<RecordColumns, static_cast<size_t>(RecordId::Count)> t{};
        const auto& all = AllResultsColumns();
        for (size_t i = 0; i < all.size(); ++i) {
            auto& rc = t[static_cast<size_t>(all[i].record)];
            if (rc.count == 0) rc.first = i;
            ++rc.count;
        }
        return t;
    }();
    return table;
}

// The column of a value member of the record just parsed: its quantity label, empty when the
// member has no column. Voltage and insulation columns carry the labels the table has always
// shown, which are not all member names; the others are named after their members.
std::string_view quantityOf(RecordId record, const TResultsData& data, std::string_view member) {
    if (record == RecordId::VOLT) return member == "U12" ? kVoltU21 : member;
    if (record != RecordId::ISO) return member;
    if (member == "R") {
        const size_t sub = data.ISO.SubFunction;
        const bool pair = sub >= kFirstConductorPairSub && sub < kFirstConductorPairSub + std::size(kIsoPairLabels);
        return pair ? kIsoPairLabels[sub - kFirstConductorPairSub] : member;
    }
    if (member == "R1R2") return "R12";
    if (member == "R1R3") return "R13";
    if (member == "R2R3") return "R23";
    // Each record carries one measured resistance; its test voltage is the one "Um" column.
    if (member.starts_with("Um")) return "Um";
    if (member == "Lim") return {};
    return member;
}

// Calls visit(columnIndex, member) for every value member of the record just parsed that has a column.
template <class Visit>
void forEachValue(const TResultsData& data, Visit&& visit) {
    const FunctionInfo* info = FindFunction(data.FunctionCode);
    if (info == nullptr) return;
    const auto& all = AllResultsColumns();
    const RecordColumns rc = recordColumns()[static_cast<size_t>(info->record)];
    for (const MemberView& member : DescribeRecord(data, info->record)) {
        if (member.kind != MemberView::Kind::Value) continue;
        const std::string_view quantity = quantityOf(info->record, data, member.name);
        if (quantity.empty()) continue;
        // Point lists follow the record's own members; they find no column.
        for (size_t c = rc.first; c < rc.first + rc.count; ++c) {
            if (all[c].quantity == quantity) {
                visit(c, member);
                break;
            }
        }
    }
}

std::string dateText(const core::TStructItemData& item) {
    for (const std::string& line : item.ResText) {
        if (line.starts_with("X#PD")) return line.substr(4);
    }
    return {};
}

}  // namespace

const std::vector<ResultsColumn>& AllResultsColumns() {
    static const std::vector<ResultsColumn> columns = [] {
        std::vector<ResultsColumn> out;
        TResultsData data;
        for (size_t r = 0; r < static_cast<size_t>(RecordId::Count); ++r) {
            const auto record = static_cast<RecordId>(r);
            SetRecordUnits(data, record);
            const auto members = DescribeRecord(data, record);
            const auto fixed = fixedColumns(record);
            for (const FixedColumn& column : fixed) {
                const auto unitOf = std::find_if(members.begin(), members.end(),
                                                 [&](const MemberView& m) { return m.name == column.unitOf; });
                out.push_back({record, std::string(column.quantity), unitOf != members.end() ? unitOf->unit : ""});
            }
            if (!fixed.empty()) continue;
            for (const MemberView& member : members) {
                if (member.kind == MemberView::Kind::Value) out.push_back({record, member.name, member.unit});
            }
        }
        return out;
    }();
    return columns;
}

std::string ColumnLabel(const ResultsColumn& column) {
    std::string label = headingText(column.record) + "  " + column.quantity;
    if (column.unit.empty()) return label + " ";
    return label + " [" + unitText(column.unit) + "]";
}

namespace {

// Text handed on once a piece of the table is this long.
constexpr size_t kPieceSize = size_t{1} << 16;

// Writes the table through sink, a piece of text at a time, so that a large project's table
// never stands in memory whole. sink returns false to stop.
template <class Sink>
void renderResultsTable(const core::Project& project, Delimiter delimiter, EndOfLine endOfLine, Sink&& sink) {
    const auto& columns = AllResultsColumns();
    const auto measurements = TableMeasurements(&project.tree.top(), true);
    const std::string_view variant = project.instrument.Variant;
    TResultsData data;

    // First pass: which columns occur.
    std::vector<bool> occurs(columns.size(), false);
    for (const core::StructNode* node : measurements) {
        for (const std::string& record : node->data().FP_String) {
            ParseFunctionRecord(data, record, node->data().ProtVer, variant);
            forEachValue(data, [&](size_t column, const MemberView& member) {
                if (hasValue(member)) occurs[column] = true;
            });
        }
    }

    const std::string_view d = DelimiterText(delimiter);
    const std::string_view eol = EndOfLineText(endOfLine);
    const core::TInstrumentData& instrument = project.instrument;
    std::string text;
    AppendCell(text, instrument.InstrumentName + "?" + instrument.ModelName + "?" + instrument.SerialNumber, d);
    text += d;
    text += "Date/Time";
    text += d;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (!occurs[c]) continue;
        AppendCell(text, ColumnLabel(columns[c]), d);
        text += d;
    }

    std::vector<std::string> cells(columns.size());
    for (const core::StructNode* node : measurements) {
        const std::string path = ItemPath(*node);
        const std::string date = dateText(node->data());
        for (const std::string& record : node->data().FP_String) {
            if (!record.starts_with("F")) continue;
            ParseFunctionRecord(data, record, node->data().ProtVer, variant);
            for (auto& cell : cells) cell.clear();
            forEachValue(data, [&](size_t column, const MemberView& member) {
                if (hasValue(member)) cells[column] = valueWithPrefix(member, columns[column].unit);
            });
            text += eol;
            AppendCell(text, path, d);
            text += d;
            AppendCell(text, date, d);
            text += d;
            for (size_t c = 0; c < columns.size(); ++c) {
                if (!occurs[c]) continue;
                AppendCell(text, cells[c], d);
                text += d;
            }
        }
        if (text.size() >= kPieceSize) {
            if (!sink(text)) return;
            text.clear();
        }
    }
    if (!text.empty()) sink(text);
}

}  // namespace

std::string ResultsTableText(const core::Project& project, Delimiter delimiter, EndOfLine endOfLine) {
    std::string text;
    renderResultsTable(project, delimiter, endOfLine, [&text](const std::string& piece) {
        text += piece;
        return true;
    });
    return text;
}

ExportResult WriteResultsTable(const std::filesystem::path& fileName, const core::Project& project, Delimiter delimiter,
                               EndOfLine endOfLine) {
    ExportResult result;
    core::AtomicFile file(fileName);
    bool written = file.open();
    if (written) {
        renderResultsTable(project, delimiter, endOfLine, [&](const std::string& piece) {
            written = file.write(kor::text::utf8ToCp1252(piece));
            return written;
        });
    }
    if (!written || !file.commit()) {
        result.error = file.error();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace kor::results
