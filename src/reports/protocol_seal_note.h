#pragma once
// What the protocol window and every printed sheet say about a completed inspection: when and
// by whom it was completed with the beginning of its seal, or that it changed since.

#include <string>
#include <string_view>

#include "core/protocol_seal.h"
#include "core/tree.h"

namespace kor::reports {

// Hexadecimal digits of the seal shown on paper: enough to compare a sheet with the file.
inline constexpr size_t kShownSealDigits = 16;

struct SealNote {
    core::SealState state = core::SealState::None;
    std::string text;  // empty when the object was never completed
};

// Checks the object's seal and words the result.
SealNote sealNote(const core::StructNode& object);

// The question before a change of the completed object: when and by whom it was completed, and
// whether to change it anyway. The object must have a seal.
std::string changeCompletedQuestion(const core::StructNode& object);

// "2026-12-14 18:30:05" as the sheets show it: "14.12.2026 18:30"; anything else unchanged.
std::string sealDateText(std::string_view completedAt);

}  // namespace kor::reports
