// Field layouts of the RCD test: code 54 and the older codes 6 and 106, which read fields 9
// and later like code 54 with record protocol version 1.

#include <algorithm>
#include <array>
#include <cstddef>

#include "results/field_layout.h"

namespace kor::results::detail {
namespace {

using R = TFunct_RCD;
using F = FieldRule<R>;

constexpr int kAll = kEveryLaterField;

// Sub-function groups after mapping.
constexpr uint64_t kT = subs({0}) | subRange(7, 9);       // trip time
constexpr uint64_t kI = subs({1}) | subRange(10, 12);     // trip current (ramp)
constexpr uint64_t kAuto = subs({2}) | subRange(13, 15);  // automatic sequence
constexpr uint64_t kUc = subRange(3, 6);                  // contact voltage
constexpr uint64_t kNotAuto = kT | kI | kUc;

constexpr When kNew = When::ProtVerAbove1;
constexpr When kOld = When::ProtVer1;

// Fields 7 and later by sub-function group. Since record protocol version 2 the automatic
// sequence sends t2 before t5 and t1/2, and every group adds Id_180 and a final Uc.
// clang-format off
constexpr F kGroupRows[] = {
    // field 7
    F(7).on(kT).text(&R::RcdMult),
    F(7).on(kI | kAuto | kUc).store(&R::Ulim),
    // field 8
    F(8).on(kT).store(&R::Ulim),
    F(8).on(kI).split(&R::I),
    F(8).on(kAuto).split(&R::t1_0),
    F(8).on(kUc).store(&R::Uc),
    // field 9
    F(9).on(kT).split(&R::t),
    F(9).on(kI).store(&R::Uci),
    F(9).on(kAuto).split(&R::t1_180),
    F(9).on(kUc).store(&R::Rl),
    // field 10
    F(10).on(kT).store(&R::Uc),
    F(10).on(kI).split(&R::t),
    F(10).on(kAuto).only(kNew).split(&R::t2_0),
    F(10).on(kAuto).only(kOld).split(&R::t5_0),
    F(10).on(kUc).store(&R::Rmax),
    // field 11
    F(11).on(kT).store(&R::Uc),
    F(11).on(kI).store(&R::Uc),
    F(11).on(kAuto).only(kNew).split(&R::t2_180),
    F(11).on(kAuto).only(kOld).split(&R::t5_180),
    // fields 12 to 15: only the automatic sequence has them
    F(12, 15).on(kNotAuto).flag(),
    F(12).on(kAuto).only(kNew).split(&R::t5_0),
    F(12).on(kAuto).only(kOld).split(&R::t12_0),
    F(13).on(kAuto).only(kNew).split(&R::t5_180),
    F(13).on(kAuto).only(kOld).split(&R::t12_180),
    F(14).on(kAuto).only(kNew).split(&R::t12_0),
    F(14).on(kAuto).only(kOld).split(&R::Id_0),
    F(15).on(kAuto).only(kNew).split(&R::t12_180),
    F(15).on(kAuto).only(kOld).split(&R::Id_180),
    // fields 16 to 18
    F(16).on(kAuto).only(kNew).split(&R::Id_0),
    F(16).on(kAuto).only(kOld).store(&R::Uc),
    F(17).only(kNew).split(&R::Id_180),
    F(18).only(kNew).store(&R::Uc),
    F(19, kAll).flag(),
};
// clang-format on

template <std::size_t N, std::size_t M>
constexpr std::array<F, N + M> join(const F (&a)[N], const std::array<F, M>& b) {
    std::array<F, N + M> out{};
    std::copy(a, a + N, out.begin());
    std::copy(b.begin(), b.end(), out.begin() + N);
    return out;
}

constexpr std::size_t countFrom(int field) {
    return static_cast<std::size_t>(
        std::count_if(std::begin(kGroupRows), std::end(kGroupRows), [&](const F& r) { return r.first >= field; }));
}

template <int FirstField>
constexpr std::array<F, countFrom(FirstField)> groupRowsFrom() {
    std::array<F, countFrom(FirstField)> out{};
    std::copy_if(std::begin(kGroupRows), std::end(kGroupRows), out.begin(),
                 [](const F& r) { return r.first >= FirstField; });
    return out;
}

// ---- 54 -------------------------------------------------------------------------------------------
constexpr EnumEntry kSub54[] = {{"1", 0},   {"2", 1},   {"3", 2},   {"4", 3},  {"10", 4},  {"11", 5},
                                {"12", 6},  {"13", 7},  {"14", 8},  {"15", 9}, {"16", 10}, {"17", 11},
                                {"18", 12}, {"19", 13}, {"20", 14}, {"21", 15}};
// clang-format off
constexpr F kHead54[] = {
    F(3).enumerate(&R::SubFunction, kSub54),
    F(4).enumerate(&R::Status, kStatusCurrent),
    F(5).split(&R::Idn),
    F(6).text(&R::RcdType),
};
// clang-format on
constexpr auto kRows54 = join(kHead54, groupRowsFrom<7>());
constexpr Layout<R> kLayout54{kRows54, &bySubFunction<R>};

// ---- 6, 106 ---------------------------------------------------------------------------------------
constexpr EnumEntry kSubOlder[] = {{"0", 0},   {"1", 1},   {"2", 2},   {"3", 3},  {"10", 4},  {"11", 5},
                                   {"12", 6},  {"13", 7},  {"14", 8},  {"15", 9}, {"16", 10}, {"17", 11},
                                   {"18", 12}, {"19", 13}, {"20", 14}, {"21", 15}};
// clang-format off
constexpr F kHeadOlder[] = {
    F(3).enumerate(&R::SubFunction, kSubOlder),
    F(4).enumerate(&R::Status, kStatusOlder),
    F(5).enumerate(&R::System, kSystem),
    F(6).split(&R::Idn),
    F(7).text(&R::RcdType),
    F(8).on(kT).text(&R::RcdMult),
    F(8).on(kUc).store(&R::Uc),
    // The trip current and the first trip time, where code 54 has them.
    F(8).on(kI).split(&R::I),
    F(8).on(kAuto).split(&R::t1_0),
};
// clang-format on
constexpr auto kRowsOlder = join(kHeadOlder, groupRowsFrom<9>());
constexpr Layout<R> kLayoutOlder{kRowsOlder, &bySubFunction<R>};

}  // namespace

void fieldsRcd54(TResultsData& d, const FieldInput& in) {
    handleField<R, kLayout54>(d, in);
}

void fieldsRcdOlder(TResultsData& d, const FieldInput& in) {
    FieldInput older = in;
    older.protVer = 1;
    handleField<R, kLayoutOlder>(d, older);
}

}  // namespace kor::results::detail
