#pragma once

#include "sim/deterministic_random.h"
#include "sim/fault_options.h"

namespace kor::sim {

// Rolls the dice for each kind of fault from its own seeded stream.
class FaultInjector {
public:
    explicit FaultInjector(FaultOptions options);

    const FaultOptions& options() const { return options_; }

    bool corruptChecksum() { return corrupt_.chance(options_.corruptChecksumRate); }
    bool dropLine() { return drop_.chance(options_.dropLineRate); }
    bool busy() { return busy_.chance(options_.busyRate); }
    bool repeatRequest() { return repeat_.chance(options_.repeatRequestRate); }
    bool alwaysCorrupt(int recordIndex) const;

private:
    FaultOptions options_;
    DeterministicRandom corrupt_;
    DeterministicRandom drop_;
    DeterministicRandom busy_;
    DeterministicRandom repeat_;
};

}  // namespace kor::sim
