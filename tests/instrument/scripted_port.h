#pragma once
// A Port that plays a scripted instrument on a virtual clock: each expected write is answered by
// chunks of bytes that arrive at given times after the write. Unexpected writes are recorded and
// answered by nothing, so a test sees them in writes().

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/clock.h"
#include "instrument/port.h"

namespace kor::instrument::testing {

using std::chrono::milliseconds;

struct TimedBytes {
    milliseconds after;  // after the write that triggers it
    std::string bytes;
};

struct ScriptStep {
    std::string expectWrite;
    std::vector<TimedBytes> replies;
};

class ScriptedPort final : public Port {
public:
    explicit ScriptedPort(Clock& clock) : clock_(clock) {}

    // Answers the next write equal to step.expectWrite; steps are taken in order.
    ScriptedPort& on(std::string write, std::vector<TimedBytes> replies = {}) {
        script_.push_back({std::move(write), std::move(replies)});
        return *this;
    }
    // Bytes that arrive at a time after the port was opened, whatever is written.
    ScriptedPort& unsolicited(milliseconds at, std::string bytes) {
        pending_.push_back({clock_.now() + at, std::move(bytes)});
        return *this;
    }
    // Answers every write of text with the same replies, indefinitely.
    ScriptedPort& always(std::string write, std::vector<TimedBytes> replies) {
        repeating_.push_back({std::move(write), std::move(replies)});
        return *this;
    }

    bool failOpen = false;
    std::vector<std::string> missingDevices;
    // When set, the instrument hears only on this device at this rate (the port search).
    std::string listensOn;
    int listensAt = 0;

    bool open(const std::string& device, int baudRate) override {
        ++opens;
        openedDevice = device;
        openedBaud = baudRate;
        open_ = !failOpen && std::find(missingDevices.begin(), missingDevices.end(), device) == missingDevices.end();
        return open_;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(std::string_view bytes) override {
        if (!open_) return false;
        writes.emplace_back(bytes);
        if (!listensOn.empty() && (openedDevice != listensOn || openedBaud != listensAt)) return true;
        if (!script_.empty() && script_.front().expectWrite == bytes) {
            schedule(script_.front().replies);
            script_.pop_front();
        } else {
            for (const ScriptStep& step : repeating_) {
                if (step.expectWrite == bytes) schedule(step.replies);
            }
        }
        return true;
    }
    std::size_t bytesWaiting() override {
        arrive();
        return received_.size();
    }
    std::string read(std::size_t count) override {
        arrive();
        std::string out = received_.substr(0, count);
        received_.erase(0, out.size());
        return out;
    }
    void purge(bool receive, bool) override {
        ++purges;
        if (receive) {
            arrive();
            received_.clear();
        }
    }

    bool scriptDone() const { return script_.empty(); }

    std::vector<std::string> writes;
    int opens = 0;
    int purges = 0;
    std::string openedDevice;
    int openedBaud = 0;

private:
    struct Arrival {
        Duration at;
        std::string bytes;
    };
    void schedule(const std::vector<TimedBytes>& replies) {
        for (const TimedBytes& reply : replies) {
            pending_.push_back({clock_.now() + std::chrono::duration_cast<Duration>(reply.after), reply.bytes});
        }
    }
    void arrive() {
        const Duration now = clock_.now();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->at <= now) {
                received_ += it->bytes;
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }

    Clock& clock_;
    std::deque<ScriptStep> script_;
    std::vector<ScriptStep> repeating_;
    std::deque<Arrival> pending_;
    std::string received_;
    bool open_ = false;
};

}  // namespace kor::instrument::testing
