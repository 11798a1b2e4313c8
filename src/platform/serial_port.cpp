#include "platform/serial_port.h"

#include <QSerialPortInfo>
#include <algorithm>

#include "instrument/port_settings.h"
#include "platform/port_access.h"

namespace kor::platform {

namespace {
// Writes and the final flush give up after this long, as the instruments' own port settings do.
constexpr int kWriteTimeoutMs = 1000;
}  // namespace

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() { close(); }

bool SerialPort::open(const std::string& device, int baudRate) {
    if (port_.isOpen()) port_.close();
    port_.setPortName(QString::fromStdString(device));
    openFailure_ = {};
    if (!port_.open(QIODevice::ReadWrite)) {
        openFailure_ = DescribeOpenFailure(device);
        return false;
    }
    const bool configured = port_.setBaudRate(baudRate) && port_.setDataBits(QSerialPort::Data8) &&
                            port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                            port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        port_.close();
        return false;
    }
    // Pseudo-terminals and some adapters have no modem lines: that is no reason to refuse the port.
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(false);
    port_.clearError();
    return true;
}

void SerialPort::close() {
    if (!port_.isOpen()) return;
    // The last command ("MEX") must reach the instrument before the line goes away.
    if (port_.bytesToWrite() > 0) port_.waitForBytesWritten(kWriteTimeoutMs);
    port_.close();
}

bool SerialPort::isOpen() const { return port_.isOpen(); }

bool SerialPort::write(std::string_view bytes) {
    if (!port_.isOpen()) return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (port_.write(bytes.data(), size) != size) return false;
    while (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(kWriteTimeoutMs)) return false;
    }
    return true;
}

std::size_t SerialPort::bytesWaiting() {
    if (!port_.isOpen()) return 0;
    // Without an event loop the port only learns of new bytes when asked to look.
    port_.waitForReadyRead(0);
    return static_cast<std::size_t>(port_.bytesAvailable());
}

std::string SerialPort::read(std::size_t count) {
    if (!port_.isOpen()) return {};
    const QByteArray bytes = port_.read(static_cast<qint64>(count));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SerialPort::purge(bool receive, bool transmit) {
    if (!port_.isOpen()) return;
    if (receive) {
        port_.waitForReadyRead(0);
        port_.clear(QSerialPort::Input);
        port_.readAll();
    }
    if (transmit) port_.clear(QSerialPort::Output);
}

bool SerialPort::waitForData(std::chrono::microseconds timeout) {
    if (!port_.isOpen()) return false;
    if (port_.bytesAvailable() > 0) return true;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    return port_.waitForReadyRead(static_cast<int>(std::max<long long>(ms, 1)));
}

std::string SerialPort::errorText() const { return port_.errorString().toStdString(); }

std::vector<std::string> ListSerialDevices() {
    std::vector<std::string> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        devices.push_back(info.systemLocation().toStdString());
    }
    return kor::instrument::SortSerialPorts(std::move(devices));
}

}  // namespace kor::platform
