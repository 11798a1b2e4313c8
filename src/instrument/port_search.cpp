/*
 * Searches serial ports and baud rates for an instrument that answers one of three probe commands,
 * then identifies what it found. AutoFindPort first runs each pass that fits the checked model
 * once on the current port and rate. It then runs each pass on every listed port at every rate,
 * from the fastest down. Search::attempt resends a pass's command within one try while awaitAnswer
 * watches for the reply, and the listener's stop request ends the search at its next check. On a
 * find, IdentifyFound reads the model name in that pass's dialect and selects the matching model.
 */
#include "instrument/port_search.h"

#include <chrono>

#include "instrument/identification.h"
#include "instrument/link_timing.h"
#include "text/catalogue.h"
#include "text/text_with.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

struct SearchPass {
    char letter;
    std::string_view command;
    std::string_view logText;
    Duration settle;  // pause before a try
};

// Pass A sends the command with a carriage return and reads reply lines; B sends it bare and C
// sends "P", and both of these read raw bytes.
constexpr SearchPass kPassA = {'A', "MRD\r", "MRD #13", 200ms};
constexpr SearchPass kPassB = {'B', "MRD", "  MRD", 200ms};
constexpr SearchPass kPassC = {'C', "P", "  P", 400ms};
constexpr const SearchPass* kPasses[] = {&kPassA, &kPassB, &kPassC};

// With "AutoFind" checked every pass fits; otherwise A fits only dialect A models, B only dialect
// E models and C only QT233, and an unknown key fits no pass.
bool PassFits(const SearchPass& pass, std::string_view key) {
    if (key == kAutoFindKey) return true;
    const ModelInfo* model = FindModel(key);
    if (model == nullptr) return false;
    switch (pass.letter) {
        case 'A':
            return model->dialect == Dialect::A;
        case 'B':
            return model->dialect == Dialect::E;
        default:
            return model->key == "QT233";
    }
}

enum class TryResult { Found, NotFound, OpenFailed, Stopped };

class Search {
public:
    Search(Link& link, PortSearchListener& listener) : link_(link), listener_(listener) {}

    // One try of a pass on the link's port and rate.
    TryResult attempt(const SearchPass& pass) {
        // The settle pause comes before every try, including the first try on a newly set port.
        link_.delay(pass.settle);
        // A closed port is opened both before and after the purge, and each open is logged with
        // its own step digit.
        if (!link_.isOpen() && !openLogged(pass, '2')) return TryResult::OpenFailed;
        const Duration start = link_.clock().now();
        link_.purge(true, true);
        if (!link_.isOpen() && !openLogged(pass, '3')) return TryResult::OpenFailed;
        // One command per wait until the try's 2.16 s are over; a busy instrument restarts only the wait.
        while (link_.clock().now() - start <= kPortSearchTry) {
            if (listener_.stopRequested()) return TryResult::Stopped;
            link_.purge(true, false);
            link_.writeText(pass.command);
            listener_.log(std::string(pass.logText));
            const TryResult waited = awaitAnswer(pass, start);
            if (waited != TryResult::NotFound) return waited;
        }
        // A try that runs out closes the port, so the next try opens it afresh; a Found try leaves
        // it open for the identification.
        link_.closePort();
        return TryResult::NotFound;
    }

    // Logs the device, the rate, SUCCESS_ or EXCEPT_, then the step digit and the pass letter,
    // such as "2A".
    bool openLogged(const SearchPass& pass, char step) {
        const bool opened = link_.openQuietly();
        listener_.log("COM:" + link_.device() + " / BR:" + std::to_string(link_.currentBaudRate()) +
                      (opened ? "   SUCCESS_" : "   EXCEPT_") + step + pass.letter);
        if (!opened) {
            // A port the user may not open is marked, so that a search that finds nothing says why.
            if (const PortOpenFailure failure = link_.lastOpenFailure(); failure.permissionDenied)
                listener_.log(text::TextWith("msgPortSearchNoPermission_35", {failure.group}));
        }
        return opened;
    }

private:
    // Waits up to 0.6048 s for a recognised answer; a line starting with "%" restarts this wait,
    // while the try's 2.16 s, counted from tryStart, keeps running.
    TryResult awaitAnswer(const SearchPass& pass, Duration tryStart) {
        Duration waitStart = link_.clock().now();
        while (link_.clock().now() - waitStart <= kPortSearchWait) {
            // A busy instrument restarts the wait, never the try.
            if (link_.clock().now() - tryStart > kPortSearchTry) return TryResult::NotFound;
            if (listener_.stopRequested()) return TryResult::Stopped;
            if (pass.letter == 'A') {
                std::string line;
                // A failed line read ends the wait as NotFound; a line not starting with "%" or
                // "SER" is logged by its first three characters, and the wait goes on.
                if (!ok(link_.ReadReplyLine(line, 1.5))) return TryResult::NotFound;
                if (line.starts_with('%')) {
                    waitStart = link_.clock().now();
                    continue;
                }
                if (line.size() >= 3) listener_.log("   " + line.substr(0, 3));
                if (line.starts_with("SER")) return TryResult::Found;
                continue;
            }
            // B waits for five bytes so that "SER" can be tested; C needs one byte, and it must be
            // "E".
            const std::size_t needed = pass.letter == 'B' ? 5 : 1;
            if (link_.bytesWaiting() >= needed) {
                // All waiting bytes are taken at once, and only the first three (B) or the first
                // one (C) are logged.
                const std::string answer = link_.readAll();
                listener_.log("   " + answer.substr(0, needed == 5 ? 3 : 1));
                if (pass.letter == 'B' && answer.starts_with("SER")) {
                    // After a recognised B answer there is a 200 ms pause before the
                    // identification starts.
                    link_.delay(200ms);
                    return TryResult::Found;
                }
                // Any other answer with enough bytes ends this wait as NotFound, and attempt sends
                // the command again.
                return pass.letter == 'C' && answer.front() == 'E' ? TryResult::Found : TryResult::NotFound;
            }
            // Between looks at the queue the progress display is pumped and the wait sleeps for
            // one poll interval.
            link_.progress().pump();
            link_.clock().sleepFor(kPollInterval);
        }
        return TryResult::NotFound;
    }

