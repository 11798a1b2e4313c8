/*
 * Supplies real monotonic time from std::chrono::steady_clock and real sleeping on the calling
 * thread.
 */
#include "instrument/clock.h"

#include <thread>

namespace kor::instrument {

Duration SystemClock::now() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::sleepFor(Duration duration) { std::this_thread::sleep_for(duration); }

}  // namespace kor::instrument
