#pragma once
// A Port in front of the in-process simulated instrument: written bytes reach it at the virtual
// clock's time, and its paced answer arrives as the clock moves on. Bytes that arrive while the
// port is closed are lost, as on a real line.

#include <chrono>
#include <cstddef>
#include <string>

#include "instrument/clock.h"
#include "instrument/port.h"
#include "sim/binary_simulator.h"
#include "sim/simulator.h"

namespace kor::instrument::testing {

template <class Instrument>
class BasicSimPort final : public Port {
public:
    BasicSimPort(Instrument& simulator, const Clock& clock) : sim_(simulator), clock_(clock) {}

    bool open(const std::string&, int baudRate) override {
        ++opens;
        sim_.setBaudRate(baudRate);
        discardArrived();
        open_ = true;
        return true;
    }
    void close() override {
        discardArrived();
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    bool write(std::string_view bytes) override {
        if (!open_) return false;
        sim_.receive(bytes, nowMs());
        return true;
    }
    std::size_t bytesWaiting() override { return open_ ? sim_.available(nowMs()) : 0; }
    std::string read(std::size_t count) override { return open_ ? sim_.read(count, nowMs()) : std::string(); }
    void purge(bool receive, bool) override {
        if (receive) discardArrived();
    }

    int opens = 0;

private:
    double nowMs() const { return std::chrono::duration<double, std::milli>(clock_.now()).count(); }
    void discardArrived() { sim_.read(sim_.available(nowMs()), nowMs()); }

    Instrument& sim_;
    const Clock& clock_;
    bool open_ = false;
};

using SimPort = BasicSimPort<sim::Simulator>;
using BinarySimPort = BasicSimPort<sim::BinarySimulator>;

}  // namespace kor::instrument::testing
