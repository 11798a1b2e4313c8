// Field layouts of the older instrument family (codes 1 to 39) and of the converter for
// instruments that report coded results (codes 101 to 127). They fill the records of the
// current codes. Their status is passed through as sent ("0" to "6").
//
// Where the older layouts leave a position open, the choices below follow the order of the
// members the function documentation names for the code; a field that no sub-function of the
// layout names is skipped.

#include <array>

#include "results/field_layout.h"

namespace kor::results::detail {
namespace {

// Field 6 of the older voltage layout repeats the system; "0" and "255" there leave the system
// of field 5 in place.
constexpr EnumEntry kSystemRepeat[] = {{"0", kKeep}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"255", kKeep}};
// Ring status: "255" is the older "not evaluated".
constexpr EnumEntry kStatusRing[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"255", 3}};
constexpr EnumEntry kZeroToTwo[] = {{"0", 0}, {"1", 1}, {"2", 2}};
constexpr EnumEntry kZeroToThree[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}};
constexpr EnumEntry kZeroToFour[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}};
constexpr EnumEntry kZeroToFive[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}};
// The insulation sub-functions as code 55 numbers them.
constexpr EnumEntry kIsoSub[] = {{"0", 0},   {"1", 10},  {"2", 11},  {"3", 12},  {"4", 13},  {"5", 24},
                                 {"6", 25},  {"7", 26},  {"8", 14},  {"9", 15},  {"10", 16}, {"11", 17},
                                 {"12", 18}, {"13", 19}, {"14", 20}, {"15", 21}, {"16", 22}, {"17", 23}};

// ---- 1, 101: voltage ---------------------------------------------------------------------------
// 5 System, 6 System again, 7 PhaseMode, 8 to 10 the voltages (L1-L2, L1-PE, L2-PE in IT
// systems, else L-N, L-PE, N-PE), 11 f.
namespace volt {
using R = TFunct_VOLT;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).enumerate(&R::System, kSystem),
    F(6).enumerate(&R::System, kSystemRepeat),
    F(7).enumerate(&R::PhaseMode, kZeroToThree),
    F(8).only(When::SystemIs2).store(&R::U12),
    F(9).only(When::SystemIs2).dash(&R::U1pe),
    F(10).only(When::SystemIs2).dash(&R::U2pe),
    F(8).only(When::SystemNot2).store(&R::Uln),
    F(9).only(When::SystemNot2).dash(&R::Ulpe),
    F(10).only(When::SystemNot2).dash(&R::Unpe),
    F(11).store(&R::f),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace volt

// ---- 2, 102: insulation resistance -------------------------------------------------------------
// 5 Uiso, 6 Lim, 7 System, 9 the sub-function (numbered as code 55), then 10 its resistance and
// 11 its measured test voltage.
namespace iso {
using R = TFunct_ISO;
using F = FieldRule<R>;
constexpr uint64_t kRln = subs({0, 11, 24, 25, 26});
constexpr uint64_t kR = subRange(14, 23);
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).store(&R::Uiso),
    F(6).splitDash(&R::Lim),
    F(7).enumerate(&R::System, kSystem),
    F(9).enumerate(&R::SubFunction, kIsoSub),
    F(10).on(subs({10})).split(&R::Rlpe),
    F(10).on(kRln).split(&R::Rln),
    F(10).on(subs({12})).split(&R::R1R2),
    F(10).on(subs({13})).split(&R::Rnpe),
    F(10).on(kR).split(&R::R),
    F(11).on(subs({10})).store(&R::UmRlpe),
    F(11).on(kRln).store(&R::UmRln),
    F(11).on(subs({12})).store(&R::UmR1R2),
    F(11).on(subs({13})).store(&R::UmRnpe),
    F(11).on(kR).store(&R::UmR),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace iso

