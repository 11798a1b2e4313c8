/*
 * Maps baud indexes to rates, orders serial device names by their trailing number, and loads and
 * saves the port choice in the settings as "COMDevice", "COMPort" and "BaudRate".
 */
#include "instrument/port_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kor::instrument {

std::optional<int> BaudRateOfIndex(int index) {
    if (index < 0 || index >= kBaudRateCount) return std::nullopt;
    return kBaudRates[index];
}

// The number is the run of digits at the end of the name: "COM12" gives 12 and "ttyUSB0" gives 0.
// A name ending in a non-digit gives none, and so does a run too large for from_chars to fit into
// an int.
std::optional<int> PortNumberOf(std::string_view name) {
    std::size_t first = name.size();
    while (first > 0 && std::isdigit(static_cast<unsigned char>(name[first - 1]))) --first;
    if (first == name.size()) return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(name.data() + first, name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return number;
}

// Duplicates are removed after an alphabetical sort. The stable sort then orders numbered names by
// number, keeping alphabetical order for equal numbers, and puts unnumbered names last in
// alphabetical order. For example, COM10, COM2, COM2, lpt becomes COM2, COM10, lpt.
std::vector<std::string> SortSerialPorts(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto na = PortNumberOf(a);
        const auto nb = PortNumberOf(b);
        if (na && nb) return *na < *nb;
        return na.has_value() && !nb.has_value();
    });
    return names;
}

PortChoice LoadPortSettings(const core::Settings& settings, const std::vector<std::string>& ports) {
    PortChoice choice;
    if (!ports.empty()) choice.device = ports.front();
    const std::string device = settings.text("COMDevice");
    // A stored device name is used only while it is still in the list; otherwise a stored
    // "COMPort" value, kept zero-based, is matched against the ports' trailing numbers, so 2
    // selects "COM3".
    if (!device.empty() && std::find(ports.begin(), ports.end(), device) != ports.end()) {
        choice.device = device;
    } else if (settings.value("COMPort")) {
        const int wanted = settings.integer("COMPort", -1) + 1;
        const auto match =
            std::find_if(ports.begin(), ports.end(), [&](const std::string& p) { return PortNumberOf(p) == wanted; });
        if (match != ports.end()) choice.device = *match;
    }
    // A stored rate index outside the table is ignored, and the default index stays.
    if (settings.value("BaudRate")) {
        const int index = settings.integer("BaudRate", -1);
        if (BaudRateOfIndex(index)) choice.baudIndex = index;
    }
    return choice;
}

void SavePortSettings(core::Settings& settings, const PortChoice& choice) {
    // "COMPort" is written zero-based and only for a name ending in digits; "COMDevice" and
    // "BaudRate" are always written.
    if (const auto number = PortNumberOf(choice.device)) settings.setInteger("COMPort", *number - 1);
    settings.setValue("COMDevice", choice.device);
    settings.setInteger("BaudRate", choice.baudIndex);
}

}  // namespace kor::instrument
