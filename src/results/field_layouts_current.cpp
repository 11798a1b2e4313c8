// Field layouts of the current instruments: codes 40 to 42, 51 to 64, 68 to 81.
// Field 3 is the sub-function (or mode), field 4 the instrument's verdict.

#include <array>

#include "results/field_layout.h"

namespace kor::results::detail {
namespace {

// Short name for kEveryLaterField. Only the two flag() rows of code 80 pass it as the second
// FieldRule argument.
constexpr int kAll = kEveryLaterField;

// ---- 40: PE resistance ------------------------------------------------------------------------
namespace code40 {
using R = TFunct_RPE;
using F = FieldRule<R>;
// Maps the field 3 text to Mode: "1" becomes 0 and "2" becomes 1. The layout has no selector, so
// Mode is stored but no row depends on it.
constexpr EnumEntry kMode[] = {{"1", 0}, {"2", 1}};
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::Mode, kMode),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).store(&R::Lim),
    F(6).store(&R::R),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code40

// ---- 41: varistor -----------------------------------------------------------------------------
namespace code41 {
using R = TFunct_VARISTOR;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).store(&R::LoLim),
    F(6).store(&R::HiLim),
    F(7).store(&R::U),
    F(8).store(&R::Uac),
    F(9).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code41

// ---- 42: loop impedance with RCD (Zs) ----------------------------------------------------------
namespace code42 {
using R = TFunct_Zs;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).store(&R::Idn),
    F(6).text(&R::RcdType),
    F(7).store(&R::Ub),  // the contact-voltage limit
    F(8).store(&R::Zs),
    F(9).store(&R::Uc),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code42

// ---- 51: voltage and frequency -----------------------------------------------------------------
namespace code51 {
using R = TFunct_VOLT;
using F = FieldRule<R>;
// Identity mapping of the field 6 text to PhaseMode. Fields 7 to 9 each have two rows, one under
// When::SystemIs2 and one under When::SystemNot2, so each of these fields has two possible target
// members.
constexpr EnumEntry kPhaseMode[] = {{"0", 0}, {"1", 1}, {"2", 2}};
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).enumerate(&R::System, kSystem),
    F(6).enumerate(&R::PhaseMode, kPhaseMode),
    // IT systems have no neutral: the voltages are L1-L2, L1-PE, L2-PE
    F(7).only(When::SystemIs2).store(&R::U12),
    F(8).only(When::SystemIs2).dash(&R::U1pe),
    F(9).only(When::SystemIs2).dash(&R::U2pe),
    F(7).only(When::SystemNot2).store(&R::Uln),
    F(8).only(When::SystemNot2).dash(&R::Ulpe),
    F(9).only(When::SystemNot2).dash(&R::Unpe),
    F(10).store(&R::f),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code51

// ---- 52: line impedance and voltage drop -------------------------------------------------------
namespace code52 {
using R = TFunct_ZLINE;
using F = FieldRule<R>;
// Maps the field 3 text to SubFunction, and the masks below test these numbers, not the text. "0"
// and "2" to "9" all become 0, "1" becomes 17, and "10" to "21" become 3 to 8 and 10 to 15. So 1,
// 2, 9 and 16 never occur.
constexpr EnumEntry kSub[] = {{"0", 0},   {"1", 17},  {"2", 0},   {"3", 0},  {"4", 0},   {"5", 0},
                              {"6", 0},   {"7", 0},   {"8", 0},   {"9", 0},  {"10", 3},  {"11", 4},
                              {"12", 5},  {"13", 6},  {"14", 7},  {"15", 8}, {"16", 10}, {"17", 11},
                              {"18", 12}, {"19", 13}, {"20", 14}, {"21", 15}};
// Sub-functions whose fields 11 to 13 hold the voltage-drop limit, the drop and the reference
// impedance. Example: text "1" gives 17, which is in this mask, so field 11 goes to dU_lim.
constexpr uint64_t kVoltageDrop = subRange(10, 15) | subs({17});
// Sub-functions whose fields 11 to 13 hold the three Isc readings instead. Example: text "12"
// gives 5, inside subRange(3, 8), so field 12 goes to Isc076. The two masks share no bit, so no
// field lands in two members.
constexpr uint64_t kImpedance = subs({0}) | subRange(3, 8);
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).text(&R::FuseType),
    F(6).split(&R::FUSE_I),
    F(7).split(&R::FUSE_t),
    F(8).only(When::Ombrix).store(&R::ZLim),
    F(8).only(When::NotOmbrix).store(&R::IscLim),
    F(9).split(&R::Z),
    F(10).split(&R::Isc),
    F(11).on(kVoltageDrop).split(&R::dU_lim),
    F(12).on(kVoltageDrop).split(&R::dU),
    F(13).on(kVoltageDrop).split(&R::Z_ref),
    F(11).on(kImpedance).split(&R::Isc038),
    F(12).on(kImpedance).split(&R::Isc076),
    F(13).on(kImpedance).split(&R::Isc115),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code52

// ---- 53: loop impedance -----------------------------------------------------------------------
namespace code53 {
using R = TFunct_ZLOOP;
using F = FieldRule<R>;
// "1" and "2" become 3 and 4, and "10" to "15" become 6 to 11. Any other text has no entry here.
constexpr EnumEntry kSub[] = {{"1", 3}, {"2", 4}, {"10", 6}, {"11", 7}, {"12", 8}, {"13", 9}, {"14", 10}, {"15", 11}};
// Sub-functions with a single loop reading: Z, Isc, R and Xl in fields 9 to 12. Example: text "12"
// gives 8, inside subRange(6, 11), so field 11 goes to R.
constexpr uint64_t kPlain = subs({3, 4}) | subRange(6, 11);
// Built as the bitwise complement of kPlain, so for any sub-function value exactly one of the two
// row sets for fields 9 to 12 applies.
constexpr uint64_t kRcdVariants = ~kPlain;  // two loop readings, Z1/Isc1 and Z2/Isc2
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).text(&R::FuseType),
    F(6).split(&R::FUSE_I),
    F(7).split(&R::FUSE_t),
    F(8).only(When::Ombrix).store(&R::ZLim),
    F(8).only(When::NotOmbrix).store(&R::IscLim),
    F(9).on(kPlain).split(&R::Z),
    F(10).on(kPlain).split(&R::Isc),
    F(11).on(kPlain).split(&R::R),
    F(12).on(kPlain).split(&R::Xl),
    F(9).on(kRcdVariants).split(&R::Z1),
    F(10).on(kRcdVariants).split(&R::Isc1),
    F(11).on(kRcdVariants).split(&R::Z2),
    F(12).on(kRcdVariants).split(&R::Isc2),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code53

// ---- 55: insulation resistance -----------------------------------------------------------------
namespace code55 {
using R = TFunct_ISO;
using F = FieldRule<R>;
// The numbers are not in text order: "5" to "7" become 24 to 26, and "8" to "17" become 14 to 23.
constexpr EnumEntry kSub[] = {{"0", 0},   {"1", 10},  {"2", 11},  {"3", 12},  {"4", 13},  {"5", 24},
                              {"6", 25},  {"7", 26},  {"8", 14},  {"9", 15},  {"10", 16}, {"11", 17},
                              {"12", 18}, {"13", 19}, {"14", 20}, {"15", 21}, {"16", 22}, {"17", 23}};
// Sub-functions that report Rln and its test voltage UmRln, from the texts "0", "2", "5", "6" and
// "7".
constexpr uint64_t kRln = subs({0, 11, 24, 25, 26});
// Sub-functions that use the plain R and UmR pair. Example: text "9" gives 15, so field 7 goes to
// R and field 8 to UmR. Sub-functions 10, 12 and 13 (texts "1", "3" and "4") each have their own
// pair.
constexpr uint64_t kR = subRange(14, 23);
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).store(&R::Uiso),
    F(6).splitDash(&R::Lim),
    // the resistance of the sub-function and its measured test voltage
    F(7).on(subs({10})).split(&R::Rlpe),
    F(7).on(kRln).split(&R::Rln),
    F(7).on(subs({12})).split(&R::R1R2),
    F(7).on(subs({13})).split(&R::Rnpe),
    F(7).on(kR).split(&R::R),
    F(8).on(subs({10})).store(&R::UmRlpe),
    F(8).on(kRln).store(&R::UmRln),
    F(8).on(subs({12})).store(&R::UmR1R2),
    F(8).on(subs({13})).store(&R::UmRnpe),
    F(8).on(kR).store(&R::UmR),
    F(9).store(&R::PI),
    F(10).store(&R::DAR),
    F(11).store(&R::R60),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code55

// ---- 56: continuity / low-ohm resistance -------------------------------------------------------
namespace code56 {
using R = TFunct_CONT;
using F = FieldRule<R>;
// Both sub-functions read the limit and R. Only "1", stored as 1, adds Rplus and Rminus from
// fields 7 and 8; with "0", no row matches those fields.
constexpr EnumEntry kSub[] = {{"0", 0}, {"1", 1}};
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).on(subs({0, 1})).dash(&R::Lim),
    F(6).store(&R::R),
    F(7).on(subs({1})).store(&R::Rplus),
    F(8).on(subs({1})).store(&R::Rminus),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code56

// ---- 57: earth resistance ----------------------------------------------------------------------
namespace code57 {
using R = TFunct_EARTH;
using F = FieldRule<R>;
// Identity mapping of the field 3 text. No row reads field 5 for this code.
constexpr EnumEntry kSub[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}};
// Sub-functions whose field 6 is the limit and whose field 7 is the earth resistance R. With
// kSpecific, field 6 becomes Dist and field 7 becomes ro instead.
constexpr uint64_t kResistance = subs({0, 1, 2, 4});
constexpr uint64_t kSpecific = subs({3});  // specific earth resistance (rho)
// Sub-function 2 is not in this mask, so with text "2" no row matches fields 8 and 9 (Rc and Rp).
constexpr uint64_t kWithProbes = subs({0, 1, 3, 4});
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(6).on(kResistance).dash(&R::Lim),
    F(6).on(kSpecific).splitDash(&R::Dist),
    F(7).on(kResistance).store(&R::R),
    F(7).on(kSpecific).store(&R::ro),
    F(8).on(kWithProbes).split(&R::Rc),
    F(9).on(kWithProbes).split(&R::Rp),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code57

// ---- 58: current (clamps) ----------------------------------------------------------------------
namespace code58 {
using R = TFunct_CURRENT;
using F = FieldRule<R>;
// Text "4" is stored as 1 and fills I1 and I2. Text "0" stays 0 and fills the limit and the single
// current I.
constexpr EnumEntry kSub[] = {{"0", 0}, {"4", 1}};
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).on(subs({0})).dash(&R::Ilim),
    F(6).on(subs({0})).split(&R::I),
    F(5).on(subs({1})).split(&R::I1),  // clamps C1 and C2
    F(6).on(subs({1})).split(&R::I2),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code58

// ---- 61: ring continuity, single readings ------------------------------------------------------
namespace code61 {
using R = TFunct_RING;
using F = FieldRule<R>;
// Each text picks the member that field 6 fills: "2" r1, "3" rn, "4" r2, "7" R1RN. Rplus and
// Rminus in fields 7 and 8 have no mask, so every sub-function reads them.
constexpr EnumEntry kSub[] = {{"2", 3}, {"3", 4}, {"4", 5}, {"7", 6}};
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).on(subRange(3, 6)).dash(&R::Lim),
    F(6).on(subs({3})).store(&R::r1),
    F(6).on(subs({4})).store(&R::rn),
    F(6).on(subs({5})).store(&R::r2),
    F(6).on(subs({6})).store(&R::R1RN),
    F(7).store(&R::Rplus),
    F(8).store(&R::Rminus),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code61

// ---- 62: continuity R2 / R1+R2 -----------------------------------------------------------------
namespace code62 {
using R = TFunct_CONTAT;
using F = FieldRule<R>;
// Text "5" is stored as 3 and sends field 6 to R1R2. Text "6" is stored as 4 and sends it to R2.
// All other fields are read the same way for both.
constexpr EnumEntry kSub[] = {{"5", 3}, {"6", 4}};
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).dash(&R::Lim),
    F(6).on(subs({3})).store(&R::R1R2),
    F(6).on(subs({4})).store(&R::R2),
    F(7).store(&R::Rplus),
    F(8).store(&R::Rminus),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code62

// ---- 63: ring continuity, complete test --------------------------------------------------------
namespace code63 {
using R = TFunct_RING;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).store(&R::r1),
    F(6).store(&R::rn),
    F(7).store(&R::r2),
    F(8).store(&R::r1rn4),
    F(9).store(&R::r1r24),
    F(10).store(&R::R1RN),
    F(11).store(&R::R1R2),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code63

// ---- 64: socket test ---------------------------------------------------------------------------
namespace code64 {
using R = TFunct_SOCKET;
using F = FieldRule<R>;
// The switch text is reordered: "0" is stored as 2, "1" as 0 and "2" as 1. The layout has no
// selector, so Switch does not change which rows apply.
constexpr EnumEntry kSwitch[] = {{"0", 2}, {"1", 0}, {"2", 1}};
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::Switch, kSwitch),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).store(&R::Lim),
    F(6).store(&R::Rln),
    F(7).store(&R::Rlpe),
    F(8).store(&R::Rnpe),
    F(9).store(&R::Rpe),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code64

