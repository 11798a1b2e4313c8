#pragma once
// Time for the link's limits. The program runs on the system's monotonic clock; the tests on a
// virtual clock that only moves when the code waits, so an 8.64 s limit is tested in microseconds.

#include <chrono>

namespace kor::instrument {

using Duration = std::chrono::microseconds;

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time since an arbitrary start.
    virtual Duration now() const = 0;
    virtual void sleepFor(Duration duration) = 0;
};

class SystemClock final : public Clock {
public:
    Duration now() const override;
    void sleepFor(Duration duration) override;
};

class VirtualClock final : public Clock {
public:
    Duration now() const override { return now_; }
    void sleepFor(Duration duration) override { now_ += duration; }

private:
    Duration now_{0};
};

}  // namespace kor::instrument
