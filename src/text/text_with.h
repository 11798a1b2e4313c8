#pragma once
// Catalogue texts with numbered places for values: "Port %1 belongs to the group %2".

#include <initializer_list>
#include <string>
#include <string_view>

namespace kor::text {

// Text(key) with every "%1" .. "%9" replaced by the argument of that number; an argument that
// itself holds "%2" stays as it is.
std::string TextWith(std::string_view key, std::initializer_list<std::string_view> args);

}  // namespace kor::text
