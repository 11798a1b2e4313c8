/*
 * Builds one table of record operations with one row per record type in RecordId order: clear, set
 * default units, describe and find a value by name. Each row is driven by that record's member
 * list in RecordTraits, and pointers-to-member reach the record inside TResultsData. The POWER and
 * SOLAR point lists are outside those member lists, so extra overloads handle them. The public
 * functions look up the row by RecordId, or by function code through FindFunction. Setting units
 * marks a record in FilledRecords, and ClearResultValues later empties only the marked records and
 * then zeroes the mask.
 */
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <tuple>

#include "results/function_record_parser.h"
#include "results/record_members.h"
#include "results/record_view.h"
#include "text/catalogue.h"

namespace kor::results {
namespace {

using detail::MemberKind;
using detail::RecordTraits;

// Every record type, in RecordId order.
using AllRecords =
    std::tuple<TFunct_VOLT, TFunct_ISO, TFunct_CONT, TFunct_ZLINE, TFunct_ZLOOP, TFunct_RCD, TFunct_EARTH,
               TFunct_CURRENT, TFunct_SENSOR, TFunct_IMD, TFunct_ISFL, TFunct_VISUAL, TFunct_ERTCONT, TFunct_POLAR,
               TFunct_CorrCONN, TFunct_FOLTLOOP, TFunct_FULSCHED, TFunct_DOMSCHED, TFunct_FUNCTION, TFunct_RING,
               TFunct_CONTAT, TFunct_VARISTOR, TFunct_LOOP_Re, TFunct_REBT_02, TFunct_REBT_73, TFunct_REBT_75,
               TFunct_TCH_VOLT, TFunct_INC_NEUTR, TFunct_VISUAL_DCR, TFunct_VISUAL_DPR, TFunct_VISUAL_ICR,
               TFunct_VISUAL_IPR, TFunct_RPE, TFunct_Zs, TFunct_SOCKET, TFunct_POWER, TFunct_SOLAR, TFunct_UIf,
               TFunct_VOLT_TO, TFunct_ISO_TO, TFunct_DIAGN_TO, TFunct_STEPV_TO, TFunct_WITHST_TO, TFunct_HV_MT,
               TFunct_dU_MT, TFunct_R10A_MT, TFunct_MOhm_MT, TFunct_dt_MT, TFunct_CONTVOLT, TFunct_STEPVOLT,
               TFunct_RES_MICRO, TFunct_VOLT_MICRO>;

// Picks the record out of TResultsData through the pointer-to-member RecordTraits<R>::slot; the
// const overload serves describe.
template <class R>
R& recordOf(TResultsData& data) {
    return data.*RecordTraits<R>::slot;
}
template <class R>
const R& recordOf(const TResultsData& data) {
    return data.*RecordTraits<R>::slot;
}

// The harmonic and scope lists are not in the member list, so clearRecord empties them here;
// dropping the vectors drops each point's units too.
void clearExtras(TFunct_POWER& r) {
    r.Harmonics.clear();
    r.Scope.clear();
}
// Count and Points are emptied, but the twelve graph values lose only their Value text, so the
// units set by setUnitExtras stay.
void clearExtras(TFunct_SOLAR& r) {
    TGraphData_Solar& g = r.Graph;
    g.Count.clear();
    g.Points.clear();
    for (TResultValue* v : {&g.ImaxMeas, &g.UmaxMeas, &g.PmaxMeas, &g.ImaxStc, &g.UmaxStc, &g.PmaxStc, &g.Imeas,
                            &g.Umeas, &g.Pmeas, &g.Istc, &g.Ustc, &g.Pstc}) {
        v->Value.clear();
    }
}
// The non-template overloads for POWER and SOLAR win overload resolution; every other record gets
// this no-op.
template <class R>
void clearExtras(R&) {}

// Empties values and texts and resets enumerations, so that nothing of an earlier
// measurement survives into the next one (a stale verdict above all).
template <class R>
void clearRecord(TResultsData& data) {
    R& r = recordOf<R>(data);
    for (const auto& m : RecordTraits<R>::members) {
        switch (m.kind) {
            case MemberKind::Byte:
                r.*m.byte = 0;
                break;
            case MemberKind::Int:
                r.*m.integer = 0;
                break;
            // Only the value text goes; the unit stays as setUnits left it, so a refilled record
            // keeps its default units.
            case MemberKind::Value:
                (r.*m.value).Value.clear();
                break;
            case MemberKind::Text:
                (r.*m.text).clear();
                break;
        }
    }
    // Runs after the loop so Status ends as kStatusNone (6), the no-verdict value, whatever the
    // loop wrote; records without a Status member, such as TFunct_HV_MT, skip it at compile time.
    if constexpr (requires { r.Status; }) r.Status = kStatusNone;
    clearExtras(r);
}

// Gives the twelve graph values fixed units A, V and W; the individual points in Points get none
// here.
void setUnitExtras(TFunct_SOLAR& r) {
    TGraphData_Solar& g = r.Graph;
    for (TResultValue* v : {&g.ImaxMeas, &g.ImaxStc, &g.Imeas, &g.Istc}) v->Unit = "A";
    for (TResultValue* v : {&g.UmaxMeas, &g.UmaxStc, &g.Umeas, &g.Ustc}) v->Unit = "V";
    for (TResultValue* v : {&g.PmaxMeas, &g.PmaxStc, &g.Pmeas, &g.Pstc}) v->Unit = "W";
}
template <class R>
void setUnitExtras(R&) {}

template <class R>
void setUnits(TResultsData& data) {
    R& r = recordOf<R>(data);
    for (const auto& m : RecordTraits<R>::members) {
        if (m.kind != MemberKind::Value) continue;
        // A key unit is looked up in the text catalogue through kor::text::Text, e.g. "Unit_A" for
        // FuseI of TFunct_CONT; any other unit text is copied as it stands.
        if (m.unitIsKey) {
            (r.*m.value).Unit = kor::text::Text(m.unit);
        } else {
            (r.*m.value).Unit.assign(m.unit);
        }
    }
    setUnitExtras(r);
}

// Builds a Value view carrying copies of both the value text and the unit text.
void addValue(std::vector<MemberView>& out, std::string name, const TResultValue& v) {
    MemberView view;
    view.name = std::move(name);
    view.kind = MemberView::Kind::Value;
    view.value = v.Value;
    view.unit = v.Unit;
    out.push_back(std::move(view));
}
void addText(std::vector<MemberView>& out, std::string name, const std::string& text) {
    MemberView view;
    view.name = std::move(name);
    view.kind = MemberView::Kind::Text;
    view.value = text;
    out.push_back(std::move(view));
}

// Lists all Uh first, then all Ih, then ScU and ScI, with zero-based names that pointIndex parses
// back: the third harmonic's current is "Ih2".
void describeExtras(const TFunct_POWER& r, std::vector<MemberView>& out) {
    for (std::size_t i = 0; i < r.Harmonics.size(); ++i) addValue(out, "Uh" + std::to_string(i), r.Harmonics[i].Uh);
    for (std::size_t i = 0; i < r.Harmonics.size(); ++i) addValue(out, "Ih" + std::to_string(i), r.Harmonics[i].Ih);
    for (std::size_t i = 0; i < r.Scope.size(); ++i) addValue(out, "ScU" + std::to_string(i), r.Scope[i].Uh);
    for (std::size_t i = 0; i < r.Scope.size(); ++i) addValue(out, "ScI" + std::to_string(i), r.Scope[i].Ih);
}
void describeExtras(const TFunct_SOLAR& r, std::vector<MemberView>& out) {
    const TGraphData_Solar& g = r.Graph;
    // An empty count text means no graph, so neither the graph values nor any point is listed.
    if (g.Count.empty()) return;
    addText(out, "Graph.Count", g.Count);
    const std::pair<const char*, const TResultValue*> limits[] = {
        {"ImaxMeas", &g.ImaxMeas}, {"UmaxMeas", &g.UmaxMeas}, {"PmaxMeas", &g.PmaxMeas}, {"ImaxStc", &g.ImaxStc},
        {"UmaxStc", &g.UmaxStc},   {"PmaxStc", &g.PmaxStc},   {"Imeas", &g.Imeas},       {"Umeas", &g.Umeas},
        {"Pmeas", &g.Pmeas},       {"Istc", &g.Istc},         {"Ustc", &g.Ustc},         {"Pstc", &g.Pstc}};
    // The names come out as, e.g., "Graph.ImaxMeas".
    for (const auto& [name, value] : limits) addValue(out, std::string("Graph.") + name, *value);
    for (std::size_t i = 0; i < g.Points.size(); ++i) {
        const TGraph_Piont& p = g.Points[i];
        // Point 0's measured voltage is listed as "Point0.Umeas".
        const std::string prefix = "Point" + std::to_string(i) + ".";
        addValue(out, prefix + "Umeas", p.Umeas);
        addValue(out, prefix + "Imeas", p.Imeas);
        addValue(out, prefix + "Ustc", p.Ustc);
        addValue(out, prefix + "Istc", p.Istc);
        addValue(out, prefix + "Pmeas", p.Pmeas);
        addValue(out, prefix + "Pstc", p.Pstc);
    }
}
template <class R>
void describeExtras(const R&, std::vector<MemberView>&) {}

template <class R>
void describe(const TResultsData& data, std::vector<MemberView>& out) {
    const R& r = recordOf<R>(data);
    for (const auto& m : RecordTraits<R>::members) {
        MemberView view;
        view.name = std::string(m.name);
        switch (m.kind) {
            case MemberKind::Byte:
                view.kind = MemberView::Kind::Number;
                view.number = r.*m.byte;
                break;
            case MemberKind::Int:
                view.kind = MemberView::Kind::Number;
                view.number = r.*m.integer;
                break;
            // The view keeps its default kind Value here; only Byte, Int and Text set a kind.
            case MemberKind::Value:
                view.value = (r.*m.value).Value;
                view.unit = (r.*m.value).Unit;
                break;
            case MemberKind::Text:
                view.kind = MemberView::Kind::Text;
                view.value = r.*m.text;
                break;
        }
        out.push_back(std::move(view));
    }
    // Extras come after all regular members, matching the order promised in record_view.h.
    describeExtras(r, out);
}

// Point n of "Uh3", "ScI12" ...: the index after the prefix, or -1.
long pointIndex(std::string_view name, std::string_view prefix) {
    // A bare prefix is rejected, so "Uh" alone gives -1 rather than point 0.
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return -1;
    long n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(first, last, n);
    // The whole rest must be the number: "ScI12" gives 12, but "ScI12a" gives -1.
    return ec == std::errc() && ptr == last ? n : -1;
}

TResultValue* findExtra(TFunct_POWER& r, std::string_view name) {
    // Bounds check against the list as parsed: with 5 harmonics, "Uh7" finds nothing and the
    // search moves on to the next prefix.
    const auto point = [](auto& points, long n) { return n >= 0 && static_cast<std::size_t>(n) < points.size(); };
    if (long n = pointIndex(name, "Uh"); point(r.Harmonics, n)) return &r.Harmonics[static_cast<std::size_t>(n)].Uh;
    if (long n = pointIndex(name, "Ih"); point(r.Harmonics, n)) return &r.Harmonics[static_cast<std::size_t>(n)].Ih;
    if (long n = pointIndex(name, "ScU"); point(r.Scope, n)) return &r.Scope[static_cast<std::size_t>(n)].Uh;
    if (long n = pointIndex(name, "ScI"); point(r.Scope, n)) return &r.Scope[static_cast<std::size_t>(n)].Ih;
    return nullptr;
}
template <class R>
TResultValue* findExtra(R&, std::string_view) {
    return nullptr;
}

template <class R>
TResultValue* findValue(TResultsData& data, std::string_view name) {
    R& r = recordOf<R>(data);
    // Fuse currents are called FUSE_I by the loop and line records and FuseI elsewhere.
    const std::string_view alias = name == "FUSE_I" ? std::string_view("FuseI") : name;
    for (const auto& m : RecordTraits<R>::members) {
        // Only Value members are returned; a Text, Byte or Int member with the requested name is
        // passed over.
        if (m.kind == MemberKind::Value && (m.name == name || m.name == alias)) return &(r.*m.value);
    }
    // Falls back to the point lists; only TFunct_POWER has an overload that can find anything.
    return findExtra(r, name);
}

// One row of kOps: the record's name and pointers to the template instantiations for its type.
struct RecordOps {
    std::string_view name;
    void (*clear)(TResultsData&);
    void (*units)(TResultsData&);
    void (*describe)(const TResultsData&, std::vector<MemberView>&);
    TResultValue* (*find)(TResultsData&, std::string_view);
};

template <class... Rs, std::size_t... I>
constexpr std::array<RecordOps, sizeof...(Rs)> makeOps(std::tuple<Rs...>*, std::index_sequence<I...>) {
    static_assert(((static_cast<std::size_t>(RecordTraits<Rs>::id) == I) && ...), "AllRecords follows RecordId");
    return {RecordOps{RecordTraits<Rs>::name, &clearRecord<Rs>, &setUnits<Rs>, &describe<Rs>, &findValue<Rs>}...};
}

constexpr auto kOps =
    makeOps(static_cast<AllRecords*>(nullptr), std::make_index_sequence<std::tuple_size_v<AllRecords>>());
// Guarantees one row for every RecordId.
static_assert(kOps.size() == static_cast<std::size_t>(RecordId::Count));

// Indexes kOps directly; RecordName and DescribeRecord check the id against RecordId::Count before
// getting here.
const RecordOps& opsOf(RecordId record) {
    return kOps[static_cast<std::size_t>(record)];
}

}  // namespace

std::string_view RecordName(RecordId record) {
    // An id at or past Count yields an empty name.
    return record < RecordId::Count ? opsOf(record).name : std::string_view();
}

void ClearResultValues(TResultsData& data) {
    // Walks only the set bits: countr_zero names the lowest record, and filled & (filled - 1)
    // removes it. For 0b1010, record 1 is cleared, then record 3, then the loop stops.
    uint64_t filled = data.FilledRecords;
    while (filled != 0) {
        const int index = std::countr_zero(filled);
        opsOf(static_cast<RecordId>(index)).clear(data);
        filled &= filled - 1;
    }
    data.FilledRecords = 0;
}

void ClearAllResultValues(TResultsData& data) {
    // Clears every record whatever the mask says, so FilledRecords must be reset here too.
    for (const RecordOps& ops : kOps) ops.clear(data);
    data.FilledRecords = 0;
}

void SetDefaultUnits(TResultsData& data, std::string_view code) {
    // An unknown code changes nothing and marks nothing filled.
    const FunctionInfo* info = FindFunction(code);
    if (info == nullptr) return;
    opsOf(info->record).units(data);
    // Marking the record filled makes the next ClearResultValues empty it.
    MarkFilled(data, info->record);
}

void SetRecordUnits(TResultsData& data, RecordId record) {
    opsOf(record).units(data);
    MarkFilled(data, record);
}

std::vector<MemberView> DescribeRecord(const TResultsData& data, RecordId record) {
    std::vector<MemberView> out;
    if (record < RecordId::Count) opsOf(record).describe(data, out);
    return out;
}

std::vector<MemberView> DescribeRecord(const TResultsData& data, std::string_view code) {
    const FunctionInfo* info = FindFunction(code);
    // An unknown code gives an empty list rather than some record's members.
    return info == nullptr ? std::vector<MemberView>() : DescribeRecord(data, info->record);
}

TResultValue* FindValueMember(TResultsData& data, std::string_view code, std::string_view name) {
    const FunctionInfo* info = FindFunction(code);
    // An unknown code returns nullptr before any name is compared.
    return info == nullptr ? nullptr : opsOf(info->record).find(data, name);
}

}  // namespace kor::results
