#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/fault_options.h"
#include "sim/scenario.h"

namespace kor::sim {

// A dialect "A" installation tester (model groups 2 and 3) driven by a clock the caller owns.
//
// Time is a plain number of milliseconds chosen by the caller (a virtual clock in tests, a
// steady clock in kor-sim); it must never go backwards between calls.
//
//  - receive(bytes, now): the host's bytes reach the instrument at `now`. Each CR-terminated
//    command is answered at once: the reply starts `replyDelayMs` after `now` (later when busy
//    "%" lines go first) and leaves the instrument at the scenario's baud rate, 10 bits per byte,
//    behind whatever is still being sent.
//  - available(now): how many reply bytes have fully arrived at the host by `now`.
//  - read(max, now): takes up to `max` of those bytes.
//  - nextOutputAtMs(): when the next unread byte will have arrived (it may lie in the past),
//    or +infinity when nothing is on the way. A virtual clock can jump straight there.
//
// A host "purge of the receive queue" is read(available(now), now): bytes still on the wire
// keep arriving afterwards, as on a real line.
class Simulator {
public:
    explicit Simulator(Scenario scenario, FaultOptions faults = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    void receive(std::string_view hostBytes, double nowMs);
    std::size_t available(double nowMs) const;
    std::string read(std::size_t max, double nowMs);
    double nextOutputAtMs() const;

    // The line speed used for pacing (the scenario's unless changed).
    int baudRate() const;
    void setBaudRate(int baud);

    // True once the "disconnect after k records" fault has struck: nothing is answered any more.
    bool disconnected() const;

    // Every command line received so far, without its CR (for tests and the kor-sim log).
    const std::vector<std::string>& commands() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kor::sim
