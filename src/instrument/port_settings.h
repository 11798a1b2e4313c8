#pragma once
// The serial port and baud rate the user chose, their persisted form and their order in the port list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"

namespace kor::instrument {

// The baud rates offered, by radio index.
inline constexpr int kBaudRates[] = {4800, 9600, 19200, 38400, 57600, 115200, 256000};
inline constexpr int kBaudRateCount = static_cast<int>(std::size(kBaudRates));
inline constexpr int kDefaultBaudIndex = 5;  // 115200

// The rate of a radio index, nullopt outside 0..6.
std::optional<int> BaudRateOfIndex(int index);

// The number a port name ends with: "COM3" -> 3, "/dev/ttyUSB10" -> 10; nullopt when it has none.
std::optional<int> PortNumberOf(std::string_view name);
// Port names in ascending order of their number (names without one last), each name once.
std::vector<std::string> SortSerialPorts(std::vector<std::string> names);

struct PortChoice {
    std::string device;
    int baudIndex = kDefaultBaudIndex;
    bool operator==(const PortChoice&) const = default;
};

// The persisted choice among ports: "COMDevice" (the full device path) when listed, otherwise the
// entry numbered "COMPort" + 1, otherwise the first entry; "BaudRate" when it is a valid index.
PortChoice LoadPortSettings(const core::Settings& settings, const std::vector<std::string>& ports);
// Writes "COMPort" (port number - 1), "COMDevice" and "BaudRate".
void SavePortSettings(core::Settings& settings, const PortChoice& choice);

}  // namespace kor::instrument
