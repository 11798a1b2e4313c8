/*
 * Merges the system's serial devices with a typed device path and derives the stored port choice
 * from that list.
 */
#include "app/instrument/port_list.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>

#include "platform/serial_port.h"

namespace kor::app {

std::vector<std::string> portList(std::vector<std::string> systemDevices, const std::string& typedDevice) {
    const bool listed = std::find(systemDevices.begin(), systemDevices.end(), typedDevice) != systemDevices.end();
    // Added only when non-empty, not already listed and present on disk, so it appears once.
    if (!typedDevice.empty() && !listed && QFileInfo::exists(QString::fromStdString(typedDevice))) {
        systemDevices.push_back(typedDevice);
    }
    return kor::instrument::SortSerialPorts(std::move(systemDevices));
}

std::vector<std::string> serialPortList(const kor::core::Settings& settings) {
    // The stored "COMDevice" is the typed device.
    return portList(kor::platform::ListSerialDevices(), settings.text("COMDevice"));
}

kor::instrument::PortChoice storedPortChoice(const kor::core::Settings& settings) {
    return kor::instrument::LoadPortSettings(settings, serialPortList(settings));
}

}  // namespace kor::app
