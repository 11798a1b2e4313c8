#pragma once
// The serial port of the program and kor-cli: QSerialPort behind the link's Port interface.
// The link polls; nothing here relies on an event loop.

#include <QSerialPort>
#include <string>
#include <vector>

#include "instrument/port.h"

namespace kor::platform {

class SerialPort final : public kor::instrument::Port {
public:
    SerialPort();
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // device is a system path ("/dev/ttyUSB0", a pseudo-terminal) or a port name ("ttyUSB0", "COM3").
    bool open(const std::string& device, int baudRate) override;
    void close() override;
    bool isOpen() const override;
    bool write(std::string_view bytes) override;
    std::size_t bytesWaiting() override;
    std::string read(std::size_t count) override;
    void purge(bool receive, bool transmit) override;
    bool waitForData(std::chrono::microseconds timeout) override;
    kor::instrument::PortOpenFailure lastOpenFailure() const override { return openFailure_; }

    // The last error the port reported, for logs.
    std::string errorText() const;

private:
    QSerialPort port_;
    kor::instrument::PortOpenFailure openFailure_;
};

// The system's serial devices (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* and the like), as paths
// sorted by their number. Pseudo-terminals are not listed: callers accept typed paths as well.
std::vector<std::string> ListSerialDevices();

}  // namespace kor::platform