// ---- 68: first fault leakage current -----------------------------------------------------------
namespace code68 {
using R = TFunct_ISFL;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).store(&R::Lim),
    F(6).split(&R::Isc1),
    F(7).split(&R::Isc2),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code68

// ---- 69: insulation monitoring device ----------------------------------------------------------
namespace code69 {
using R = TFunct_IMD;
using F = FieldRule<R>;
// Field 5 text "1" is stored as 2 and "2" as 1, and the field 6 masks test these stored numbers.
// So "1" sends field 6 to LimR, "2" sends it to LimI, and "0" sends it to neither.
constexpr EnumEntry kLimKind[] = {{"0", 0}, {"1", 2}, {"2", 1}};
// Selector for this layout. Unlike the other codes, it does not use field 3; it returns the
// LimKind already in the record. The choice for field 6 therefore depends on field 5 having been
// enumerated into the same record first.
constexpr int byLimKind(const R& r) {
    return r.LimKind;
}
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).enumerate(&R::LimKind, kLimKind),
    F(6).on(subs({2})).split(&R::LimR),
    F(6).on(subs({1})).split(&R::LimI),
    F(7).split(&R::R1),
    F(8).split(&R::I0),
    F(9).split(&R::R2),
    F(10).split(&R::I2),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &byLimKind};
}  // namespace code69

