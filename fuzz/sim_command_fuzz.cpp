// Arbitrary host bytes, cut into arbitrary pieces at arbitrary times, never crash the simulated
// instrument, and everything it sends ends in CR.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "sim/simulator.h"

namespace {

// Scenario for protocol group 3, used when bit 0 of the first input byte is clear.
constexpr const char* kGroup3 = R"({
  "protocolGroup": 3, "baud": 9600, "replyDelayMs": 2, "recordVersion": 2,
  "identity": {"protocolCode": "80", "modelName": "QT 213", "structureDepth": "4", "userData": "A\nB"},
  "structure": [{"name": "Haus", "wire": 1, "children": [
    {"name": "HV", "wire": 3, "measurements": [{"functions": ["F;1;0;0;1;0;230;229;-;50.0"]}],
     "children": [{"wire": 5, "measurements": [
       {"autoSequence": 2, "functions": ["F;2;0;0;B;16;0.4;80.0;0.64;359", "F;4;1;0;30m;#S319#S316;x1;50;27.9m;1.1;1.1"]}]}]}]}]
})";

// Scenario for protocol group 2, used when bit 0 of the first input byte is set.
constexpr const char* kGroup2 = R"({
  "protocolGroup": 2, "baud": 19200,
  "identity": {"protocolCode": "50", "modelName": "QT 204"},
  "structure": [{"name": "Wohnung", "kind": 1, "children": [
    {"name": "UV", "kind": 2, "measurements": [{"name": "U", "functions": ["F;51;0;0;1;0;231;230;0.4;50.0"]}]},
    {"name": "F1", "kind": 5, "measurements": [{"functions": ["F;23;0;0;111111111100000"]}]}]}]
})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Both scenarios are parsed once, on the first call, and kept for every later input.
    static const kor::sim::Scenario group3 = kor::sim::parseScenario(kGroup3);
    static const kor::sim::Scenario group2 = kor::sim::parseScenario(kGroup2);

    // The first byte sets up the run: bit 0 picks the scenario, bit 1 turns faults on, and the
    // higher bits seed and vary them. For example, 46 (0b101110) picks group 3 and turns faults on
    // with seed 11, corruptLine 1, corruptLineNumber 3, corruptTimes 2, Garble (bit 2) and a 1 ms
    // line pause.
    const std::uint8_t mode = data[0];
    kor::sim::FaultOptions faults;
    faults.seed = mode >> 2;
    if ((mode & 2U) != 0) {
        faults.corruptChecksumRate = 0.3;
        faults.dropLineRate = 0.1;
        faults.busyRate = 0.2;
        faults.busyLines = 2;
        faults.repeatRequestRate = 0.2;
        faults.corruptRecords = {1};
        faults.corruptLine = static_cast<kor::sim::FaultOptions::Line>((mode >> 2) % 5);
        faults.corruptLineNumber = 1 + (mode >> 4);
        faults.corruptTimes = (mode >> 3) % 3;
        if ((mode & 4U) != 0) faults.corruption = kor::sim::FaultOptions::Corruption::Garble;
        faults.linePauseMs = static_cast<double>(mode >> 5);
        faults.disconnectAfterRecords = 5;
    }
    // Without bit 1 the simulator gets default FaultOptions apart from the seed.
    kor::sim::Simulator sim((mode & 1U) != 0 ? group2 : group3, faults);

    double now = 0.0;
    std::string received;
    std::size_t i = 1;
    // Each piece of host bytes follows a control byte. For example, control byte 27 gives a piece
    // of 1 + 27 % 8 = 4 bytes and then 27 >> 3 = 3 ms of virtual time.
    while (i < size) {
        // The byte after each piece sets the size of the next piece and the pause before it.
        const std::size_t piece = 1 + data[i] % 8;
        const double pauseMs = static_cast<double>(data[i] >> 3);
        ++i;
        // The piece is cut to the bytes left, so the last piece may be shorter. It may even be
        // empty when the control byte is the input's last byte.
        const std::size_t take = piece < size - i ? piece : size - i;
        sim.receive(std::string_view(reinterpret_cast<const char*>(data + i), take), now);
        i += take;
        now += pauseMs;
        // The read size, 1 to 64, comes from the piece's last byte, or from the control byte
        // itself when the piece was empty.
        if (sim.available(now) > 0) received += sim.read(1 + data[i - 1] % 64, now);
    }
    // Drains what the simulator still has scheduled by jumping the clock to each next output time
    // until none remains.
    while (sim.nextOutputAtMs() < std::numeric_limits<double>::infinity()) {
        now = sim.nextOutputAtMs();
        received += sim.read(std::numeric_limits<std::size_t>::max(), now);
    }
    // Only the end of the whole output is checked, and an empty output passes.
    if (!received.empty() && received.back() != '\r') std::abort();
    return 0;
}
