#pragma once
// Measurements whose function records carry their own date and time (the machine testers'):
// no separate date line is stored for them, and the one shown is made from the record.

#include <algorithm>
#include <iterator>

namespace kor::core {

inline constexpr int kCodesWithOwnDate[] = {201, 202, 204, 206, 207};

constexpr bool recordCarriesDate(int functionCode) {
    return std::find(std::begin(kCodesWithOwnDate), std::end(kCodesWithOwnDate), functionCode) !=
           std::end(kCodesWithOwnDate);
}

}  // namespace kor::core
