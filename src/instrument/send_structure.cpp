/*
 * Sends the project's structure tree to an instrument of either family. SendStructureToInstrument
 * selects, connects and verifies the model, checking a level-numbered tree before anything is
 * deleted. PrepareInstrument then asks the user and, through MeasurementsMayGo and
 * DeleteStoredStructure, clears the instrument's structure. ItemSender writes each item's request
 * and reads its status, keeping the identifiers an identifier-based instrument returns so that
 * children can name their parent. The Progress window holds the gauge and a cancel flag; memory
 * full and repeated rejections also set that flag, and the final report reads it. The results go
 * into the SendOutcome.
 */
#include "instrument/send_structure.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_map>
#include <vector>

#include "instrument/download_structure.h"
#include "instrument/function_codes.h"
#include "instrument/hex_text.h"
#include "instrument/identification.h"
#include "instrument/instrument_text.h"
#include "text/text_with.h"
#include "instrument/reply_requests.h"
#include "instrument/send_numbers.h"
#include "instrument/status_line.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

// An item answered with an error status is sent again this many times, then counted as not sent.
constexpr int kItemRepeats = 6;
// Reply timeouts in the link's units: item status, returned identifier, and each line of the
// deletion.
constexpr double kStatusUnits = 10;
constexpr double kIdentifierUnits = 5;
constexpr double kDeletionUnits = 1.5;

enum class Family { LevelNumbered, IdentifierBased };

// This Finish also clears the cancel flag, so callers must read the flag before calling it.
void Finish(Link& link) {
    link.EndTransfer(Dialect::A);
    link.progress().hide();
    link.progress().clearCancel();
}

void Tell(Link& link, std::string_view key) { link.prompter().info(text::Text(key)); }

// Zero items give 0 rather than a division by zero; 2 of 3 gives 67.
int Percent(std::size_t done, std::size_t total) {
    return total > 0 ? static_cast<int>(100.0 / static_cast<double>(total) * static_cast<double>(done) + 0.5) : 0;
}

// "MCM": the instrument deletes its structure and reports its progress in "%" lines.
bool DeleteStoredStructure(Link& link) {
    Progress& progress = link.progress();
    link.writeText("MCM\r");
    progress.gauge(0);
    progress.setGaugeVisible(true);
    progress.setCancelVisible(true);
    progress.show("msgDeleting_70");
    for (;;) {
        std::string line;
        // ReadReplyLine rather than ReadAnswerLine, because the "%" lines here carry progress and
        // must not be skipped.
        const LinkResult read = link.ReadReplyLine(line, kDeletionUnits);
        if (read == LinkResult::Cancelled) return false;
        if (!ok(read)) {
            progress.hide();
            Tell(link, "msgStructNotSent_70");
            return false;
        }
        if (line.starts_with('%')) {
            // "%40" moves the gauge to 40; a negative value is shown as 0.
            progress.gauge(std::max(0, FieldNumber(std::string_view(line).substr(1))));
            progress.pump();
            if (progress.cancelled()) return false;
            continue;
        }
        // A status without error means the deletion is done; an error status shows its code, and
        // any other line is a communication failure. Both then report the structure as not sent.
        if (const auto code = StatusCodeOf(line)) {
            if (!IsErrorStatus(line)) return true;
            link.prompter().info("Error: #" + std::string(*code));
        } else {
            Tell(link, "msgCommunFail_35");
        }
        progress.hide();
        Tell(link, "msgStructNotSent_70");
        return false;
    }
}

enum class ItemStatus { Accepted, Repeat, MemoryFull, NoAnswer, Cancelled };

ItemStatus ReadItemStatus(Link& link) {
    std::string line;
    const LinkResult read = ReadAnswerLine(link, line, kStatusUnits);
    if (read == LinkResult::Cancelled) return ItemStatus::Cancelled;
    if (!ok(read)) return ItemStatus::NoAnswer;
    if (!IsErrorStatus(line)) return ItemStatus::Accepted;
    // Memory full is told apart; every other error code means the item may be sent again.
    return *StatusCodeOf(line) == kMemoryFullCode ? ItemStatus::MemoryFull : ItemStatus::Repeat;
}

// Writes the items one by one and reads each item's status (SendStructureItems).
class ItemSender {
public:
    ItemSender(Link& link, Family family, bool fourLevels, const SendNumberMap& numbers, SendOutcome& outcome)
        : link_(link), family_(family), fourLevels_(fourLevels), numbers_(numbers), outcome_(outcome) {}

