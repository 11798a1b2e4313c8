// Field layouts of the power and PV functions: code 65 (power, energy, harmonics, scope),
// code 66 (PV module, environment, Uoc/Isc, inverter, I-U characteristic) and code 67
// (single- and three-phase power analysis), with their point lists.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "results/field_layout.h"

namespace kor::results::detail {
namespace {

// Second argument of the rows that also take every field after their first one; the point handlers
// rely on this, since they index points by how far in.field lies past the first point field.
constexpr int kAll = kEveryLaterField;

// A point count: a whole decimal number, else -1 (the caller stores "0" then). Counts are
// bounded so that field arithmetic cannot overflow; the lists themselves are bounded by the
// length of the record.
int64_t countOf(std::string_view text) {
    // An empty count field gives -1, so the count is stored as "0" and no points are created.
    if (text.empty()) return -1;
    int64_t n = 0;
    // Any character other than a digit, including a sign or a space, rejects the whole text: "12"
    // gives 12, "1x" and "-3" give -1.
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        // Clamping after every digit keeps n at most 1,000,000, so n * 10 + 9 stays far below the
        // int64_t range however long the text is; "99999999" yields 1,000,000.
        n = std::min<int64_t>(n * 10 + (c - '0'), 1'000'000);
    }
    return n;
}

// Reads the count back from its stored text; a rejected count was stored as "0", so the result is
// never negative.
int64_t storedCount(const std::string& text) {
    // Turns the -1 of an unreadable count into 0, so the range checks below accept no point fields
    // at all.
    return std::max<int64_t>(countOf(text), 0);
}

// Points that the rest of the record can still fill: every field takes at least its ";".
std::size_t pointsToCreate(int64_t count, std::size_t restLength) {
    // The count is already non-negative here. Example: a count of 500 with 40 characters left
    // creates 40 points, and a count of 3 with 40 left creates 3.
    return static_cast<std::size_t>(std::min<int64_t>(count, static_cast<int64_t>(restLength)));
}

// ---- 65: power, energy, harmonics, scope ------------------------------------------------------
namespace code65 {
using R = TFunct_POWER;
using F = FieldRule<R>;

// Field 7 holds the point count for harmonics and scope, and the points start right after it.
constexpr int kFirstPointField = 8;

// Shared by the harmonics and scope lists. It replaces the whole vector, so any points from an
// earlier count field are discarded. The count must arrive before its points, because storePoint
// checks against the text set here.
template <class Point>
void setCount(std::string& countText, std::vector<Point>& points, const FieldInput& in) {
    const int64_t n = countOf(in.text);
    if (n < 0) {
        // An unreadable count is kept as "0" rather than as the text sent, so storedCount later
        // agrees with the zero points created.
        countText = "0";
    } else {
        countText.assign(in.text);
    }
    // Each new point starts with the units V and A already set, so a point whose field never
    // arrives still carries its units.
    Point proto;
    proto.Uh.Unit = "V";
    proto.Ih.Unit = "A";
    points.assign(pointsToCreate(std::max<int64_t>(n, 0), in.restLength), proto);
}

// Fields 8 .. 7+n are the voltages of points 0 .. n-1, the next n fields their currents.
template <class Point>
void storePoint(const std::string& countText, std::vector<Point>& points, TResultsData& data, const FieldInput& in) {
    // Taken from the stored text, not from points.size(), so the range check follows the count as
    // sent even when fewer points fit.
    const int64_t n = storedCount(countText);
    const int64_t k = in.field - kFirstPointField;
    // Example with n = 3: fields 8 to 10 are voltages, 11 to 13 are currents, and field 14 gives k
    // = 6 >= 6. Fields outside the range flag NewFunctionFound and store nothing.
    if (k < 0 || k >= 2 * n) {
        data.NewFunctionFound = true;
        return;
    }
    const bool voltage = k < n;
    // For n = 3, field 12 gives k = 4; that is not below 3, so it is the current of point 1.
    const auto index = static_cast<std::size_t>(voltage ? k : k - n);
    // This index can pass the end only when pointsToCreate trimmed the count. Such values are
    // dropped without raising the flag.
    if (index >= points.size()) return;
    StoreSplitValue(voltage ? points[index].Uh : points[index].Ih, in.text);
}

// The four adapters below tie each list's count text and vector to the shared templates, with the
// signature the special rows expect. Harmonics and scope differ only in which members they use.
void harmonicsCount(R& r, TResultsData&, const FieldInput& in) {
    setCount(r.HarmCount, r.Harmonics, in);
}
void harmonic(R& r, TResultsData& d, const FieldInput& in) {
    storePoint(r.HarmCount, r.Harmonics, d, in);
}
void scopeCount(R& r, TResultsData&, const FieldInput& in) {
    setCount(r.ScopeCount, r.Scope, in);
}
void scopePoint(R& r, TResultsData& d, const FieldInput& in) {
    storePoint(r.ScopeCount, r.Scope, d, in);
}

// The sent sub-function codes "1", "2", "3" and "6" become indices 0 to 3. The masks below test
// these indices, so "6" selects the scope rows.
constexpr EnumEntry kSub[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"6", 3}};
constexpr uint64_t kPower = subs({0});
constexpr uint64_t kEnergy = subs({1});
constexpr uint64_t kHarmonics = subs({2});
constexpr uint64_t kScope = subs({3});
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).on(kPower).store(&R::P),
    F(6).on(kPower).store(&R::S),
    F(7).on(kPower).store(&R::Q),
    F(8).on(kPower).store(&R::PF),
    F(9).on(kPower).store(&R::THD_U),
    F(10).on(kPower).store(&R::THD_I),
    F(11, kAll).on(kPower).flag(),
    F(5).on(kEnergy).store(&R::P),
    F(6).on(kEnergy).store(&R::Eplus),
    F(7).on(kEnergy).store(&R::Eminus),
    F(8).on(kEnergy).text(&R::Time),
    F(9, kAll).on(kEnergy).flag(),
    F(5).on(kHarmonics).store(&R::THD_U),
    F(6).on(kHarmonics).store(&R::THD_I),
    F(7).on(kHarmonics).special(&harmonicsCount),
    F(kFirstPointField, kAll).on(kHarmonics).special(&harmonic),
    F(5).on(kScope).store(&R::Uef),
    F(6).on(kScope).store(&R::Ief),
    F(7).on(kScope).special(&scopeCount),
    F(kFirstPointField, kAll).on(kScope).special(&scopePoint),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code65