// ---- 3, 103: continuity ------------------------------------------------------------------------
// sub 0 continuity: 5 R, 6 Lim, 7 System
// sub 1, 2 low-ohm with polarity reversal (2: PE conductor): 5 R, 6 Lim, 7 R+, 8 R-, 9 System
// sub 3 low-ohm with a fourth reading: 5 R, 6 Lim, 7 R+, 8 R-, 9 R4, 10 System
// sub 4 loop resistance with fuse: 5 R5, 6 Lim, 7 FuseType, 8 FuseI, 9 FuseU, 10 System
// sub 5 low-ohm with fuse: 5 R, 6 Lim, 7 R+, 8 R-, 9 FuseType, 10 FuseI, 11 R5, 12 System
namespace cont {
using R = TFunct_CONT;
using F = FieldRule<R>;
constexpr uint64_t kWithR = subs({0, 1, 2, 3, 5});
constexpr uint64_t kReversal = subs({1, 2, 3, 5});
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kZeroToFive),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).on(kWithR).store(&R::R),
    F(5).on(subs({4})).store(&R::R5),
    F(6).store(&R::Lim),
    F(7).on(subs({0})).enumerate(&R::System, kSystem),
    F(7).on(kReversal).store(&R::Rplus),
    F(8).on(kReversal).store(&R::Rminus),
    F(9).on(subs({1, 2})).enumerate(&R::System, kSystem),
    F(9).on(subs({3})).store(&R::R4),
    F(10).on(subs({3})).enumerate(&R::System, kSystem),
    F(7).on(subs({4})).text(&R::FuseType),
    F(8).on(subs({4})).split(&R::FuseI),
    F(9).on(subs({4})).store(&R::FuseU),
    F(10).on(subs({4})).enumerate(&R::System, kSystem),
    F(9).on(subs({5})).text(&R::FuseType),
    F(10).on(subs({5})).split(&R::FuseI),
    F(11).on(subs({5})).store(&R::R5),
    F(12).on(subs({5})).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace cont

// ---- 4, 104: line impedance --------------------------------------------------------------------
// 13 to 19: the seven short-circuit currents for the fuse-table sub-functions 9 and 16,
// else 13 System and 14 RefFlag.
namespace zline {
using R = TFunct_ZLINE;
using F = FieldRule<R>;
constexpr EnumEntry kSub[] = {{"0", 0},  {"1", 1},  {"2", 2},  {"3", 17}, {"98", 9}, {"99", 16},
                              {"10", 3}, {"11", 4}, {"12", 5}, {"13", 6}, {"14", 7}, {"15", 8}};
constexpr uint64_t kFuseTable = subs({9, 16});
constexpr uint64_t kOthers = ~kFuseTable;
constexpr uint64_t kVoltageDrop = subs({17});
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).text(&R::FuseType),
    F(6).split(&R::FUSE_I),
    F(7).split(&R::FUSE_t),
    F(8).only(When::Ombrix).split(&R::ZLim),
    F(8).only(When::NotOmbrix).split(&R::IscLim),
    F(9).on(~kVoltageDrop).split(&R::Z),
    F(9).on(kVoltageDrop).split(&R::dU),
    F(10).split(&R::Isc),
    F(11).split(&R::R),
    F(12).split(&R::Xl),
    F(13).on(kFuseTable).split(&R::IscMaxLN),
    F(14).on(kFuseTable).split(&R::IscMinLN),
    F(15).on(kFuseTable).split(&R::IscStd),
    F(16).on(kFuseTable).split(&R::IscMax3ph),
    F(17).on(kFuseTable).split(&R::IscMin3ph),
    F(18).on(kFuseTable).split(&R::IscMax2ph),
    F(19).on(kFuseTable).split(&R::IscMin2ph),
    F(13).on(kOthers).enumerate(&R::System, kSystem),
    F(14).on(kOthers).number(&R::RefFlag),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace zline

