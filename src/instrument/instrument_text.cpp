/*
 * Builds the message fragments that name downloads and records: arrival counts and record names
 * come from catalogue texts filled by text::TextWith, while level text and record lists are joined
 * here directly.
 */
#include "instrument/instrument_text.h"
#include "text/text_with.h"

#include "text/text_with.h"

namespace kor::instrument {

std::string ArrivedOf(int arrived, int expected) {
    return text::TextWith("msgDLoadArrived_50", {std::to_string(arrived), std::to_string(expected)});
}

std::string RecordName(int number, std::string_view location) {
    if (location.empty()) return text::TextWith("msgRecordNo_50", {std::to_string(number)});
    return text::TextWith("msgRecordNoAt_50", {std::to_string(number), location});
}

// Trailing zeros are dropped before joining, so {1, 2, 0} gives "1.2"; an empty or all-zero array
// gives an empty text.
std::string LevelText(const int* numbers, std::size_t count) {
    while (count > 0 && numbers[count - 1] == 0) --count;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i > 0 ? "." : "") + std::to_string(numbers[i]);
    return text;
}

std::string RecordList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

}  // namespace kor::instrument