// ---- 71, 72: contact voltage, step voltage -----------------------------------------------------
// clang-format off
template <class R>
constexpr std::array<FieldRule<R>, 8> contactVoltageRows() {
    using F = FieldRule<R>;
    // Rows shared by codes 71 and 72, built for each record type, so both types must have members
    // with these names. Field 5 has no row. The array length 8 has to match the number of rows
    // listed.
    return {
        F(4).enumerate(&R::Status, kStatusCurrent),
        F(6).store(&R::Iflt),
        F(7).store(&R::Iset),
        F(8).store(&R::Igen),
        F(9).dash(&R::Rinp),
        F(10).store(&R::Ulim),
        F(11).store(&R::U),
        F(12).store(&R::Um),
    };
}
// clang-format on
namespace code71 {
using R = TFunct_CONTVOLT;
// Instantiates the shared rows for TFunct_CONTVOLT. With no selector, all eight rows apply every
// time.
constexpr auto kRows = contactVoltageRows<R>();
constexpr Layout<R> kLayout{kRows};
}  // namespace code71
namespace code72 {
using R = TFunct_STEPVOLT;
// The same eight rows for TFunct_STEPVOLT, so any change to contactVoltageRows changes both codes.
constexpr auto kRows = contactVoltageRows<R>();
constexpr Layout<R> kLayout{kRows};
}  // namespace code72

