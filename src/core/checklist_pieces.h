#pragma once
// Checklist answers that the instruments send as one long fifth field of a function record
// ("F;22;0;0;<answers>;") are kept in projects as pieces of fixed widths, one line each: the
// first four ";"-terminated fields, the piece, ";", its number k from 1, ";".

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kor::core {

// The line cut into pieces of the given widths; a short fifth field leaves the later pieces empty.
std::vector<std::string> SplitIntoPieces(std::string_view line, std::initializer_list<int> widths);

}  // namespace kor::core
