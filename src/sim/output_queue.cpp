#include "sim/output_queue.h"

#include <algorithm>
#include <limits>

namespace kor::sim {

void OutputQueue::setBaud(int baud) {
    baud_ = baud > 0 ? baud : 9600;
}

double OutputQueue::push(std::string_view bytes, double startMs) {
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

std::size_t OutputQueue::available(double nowMs) const {
    // Arrival times never decrease along the queue.
    const auto end =
        std::partition_point(bytes_.begin(), bytes_.end(), [nowMs](const Byte& b) { return b.arrivesAtMs <= nowMs; });
    return static_cast<std::size_t>(end - bytes_.begin());
}

std::string OutputQueue::read(std::size_t max, double nowMs) {
    const std::size_t count = std::min(max, available(nowMs));
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        out += bytes_.front().value;
        bytes_.pop_front();
    }
    return out;
}

double OutputQueue::nextAtMs() const {
    return bytes_.empty() ? std::numeric_limits<double>::infinity() : bytes_.front().arrivesAtMs;
}

}  // namespace kor::sim