// ---- 66: PV ------------------------------------------------------------------------------------
namespace code66 {
using R = TFunct_SOLAR;
using F = FieldRule<R>;

// For the I-U curve, field 23 holds the point count and points start at field 24, each taking six
// fields.
constexpr int kCountField = 23;
constexpr int kFirstPointField = 24;
constexpr int kFieldsPerPoint = 6;

void curveCount(R& r, TResultsData&, const FieldInput& in) {
    TGraphData_Solar& g = r.Graph;
    const int64_t n = countOf(in.text);
    if (n < 0) {
        g.Count = "0";
    } else {
        g.Count.assign(in.text);
    }
    TGraph_Piont proto;
    proto.Umeas.Unit = "V";
    proto.Imeas.Unit = "A";
    proto.Ustc.Unit = "V";
    proto.Istc.Unit = "A";
    proto.Pmeas.Unit = "W";
    proto.Pstc.Unit = "W";
    g.Points.assign(pointsToCreate(std::max<int64_t>(n, 0), in.restLength), proto);
}

// Each point: U, I measured, U, I at STC, P measured, P at STC.
void curvePoint(R& r, TResultsData& d, const FieldInput& in) {
    TGraphData_Solar& g = r.Graph;
    // Example with a count of 2: fields 24 to 35 are valid and field 36 gives k = 12, which is
    // outside and raises the flag.
    const int64_t k = in.field - kFirstPointField;
    if (k < 0 || k >= kFieldsPerPoint * storedCount(g.Count)) {
        d.NewFunctionFound = true;
        return;
    }
    // Field 29 gives k = 5, which is point 0, column 5 (Pstc). Field 30 gives k = 6, which is
    // point 1, column 0 (Umeas).
    const auto index = static_cast<std::size_t>(k / kFieldsPerPoint);
    // Points trimmed away by the record length are skipped silently, as in code 65.
    if (index >= g.Points.size()) return;
    TGraph_Piont& p = g.Points[index];
    // The order of this array fixes the order of the six fields within each point; reordering it
    // moves the values between members.
    TResultValue* const columns[kFieldsPerPoint] = {&p.Umeas, &p.Imeas, &p.Ustc, &p.Istc, &p.Pmeas, &p.Pstc};
    StoreValue(*columns[k % kFieldsPerPoint], in.text);
}

// One instantiation per graph member, so a single function can serve each special row. Where it
// shares a field number with a store row (fields 5, 6, 9, 10, 11 and 14), the same text fills both
// the record member and the graph member.
template <TResultValue TGraphData_Solar::*To>
void graphValue(R& r, TResultsData&, const FieldInput& in) {
    StoreValue(r.Graph.*To, in.text);
}

// Sent codes "1" to "5" become indices 0 to 4: module, environment, Uoc/Isc, inverter and curve,
// in the order of the masks below.
constexpr EnumEntry kSub[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 4}};
// Inverter phase setting for field 5 of the inverter sub-function; only "0" to "2" are listed.
constexpr EnumEntry kInvPhases[] = {{"0", 0}, {"1", 1}, {"2", 2}};
constexpr uint64_t kPanel = subs({0});
constexpr uint64_t kEnvironment = subs({1});
constexpr uint64_t kUocIsc = subs({2});
constexpr uint64_t kInverter = subs({3});
constexpr uint64_t kCurve = subs({4});
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    // PV module: STC and measured values, environment, module settings
    F(5).on(kPanel).store(&R::Ustc),
    F(6).on(kPanel).store(&R::Istc),
    F(7).on(kPanel).store(&R::Pstc),
    F(8).on(kPanel).store(&R::Umeas),
    F(9).on(kPanel).store(&R::Imeas),
    F(10).on(kPanel).store(&R::Pmeas),
    F(11).on(kPanel).store(&R::Pm_stc),
    F(12).on(kPanel).store(&R::Pm_meas),
    F(13).on(kPanel).store(&R::Pt_stc),
    F(14).on(kPanel).store(&R::Pt_meas),
    F(15).on(kPanel).store(&R::Eta_stc),
    F(16).on(kPanel).store(&R::Eta_meas),
    F(17).on(kPanel).store(&R::Irr),
    F(18).on(kPanel).store(&R::T),
    F(19).on(kPanel).text(&R::Module),
    F(20).on(kPanel).text(&R::TestStd),
    F(21).on(kPanel).text(&R::IrrSensor),
    F(22).on(kPanel).text(&R::TempSensor),
    F(23).on(kPanel).text(&R::MeasState),
    F(24).on(kPanel).store(&R::Pmax),
    F(25).on(kPanel).store(&R::Umpp),
    F(26).on(kPanel).store(&R::Impp),
    F(27).on(kPanel).store(&R::Uoc),
    F(28).on(kPanel).store(&R::Isc),
    F(29).on(kPanel).store(&R::IrrMin),
    F(30).on(kPanel).store(&R::ModSer),
    F(31).on(kPanel).store(&R::ModPar),
    F(32).on(kPanel).store(&R::NOCT),
    F(33).on(kPanel).split(&R::alfa),
    F(34).on(kPanel).store(&R::beta),
    F(35).on(kPanel).store(&R::gamma),
    F(36).on(kPanel).store(&R::Rs),
    F(37, kAll).on(kPanel).flag(),
    // environment
    F(5).on(kEnvironment).store(&R::Irr),
    F(6).on(kEnvironment).store(&R::T),
    F(7, kAll).on(kEnvironment).flag(),
    // Uoc / Isc
    F(5).on(kUocIsc).store(&R::Uoc_stc),
    F(6).on(kUocIsc).store(&R::Isc_stc),
    F(7).on(kUocIsc).store(&R::Uoc_meas),
    F(8).on(kUocIsc).store(&R::Isc_meas),
    F(9).on(kUocIsc).store(&R::Irr),
    F(10).on(kUocIsc).store(&R::T),
    F(11, kAll).on(kUocIsc).flag(),
    // inverter: DC side, AC side of each phase, totals, efficiency
    F(5).on(kInverter).enumerate(&R::InvPhases, kInvPhases),
    F(6).on(kInverter).store(&R::Udc),
    F(7).on(kInverter).store(&R::Idc),
    F(8).on(kInverter).store(&R::Pdc),
    F(9).on(kInverter).store(&R::Uac1),
    F(10).on(kInverter).store(&R::Iac1),
    F(11).on(kInverter).store(&R::Pac1),
    F(12).on(kInverter).store(&R::Qac1),
    F(13).on(kInverter).store(&R::Sac1),
    F(14).on(kInverter).store(&R::Uac2),
    F(15).on(kInverter).store(&R::Iac2),
    F(16).on(kInverter).store(&R::Pac2),
    F(17).on(kInverter).store(&R::Qac2),
    F(18).on(kInverter).store(&R::Sac2),
    F(19).on(kInverter).store(&R::Uac3),
    F(20).on(kInverter).store(&R::Iac3),
    F(21).on(kInverter).store(&R::Pac3),
    F(22).on(kInverter).store(&R::Qac3),
    F(23).on(kInverter).store(&R::Sac3),
    F(24).on(kInverter).store(&R::Ptot),
    F(25).on(kInverter).store(&R::Qtot),
    F(26).on(kInverter).store(&R::Stot),
    F(27).on(kInverter).store(&R::Eta_inv),
    F(28, kAll).on(kInverter).flag(),
    // I-U characteristic: Uoc, Isc and maximum power point at STC and measured (the reported
    // values of the graph are copied along), environment, axis maxima, then the points
    F(5).on(kCurve).store(&R::Uoc_stc),
    F(5).on(kCurve).special(&graphValue<&TGraphData_Solar::Ustc>),
    F(6).on(kCurve).store(&R::Isc_stc),
    F(6).on(kCurve).special(&graphValue<&TGraphData_Solar::Istc>),
    F(7).on(kCurve).store(&R::Umpp_stc),
    F(8).on(kCurve).store(&R::Impp_stc),
    F(9).on(kCurve).store(&R::Pmpp_stc),
    F(9).on(kCurve).special(&graphValue<&TGraphData_Solar::Pstc>),
    F(10).on(kCurve).store(&R::Uoc_meas),
    F(10).on(kCurve).special(&graphValue<&TGraphData_Solar::Umeas>),
    F(11).on(kCurve).store(&R::Isc_meas),
    F(11).on(kCurve).special(&graphValue<&TGraphData_Solar::Imeas>),
    F(12).on(kCurve).store(&R::Umpp_meas),
    F(13).on(kCurve).store(&R::Impp_meas),
    F(14).on(kCurve).store(&R::Pmpp_meas),
    F(14).on(kCurve).special(&graphValue<&TGraphData_Solar::Pmeas>),
    F(15).on(kCurve).store(&R::Irr),
    F(16).on(kCurve).store(&R::T),
    F(17).on(kCurve).special(&graphValue<&TGraphData_Solar::ImaxMeas>),
    F(18).on(kCurve).special(&graphValue<&TGraphData_Solar::UmaxMeas>),
    F(19).on(kCurve).special(&graphValue<&TGraphData_Solar::PmaxMeas>),
    F(20).on(kCurve).special(&graphValue<&TGraphData_Solar::ImaxStc>),
    F(21).on(kCurve).special(&graphValue<&TGraphData_Solar::UmaxStc>),
    F(22).on(kCurve).special(&graphValue<&TGraphData_Solar::PmaxStc>),
    F(kCountField).on(kCurve).special(&curveCount),
    F(kFirstPointField, kAll).on(kCurve).special(&curvePoint),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code66