// ---- 5, 105: loop impedance --------------------------------------------------------------------
// Sub-function 12 (loop test through an RCD) sends RCD data where the others send the fuse;
// sub-functions 1 and 12 send the currents of two readings in fields 12 and 13.
namespace zloop {
using R = TFunct_ZLOOP;
using F = FieldRule<R>;
constexpr EnumEntry kSub[] = {{"0", 0},  {"1", 2},  {"2", 1},  {"3", 2},  {"5", 5},   {"9", 12},
                              {"10", 6}, {"11", 7}, {"12", 8}, {"13", 9}, {"14", 10}, {"15", 11}};
constexpr uint64_t kRcdTest = subs({12});
constexpr uint64_t kFuse = ~kRcdTest;
constexpr uint64_t kTwoReadings = subs({1, 12});
constexpr uint64_t kOneReading = ~kTwoReadings;
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).enumerate(&R::System, kSystem),
    F(6).on(kFuse).text(&R::FuseType),
    F(7).on(kFuse).split(&R::FUSE_I),
    F(8).on(kFuse).split(&R::FUSE_t),
    F(6).on(kRcdTest).store(&R::RcdI),
    F(7).on(kRcdTest).store(&R::Rlim),
    F(8).on(kRcdTest).store(&R::Uc),
    F(9).only(When::Ombrix).store(&R::ZLim),
    F(9).only(When::NotOmbrix).store(&R::IscLim),
    F(10).split(&R::Z),
    F(11).split(&R::Isc),
    F(12).on(kOneReading).split(&R::R),
    F(13).on(kOneReading).split(&R::Xl),
    F(12).on(kTwoReadings).split(&R::Isc1),
    F(13).on(kTwoReadings).split(&R::Isc2),
    F(14).number(&R::RcdFlag),
    F(15).split(&R::IscMaxLPE),
    F(16).split(&R::IscMinLPE),
    F(17).store(&R::Ub),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace zloop

// ---- 8, 108: earth resistance ------------------------------------------------------------------
// sub 0: 5 Lim, 7 Re, 8 Rc, 9 Rp       sub 1: 6 Lim, 7 Re, 8 Rc, 9 Rp
// sub 2: 6 Lim, 7 Rc, 8 Rp             sub 3 (rho): 5 Dist, 7 ro, 8 Rc, 9 Rp;   10 System
namespace earth {
using R = TFunct_EARTH;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kZeroToThree),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).on(subs({0})).dash(&R::Lim),
    F(5).on(subs({3})).splitDash(&R::Dist),
    F(6).on(subs({1, 2})).dash(&R::Lim),
    F(7).on(subs({0, 1})).split(&R::Re),
    F(7).on(subs({3})).split(&R::ro),
    F(7).on(subs({2})).split(&R::Rc),
    F(8).on(subs({0, 1, 3})).split(&R::Rc),
    F(8).on(subs({2})).split(&R::Rp),
    F(9).on(subs({0, 1, 3})).split(&R::Rp),
    F(10).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace earth

// ---- 9, 109: current ---------------------------------------------------------------------------
namespace current {
using R = TFunct_CURRENT;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).store(&R::Ilim),
    F(6).split(&R::I),
    F(7).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace current

// ---- 13, 113: illuminance ----------------------------------------------------------------------
namespace sensor {
using R = TFunct_SENSOR;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).store(&R::Elim),
    F(6).store(&R::E),
    F(7).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace sensor

// ---- 14, 114: insulation monitoring device -----------------------------------------------------
namespace imd {
using R = TFunct_IMD;
using F = FieldRule<R>;
constexpr int byLimKind(const R& r) {
    return r.LimKind;
}
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).enumerate(&R::LimKind, kZeroToTwo),
    F(6).on(subs({2})).split(&R::LimR),
    F(6).on(subs({1})).split(&R::LimI),
    F(7).split(&R::I0),
    F(8).split(&R::I2),
    F(9).split(&R::R1),
    F(10).split(&R::R2),
    F(11).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &byLimKind};
}  // namespace imd

// ---- 15, 115: first fault leakage current ------------------------------------------------------
namespace isfl {
using R = TFunct_ISFL;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).store(&R::Lim),
    F(6).split(&R::Isc1),
    F(7).split(&R::Isc2),
    F(9).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace isfl

