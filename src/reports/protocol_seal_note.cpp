/*
 * Builds the texts shown for an object's protocol seal: its completion time in day.month.year
 * form, the question asked before a sealed protocol is changed, and the note telling whether the
 * seal still holds.
 */
#include "reports/protocol_seal_note.h"

#include "text/text_with.h"

namespace kor::reports {

std::string sealDateText(std::string_view completedAt) {
    // YYYY-MM-DD HH:MM[:SS]
    const bool stamp = completedAt.size() >= 16 && completedAt[4] == '-' && completedAt[7] == '-' &&
                       completedAt[10] == ' ' && completedAt[13] == ':';
    // Anything not shaped like the stamp is shown as stored.
    if (!stamp) return std::string(completedAt);
    std::string shown;
    shown.append(completedAt.substr(8, 2)).append(".");
    shown.append(completedAt.substr(5, 2)).append(".");
    shown.append(completedAt.substr(0, 4)).append(" ");
    // Only hours and minutes are shown; any seconds are dropped.
    shown.append(completedAt.substr(11, 5));
    return shown;
}

std::string changeCompletedQuestion(const core::StructNode& object) {
    // Precondition: the object has a seal, since the result of sealOf is dereferenced directly.
    const core::ProtocolSeal& seal = *core::sealOf(object);
    return text::TextWith("msgEditCompleted_70", {object.data().Name, sealDateText(seal.CompletedAt), seal.Tester});
}

SealNote sealNote(const core::StructNode& object) {
    SealNote note;
    note.state = core::checkSeal(object);
    const core::ProtocolSeal* seal = core::sealOf(object);
    // Without a seal the note keeps the state from checkSeal and has no text.
    if (!seal) return note;
    const std::string date = sealDateText(seal->CompletedAt);
    if (note.state == core::SealState::Intact) {
        // Only an intact seal shows the first kShownSealDigits characters of its digest.
        note.text = text::TextWith("SealCompleted_70", {date, seal->Tester, seal->Digest.substr(0, kShownSealDigits)});
    } else {
        note.text = text::TextWith("SealChanged_70", {date, seal->Tester});
    }
    return note;
}

}  // namespace kor::reports
