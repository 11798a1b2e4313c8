/*
 * Reads and replaces the module list of the two PV testers over a dialect A link. Both entry
 * points look up the selected model key, connect and identify through ConnectPvTester, exchange
 * request and reply lines, and close with Finish, which clears the hourglass and ends the
 * transfer. Receiving asks for the count with "MNM", then ReadModules asks for each module by
 * number through ReadModule. It asks again for records whose checksum fails, reopens the port
 * after silence and counts given-up modules as corrupted. Sending writes "MCP", then each module
 * line after its "MAM" request, stopping at the first failed or refused status.
 */
#include "instrument/pv_transfer.h"

#include <chrono>

#include "core/file_text.h"
#include "instrument/identification.h"
#include "instrument/instrument_text.h"
#include "text/text_with.h"
#include "instrument/measurement_record.h"
#include "instrument/reply_requests.h"
#include "instrument/status_line.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

// A module whose record fails its checksum this many times is counted as corrupted.
constexpr int kChecksumTries = 6;
// The line is reopened after a module that does not come; this many in a row end the transfer.
constexpr int kSilentTries = 4;
// How many lines SkipToStatus reads while looking for the "SER" status line that closes a module
// reply.
constexpr int kStatusSearchLines = 5;

// Any other key, including an empty one from a selection that found nothing, is turned away by
// both entry points before anything is sent.
bool IsPvModel(std::string_view key) { return key == "QT207" || key == "QT208"; }

void Tell(Link& link, std::string_view key) { link.prompter().info(text::Text(key)); }

// Called on every path after a successful connect, so the hourglass set in ConnectPvTester never
// stays on.
void Finish(Link& link) {
    link.progress().setBusy(false);
    link.EndTransfer(Dialect::A);
}

// Connects and identifies; false (told to the user) when no PV tester of the key answers.
bool ConnectPvTester(Link& link, std::string_view key, bool checkModel) {
    if (!ok(link.ConnectInstrument(Dialect::A))) return false;
    const core::TInstrumentData& identity = link.instrument();
    bool matches = IdentifyText(link);
    // Only the receive checks the model: the protocol code must be "70" or "72" and the model name
    // must be the key with a space, so key "QT208" expects "QT 208".
    if (matches && checkModel) {
        const std::string expected = key == "QT207" ? "QT 207" : "QT 208";
        matches = (identity.ProtocolCode == "70" || identity.ProtocolCode == "72") && identity.ModelName == expected;
    }
    if (!matches) {
        Finish(link);
        Tell(link, "msgConnectError_35");
        return false;
    }
    link.progress().setBusy(true);
    return true;
}

// Reads up to five lines until a status line; false when none comes.
bool SkipToStatus(Link& link) {
    std::string line;
    for (int i = 0; i < kStatusSearchLines; ++i) {
        // A failed or timed-out read ends the search at once rather than using the remaining
        // tries.
        if (!ok(ReadAnswerLine(link, line, 1.5))) return false;
        if (line.starts_with("SER")) return true;
    }
    return false;
}

// Corrupted is the instrument's own "SER2" answer, Retry a failed checksum, Silent no line at all,
// Other a line that is no module record.
enum class ModuleRead { Record, Corrupted, Retry, Silent, Cancelled, Other };

ModuleRead ReadModule(Link& link, int index, std::string& record) {
    // Bytes left from the previous module are purged first, so the line read belongs to this
    // index.
    link.purge(true, false);
    link.writeText("MM1;" + std::to_string(index) + "\r");
    std::string line;
    const LinkResult read = ReadAnswerLine(link, line, 5);
    if (read == LinkResult::Cancelled) return ModuleRead::Cancelled;
    if (!ok(read)) return ModuleRead::Silent;
    if (line.starts_with("SER2")) return ModuleRead::Corrupted;
    // Only lines carrying a ";!" checksum field are checked; after a bad one the rest of the reply
    // is waited out and thrown away, so the next request is not answered by its remains.
    if (line.find(";!") != std::string::npos && CheckLineChecksum(line) == LineCheck::BadChecksum) {
        DiscardRestOfReply(link);
        return ModuleRead::Retry;
    }
    if (!line.starts_with('M')) return ModuleRead::Other;
    // The record is converted from file text, then its closing status line is consumed; whether
    // that line came is not checked.
    record = core::fromFileText(line);
    SkipToStatus(link);
    return ModuleRead::Record;
}