// ---- 16: visual inspection by groups -----------------------------------------------------------
// Group "0".."5" is stored as 5..0 and "6".."11" as 11..6; groups 0 and 6 answer group 1.
namespace visual {
using R = TFunct_VISUAL;
using F = FieldRule<R>;
constexpr EnumEntry kGroup[] = {{"0", 5},  {"1", 4},  {"2", 3}, {"3", 2}, {"4", 1},  {"5", 0},
                                {"6", 11}, {"7", 10}, {"8", 9}, {"9", 8}, {"10", 7}, {"11", 6}};
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kGroup),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).on(subs({5, 11})).text(&R::Answer1),
    F(5).on(subs({4, 10})).text(&R::Answer2),
    F(5).on(subs({3, 9})).text(&R::Answer3),
    F(5).on(subs({2, 8})).text(&R::Answer4),
    F(5).on(subs({1, 7})).text(&R::Answer5),
    F(5).on(subs({0, 6})).text(&R::Answer6),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace visual

// ---- 17: earth conductor continuity ------------------------------------------------------------
// 5 the test current ("200", "7" mA) or the fuse type ("Fuse", "B", "C", "D");
// sub 1 to 3: 6 R, 7 R+, 8 R-, 9 Lim, 10 System
// sub 0, 4 (with conductor and fuse): 6 R, 7 R+, 8 R-, 9 Cross, 10 FuseI, 11 RLim, 12 System
namespace ertcont {
using R = TFunct_ERTCONT;
using F = FieldRule<R>;
constexpr EnumEntry kSub[] = {{"0", 1}, {"1", 2}, {"2", 3}, {"3", 0}, {"4", 4}};
void currentOrFuse(R& r, TResultsData& data, const FieldInput& in) {
    if (in.text == "200" || in.text == "7") {
        r.Itest.Value.assign(in.text);
    } else if (in.text == "Fuse" || in.text == "B" || in.text == "C" || in.text == "D") {
        r.FuseType.assign(in.text);
    } else {
        data.NewFunctionFound = true;
    }
}
constexpr uint64_t kPlain = subs({1, 2, 3});
constexpr uint64_t kWithFuse = subs({0, 4});
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).special(&currentOrFuse),
    F(6).store(&R::R),
    F(7).store(&R::Rplus),
    F(8).store(&R::Rminus),
    F(9).on(kPlain).dash(&R::Lim),
    F(10).on(kPlain).enumerate(&R::System, kSystem),
    F(9).on(kWithFuse).store(&R::Cross),
    F(10).on(kWithFuse).store(&R::FuseI),
    F(11).on(kWithFuse).store(&R::RLim),
    F(12).on(kWithFuse).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace ertcont

// ---- 18: insulation resistance (older layout) --------------------------------------------------
// 3 ConnMode, 5 the sub-function ("0" R, "1" L-PE, "2" L-N, "3" N-PE as code 55 numbers
// them), 6 Lim, 7 the resistance, 8 its measured test voltage, 9 System.
namespace iso18 {
using R = TFunct_ISO;
using F = FieldRule<R>;
constexpr EnumEntry kSub[] = {{"0", 14}, {"1", 10}, {"2", 11}, {"3", 13}};
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::ConnMode, kZeroToTwo),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).enumerate(&R::SubFunction, kSub),
    F(6).splitDash(&R::Lim),
    F(7).on(subs({14})).split(&R::R),
    F(7).on(subs({10})).split(&R::Rlpe),
    F(7).on(subs({11})).split(&R::Rln),
    F(7).on(subs({13})).split(&R::Rnpe),
    F(8).on(subs({14})).store(&R::UmR),
    F(8).on(subs({10})).store(&R::UmRlpe),
    F(8).on(subs({11})).store(&R::UmRln),
    F(8).on(subs({13})).store(&R::UmRnpe),
    F(9).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace iso18

