#pragma once
// Texts of instrument messages that name what arrived and which records.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kor::instrument {

// "n of m measurements arrived.": what a download that broke off says of itself.
std::string ArrivedOf(int arrived, int expected);

// A measurement named in a message: its number in the instrument's list, and its location (the
// numbers on its levels, "1.2.3") when known.
std::string RecordName(int number, std::string_view location = {});
// The used level numbers of a location as "1.2.3" (trailing unused levels left out).
std::string LevelText(const int* numbers, std::size_t count);
// The names of records as one list, "no. 3, no. 7 at 1.2".
std::string RecordList(const std::vector<std::string>& names);

}  // namespace kor::instrument
