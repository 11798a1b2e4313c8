#pragma once
// The simulated instrument behind a real pseudo-terminal, served by a thread of this process:
// a serial program opens path() as it would open a serial device. The simulator paces its
// answers on the wall clock at the scenario's baud rate.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>

#include "sim/binary_simulator.h"
#include "sim/simulator.h"

namespace kor::testing {

template <class Instrument>
class BasicPtyInstrument {
public:
    template <class Scenario>
    explicit BasicPtyInstrument(Scenario scenario, sim::FaultOptions faults = {})
        : sim_(std::move(scenario), faults), start_(std::chrono::steady_clock::now()) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        const char* name = ::ptsname(master_);
        if (name == nullptr) throw std::runtime_error("no pseudo-terminal name");
        path_ = name;
        termios tio{};
        if (::tcgetattr(master_, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(master_, TCSANOW, &tio);
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~BasicPtyInstrument() {
        stop_ = true;
        thread_.join();
        ::close(master_);
    }
    BasicPtyInstrument(const BasicPtyInstrument&) = delete;
    BasicPtyInstrument& operator=(const BasicPtyInstrument&) = delete;

    const std::string& path() const { return path_; }
    // Bytes the host has sent (read only after the host is done).
    std::size_t bytesFromHost() const { return fromHost_; }
    std::size_t bytesToHost() const { return toHost_; }

private:
    double nowMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }

    void serve() {
        char buffer[4096];
        while (!stop_) {
            const double next = sim_.nextOutputAtMs();
            const double wait = std::isfinite(next) ? std::clamp(next - nowMs(), 0.0, 5.0) : 5.0;
            pollfd p{master_, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(std::ceil(wait)));
            if (ready > 0 && (p.revents & POLLIN) != 0) {
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0) {
                    fromHost_ += static_cast<std::size_t>(n);
                    sim_.receive(std::string_view(buffer, static_cast<std::size_t>(n)), nowMs());
                }
            } else if (ready > 0) {
                // The host has not opened its side (or has closed it): nothing to read yet.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const std::size_t available = sim_.available(nowMs());
            if (available > 0) {
                const std::string out = sim_.read(available, nowMs());
                if (::write(master_, out.data(), out.size()) > 0) toHost_ += out.size();
            }
        }
    }

    Instrument sim_;
    std::chrono::steady_clock::time_point start_;
    int master_ = -1;
    std::string path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> fromHost_{0};
    std::atomic<std::size_t> toHost_{0};
};

using PtyInstrument = BasicPtyInstrument<sim::Simulator>;
// An older instrument answering in binary (dialects E and C).
using BinaryPtyInstrument = BasicPtyInstrument<sim::BinarySimulator>;

}  // namespace kor::testing
