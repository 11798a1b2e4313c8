#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/deterministic_random.h"
#include "sim/fault_options.h"
#include "sim/instrument_memory.h"
#include "sim/scenario.h"

namespace kor::sim {

// The check constant a serial-number write is verified with, unless kor-sim is given another.
inline constexpr std::uint16_t kDefaultSerialCheckConstant = 0x5A3C;

// What the host writes into the instrument: a structure ("MCM", "MFM;n", "MAS" with five lines,
// "MAS;..."), instrument data ("MDT" and "MCD" with six lines, "MWN", "MWU", "MWF" with a binary
// payload) and PV modules ("MNM", "MM1;k", "MCP", "MAM;k" with the module line). Everything stored
// goes into the scenario, from which the instrument memory is laid out again, so a download after
// a send reads what was sent.
class Uploads {
public:
    Uploads(Scenario& scenario, const FaultOptions& faults, std::uint16_t serialCheckConstant = kDefaultSerialCheckConstant);

    // The reply to a command line, or nullopt when it is none of these commands.
    std::optional<std::vector<WireLine>> command(const std::string& line);
    // While true, the next lines are the arguments of the last command, taken as they come.
    bool takesLines() const { return pending_ != Pending::None; }
    std::vector<WireLine> argument(const std::string& line);
    // While true, the next bytes are the binary payload of a write request.
    bool takesBytes() const { return write_ != Write::None; }
    // The reply once the payload is complete.
    std::optional<std::vector<WireLine>> byte(char c);
    // Forgets a request left unfinished (the host went quiet in the middle of it).
    void abandon();

    // True once after the scenario has changed.
    bool takeChanged();
    // The clock as last set by "MDT": "YYYY-MM-DD hh:mm:ss", empty before.
    const std::string& clock() const { return clock_; }

private:
    enum class Pending { None, IdentifierItem, Clock, CalibrationDate, Module };
    enum class Write { None, Serial, UserText, FirmwareText };

    std::vector<WireLine> deleteStructure();
    std::vector<WireLine> levelNumberedItem(const std::string& line);
    std::vector<WireLine> identifierItem();
    std::vector<WireLine> dateWritten();
    std::vector<WireLine> moduleWritten(const std::string& line);
    std::vector<WireLine> payloadWritten();
    std::vector<WireLine> moduleAnswer(int index) const;
    // nullopt when the item may be stored, else the status that refuses it.
    std::optional<std::string> refusal();
    void stored(ScenarioNode& node);
    // Gives every node the number and identifier it has been known by, so that nodes added later
    // cannot shift them.
    void freezePlaces();

    Scenario& scenario_;
    const FaultOptions& faults_;
    std::uint16_t serialCheck_;
    DeterministicRandom errors_;
    Pending pending_ = Pending::None;
    std::vector<std::string> arguments_;
    int moduleIndex_ = 0;
    Write write_ = Write::None;
    std::string payload_;
    int storedItems_ = 0;
    int nextId_ = 0;
    bool frozen_ = false;
    bool changed_ = false;
    std::string clock_;
};

}  // namespace kor::sim
