// What the link makes of the bytes an instrument sends: reply lines (with the busy lines and the
// count requests built on them) and text blocks, arriving in chunks with pauses on a virtual
// clock. Whatever arrives, every read ends, no line holds a CR or grows beyond kMaxReplyLine, and
// a reply line of an instrument without the slow-line rule never outlasts its limit.
//
// Input: byte 0 chooses the reader (bits 0-1: reply lines, a count request, a text block) and the
// model (bit 2: QT 207, whose limit restarts with every character); byte 1 how often the rest is
// repeated (1 + 16 n times, so a short input can stream for long); byte 2 the chunk size; byte 3
// the pause between chunks in milliseconds. The rest is what the instrument sends.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/prompter.h"
#include "instrument/clock.h"
#include "instrument/link.h"
#include "instrument/link_timing.h"
#include "instrument/progress.h"
#include "instrument/reply_requests.h"

namespace {

using kor::instrument::Duration;

// The instrument stops sending after this much line time, so that even a reader that never gave
// up would end.
constexpr Duration kStreamTime = std::chrono::seconds(120);

class NoPrompter final : public kor::core::Prompter {
public:
    void info(const std::string&) override {}
    kor::core::Answer question(const std::string&, const std::string&, kor::core::Buttons) override {
        return kor::core::Answer::No;
    }
};

// Sends payload `repeat` times in chunks with pauses; taking bytes lets the line's time pass.
class StreamPort final : public kor::instrument::Port {
public:
    StreamPort(kor::instrument::VirtualClock& clock, std::string_view payload, std::size_t repeat, std::size_t chunk,
               Duration pause)
        : clock_(clock), payload_(payload), total_(payload.size() * repeat), chunk_(chunk), pause_(pause) {}

    bool open(const std::string&, int) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(std::string_view) override { return open_; }
    std::size_t bytesWaiting() override {
        if (payload_.empty() || clock_.now() < nextChunkAt_ || clock_.now() > kStreamTime) return 0;
        return std::min(chunk_ - takenOfChunk_, total_ - sent_);
    }
    std::string read(std::size_t count) override {
        std::string out;
        for (count = std::min(count, bytesWaiting()); out.size() < count; ++sent_) out += payload_[sent_ % payload_.size()];
        takenOfChunk_ += out.size();
        clock_.sleepFor(Duration(static_cast<Duration::rep>(out.size() * 10'000'000 / 115'200)));
        if (takenOfChunk_ == chunk_) {
            takenOfChunk_ = 0;
            nextChunkAt_ = clock_.now() + pause_;
        }
        return out;
    }
    void purge(bool, bool) override {}

private:
    kor::instrument::VirtualClock& clock_;
    std::string_view payload_;
    std::size_t total_;
    std::size_t chunk_;
    Duration pause_;
    std::size_t sent_ = 0;
    std::size_t takenOfChunk_ = 0;
    Duration nextChunkAt_{0};
    bool open_ = false;
};

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckLine(const std::string& line) {
    Check(line.size() <= kor::instrument::kMaxReplyLine && line.find('\r') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kor::instrument;
    if (size < 4) return 0;
    const int reader = data[0] & 3;
    const bool slowLines = (data[0] & 4) != 0;
    const std::size_t repeat = 1 + 16 * static_cast<std::size_t>(data[1]);
    const std::size_t chunk = std::max<std::size_t>(1, data[2]);
    const Duration pause = std::chrono::milliseconds(data[3]);
    const std::string_view payload(reinterpret_cast<const char*>(data) + 4, size - 4);

    VirtualClock clock;
    StreamPort port(clock, payload, repeat, chunk, pause);
    SilentProgress progress;
    NoPrompter prompter;
    Link link(port, clock, progress, prompter);
    link.setPortSettings("fuzz", 115200);
    link.instrument().ModelName = slowLines ? "QT 207" : "QT 213";
    Check(ok(link.EnsurePortOpen()));

    std::string text;
    switch (reader) {
        case 0: {
            const Duration limit = DayFraction(1e-5 * 1.5);
            for (int n = 0; n < 100'000; ++n) {
                const Duration start = clock.now();
                const LinkResult result = link.ReadReplyLine(text, 1.5);
                // Past the limit by at most one poll and one chunk (255 bytes) taken from the port.
                if (!slowLines) Check(clock.now() - start <= limit + std::chrono::milliseconds(25));
                CheckLine(text);
                if (result == LinkResult::TimedOut) break;
            }
            break;
        }
        case 1: {
            int count = 0;
            static_cast<void>(RequestCount(link, "MNU\r", count));
            for (int n = 0; n < 100'000 && ok(ReadAnswerLine(link, text, 5)); ++n) CheckLine(text);
            CheckLine(text);
            break;
        }
        default:
            if (ok(link.ReadUntilEof(text))) Check(text.ends_with("\n\r#EOF;"));
            Check(text.size() <= kMaxTextBlock + 1);
            break;
    }
    return 0;
}
