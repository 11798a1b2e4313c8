#include "instrument/reply_requests.h"

#include <charconv>

#include "instrument/link_timing.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

// A busy instrument may take its time, and every "%" line restarts the wait; one that has been
// busy for this long without answering counts as silent (Cancel ends the wait sooner).
constexpr Duration kMaxBusyTime = 60s;
// A broken reply that keeps streaming is waited out this much longer than the quiet time.
constexpr Duration kDiscardGrace = 3s;

// The count is the text before the first ";": an instrument may follow it with a checksum.
bool ParseCount(std::string_view text, int& count) {
    text = text.substr(0, text.find(';'));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

LinkResult ReadAnswerLine(Link& link, std::string& line, double timeoutUnits) {
    const Duration start = link.clock().now();
    for (;;) {
        const LinkResult result = link.ReadReplyLine(line, timeoutUnits);
        // Anything but a busy line is the answer.
        if (!ok(result) || !line.starts_with('%')) return result;
        if (link.clock().now() - start > kMaxBusyTime) {
            line.clear();
            return LinkResult::TimedOut;
        }
    }
}

CountReply RequestCount(Link& link, std::string_view command, int& count) {
    count = 0;
    // Whatever an earlier exchange left behind is no answer to this request.
    link.purge(true, false);
    link.writeText(command);
    std::string line;
    const LinkResult first = ReadAnswerLine(link, line, 5);
    if (first == LinkResult::Cancelled) return CountReply::Cancelled;
    if (!ok(first)) return CountReply::Failed;
    if (!ParseCount(line, count)) {
        count = 0;
        link.prompter().info(text::Text("msgDataCorrupt_35"));
        return CountReply::NotANumber;
    }
    for (int i = 0; i < 5; ++i) {
        const LinkResult status = ReadAnswerLine(link, line, 1.5);
        if (status == LinkResult::Cancelled) return CountReply::Cancelled;
        if (!ok(status)) break;  // no status line at all
        if (line.starts_with("SER")) return CountReply::Ok;
    }
    return CountReply::Failed;
}

void DiscardRestOfReply(Link& link, Duration quiet) {
    const Duration start = link.clock().now();
    Duration lastByte = start;
    while (link.clock().now() - lastByte < quiet && link.clock().now() - start < quiet + kDiscardGrace &&
           !link.progress().cancelled()) {
        if (link.bytesWaiting() > 0) {
            link.readAll();
            lastByte = link.clock().now();
        }
        link.progress().pump();
        link.clock().sleepFor(kPollInterval);
    }
    link.purge(true, false);
}

}  // namespace kor::instrument
