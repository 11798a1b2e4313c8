#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <string>
#include <string_view>

namespace kor::sim {

// Bytes on their way from the instrument to the host. The line carries one byte every
// 10 bit times (start bit, 8 data bits, stop bit); a byte counts as arrived when its last bit has.
class OutputQueue {
public:
    explicit OutputQueue(int baud) { setBaud(baud); }

    void setBaud(int baud);
    int baud() const { return baud_; }
    double byteMs() const { return 10000.0 / baud_; }

    // Queues bytes that the instrument starts sending at `startMs`, or as soon as the line is
    // free if it is still busy then. Returns the time the last of them arrives.
    double push(std::string_view bytes, double startMs);

    // A transmission that never ends: pattern over and over, from startMs (or when the line is
    // free), until stopEndless. Its bytes come after everything queued before.
    void pushEndless(std::string pattern, double startMs);
    // Ends an endless transmission at nowMs; the line is free from then on.
    void stopEndless(double nowMs);

    std::size_t available(double nowMs) const;
    // At an infinite time (the line was closed) an endless transmission ends first.
    std::string read(std::size_t max, double nowMs);
    // Arrival time of the oldest unread byte; +infinity when nothing is queued.
    double nextAtMs() const;
    // When the line is free again for a new transmission.
    double lineFreeAtMs() const { return lineFreeAtMs_; }

private:
    struct Byte {
        char value;
        double arrivesAtMs;
    };
    // Endless bytes that have arrived by nowMs and were not read yet.
    std::size_t endlessArrived(double nowMs) const;

    std::deque<Byte> bytes_;
    std::string endlessPattern_;  // empty: no endless transmission
    double endlessBeginMs_ = 0.0;
    std::size_t endlessRead_ = 0;
    int baud_ = 9600;
    double lineFreeAtMs_ = -std::numeric_limits<double>::infinity();
};

}  // namespace kor::sim
