#pragma once
// The serial line as the link sees it: a byte stream with a receive queue that can be polled.
// The program and kor-cli use the QSerialPort adapter, the tests a scripted port or the
// in-process simulator.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace kor::instrument {

// Why the last open() failed, as far as the port can tell.
struct PortOpenFailure {
    // The device exists but this user may not open it (no read and write permission).
    bool permissionDenied = false;
    std::string group;  // the device's group: its members may open it
    std::string user;   // the user who tried
};

class Port {
public:
    virtual ~Port() = default;
    // Opens device at baudRate with 8 data bits, no parity, 1 stop bit, DTR on, RTS off, no flow control.
    virtual bool open(const std::string& device, int baudRate) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Queues bytes for sending; false when the port is closed or the write failed.
    virtual bool write(std::string_view bytes) = 0;
    // Number of received bytes that read() can return at once.
    virtual std::size_t bytesWaiting() = 0;
    // Up to count of the waiting bytes; never blocks.
    virtual std::string read(std::size_t count) = 0;
    virtual void purge(bool receive, bool transmit) = 0;
    // After a failed open(): what is known of the reason.
    virtual PortOpenFailure lastOpenFailure() const { return {}; }
    // Blocks until bytes arrive or timeout has passed; true when bytes are waiting. A port that
    // cannot wait returns false at once and the link sleeps on its clock instead.
    virtual bool waitForData(std::chrono::microseconds timeout) {
        static_cast<void>(timeout);
        return false;
    }
};

}  // namespace kor::instrument