// ---- 19: polarity ------------------------------------------------------------------------------
// sub 0 to 2: 5 R, 6 Result, 7 System;   sub 3 to 5: 5 U, 6 System
namespace polar19 {
using R = TFunct_POLAR;
using F = FieldRule<R>;
constexpr uint64_t kResistance = subs({0, 1, 2});
constexpr uint64_t kVoltage = subs({3, 4, 5});
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kZeroToFive),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).on(kResistance).split(&R::R),
    F(5).on(kVoltage).store(&R::U),
    F(6).on(kResistance).enumerate(&R::Result, kZeroToThree),
    F(6).on(kVoltage).enumerate(&R::System, kSystem),
    F(7).on(kResistance).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace polar19

// ---- 20: correct connection --------------------------------------------------------------------
namespace corrconn {
using R = TFunct_CorrCONN;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kZeroToFive),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).store(&R::R),
    F(6).enumerate(&R::Switch, kZeroToThree),
    F(7).enumerate(&R::System, kSystem),
    F(8).store(&R::Rln_lim),
    F(9).store(&R::Rlpe_lim),
    F(10).store(&R::Rnpe_lim),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace corrconn

// ---- 21: fault loop (protective device check) ------------------------------------------------
// 5 System, 6 "RCD" / "FUSE" or the fuse type, 7 Cross1;
// sub 0 (two conductors): 8 Cross2, 11 Z1, 12 Z2;   sub 1: 8 FuseI, 11 Z
namespace foltloop {
using R = TFunct_FOLTLOOP;
using F = FieldRule<R>;
void protection(R& r, TResultsData& data, const FieldInput& in) {
    if (in.text == "RCD" || in.text == "FUSE") {
        r.ProtKind.assign(in.text);
    } else if (in.text == "Fuse" || in.text == "B" || in.text == "C" || in.text == "D" || in.text == "-") {
        r.ProtKind = "FUSE";
        r.FuseType.assign(in.text);
    } else {
        data.NewFunctionFound = true;
    }
}
constexpr EnumEntry kSub[] = {{"0", 0}, {"1", 1}};
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kSub),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).enumerate(&R::System, kSystem),
    F(6).special(&protection),
    F(7).store(&R::Cross1),
    F(8).on(subs({0})).store(&R::Cross2),
    F(8).on(subs({1})).store(&R::FuseI),
    F(11).on(subs({0})).store(&R::Z1),
    F(11).on(subs({1})).store(&R::Z),
    F(12).on(subs({0})).store(&R::Z2),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace foltloop

// ---- 22 to 24, 30 to 32, 36 to 39: checklists --------------------------------------------------
template <class R>
constexpr std::array<FieldRule<R>, 3> checklistRows() {
    using F = FieldRule<R>;
    return {F(4).enumerate(&R::Status, kStatusOlder), F(5).text(&R::Answers), F(6).text(&R::Piece)};
}
template <class R>
struct Checklist {
    static constexpr auto kRows = checklistRows<R>();
    static constexpr Layout<R> kLayout{kRows};
};

// ---- 25, 125: ring continuity ------------------------------------------------------------------
// 5 r1, 6 rn, 7 r2; sub 0, 1: 8 R1+RN, 9 R1+R2, 10 System; sub 2 to 4: 8 and 9 the quarter
// values, 11 System.
namespace ring {
using R = TFunct_RING;
using F = FieldRule<R>;
constexpr uint64_t kEnds = subs({0, 1});
constexpr uint64_t kQuarters = subs({2, 3, 4});
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kZeroToFour),
    F(4).enumerate(&R::Status, kStatusRing),
    F(5).store(&R::r1),
    F(6).store(&R::rn),
    F(7).store(&R::r2),
    F(8).on(kEnds).store(&R::R1RN),
    F(9).on(kEnds).store(&R::R1R2),
    F(10).on(kEnds).enumerate(&R::System, kSystem),
    F(8).on(kQuarters).store(&R::r1rn4),
    F(9).on(kQuarters).store(&R::r1r24),
    F(11).on(kQuarters).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace ring

// ---- 26: polarity (resistance only) ------------------------------------------------------------
namespace polar26 {
using R = TFunct_POLAR;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).store(&R::R),
    F(6).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace polar26