// ---- 73: earth resistance (second generation) --------------------------------------------------
namespace code73 {
using R = TFunct_EARTH;
using F = FieldRule<R>;
// Uses the same sub-function numbers as code 57, but reads differently: field 6 is read with dash
// for Dist, field 7 uses split for ro, and Rc and Rp are read for every sub-function, 2 included.
constexpr EnumEntry kSub[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}};
constexpr uint64_t kResistance = subs({0, 1, 2, 4});
constexpr uint64_t kSpecific = subs({3});
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(6).on(kResistance).dash(&R::Lim),
    F(6).on(kSpecific).dash(&R::Dist),
    F(7).on(kSpecific).split(&R::ro),
    F(7).on(kResistance).store(&R::R),
    F(8).split(&R::Rc),
    F(9).split(&R::Rp),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace code73

// ---- 80: resistance (micro-ohmmeter) -----------------------------------------------------------
namespace code80 {
using R = TFunct_RES_MICRO;
using F = FieldRule<R>;
// "2" is stored as 4 and "4" as 2, while "0", "1" and "3" keep their number. Status here and in
// code 81 uses kStatusMicro rather than kStatusCurrent.
constexpr EnumEntry kMode[] = {{"0", 0}, {"1", 1}, {"2", 4}, {"3", 3}, {"4", 2}};
// Modes 1 to 4 share the short layout: R in field 5, its two polarities, then current and set
// current in fields 6 to 9, and the flag row from field 10.
constexpr uint64_t kModes1to4 = subRange(1, 4);
// Mode 0 uses the long layout. R moves to field 6, fields 12 and 13 have no row, and the flag row
// starts at 19.
constexpr uint64_t kMode0 = subs({0});
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::Mode, kMode),
    F(4).enumerate(&R::Status, kStatusMicro),
    F(5).on(kModes1to4).store(&R::R),
    F(6).on(kModes1to4).store(&R::Rplus),
    F(7).on(kModes1to4).store(&R::Rminus),
    F(8).on(kModes1to4).store(&R::I),
    F(9).on(kModes1to4).store(&R::Iset),
    F(6).on(kMode0).store(&R::R),
    F(7).on(kMode0).store(&R::U),
    F(8).on(kMode0).store(&R::I),
    F(9).on(kMode0).store(&R::Rrng),
    F(10).on(kMode0).store(&R::Iset),
    F(11).on(kMode0).store(&R::tdur),
    F(14).on(kMode0).store(&R::Rplus),
    F(15).on(kMode0).store(&R::Rminus),
    F(16).on(kMode0).store(&R::Amb),
    F(17).on(kMode0).store(&R::Ref),
    F(18).on(kMode0).text(&R::Kind),
    F(10, kAll).on(kModes1to4).flag(),
    F(19, kAll).on(kMode0).flag(),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &byMode<R>};
}  // namespace code80

