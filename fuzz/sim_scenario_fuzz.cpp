// Scenario files are written by hand: any text either loads or is refused with a message,
// never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "sim/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const kor::sim::Scenario scenario = kor::sim::parseScenario(std::string(reinterpret_cast<const char*>(data), size));
        (void)scenario.structureDepth();
    } catch (const std::runtime_error& error) {
        if (std::string(error.what()).empty()) std::abort();
    }
    return 0;
}