// ---- 67: power analysis ------------------------------------------------------------------------
namespace code67 {
using R = TFunct_UIf;
using F = FieldRule<R>;

// Passed to the layout as its selector in place of bySubFunction. The .on masks below therefore
// test the phase index that field 3 stored.
constexpr int byPhases(const R& r) {
    return r.Phases;
}

// "1" becomes 0, single phase; "2" becomes 1, three phase. Field 3 must be read before fields 5
// and later, so that the selector sees the phase.
constexpr EnumEntry kPhases[] = {{"1", 0}, {"2", 1}};
constexpr uint64_t kSingle = subs({0});  // 35 fields: channels L1 and L2
constexpr uint64_t kThree = subs({1});   // 39 fields: channels L12, L23, L31
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::Phases, kPhases),
    F(4).enumerate(&R::Status, kStatusCurrent),
    // single-phase, channel 1
    F(5).on(kSingle).store(&R::U1),
    F(6).on(kSingle).store(&R::I1),
    F(7).on(kSingle).store(&R::PhiUI1),
    F(8).on(kSingle).store(&R::P1),
    F(9).on(kSingle).store(&R::Q1),
    F(10).on(kSingle).text(&R::QKind1),
    F(11).on(kSingle).store(&R::S1),
    F(12).on(kSingle).store(&R::PF1),
    F(13).on(kSingle).store(&R::DPF1),
    F(14).on(kSingle).store(&R::PhiU1),
    F(15).on(kSingle).store(&R::PhiI1),
    F(16).on(kSingle).store(&R::ThdU1),
    F(17).on(kSingle).store(&R::ThdI1),
    // single-phase, channel 2
    F(18).on(kSingle).store(&R::U2),
    F(19).on(kSingle).store(&R::I2),
    F(20).on(kSingle).store(&R::PhiUI2),
    F(21).on(kSingle).store(&R::P2),
    F(22).on(kSingle).store(&R::Q2),
    F(23).on(kSingle).text(&R::QKind2),
    F(24).on(kSingle).store(&R::S2),
    F(25).on(kSingle).store(&R::PF2),
    F(26).on(kSingle).store(&R::DPF2),
    F(27).on(kSingle).store(&R::PhiU2),
    F(28).on(kSingle).store(&R::PhiI2),
    F(29).on(kSingle).store(&R::ThdU2),
    F(30).on(kSingle).store(&R::ThdI2),
    // single-phase, common values and totals
    F(31).on(kSingle).store(&R::f),
    F(32).on(kSingle).store(&R::PhiUU12),
    F(33).on(kSingle).store(&R::PhiII12),
    F(34).on(kSingle).store(&R::Ptot),
    F(35).on(kSingle).store(&R::Qtot),
    F(36).on(kSingle).text(&R::QKindTot),
    F(37).on(kSingle).store(&R::Stot),
    F(38).on(kSingle).store(&R::PFtot),
    F(39).on(kSingle).store(&R::DPFtot),
    F(40, kAll).on(kSingle).flag(),
    // three-phase, channels 1 to 3
    F(5).on(kThree).store(&R::U1),
    F(6).on(kThree).store(&R::I1),
    F(7).on(kThree).store(&R::PhiUI1),
    F(8).on(kThree).store(&R::P1),
    F(9).on(kThree).store(&R::Q1),
    F(10).on(kThree).text(&R::QKind1),
    F(11).on(kThree).store(&R::S1),
    F(12).on(kThree).store(&R::PF1),
    F(13).on(kThree).store(&R::ThdU1),
    F(14).on(kThree).store(&R::ThdI1),
    F(15).on(kThree).store(&R::U2),
    F(16).on(kThree).store(&R::I2),
    F(17).on(kThree).store(&R::PhiUI2),
    F(18).on(kThree).store(&R::P2),
    F(19).on(kThree).store(&R::Q2),
    F(20).on(kThree).text(&R::QKind2),
    F(21).on(kThree).store(&R::S2),
    F(22).on(kThree).store(&R::PF2),
    F(23).on(kThree).store(&R::ThdU2),
    F(24).on(kThree).store(&R::ThdI2),
    F(25).on(kThree).store(&R::U3),
    F(26).on(kThree).store(&R::I3),
    F(27).on(kThree).store(&R::PhiUI3),
    F(28).on(kThree).store(&R::P3),
    F(29).on(kThree).store(&R::Q3),
    F(30).on(kThree).text(&R::QKind3),
    F(31).on(kThree).store(&R::S3),
    F(32).on(kThree).store(&R::PF3),
    F(33).on(kThree).store(&R::ThdU3),
    F(34).on(kThree).store(&R::ThdI3),
    // three-phase, common values and totals
    F(35).on(kThree).store(&R::f),
    F(36).on(kThree).store(&R::PhiUU12),
    F(37).on(kThree).store(&R::PhiUU23),
    F(38).on(kThree).store(&R::PhiUU31),
    F(39).on(kThree).store(&R::Ptot),
    F(40).on(kThree).store(&R::Qtot),
    F(41).on(kThree).text(&R::QKindTot),
    F(42).on(kThree).store(&R::Stot),
    F(43).on(kThree).store(&R::PFtot),
    F(44, kAll).on(kThree).flag(),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &byPhases};
}  // namespace code67

}  // namespace

// Each entry point hands one field of a record to the shared handler together with this code's
// layout; they differ only in the record type and the layout.
void fieldsPower65(TResultsData& d, const FieldInput& in) {
    handleField<code65::R, code65::kLayout>(d, in);
}
// Code 66 goes to the PV layout, whose rows are chosen by the sub-function that field 3 sets.
void fieldsSolar66(TResultsData& d, const FieldInput& in) {
    handleField<code66::R, code66::kLayout>(d, in);
}
// Code 67 goes to the power-analysis layout, whose rows are chosen by the phase index that field 3
// sets.
void fieldsUIf67(TResultsData& d, const FieldInput& in) {
    handleField<code67::R, code67::kLayout>(d, in);
}

}  // namespace kor::results::detail