// ---- 81: voltage (micro-ohmmeter) --------------------------------------------------------------
namespace code81 {
using R = TFunct_VOLT_MICRO;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusMicro),
    F(5).store(&R::U),
    F(6).store(&R::f),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace code81

}  // namespace

void fieldsRpe40(TResultsData& d, const FieldInput& in) {
    handleField<code40::R, code40::kLayout>(d, in);
}
void fieldsVaristor41(TResultsData& d, const FieldInput& in) {
    handleField<code41::R, code41::kLayout>(d, in);
}
void fieldsZs42(TResultsData& d, const FieldInput& in) {
    handleField<code42::R, code42::kLayout>(d, in);
}
void fieldsVolt51(TResultsData& d, const FieldInput& in) {
    handleField<code51::R, code51::kLayout>(d, in);
}
void fieldsZline52(TResultsData& d, const FieldInput& in) {
    handleField<code52::R, code52::kLayout>(d, in);
}
void fieldsZloop53(TResultsData& d, const FieldInput& in) {
    handleField<code53::R, code53::kLayout>(d, in);
}
void fieldsIso55(TResultsData& d, const FieldInput& in) {
    handleField<code55::R, code55::kLayout>(d, in);
}
void fieldsCont56(TResultsData& d, const FieldInput& in) {
    handleField<code56::R, code56::kLayout>(d, in);
}
void fieldsEarth57(TResultsData& d, const FieldInput& in) {
    handleField<code57::R, code57::kLayout>(d, in);
}
void fieldsCurrent58(TResultsData& d, const FieldInput& in) {
    handleField<code58::R, code58::kLayout>(d, in);
}
// Codes 61 and 63 and fieldsContinuity125 all fill TFunct_RING, each from different field
// positions.
void fieldsRing61(TResultsData& d, const FieldInput& in) {
    handleField<code61::R, code61::kLayout>(d, in);
}
void fieldsContat62(TResultsData& d, const FieldInput& in) {
    handleField<code62::R, code62::kLayout>(d, in);
}
// Unlike code 61, each field from 5 to 11 goes to one fixed member, with no selector.
void fieldsRing63(TResultsData& d, const FieldInput& in) {
    handleField<code63::R, code63::kLayout>(d, in);
}
void fieldsSocket64(TResultsData& d, const FieldInput& in) {
    handleField<code64::R, code64::kLayout>(d, in);
}
void fieldsIsfl68(TResultsData& d, const FieldInput& in) {
    handleField<code68::R, code68::kLayout>(d, in);
}
void fieldsImd69(TResultsData& d, const FieldInput& in) {
    handleField<code69::R, code69::kLayout>(d, in);
}
// Codes 71 and 72 run the same row table on different record types.
void fieldsContVolt71(TResultsData& d, const FieldInput& in) {
    handleField<code71::R, code71::kLayout>(d, in);
}
void fieldsStepVolt72(TResultsData& d, const FieldInput& in) {
    handleField<code72::R, code72::kLayout>(d, in);
}
// Fills the same TFunct_EARTH type as code 57, with the differences in field reading noted at its
// table.
void fieldsEarth73(TResultsData& d, const FieldInput& in) {
    handleField<code73::R, code73::kLayout>(d, in);
}
// Uses byMode<R>, so the Mode from field 3 picks between the short and the long layout.
void fieldsResMicro80(TResultsData& d, const FieldInput& in) {
    handleField<code80::R, code80::kLayout>(d, in);
}
// Reads only the status, the voltage and the frequency, with no selector.
void fieldsVoltMicro81(TResultsData& d, const FieldInput& in) {
    handleField<code81::R, code81::kLayout>(d, in);
}

}  // namespace kor::results::detail
