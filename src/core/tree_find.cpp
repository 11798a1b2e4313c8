#include "core/tree_find.h"

#include <array>
#include <utility>

namespace kor::core {

namespace {
// Base letters of U+00C0..U+00DF and, the same again in lower case, U+00E0..U+00FF;
// null for the two signs among them (multiplication and division), which stay as they are.
constexpr std::array<const char*, 32> kLatin1Base{
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",
};

void foldInto(std::string_view utf8, std::string& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
            continue;
        }
        // U+00C0..U+00FF are 0xC3 followed by 0x80..0xBF.
        if (c == 0xC3 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next >= 0x80 && next <= 0xBF) {
                const char* base = kLatin1Base[(next - 0x80) & 0x1F];
                if (next == 0xBF) base = "y";  // ÿ; Ÿ lies outside Latin-1
                if (base) {
                    out += base;
                    ++i;
                    continue;
                }
            }
        }
        out += static_cast<char>(c);
    }
}

struct Pending {
    const StructNode* node;
    bool textAbove;  // a node above matched the text
};
}  // namespace

bool isFailedMeasurement(const TStructItemData& item) {
    return kind::isMeasurement(item.Type) && (item.Status == kItemStatusFailed || item.Status == kItemStatusFailed2);
}

std::string foldForSearch(std::string_view utf8) {
    std::string out;
    foldInto(utf8, out);
    return out;
}

FindResult findInTree(const StructNode& top, const FindQuery& query) {
    FindResult result;
    const std::string wanted = foldForSearch(query.text);
    result.active = !wanted.empty() || query.failedOnly;
    if (!result.active) return result;

    const auto showWithAncestors = [&result](const StructNode* node) {
        for (const StructNode* n = node; n && result.shown.insert(n).second; n = n->parent()) {
        }
    };
    std::string folded;
    // Depth first in tree order without recursion: projects may be deep or very wide.
    std::vector<Pending> stack{{&top, false}};
    while (!stack.empty()) {
        const auto [node, textAbove] = stack.back();
        stack.pop_back();
        bool ownText = false;
        if (node != &top) {
            foldInto(node->data().Name, folded);
            ownText = wanted.empty() || folded.find(wanted) != std::string::npos;
            const bool hit = query.failedOnly ? isFailedMeasurement(node->data()) && (ownText || textAbove) : ownText;
            if (hit) {
                result.hits.push_back(node);
                showWithAncestors(node);
            } else if (textAbove && !query.failedOnly) {
                showWithAncestors(node);
            }
        }
        const auto& children = node->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back({it->get(), textAbove || (node != &top && ownText && !wanted.empty())});
        }
    }
    return result;
}

}  // namespace kor::core