// ---- 27, 127: continuity of protective and bonding conductors ----------------------------------
// 5 the test current ("200" or "7" mA) and the probe kind ("1" universal, else plug), 6 Lim,
// 7 R2 / R1+R2 / R3 / R1+R2 by sub-function 0 to 3;
// sub 0, 1: 8 System;   sub 2: 8 R+, 9 R-;   sub 3: 8 R+, 9 System
namespace contat {
using R = TFunct_CONTAT;
using F = FieldRule<R>;
void currentAndKind(R& r, TResultsData&, const FieldInput& in) {
    // Nothing sent: neither current nor probe.
    if (in.text.empty()) return;
    if (in.text == "200" || in.text == "7") r.Itest.Value.assign(in.text);
    r.Kind = in.text == "1" ? "Universal" : "Plug";
}
// clang-format off
constexpr F kRows[] = {
    F(3).enumerate(&R::SubFunction, kZeroToThree),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).special(&currentAndKind),
    F(6).store(&R::Lim),
    F(7).on(subs({0})).store(&R::R2),
    F(7).on(subs({1, 3})).store(&R::R1R2),
    F(7).on(subs({2})).store(&R::R3),
    F(8).on(subs({0, 1})).enumerate(&R::System, kSystem),
    F(8).on(subs({2, 3})).store(&R::Rplus),
    F(9).on(subs({2})).store(&R::Rminus),
    F(9).on(subs({3})).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows, &bySubFunction<R>};
}  // namespace contat

// ---- 28: varistor ------------------------------------------------------------------------------
namespace varistor {
using R = TFunct_VARISTOR;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).store(&R::LoLim),
    F(6).store(&R::HiLim),
    F(7).split(&R::It),
    F(8).store(&R::U),
    F(9).store(&R::Uac),
    F(10).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace varistor

// ---- 29: earth resistance from the loop --------------------------------------------------------
namespace loopre {
using R = TFunct_LOOP_Re;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).store(&R::Re),
    F(6).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace loopre

// ---- 33: touch voltage -------------------------------------------------------------------------
namespace tchvolt {
using R = TFunct_TCH_VOLT;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).text(&R::Kind),
    F(6).store(&R::Ut),
    F(7).store(&R::Ulim),
    F(8).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace tchvolt

// ---- 35: neutral conductor impedance -----------------------------------------------------------
namespace incneutr {
using R = TFunct_INC_NEUTR;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).store(&R::Lim),
    F(6).split(&R::Z),
    F(7).split(&R::Isc),
    F(8).split(&R::R),
    F(9).split(&R::Xl),
    F(10).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace incneutr

// ---- 116: insulation diagnosis -----------------------------------------------------------------
namespace iso116 {
using R = TFunct_ISO;
using F = FieldRule<R>;
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).store(&R::R),
    F(6).store(&R::UmR),
    F(7).store(&R::R60),
    F(8).store(&R::PI),
    F(9).store(&R::DAR),
    F(10).store(&R::Uiso),
    F(11).enumerate(&R::System, kSystem),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace iso116

template <class R>
void checklist(TResultsData& d, const FieldInput& in) {
    handleField<R, Checklist<R>::kLayout>(d, in);
}

}  // namespace