    // No answer ends the send at once. Memory full sets the cancel flag, so the loop stops after
    // this item by the cancel path, as a Cancel press does.
    bool send(const std::vector<const core::StructNode*>& items) {
        Progress& progress = link_.progress();
        bool allSent = true;
        for (std::size_t index = 0; index < items.size(); ++index) {
            const ItemStatus status = sendItem(*items[index]);
            if (status == ItemStatus::NoAnswer) return false;
            if (status == ItemStatus::MemoryFull) {
                Tell(link_, "msgMemoryFull_35");
                outcome_.memoryFull = true;
                progress.cancel();
            }
            if (status == ItemStatus::Repeat) {
                ++outcome_.rejected;
                allSent = false;
            }
            if (status == ItemStatus::Accepted) ++outcome_.accepted;
            // The gauge no longer moves once cancelled, so it shows how far the send got.
            if (!progress.cancelled()) progress.gauge(Percent(index + 1, items.size()));
            progress.pump();
            if (progress.cancelled()) {
                // Written on every cancelled stop, whether from the button, memory full or an item
                // with no request.
                link_.writeText("-\r");
                return false;
            }
        }
        // Items rejected again and again: the send failed, without a communication error.
        if (!allSent) progress.cancel();
        link_.delay(300ms);
        return allSent;
    }

private:
    // Sends one item, again after each error status; Repeat means given up.
    ItemStatus sendItem(const core::StructNode& item) {
        // An item with no request is not written and counts as rejected.
        std::optional<std::string> request = requestOf(item);
        if (!request) return ItemStatus::Repeat;
        // Attempts 0 to 6: the first write plus six repeats, seven writes at most.
        for (int attempt = 0; attempt <= kItemRepeats; ++attempt) {
            link_.writeText(*request);
            // An identifier-based instrument first answers with the new item's identifier in hex,
            // then with a status line.
            if (family_ == Family::IdentifierBased) {
                std::string id;
                const LinkResult read = ReadAnswerLine(link_, id, kIdentifierUnits);
                if (read == LinkResult::Cancelled) return ItemStatus::Cancelled;
                if (!ok(read)) return ItemStatus::NoAnswer;
                identifiers_[&item] = HexToInt(id);
            }
            const ItemStatus status = ReadItemStatus(link_);
            if (status != ItemStatus::Repeat) return status;
        }
        // The given-up item's identifier is removed, so each child finds no parent and is also
        // rejected without being written.
        identifiers_.erase(&item);
        return ItemStatus::Repeat;
    }

    // The request of an item with its CRs; nullopt when it cannot be placed (its parent was not taken).
    std::optional<std::string> requestOf(const core::StructNode& item) const {
        const std::string name = WireName(item.data().Name);
        if (family_ == Family::LevelNumbered) {
            const auto numbers = numbers_.find(&item);
            // An item without numbers, such as one below level 4 when the depth is unchecked, is
            // sent with all zeros.
            return LevelNumberedLine(numbers != numbers_.end() ? numbers->second : SendNumbers{},
                                     WireTypeOfKind(item.data().Type), name, fourLevels_) +
                   "\r";
        }
        std::optional<unsigned> parentId;
        // Items directly under the top node send no parent identifier, so "FFFF" goes in its
        // place.
        if (item.parent() != nullptr && item.parent()->parent() != nullptr) {
            const auto parent = identifiers_.find(item.parent());
            if (parent == identifiers_.end()) return std::nullopt;
            parentId = parent->second;
        }
        std::string request = "MAS\r";
        for (const std::string& line : IdentifierBasedLines(parentId, name, item.data().Type, item.data().Measures)) {
            request += line + "\r";
        }
        return request;
    }

    Link& link_;
    Family family_;
    bool fourLevels_;
    const SendNumberMap& numbers_;
    SendOutcome& outcome_;
    // The identifier the instrument gave each item, for its children to name their parent.
    std::unordered_map<const core::StructNode*, unsigned> identifiers_;
};

void ShowSendProgress(Progress& progress) {
    progress.gauge(0);
    progress.setGaugeVisible(true);
    progress.setCancelVisible(true);
    progress.show("SendStructure_35");
}

// The instrument deletes its measurements with its structure: it is asked how many it holds
// first, and the user decides whether they may go or are downloaded first. False ends the send.
bool MeasurementsMayGo(Link& link, SendOutcome& outcome) {
    int stored = 0;
    // NotANumber has already shown its own message; only Failed adds the communication message,
    // and Cancel stays silent.
    const CountReply counted = RequestCount(link, "MNU\r", stored);
    if (counted != CountReply::Ok) {
        // Without the count nothing is deleted.
        if (counted == CountReply::Failed) Tell(link, "msgCommunFail_35");
        if (counted != CountReply::Cancelled) Tell(link, "msgStructNotSent_70");
        return false;
    }
    // A negative count is recorded as 0.
    outcome.storedMeasurements = std::max(0, stored);
    if (stored <= 0) return true;
    const core::Answer answer =
        link.prompter().question(text::TextWith("msgSendDeletesMeasurements_70", {std::to_string(stored)}),
                                 text::Text("mbcWarning_20"), core::Buttons::YesNoCancel);
    // Yes means the user wants to download first and ends the send; only No lets the measurements
    // go, and Cancel ends it too.
    outcome.downloadFirst = answer == core::Answer::Yes;
    return answer == core::Answer::No;
}

