#pragma once
// Rules for measured value texts: the decimal prefix split and the lone-dash rule.

#include <cstddef>
#include <string>
#include <string_view>

#include "results/results_data.h"

namespace kor::results {

// The value text the instrument sends for "no value" (three blank cells).
inline constexpr std::string_view kEmptyValueMarker = "#S272#S272#S272";
// What a value starting with "-" becomes on fields with the dash rule.
inline constexpr std::string_view kDashValue = "-";

// True for the characters of the number part: blank , - . 0-9 < = >
constexpr bool IsNumberChar(char c) {
    return c == ' ' || c == ',' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == '<' || c == '=' || c == '>';
}

// Where a value text is cut into number and prefix: the index of the first character outside
// the number set, or npos when the text is not split (empty, the empty-value marker, a
// symbol code, or nothing but number characters).
std::size_t ValuePrefixCut(std::string_view text);

// The dash rule: a text starting with "-" becomes "-".
constexpr std::string_view ApplyDash(std::string_view text) {
    return !text.empty() && text.front() == '-' ? kDashValue : text;
}

// Stores text into target.Value; with split, the tail after the number goes in front of
// target.Unit ("1.23k" on unit "#S258" gives "1.23" and "k#S258").
void StoreValue(TResultValue& target, std::string_view text);
void StoreSplitValue(TResultValue& target, std::string_view text);

// The split rule on a collected field text: buffer keeps the number, the tail goes in front of
// the unit of the member named quantityName in the record of code ("Lim", "Rln", "FUSE_I",
// "Uh3", "ScI0" ...). Returns false, leaving everything unchanged, when the code or the name
// is unknown.
bool SplitValuePrefix(TResultsData& data, std::string_view code, std::string_view quantityName, std::string& buffer);

}  // namespace kor::results