void fieldsVoltOlder(TResultsData& d, const FieldInput& in) {
    handleField<volt::R, volt::kLayout>(d, in);
}
void fieldsIsoOlder(TResultsData& d, const FieldInput& in) {
    handleField<iso::R, iso::kLayout>(d, in);
}
void fieldsContOlder(TResultsData& d, const FieldInput& in) {
    handleField<cont::R, cont::kLayout>(d, in);
}
void fieldsZlineOlder(TResultsData& d, const FieldInput& in) {
    handleField<zline::R, zline::kLayout>(d, in);
}
void fieldsZloopOlder(TResultsData& d, const FieldInput& in) {
    handleField<zloop::R, zloop::kLayout>(d, in);
}
void fieldsEarthOlder(TResultsData& d, const FieldInput& in) {
    handleField<earth::R, earth::kLayout>(d, in);
}
void fieldsCurrentOlder(TResultsData& d, const FieldInput& in) {
    handleField<current::R, current::kLayout>(d, in);
}
void fieldsSensorOlder(TResultsData& d, const FieldInput& in) {
    handleField<sensor::R, sensor::kLayout>(d, in);
}
void fieldsImdOlder(TResultsData& d, const FieldInput& in) {
    handleField<imd::R, imd::kLayout>(d, in);
}
void fieldsIsflOlder(TResultsData& d, const FieldInput& in) {
    handleField<isfl::R, isfl::kLayout>(d, in);
}
void fieldsVisual16(TResultsData& d, const FieldInput& in) {
    handleField<visual::R, visual::kLayout>(d, in);
}
void fieldsErtCont17(TResultsData& d, const FieldInput& in) {
    handleField<ertcont::R, ertcont::kLayout>(d, in);
}
void fieldsIso18(TResultsData& d, const FieldInput& in) {
    handleField<iso18::R, iso18::kLayout>(d, in);
}
void fieldsPolar19(TResultsData& d, const FieldInput& in) {
    handleField<polar19::R, polar19::kLayout>(d, in);
}
void fieldsCorrConn20(TResultsData& d, const FieldInput& in) {
    handleField<corrconn::R, corrconn::kLayout>(d, in);
}
void fieldsFoltLoop21(TResultsData& d, const FieldInput& in) {
    handleField<foltloop::R, foltloop::kLayout>(d, in);
}
void fieldsFulSched22(TResultsData& d, const FieldInput& in) {
    checklist<TFunct_FULSCHED>(d, in);
}
void fieldsDomSched23(TResultsData& d, const FieldInput& in) {
    checklist<TFunct_DOMSCHED>(d, in);
}
void fieldsFunction24(TResultsData& d, const FieldInput& in) {
    checklist<TFunct_FUNCTION>(d, in);
}
void fieldsRingOlder(TResultsData& d, const FieldInput& in) {
    handleField<ring::R, ring::kLayout>(d, in);
}
void fieldsPolar26(TResultsData& d, const FieldInput& in) {
    handleField<polar26::R, polar26::kLayout>(d, in);
}
void fieldsContatOlder(TResultsData& d, const FieldInput& in) {
    handleField<contat::R, contat::kLayout>(d, in);
}
void fieldsVaristor28(TResultsData& d, const FieldInput& in) {
    handleField<varistor::R, varistor::kLayout>(d, in);
}
void fieldsLoopRe29(TResultsData& d, const FieldInput& in) {
    handleField<loopre::R, loopre::kLayout>(d, in);
}
void fieldsRebt02(TResultsData& d, const FieldInput& in) {
    checklist<TFunct_REBT_02>(d, in);
}
void fieldsRebt73(TResultsData& d, const FieldInput& in) {
    checklist<TFunct_REBT_73>(d, in);
}
void fieldsRebt75(TResultsData& d, const FieldInput& in) {
    checklist<TFunct_REBT_75>(d, in);
}
void fieldsTchVolt33(TResultsData& d, const FieldInput& in) {
    handleField<tchvolt::R, tchvolt::kLayout>(d, in);
}
void fieldsIncNeutr35(TResultsData& d, const FieldInput& in) {
    handleField<incneutr::R, incneutr::kLayout>(d, in);
}
void fieldsVisualDcr36(TResultsData& d, const FieldInput& in) {
    checklist<TFunct_VISUAL_DCR>(d, in);
}
void fieldsVisualDpr37(TResultsData& d, const FieldInput& in) {
    checklist<TFunct_VISUAL_DPR>(d, in);
}
void fieldsVisualIcr38(TResultsData& d, const FieldInput& in) {
    checklist<TFunct_VISUAL_ICR>(d, in);
}
void fieldsVisualIpr39(TResultsData& d, const FieldInput& in) {
    checklist<TFunct_VISUAL_IPR>(d, in);
}
void fieldsIso116(TResultsData& d, const FieldInput& in) {
    handleField<iso116::R, iso116::kLayout>(d, in);
}

}  // namespace kor::results::detail
