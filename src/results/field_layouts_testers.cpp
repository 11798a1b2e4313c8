// Field layouts of the insulation testers (codes 201 to 207, which carry their own date and
// time) and of the measuring-transformer testers (codes 301 to 305, which have neither
// sub-function nor verdict: their fields from field 3 on are the values in order).

#include "results/field_layout.h"

namespace kor::results::detail {
namespace {

// ---- 201: voltage ------------------------------------------------------------------------------
namespace code201 {
using R = TFunct_VOLT_TO;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).store(&R::U),
    F(6).store(&R::f),
    F(7).text(&R::Date),
    F(8).text(&R::Time),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code201

// ---- 202: insulation resistance ----------------------------------------------------------------
namespace code202 {
using R = TFunct_ISO_TO;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusTester),
    F(5).store(&R::R),
    F(6).store(&R::U),
    F(7).store(&R::I),
    F(8).store(&R::C),
    F(9).store(&R::Rmax),
    F(10).store(&R::Rmin),
    F(11).store(&R::Un),
    F(12).store(&R::tm),
    F(13).text(&R::Date),
    F(14).text(&R::Time),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code202

// ---- 204: diagnostic test ----------------------------------------------------------------------
namespace code204 {
using R = TFunct_DIAGN_TO;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusTester),
    F(5).store(&R::R),
    F(6).store(&R::U),
    F(7).store(&R::I),
    F(8).store(&R::C),
    F(9).store(&R::Un),
    F(10).store(&R::tm),
    F(11).store(&R::DAR),
    F(12).store(&R::PI),
    F(13).store(&R::DD),
    F(14).text(&R::Time1),
    F(15).text(&R::Time2),
    F(16).text(&R::Time3),
    F(17).split(&R::t1),
    F(18).split(&R::t2),
    F(19).split(&R::t3),
    F(20).text(&R::Date),
    F(21).text(&R::Time),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code204

// ---- 206: step voltage test --------------------------------------------------------------------
namespace code206 {
using R = TFunct_STEPV_TO;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusTester),
    F(5).store(&R::R),
    F(6).store(&R::U),
    F(7).store(&R::I),
    F(8).store(&R::C),
    F(9).text(&R::Time1),
    F(10).store(&R::R1),
    F(11).store(&R::U1),
    F(12).text(&R::Time2),
    F(13).store(&R::R2),
    F(14).store(&R::U2),
    F(15).text(&R::Time3),
    F(16).store(&R::R3),
    F(17).store(&R::U3),
    F(18).text(&R::Time4),
    F(19).store(&R::R4),
    F(20).store(&R::U4),
    F(21).text(&R::Time5),
    F(22).store(&R::R5),
    F(23).store(&R::U5),
    F(24).store(&R::Un),
    F(25).store(&R::tm),
    F(26).text(&R::Date),
    F(27).text(&R::Time),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code206

// ---- 207: withstand voltage test ---------------------------------------------------------------
namespace code207 {
using R = TFunct_WITHST_TO;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusTester),
    F(5).store(&R::U),
    F(6).store(&R::I),
    F(7).store(&R::Un_start),
    F(8).store(&R::Un_stop),
    F(9).store(&R::Itrigg),
    F(10).store(&R::Tstep),
    F(11).store(&R::Tend),
    F(12).store(&R::tm),
    F(13).text(&R::Date),
    F(14).text(&R::Time),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code207

// ---- 301 to 305 --------------------------------------------------------------------------------
// The QT 233 sends six value fields for every function; those after the record's members hold
// values it has no member for and are passed over.
constexpr int kLastMachineField = 8;
template <class R>
void passOver(R&, TResultsData&, const FieldInput&) {}

namespace code301 {
using R = TFunct_HV_MT;
using F = FieldRule<R>;
constexpr F kRows[] = {F(3).store(&R::I), F(4).store(&R::U), F(5).store(&R::Un), F(6).store(&R::Imax),
                       F(7, kLastMachineField).special(&passOver<R>)};
constexpr Layout<R> kLayout{kRows};
}  // namespace code301
namespace code302 {
using R = TFunct_dU_MT;
using F = FieldRule<R>;
constexpr F kRows[] = {F(3).store(&R::dU), F(4).store(&R::dUmax), F(5, kLastMachineField).special(&passOver<R>)};
constexpr Layout<R> kLayout{kRows};
}  // namespace code302
namespace code303 {
using R = TFunct_R10A_MT;
using F = FieldRule<R>;
constexpr F kRows[] = {F(3).store(&R::R), F(4).store(&R::Rmax), F(5, kLastMachineField).special(&passOver<R>)};
constexpr Layout<R> kLayout{kRows};
}  // namespace code303
namespace code304 {
using R = TFunct_MOhm_MT;
using F = FieldRule<R>;
constexpr F kRows[] = {F(3).store(&R::Rmin), F(4, kLastMachineField).special(&passOver<R>)};
constexpr Layout<R> kLayout{kRows};
}  // namespace code304
namespace code305 {
using R = TFunct_dt_MT;
using F = FieldRule<R>;
constexpr F kRows[] = {F(3).store(&R::t), F(4).store(&R::Syst), F(5, kLastMachineField).special(&passOver<R>)};
constexpr Layout<R> kLayout{kRows};
}  // namespace code305

}  // namespace

void fieldsVoltTo201(TResultsData& d, const FieldInput& in) {
    handleField<code201::R, code201::kLayout>(d, in);
}
void fieldsIsoTo202(TResultsData& d, const FieldInput& in) {
    handleField<code202::R, code202::kLayout>(d, in);
}
void fieldsDiagnTo204(TResultsData& d, const FieldInput& in) {
    handleField<code204::R, code204::kLayout>(d, in);
}
void fieldsStepvTo206(TResultsData& d, const FieldInput& in) {
    handleField<code206::R, code206::kLayout>(d, in);
}
void fieldsWithstTo207(TResultsData& d, const FieldInput& in) {
    handleField<code207::R, code207::kLayout>(d, in);
}
void fieldsHvMt301(TResultsData& d, const FieldInput& in) {
    handleField<code301::R, code301::kLayout>(d, in);
}
void fieldsDuMt302(TResultsData& d, const FieldInput& in) {
    handleField<code302::R, code302::kLayout>(d, in);
}
void fieldsR10aMt303(TResultsData& d, const FieldInput& in) {
    handleField<code303::R, code303::kLayout>(d, in);
}
void fieldsMohmMt304(TResultsData& d, const FieldInput& in) {
    handleField<code304::R, code304::kLayout>(d, in);
}
void fieldsDtMt305(TResultsData& d, const FieldInput& in) {
    handleField<code305::R, code305::kLayout>(d, in);
}

}  // namespace kor::results::detail
