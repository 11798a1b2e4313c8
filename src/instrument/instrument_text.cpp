#include "instrument/instrument_text.h"

#include "text/catalogue.h"

namespace kor::instrument {

std::string InstrumentText(std::string_view key, std::initializer_list<std::string_view> values) {
    std::string text = text::Text(key);
    int n = 0;
    for (std::string_view value : values) {
        const std::string marker = "%" + std::to_string(++n);
        if (const std::size_t at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), value);
    }
    return text;
}

std::string ArrivedOf(int arrived, int expected) {
    return InstrumentText("msgDLoadArrived_50", {std::to_string(arrived), std::to_string(expected)});
}

std::string RecordName(int number, std::string_view location) {
    if (location.empty()) return InstrumentText("msgRecordNo_50", {std::to_string(number)});
    return InstrumentText("msgRecordNoAt_50", {std::to_string(number), location});
}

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
