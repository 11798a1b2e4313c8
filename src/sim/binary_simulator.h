#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/binary_scenario.h"
#include "sim/fault_options.h"

namespace kor::sim {

// An older instrument that answers in binary: dialect "E" (three-letter commands without CR,
// acknowledgements "S" + the command's last two letters with length or value bytes) or dialect
// "C" (single characters, "R" with an argument byte, fixed-size blocks). Driven by a clock the
// caller owns, with the same pacing and the same interface as Simulator.
//
// Faults: silent (nothing is answered), corruptRecords (those records carry an unknown unit or,
// in dialect "C", digits that are no BCD), dropAckRecords (the first request for those records
// is not acknowledged), disconnectAfterRecords (after that many records nothing more).
class BinarySimulator {
public:
    explicit BinarySimulator(BinaryScenario scenario, FaultOptions faults = {});
    ~BinarySimulator();
    BinarySimulator(const BinarySimulator&) = delete;
    BinarySimulator& operator=(const BinarySimulator&) = delete;

    void receive(std::string_view hostBytes, double nowMs);
    std::size_t available(double nowMs) const;
    std::string read(std::size_t max, double nowMs);
    double nextOutputAtMs() const;

    int baudRate() const;
    void setBaudRate(int baud);
    bool disconnected() const;
    // Every command received ("R" commands with their argument byte in decimal, "R255").
    const std::vector<std::string>& commands() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The byte layouts, also used by tests that build records by hand.
std::string encodeRecordE(const BinaryRecordE& record);
std::string encodeRecordC(const BinaryRecordC& record, int number);
std::string identificationBlockE(const BinaryScenario& scenario);
std::string instrumentDataBlockC(const BinaryScenario& scenario);

}  // namespace kor::sim
