#pragma once

#include <cstdint>

namespace kor::sim {

// SplitMix64: tiny, and the same sequence on every compiler and standard library, which
// std::uniform_real_distribution does not promise. Fault runs must repeat exactly from a seed.
class DeterministicRandom {
public:
    explicit DeterministicRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // True with the given probability; rates of 0 or less never fire and draw nothing.
    bool chance(double probability) {
        if (probability <= 0.0) return false;
        const double unit = static_cast<double>(next() >> 11) * 0x1.0p-53;
        return unit < probability;
    }

private:
    std::uint64_t state_;
};

}  // namespace kor::sim
