// Field layout of code 125 as the dialect E converter writes it: the continuity measurements of
// the instruments with protocol codes 24 and 25 (and their two ring functions). The older ring
// layout of code 25 has no place for their limit and polarity readings, so the code reads its
// own positions: 5 the resistance, 6 and 7 the two side readings, 8 R+, 9 R-, 10 System, 11 Lim.
// The sub-function in field 3 only names the instrument's function and is not read.

#include "results/field_layout.h"

namespace kor::results::detail {
namespace {

namespace continuity125 {
using R = TFunct_RING;
using F = FieldRule<R>;
constexpr EnumEntry kStatus[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}};
// clang-format off
constexpr F kRows[] = {
    F(4).enumerate(&R::Status, kStatus),
    F(5).split(&R::R1RN),
    F(6).split(&R::r1),
    F(7).split(&R::rn),
    F(8).split(&R::Rplus),
    F(9).split(&R::Rminus),
    F(10).enumerate(&R::System, kSystem),
    F(11).splitDash(&R::Lim),
};
// clang-format on
constexpr Layout<R> kLayout{kRows};
}  // namespace continuity125

}  // namespace

void fieldsContinuity125(TResultsData& d, const FieldInput& in) {
    handleField<continuity125::R, continuity125::kLayout>(d, in);
}

}  // namespace kor::results::detail
