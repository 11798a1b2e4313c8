/*
 * Checks serial port listing and the stored port choice. SortSerialPorts orders names by their
 * trailing number and drops duplicates. LoadPortSettings maps the stored port and baud index back
 * onto the ports that are present, falling back to the first port and the default baud. A saved
 * choice loads back while its device is present.
 */
#include <gtest/gtest.h>

#include "core/settings.h"
#include "instrument/port_settings.h"

namespace kor::instrument {
namespace {

TEST(PortList, SortedByNumberEachNameOnce) {
    EXPECT_EQ(SortSerialPorts({"COM10", "COM2", "COM2", "COM1"}), (std::vector<std::string>{"COM1", "COM2", "COM10"}));
    // The numeric comparison puts ttyUSB2 before ttyUSB10, which plain text order would reverse.
    EXPECT_EQ(SortSerialPorts({"/dev/ttyUSB10", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyACM0"}),
              (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
    EXPECT_TRUE(SortSerialPorts({}).empty());
}

TEST(PortSettings, LoadFindsTheStoredPortOrKeepsTheFirst) {
    const std::vector<std::string> ports = {"COM1", "COM3", "COM4"};
    core::MemorySettings settings;
    EXPECT_EQ(LoadPortSettings(settings, ports), (PortChoice{"COM1", kDefaultBaudIndex}));

    // A stored COMPort of 2 picks COM3, the second entry in the list.
    settings.setInteger("COMPort", 2);
    settings.setInteger("BaudRate", 0);
    EXPECT_EQ(LoadPortSettings(settings, ports), (PortChoice{"COM3", 0}));

    settings.setInteger("COMPort", 8);  // a port no longer present
    settings.setInteger("BaudRate", 9);  // no such rate
    EXPECT_EQ(LoadPortSettings(settings, ports), (PortChoice{"COM1", kDefaultBaudIndex}));

    // With no ports present, the device comes back empty.
    EXPECT_EQ(LoadPortSettings(settings, {}).device, "");
}

TEST(PortSettings, SavedChoiceLoadsBack) {
    core::MemorySettings settings;
    SavePortSettings(settings, {"/dev/ttyUSB1", 6});
    EXPECT_EQ(settings.integer("COMPort", -1), 0);
    EXPECT_EQ(LoadPortSettings(settings, {"/dev/ttyS1", "/dev/ttyUSB1"}), (PortChoice{"/dev/ttyUSB1", 6}));
    // Index 6 is the last valid baud index; 7 maps to no rate.
    EXPECT_EQ(BaudRateOfIndex(6), 256000);
    EXPECT_EQ(BaudRateOfIndex(7), std::nullopt);
}

}  // namespace
}  // namespace kor::instrument
