#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kor::sim {

// Misbehaviour the simulated instrument can be told to show. Every random decision comes from a
// generator seeded with `seed`, one stream per kind of fault, so a run is repeatable and switching
// one fault on does not change where another one strikes.
struct FaultOptions {
    std::uint64_t seed = 1;

    // Probability that a checksummed line goes out with a wrong checksum.
    double corruptChecksumRate = 0.0;
    // Records (1-based "MR1" indices) that go out spoiled: `corruptLine` says which of their lines,
    // `corruptTimes` how many replies in a row (0: every reply), `corruption` how.
    std::vector<int> corruptRecords;
    enum class Line { Functions, First, Middle, Last, Number };
    Line corruptLine = Line::Functions;
    int corruptLineNumber = 1;  // 1-based, for Line::Number
    int corruptTimes = 0;
    // Checksum: the line keeps its text and carries a wrong checksum; Garble: its first character is
    // replaced, so the host cannot tell what kind of line it was. A line without a checksum is
    // always garbled.
    enum class Corruption { Checksum, Garble };
    Corruption corruption = Corruption::Checksum;

    // Pause between two lines of one reply (a slow instrument), in milliseconds.
    double linePauseMs = 0.0;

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
    // Dialect C: "R" is taken only with the arguments the instrument knows (0, 1 and 255); any
    // other goes unanswered, so the dialect A wake-up "MRD\r" ("R" then "D") meets silence, as
    // it does on a QT 233. Without it such an "R" is answered as a request for the next record.
    bool ignoreOtherDialects = false;

    // The measurement count "MNU" reports instead of the number stored (negative: the true
    // one). Records beyond the stored ones are refused ("SER3").
    long long announceCount = -1;
    // Records (1-based "MR1" indices) whose every reply breaks off after its first line.
    std::vector<int> cutRecords;
    // After this many record replies, record requests go unanswered while every other command
    // (names, counts) still is: a download that hangs mid-way on an instrument still awake.
    // Negative: never.
    int recordsStopAfter = -1;
    // Every reply to a command beginning with this text never ends: the text of its first line
    // is sent over and over without a CR, until the host sends its next command. Empty: none.
    std::string endlessReplyTo;
    // Count replies ("MNU", "MNN", "MNS", "MNM") carry ";!" and the checksum after the number.
    bool countChecksums = false;

    // After this many records have been sent the instrument answers nothing more and reports
    // disconnected(). Negative: never.
    int disconnectAfterRecords = -1;

    // Probability that a structure item, module or instrument-data write the host sends is answered
    // with an error status ("SER5") instead of being stored.
    double uploadErrorRate = 0.0;
    // After this many structure items (or PV modules) the memory is full: every further one is
    // answered "SER99". Negative: never.
    int memoryFullAfter = -1;
};

}  // namespace kor::sim
