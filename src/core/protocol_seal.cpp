#include "core/protocol_seal.h"

#include <ctime>
#include <utility>
#include <vector>

#include "core/file_text.h"
#include "core/item_kind.h"
#include "core/project_writer.h"
#include "core/seal_lines.h"
#include "core/sha256.h"

namespace kor::core {

namespace {

// Feeds the canonical form to `sink` piece by piece: a board of thousands of measurements is
// hashed without holding all of it at once.
template <typename Sink>
void canonicalForm(const StructNode& object, std::string_view completedAt, std::string_view tester, Sink sink) {
    std::string piece = "KOR protocol seal 1\r\n";
    // Only the date and the tester: the digest line cannot take part in its own digest.
    std::string stampLines;
    appendSealStampLines(stampLines, {std::string(completedAt), std::string(tester), {}});
    appendFileText(piece, stampLines);
    sink(piece);

    // Depth first without recursion: chains of any depth must not exhaust the stack.
    std::vector<std::pair<const StructNode*, int>> stack{{&object, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        piece = "Item: " + std::to_string(depth) + "\r\n";
        appendItemDataLines(piece, node->data());
        sink(piece);
        for (size_t i = node->childCount(); i > 0; --i) stack.emplace_back(node->child(i - 1), depth + 1);
    }
}

}  // namespace

std::string sealCanonicalForm(const StructNode& object, std::string_view completedAt, std::string_view tester) {
    std::string form;
    canonicalForm(object, completedAt, tester, [&form](std::string_view piece) { form += piece; });
    return form;
}

std::string sealDigest(const StructNode& object, std::string_view completedAt, std::string_view tester) {
    Sha256 hash;
    canonicalForm(object, completedAt, tester, [&hash](std::string_view piece) { hash.update(piece); });
    return hash.hexDigest();
}

void completeInspection(StructNode& object, std::string completedAt, std::string tester) {
    std::string digest = sealDigest(object, completedAt, tester);
    object.data().de().Seal = {std::move(completedAt), std::move(tester), std::move(digest)};
}

const ProtocolSeal* sealOf(const StructNode& object) {
    const auto& pages = object.data().DE;
    return pages && !pages->Seal.empty() ? &pages->Seal : nullptr;
}

StructNode* objectOf(const StructNode* node) {
    for (auto* p = const_cast<StructNode*>(node); p; p = p->parent()) {
        if (p->data().Type == kind::Object) return p;
    }
    return nullptr;
}

SealState checkSeal(const StructNode& object) {
    const ProtocolSeal* seal = sealOf(object);
    if (!seal) return SealState::None;
    return sealDigest(object, seal->CompletedAt, seal->Tester) == seal->Digest ? SealState::Intact : SealState::Changed;
}

std::string sealTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return stamp;
}

}  // namespace kor::core
