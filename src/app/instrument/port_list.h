#pragma once
// The serial ports the user can choose from: the system's serial devices and, since
// pseudo-terminals and some adapters are not listed by the system, a device path the user typed
// earlier, as long as it still exists.

#include <string>
#include <vector>

#include "core/settings.h"
#include "instrument/port_settings.h"

namespace kor::app {

// The devices in ascending order of their number, each once; typedDevice is added when it is
// not listed and exists.
std::vector<std::string> portList(std::vector<std::string> systemDevices, const std::string& typedDevice);
// The system's devices plus the stored "COMDevice".
std::vector<std::string> serialPortList(const kor::core::Settings& settings);
// The port and baud rate the next conversation uses, as the port dialog stored them.
kor::instrument::PortChoice storedPortChoice(const kor::core::Settings& settings);

}  // namespace kor::app
