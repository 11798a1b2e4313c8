#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sim/simulator.h"

namespace kor::sim::test {

inline std::string sourcePath(const std::string& relative) {
    return std::string(KOR_SOURCE_DIR) + "/" + relative;
}

inline Scenario shippedScenario(const std::string& name) {
    return loadScenario(sourcePath("data/sim/" + name));
}

// Plays the host on a virtual clock: sends a command, lets the clock run until the instrument
// has nothing more on the line, and returns the reply split at CR.
class VirtualHost {
public:
    explicit VirtualHost(Simulator& sim) : sim_(sim) {}

    std::vector<std::string> ask(const std::string& command) {
        sim_.receive(command, now_);
        return drainLines();
    }

    std::string drain() {
        std::string out;
        while (std::isfinite(sim_.nextOutputAtMs())) {
            now_ = std::max(now_, sim_.nextOutputAtMs());
            out += sim_.read(std::numeric_limits<std::size_t>::max(), now_);
        }
        return out;
    }

    std::vector<std::string> drainLines() {
        const std::string raw = drain();
        std::vector<std::string> lines;
        std::string current;
        for (const char c : raw) {
            if (c == '\r') {
                lines.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        if (!current.empty()) lines.push_back(current + "<no CR>");
        return lines;
    }

    double now() const { return now_; }
    void advance(double ms) { now_ += ms; }

private:
    Simulator& sim_;
    double now_ = 0.0;
};

}  // namespace kor::sim::test
