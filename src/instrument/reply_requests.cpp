#include "instrument/reply_requests.h"

#include <charconv>

#include "instrument/link_timing.h"
#include "text/catalogue.h"

namespace kor::instrument {

namespace {

using namespace std::chrono_literals;

// A busy instrument announces itself a few times; one that never stops is not waited for.
constexpr int kMaxBusyLines = 100;
// The rest of a reply follows without gaps; this much silence means it is over.
constexpr Duration kQuietLine = 100ms;
// Longest a broken reply is waited out.
constexpr Duration kMaxDiscard = 3s;

bool ParseCount(std::string_view text, int& count) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

LinkResult ReadAnswerLine(Link& link, std::string& line, double timeoutUnits) {
    for (int busy = 0;; ++busy) {
        const LinkResult result = link.ReadReplyLine(line, timeoutUnits);
        // Anything but a busy line is the answer; after too many busy lines the instrument counts as silent.
        if (!ok(result) || !line.starts_with('%')) return result;
        if (busy == kMaxBusyLines) return LinkResult::TimedOut;
    }
}

CountReply RequestCount(Link& link, std::string_view command, int& count) {
    count = 0;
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

void DiscardRestOfReply(Link& link) {
    const Duration start = link.clock().now();
    Duration lastByte = start;
    while (link.clock().now() - lastByte < kQuietLine && link.clock().now() - start < kMaxDiscard &&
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
