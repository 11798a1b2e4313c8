#pragma once
// One measurement as a download collects it from the instrument's record lines.

#include <string>
#include <string_view>
#include <vector>

namespace kor::instrument {

struct MeasurementRecord {
    std::string location;                // the "P" line
    std::string result;                  // the "X" (group 2) or "D" (group 3) line
    std::string sequence;                // the "A" line of an auto sequence, may be empty
    std::vector<std::string> functions;  // the "F" lines, renumbered, each with ";" appended
    int version = 1;                     // from the "V" line
    std::string name;                    // function name, "AUTO SEQUENCE", "AUTOTEST" or a sequence name
    std::string graph;                   // graph text of a machine tester's record (older instruments)

    bool operator==(const MeasurementRecord&) const = default;
};

// How a reply line carrying a checksum stands: lines without ";!" carry none.
enum class LineCheck { Good, NoChecksum, BadChecksum };
// Checks the CRC-16/X-25 after the last ";!" against the characters before it.
LineCheck CheckLineChecksum(std::string_view line);

}  // namespace kor::instrument
