#pragma once

#include <cstdint>
#include <vector>

namespace kor::sim {

// Misbehaviour the simulated instrument can be told to show. Every random decision comes from a
// generator seeded with `seed`, one stream per kind of fault, so a run is repeatable and switching
// one fault on does not change where another one strikes.
struct FaultOptions {
    std::uint64_t seed = 1;

    // Probability that a checksummed line goes out with a wrong checksum.
    double corruptChecksumRate = 0.0;
    // Records (1-based "MR1" indices) whose function lines always carry a wrong checksum.
    std::vector<int> corruptRecords;

    // Probability that a reply line is not sent at all.
    double dropLineRate = 0.0;

    // Probability that a reply is preceded by `busyLines` "%" lines, `busyIntervalMs` apart.
    double busyRate = 0.0;
    int busyLines = 1;
    double busyIntervalMs = 300.0;

    // Probability that a record or name request is answered "SER2" (please ask again).
    double repeatRequestRate = 0.0;

    // Binary instruments: records (1-based request order) whose first request is not
    // acknowledged; the next request for the same record is.
    std::vector<int> dropAckRecords;

    // The instrument never answers.
    bool silent = false;

    // After this many records have been sent the instrument answers nothing more and reports
    // disconnected(). Negative: never.
    int disconnectAfterRecords = -1;
};

}  // namespace kor::sim