    Link& link_;
    PortSearchListener& listener_;
};

// A baud index outside the table falls back to the default rate.
void Apply(Link& link, const PortChoice& choice) {
    link.setPortSettings(choice.device, BaudRateOfIndex(choice.baudIndex).value_or(kBaudRates[kDefaultBaudIndex]));
}

// Reads the model name in the dialect of the pass that found it, then ends that dialect's
// transfer. The model is selected and the label set only when the identification succeeds and the
// name maps; otherwise the label stays empty.
std::string IdentifyFound(Link& link, ModelSelection& selection, const SearchPass& pass) {
    std::string label;
    auto select = [&] {
        if (const IdentifiedModel* mapping = MapModelName(link.instrument().ModelName, MappingUse::PortSearch)) {
            selection.SelectModel(mapping->key);
            label = LabelOf(*mapping);
            selection.setLabel(label);
        }
    };
    switch (pass.letter) {
        case 'A':
            if (IdentifyText(link)) select();
            link.EndTransfer(Dialect::A);
            break;
        case 'B':
            if (IdentifyBinary(link)) select();
            link.EndTransfer(Dialect::E);
            break;
        // Pass C identifies nothing and selects no model, so its label stays empty.
        default:
            link.writeByte(117);  // "u": leaves the dialect C instrument's transfer mode
            link.progress().pump();
            link.EndTransfer(Dialect::C);
            break;
    }
    return label;
}

}  // namespace

PortSearchResult AutoFindPort(Link& link, ModelSelection& selection, const std::vector<std::string>& ports,
                              const PortChoice& current, PortSearchListener& listener) {
    PortSearchResult result;
    result.choice = current;
    // The key is read once before any try and decides which passes fit in both rounds.
    const std::string key = selection.checkedKey();
    Search search(link, listener);
    const SearchPass* foundBy = nullptr;

    // Round 1: each pass once on the current port and rate.
    Apply(link, current);
    for (const SearchPass* pass : kPasses) {
        // A find or a stop ends the round, and the remaining passes are not tried.
        if (foundBy != nullptr || result.stopped) break;
        if (!PassFits(*pass, key)) continue;
        const TryResult tried = search.attempt(*pass);
        if (tried == TryResult::Found) foundBy = pass;
        result.stopped = tried == TryResult::Stopped;
    }

    // Round 2: each pass on every port at every rate, fastest first.
    for (const SearchPass* pass : kPasses) {
        if (foundBy != nullptr || result.stopped) break;
        if (!PassFits(*pass, key)) continue;
        for (const std::string& device : ports) {
            if (foundBy != nullptr || result.stopped) break;
            // Each device and rate is set while the port is closed, and the next open or try
            // reopens it.
            link.closePort();
            // The device is first opened at the fastest rate index, kBaudRateCount - 1, only to
            // test whether it can be opened at all.
            Apply(link, {device, kBaudRateCount - 1});
            // A port that cannot be opened at all is not worth seven rates.
            if (!search.openLogged(*pass, '1')) continue;
            // Rates run from the highest index down to index 0.
            for (int baudIndex = kBaudRateCount - 1; baudIndex >= 0; --baudIndex) {
                link.closePort();
                Apply(link, {device, baudIndex});
                link.progress().pump();
                const TryResult tried = search.attempt(*pass);
                // A find keeps this device and rate as the result; a NotFound or OpenFailed try
                // moves on to the next rate.
                if (tried == TryResult::Found) {
                    foundBy = pass;
                    result.choice = {device, baudIndex};
                    break;
                }
                if (tried == TryResult::Stopped) {
                    result.stopped = true;
                    break;
                }
            }
        }
    }

    // The instrument is identified on the port that is still open, then the link is set to the
    // found choice and the user is shown its port and rate.
    if (foundBy != nullptr) {
        result.found = true;
        result.label = IdentifyFound(link, selection, *foundBy);
        Apply(link, result.choice);
        link.prompter().info(text::Text("rgComPort_10") + ":  " + result.choice.device + "\n\r\n\r" +
                             text::Text("rgBaudRate_15") + ":  " +
                             std::to_string(BaudRateOfIndex(result.choice.baudIndex).value_or(0)) + "\n\r");
    } else {
        // Without a find the link returns to the starting choice, and the connection error is
        // shown unless the user stopped the search.
        link.closePort();
        result.choice = current;
        Apply(link, current);
        if (!result.stopped) link.prompter().info(text::Text("msgConnectError_35"));
    }
    return result;
}

}  // namespace kor::instrument
