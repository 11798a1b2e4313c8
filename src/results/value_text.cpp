/*
 * Cuts a value text at the first character outside the number set and moves the tail in front of a
 * unit. The target is either a given value or a member found by record code and quantity name.
 */
#include "results/value_text.h"

#include "results/record_view.h"

namespace kor::results {

std::size_t ValuePrefixCut(std::string_view text) {
    if (text.empty() || text == kEmptyValueMarker || text.starts_with("#S")) return std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsNumberChar(text[i])) return i;
    }
    return std::string_view::npos;
}

void StoreValue(TResultValue& target, std::string_view text) {
    target.Value.assign(text);
}

void StoreSplitValue(TResultValue& target, std::string_view text) {
    // Example: "1.23k" cuts at 4. A text with no number part, such as "k", cuts at 0 and leaves
    // the value empty.
    const std::size_t cut = ValuePrefixCut(text);
    if (cut == std::string_view::npos) {
        target.Value.assign(text);
        return;
    }
    target.Value.assign(text.substr(0, cut));
    target.Unit.insert(0, text.substr(cut));
}

bool SplitValuePrefix(TResultsData& data, std::string_view code, std::string_view quantityName, std::string& buffer) {
    TResultValue* target = FindValueMember(data, code, quantityName);
    if (target == nullptr) return false;
    const std::size_t cut = ValuePrefixCut(buffer);
    if (cut == std::string_view::npos) return true;
    // The tail is inserted before the buffer is shortened, because resizing first would lose it.
    target->Unit.insert(0, std::string_view(buffer).substr(cut));
    buffer.resize(cut);
    return true;
}

}  // namespace kor::results
