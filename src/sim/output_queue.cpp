/*
 * Timed byte queue from instrument to host. push stamps each byte with the time its last bit
 * arrives, continuing from when the line is free, and read hands out only bytes whose time has
 * passed. An endless transmission is kept as a pattern and a start time rather than as queued
 * bytes.
 */
#include "sim/output_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kor::sim {

void OutputQueue::setBaud(int baud) {
    // A non-positive baud falls back to 9600, which keeps byteMs finite.
    baud_ = baud > 0 ? baud : 9600;
}

double OutputQueue::push(std::string_view bytes, double startMs) {
    // At 9600 baud, byteMs is about 1.042 ms. Pushing three bytes at 100 on a free line stamps
    // them 101.04, 102.08 and 103.13, and a later push starts from 103.13.
    const double begin = std::max(startMs, lineFreeAtMs_);
    const double step = byteMs();
    // Multiplied, not summed, so long replies do not drift by rounding.
    double at = begin;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        at = begin + static_cast<double>(i + 1) * step;
        bytes_.push_back(Byte{bytes[i], at});
    }
    lineFreeAtMs_ = at;
    return at;
}

void OutputQueue::pushEndless(std::string pattern, double startMs) {
    if (pattern.empty()) return;
    endlessPattern_ = std::move(pattern);
    endlessBeginMs_ = std::max(startMs, lineFreeAtMs_);
    endlessRead_ = 0;
    // An infinite free time puts any later push behind the endless stream until stopEndless.
    lineFreeAtMs_ = std::numeric_limits<double>::infinity();
}

void OutputQueue::stopEndless(double nowMs) {
    if (endlessPattern_.empty()) return;
    endlessPattern_.clear();
    // A non-finite nowMs (the line was closed) frees the line at once.
    lineFreeAtMs_ = std::isfinite(nowMs) ? nowMs : -std::numeric_limits<double>::infinity();
}

std::size_t OutputQueue::endlessArrived(double nowMs) const {
    if (endlessPattern_.empty() || nowMs < endlessBeginMs_) return 0;
    // Bounded so that a far-away time cannot overflow the count.
    const double sent = std::min(std::floor((nowMs - endlessBeginMs_) / byteMs()), 1e15);
    return static_cast<std::size_t>(sent) - endlessRead_;
}

std::size_t OutputQueue::available(double nowMs) const {
    // Arrival times never decrease along the queue.
    const auto end =
        std::partition_point(bytes_.begin(), bytes_.end(), [nowMs](const Byte& b) { return b.arrivesAtMs <= nowMs; });
    return static_cast<std::size_t>(end - bytes_.begin()) + endlessArrived(nowMs);
}

std::string OutputQueue::read(std::size_t max, double nowMs) {
    // Stopping first at infinity leaves only the finite queue to count, so the read ends.
    if (!std::isfinite(nowMs)) stopEndless(nowMs);
    const std::size_t count = std::min(max, available(nowMs));
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Queued bytes come out first; the rest of count then cycles through the pattern from
        // endlessRead_.
        if (bytes_.empty()) {
            out += endlessPattern_[endlessRead_++ % endlessPattern_.size()];
            continue;
        }
        out += bytes_.front().value;
        bytes_.pop_front();
    }
    return out;
}

double OutputQueue::nextAtMs() const {
    if (!bytes_.empty()) return bytes_.front().arrivesAtMs;
    if (!endlessPattern_.empty()) return endlessBeginMs_ + static_cast<double>(endlessRead_ + 1) * byteMs();
    return std::numeric_limits<double>::infinity();
}

}  // namespace kor::sim