// Reads modules 1 .. count into received; false when the line stayed silent or Cancel was pressed.
bool ReadModules(Link& link, int count, PvReceived& received) {
    Progress& progress = link.progress();
    int checksumFailures = 0;
    int silent = 0;
    // The index advances only at the bottom of the loop, so every continue asks for the same
    // module again.
    for (int index = 1; index <= count;) {
        std::string record;
        const ModuleRead read = ReadModule(link, index, record);
        if (read == ModuleRead::Cancelled) return false;
        if (read == ModuleRead::Silent) {
            // A silent read reopens the port with half-second pauses on either side; four silent
            // reads in a row end the transfer, and any answer resets the count.
            if (++silent >= kSilentTries) return false;
            link.closePort();
            link.delay(500ms);
            if (!link.openQuietly()) return false;
            link.delay(500ms);
            continue;
        }
        silent = 0;
        // Traced: failures one to five continue with the same index; the sixth reaches 6, is not
        // below kChecksumTries and falls through to be counted as corrupted.
        if (read == ModuleRead::Retry && ++checksumFailures < kChecksumTries) continue;
        if (read == ModuleRead::Retry || read == ModuleRead::Corrupted) {
            ++received.corrupted;
            received.corruptedWhich.push_back(RecordName(index));
        }
        // An Other line is neither stored nor counted as corrupted, but the index still moves on.
        if (read == ModuleRead::Record) received.records.push_back(std::move(record));
        checksumFailures = 0;
        // Rounded to the nearest percent: with count 3 and index 2, 100 / 3 * 2 + 0.5 = 67.17
        // gives 67.
        progress.gauge(static_cast<int>(100.0 / count * index + 0.5));
        progress.pump();
        if (progress.cancelled()) return false;
        ++index;
    }
    return true;
}

}  // namespace

PvReceived ReceivePvModules(Link& link, ModelSelection& selection) {
    PvReceived received;
    const std::string key = SelectedModelKey(link, selection);
    if (!IsPvModel(key)) {
        link.closePort();
        // An empty key yields NotConnected, any other non-PV key NotAvailable; the port is closed
        // in both cases.
        received.status = key.empty() ? PvStatus::NotConnected : PvStatus::NotAvailable;
        return received;
    }
    // A failed connect keeps the default status NotConnected.
    if (!ConnectPvTester(link, key, true)) return received;

    int count = 0;
    const CountReply counted = RequestCount(link, "MNM\r", count);
    if (counted != CountReply::Ok) {
        Finish(link);
        // NotANumber also gets the communication message, after the one RequestCount has already
        // shown; only Cancel stays silent.
        if (counted != CountReply::Cancelled) Tell(link, "msgCommunFail_35");
        received.status = PvStatus::Failed;
        return received;
    }
    received.announced = count;
    // A count of zero or less reads nothing and counts as a complete transfer with no records.
    const bool complete = count <= 0 || ReadModules(link, count, received);
    // Read so that a Cancel press is not reported as a communication failure below.
    const bool cancelled = link.progress().cancelled();
    Finish(link);
    // Shown even when the transfer later failed, so the user learns which modules were lost.
    if (received.corrupted > 0) {
        link.prompter().info(text::TextWith("msgCorruptedModules_50", {std::to_string(received.corrupted),
                                                                      RecordList(received.corruptedWhich)}));
    }
    if (!complete) {
        if (!cancelled) Tell(link, "msgCommunFail_35");
        received.status = PvStatus::Failed;
        return received;
    }
    // Not "successfully completed" when modules were left out: the message above says so.
    if (received.corrupted == 0) Tell(link, "msgSuccesExec_35");
    received.status = PvStatus::Done;
    return received;
}

PvStatus SendPvModules(Link& link, ModelSelection& selection, const std::vector<std::string>& moduleLines) {
    const std::string key = SelectedModelKey(link, selection);
    if (!IsPvModel(key)) {
        link.closePort();
        return key.empty() ? PvStatus::NotConnected : PvStatus::NotAvailable;
    }
    if (!ConnectPvTester(link, key, false)) return PvStatus::NotConnected;

    std::string line;
    link.writeText("MCP\r");
    // The "MCP" answer must be a status line; an error status shows its code and no module is
    // sent.
    bool sent = ok(ReadAnswerLine(link, line, 1.5)) && line.starts_with("SER");
    bool told = false;
    if (sent && IsErrorStatus(line)) {
        link.prompter().info("Error: #" + std::string(*StatusCodeOf(line)));
        sent = false;
    }
    // Modules are numbered from 1 in the instrument; the loop stops at the first failed read or
    // error status.
    for (std::size_t k = 0; sent && k < moduleLines.size(); ++k) {
        link.writeText("MAM;" + std::to_string(k + 1) + "\r");
        link.delay(200ms);
        std::string moduleLine;
        // Converted from UTF-8 into file text before the CR is added.
        core::appendFileText(moduleLine, moduleLines[k]);
        link.writeText(moduleLine + "\r");
        sent = ok(ReadAnswerLine(link, line, 10));
        if (sent && IsErrorStatus(line)) {
            const std::string code(*StatusCodeOf(line));
            // Memory full gets its own message and sets told, so the general communication message
            // is not added below.
            if (code == kMemoryFullCode) {
                Tell(link, "msgMemoryFull_35");
                told = true;
            } else {
                link.prompter().info("Error: #" + code);
            }
            sent = false;
        }
        // The gauge advances for the module just tried, even when it failed.
        link.progress().gauge(static_cast<int>(100.0 / static_cast<double>(moduleLines.size()) * static_cast<double>(k + 1) + 0.5));
        link.progress().pump();
    }
    Finish(link);
    if (sent) {
        Tell(link, "msgSuccesExec_35");
        return PvStatus::Done;
    }
    if (!told) Tell(link, "msgCommunFail_35");
    return PvStatus::Failed;
}

}  // namespace kor::instrument
