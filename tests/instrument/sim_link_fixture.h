#pragma once
// A link to the in-process simulated instrument on a virtual clock, for the tests of the
// conversations built on the link (sends, instrument data, PV modules).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "instrument/link.h"
#include "instrument/models.h"
#include "link_fixture.h"
#include "sim/scenario.h"
#include "sim/simulator.h"
#include "sim_port.h"

namespace kor::instrument::testing {

// A scenario shipped in data/sim.
inline sim::Scenario ShippedScenario(const std::string& name) {
    return sim::loadScenario(std::filesystem::path(KOR_SOURCE_DIR) / "data/sim" / name);
}

class SimLinkTest : public ::testing::Test {
protected:
    // A fresh instrument of the scenario (answering 2 ms after each command), model key selected.
    void start(sim::Scenario scenario, sim::FaultOptions faults = {}, std::string_view key = "QT213") {
        scenario.replyDelayMs = 2;
        simulator = std::make_unique<sim::Simulator>(std::move(scenario), faults);
        port = std::make_unique<SimPort>(*simulator, clock);
        link = std::make_unique<Link>(*port, clock, progress, prompter);
        link->setPortSettings("/dev/pts/sim", 115200);
        selection.SelectModel(key);
    }
    // The commands the instrument received that start with prefix.
    std::size_t received(std::string_view prefix) const {
        std::size_t n = 0;
        for (const std::string& c : simulator->commands()) n += c.starts_with(prefix) ? 1U : 0U;
        return n;
    }

    VirtualClock clock;
    RecordingProgress progress{clock};
    RecordingPrompter prompter;
    core::MemorySettings settings;
    ModelSelection selection{settings};
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<SimPort> port;
    std::unique_ptr<Link> link;
};

}  // namespace kor::instrument::testing