// Asks about the instrument's stored structure and deletes it when the user wants; false ends the send.
bool PrepareInstrument(Link& link, Family family, SendOutcome& outcome) {
    core::Prompter& prompter = link.prompter();
    // An identifier-based instrument is asked only when it holds a structure, and No keeps that
    // structure and sends without deleting. A level-numbered one is always asked, and only Yes
    // continues.
    if (family == Family::IdentifierBased) {
        int stored = 0;
        const CountReply counted = RequestCount(link, "MNS\r", stored);
        if (counted == CountReply::Cancelled) return false;
        if (counted != CountReply::Ok) {
            if (counted == CountReply::Failed) Tell(link, "msgCommunFail_35");
            return false;
        }
        if (stored <= 0) return true;
        const core::Answer answer =
            prompter.question(text::Text("msgDeleteStructure_70"), text::Text("mbcWarning_20"), core::Buttons::YesNoCancel);
        if (answer == core::Answer::No) return true;
        if (answer != core::Answer::Yes) return false;
    } else {
        const core::Answer answer =
            prompter.question(text::Text("msgSendStructure_35"), text::Text("mbcWarning_20"), core::Buttons::YesNo);
        if (answer != core::Answer::Yes) return false;
    }
    // Deleted is set only after both the measurement question and the deletion succeeded.
    if (!MeasurementsMayGo(link, outcome) || !DeleteStoredStructure(link)) return false;
    outcome.deleted = true;
    return true;
}

}  // namespace

SendOutcome SendStructureToInstrument(Link& link, ModelSelection& selection, const core::Project& project) {
    SendOutcome outcome;
    outcome.key = SelectedModelKey(link, selection);
    const ModelInfo* model = FindModel(outcome.key);
    // The early returns before the status is set leave it at the outcome's initial value.
    if (model == nullptr) return outcome;  // "Auto Find" found nothing and has said so
    if (model->group == kGroupBinary) {
        Tell(link, "msgConnectError_35");
        return outcome;
    }
    // ConnectOnly models are connected and verified, then finished with NotSent and nothing
    // written.
    const bool connectOnly = model->sendStructure == StructureSend::ConnectOnly;
    if (!connectOnly && model->sendStructure != StructureSend::LevelNumbered &&
        model->sendStructure != StructureSend::IdentifierBased) {
        outcome.status = SendStatus::NotSent;
        return outcome;
    }
    if (!ok(link.ConnectInstrument(Dialect::A))) return outcome;
    if (!IdentifyText(link) || !VerifyConnectedModel(link.instrument(), model->key)) {
        Finish(link);
        Tell(link, "msgConnectError_35");
        return outcome;
    }
    outcome.status = SendStatus::NotSent;
    if (connectOnly) {
        Finish(link);
        return outcome;
    }

    const Family family =
        model->sendStructure == StructureSend::LevelNumbered ? Family::LevelNumbered : Family::IdentifierBased;
    const std::vector<const core::StructNode*> items = ItemsToSend(project.tree);
    outcome.items = static_cast<int>(items.size());
    SendNumberMap numbers;
    const std::string depth = link.instrument().StructureDepth;
    // Checked before the instrument is asked to delete its structure, so a tree it cannot take
    // never costs the structure it holds.
    if (family == Family::LevelNumbered) {
        // Checked before the instrument is asked to delete its structure, so a tree it cannot take
        // never costs the structure it holds.
        if (const std::optional<std::string> refusal = CheckLevelNumberedSend(project.tree, depth, numbers)) {
            link.prompter().info(*refusal);
            Tell(link, "msgStrucNotSendSucces");
            Finish(link);
            return outcome;
        }
    }
    if (!PrepareInstrument(link, family, outcome)) {
        Finish(link);
        return outcome;
    }

    Progress& progress = link.progress();
    ShowSendProgress(progress);
    // Four-level lines are used when the identity's StructureDepth is "4"; the flag only changes
    // level-numbered requests.
    ItemSender sender(link, family, depth == "4", numbers, outcome);
    bool sent = false;
    if (family == Family::LevelNumbered) {
        // "MFM;1" before and "MFM;0" after the items, each followed by 200 ms; "MFM;0" is written
        // even after a failed or cancelled send.
        link.writeText("MFM;1\r");
        link.delay(200ms);
        sent = sender.send(items);
        link.writeText("MFM;0\r");
        link.delay(200ms);
    } else {
        sent = sender.send(items);
    }
    link.delay(300ms);
    progress.hide();
    // Memory full and rejections also set the flag, so cancelled means only the user's Cancel; it
    // is read before Finish clears the flag.
    outcome.cancelled = progress.cancelled() && !outcome.memoryFull && outcome.rejected == 0;
    if (sent) {
        Tell(link, "msgSuccesExec_35");
        outcome.status = SendStatus::Sent;
    } else {
        // No communication message when the flag is set: a Cancel press, memory full (already
        // told) or rejected items.
        if (!progress.cancelled()) Tell(link, "msgCommunFail_35");
        Tell(link, "msgStrucNotSendSucces");
        outcome.status = SendStatus::Incomplete;
    }
    Finish(link);
    return outcome;
}

}  // namespace kor::instrument
