#pragma once
// The program's serial port as the link sees it, counting what arrives: whether anything at all
// answered tells a line without an instrument from one with an instrument of another dialect.

#include <cstddef>
#include <string>
#include <string_view>

#include "instrument/port.h"

namespace kor::app {

class CountingPort final : public kor::instrument::Port {
public:
    explicit CountingPort(kor::instrument::Port& port) : port_(port) {}

    bool open(const std::string& device, int baudRate) override { return port_.open(device, baudRate); }
    void close() override { port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    bool write(std::string_view bytes) override { return port_.write(bytes); }
    std::size_t bytesWaiting() override { return port_.bytesWaiting(); }
    std::string read(std::size_t count) override {
        std::string bytes = port_.read(count);
        received_ += bytes.size();
        return bytes;
    }
    void purge(bool receive, bool transmit) override {
        // What is thrown away unread has arrived all the same.
        if (receive) received_ += port_.bytesWaiting();
        port_.purge(receive, transmit);
    }
    bool waitForData(std::chrono::microseconds timeout) override { return port_.waitForData(timeout); }

    // Bytes that arrived since the last reset.
    std::size_t received() const { return received_; }
    void resetReceived() { received_ = 0; }

private:
    kor::instrument::Port& port_;
    std::size_t received_ = 0;
};

}  // namespace kor::app
