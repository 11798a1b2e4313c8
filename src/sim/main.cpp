// kor-sim: serves a simulated installation tester on a pseudo-terminal, so the program, kor-cli
// and the tests can download from "an instrument" without hardware.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/binary_simulator.h"
#include "sim/simulator.h"

namespace {

// Set by the signal handlers and tested at the top of every serve turn, so SIGINT or SIGTERM ends
// serving normally. The destructors can then remove the link and close the terminal.
volatile std::sig_atomic_t gStop = 0;

void onSignal(int) {
    gStop = 1;
}

// Printed to stdout for --help, and to stderr after a parse error.
constexpr const char* kUsage =
    "usage: kor-sim [options]\n"
    "  --scenario FILE        instrument scenario (JSON); default: share/kor-software/sim/qt213_house.json\n"
    "  --baud N               line speed used for pacing (default: the scenario's)\n"
    "  --link PATH            also make PATH a symbolic link to the pseudo-terminal\n"
    "  --once                 exit when the host closes the line\n"
    "  --reply-delay MS       instrument think time before each reply (default: the scenario's)\n"
    "  --seed N               seed of the fault dice (default 1)\n"
    "  --corrupt-rate P       probability of a wrong checksum on a checksummed line\n"
    "  --corrupt-record K     record K goes out spoiled (repeatable); by default its function lines\n"
    "                         carry wrong checksums in every reply\n"
    "  --corrupt-line L       which line of a spoiled record: functions, first, middle, last or a\n"
    "                         line number from 1 (default functions)\n"
    "  --corrupt-times N      only the first N replies to a spoiled record are spoiled (default: all)\n"
    "  --garble               spoil lines by replacing their first character instead of the checksum\n"
    "  --line-pause MS        pause between two lines of one reply (default 0)\n"
    "  --drop-rate P          probability that a reply line is left out\n"
    "  --busy-rate P          probability that a reply is preceded by \"%\" busy lines\n"
    "  --busy-lines N         number of busy lines (default 1)\n"
    "  --busy-interval MS     time between busy lines (default 300)\n"
    "  --ser2-rate P          probability that a record or name request is answered \"SER2\"\n"
    "  --silent               never answer\n"
    "  --disconnect-after K   hang up after K records\n"
    "  --announce-count N     \"MNU\" reports N measurements (records beyond the stored ones are refused)\n"
    "  --cut-record K         every reply to record K breaks off after its first line (repeatable)\n"
    "  --records-stop-after K record requests after the K-th record reply go unanswered; names and\n"
    "                         counts are still answered\n"
    "  --endless-reply TEXT   replies to commands beginning with TEXT never end: their first line\n"
    "                         over and over without CR, until the next command\n"
    "  --count-checksums      count replies (\"MNU\", \"MNN\", \"MNS\", \"MNM\") carry \";!\" and a checksum\n"
    "  --upload-error-rate P  probability that a sent structure item, module or write is refused (\"SER5\")\n"
    "  --memory-full-after N  answer \"SER99\" to every structure item or module after the first N\n"
    "  --measure-sent         give every structure item the host sends one measurement\n"
    "  --drop-ack K           binary instruments: the first request for record K is not acknowledged\n"
    "  --ignore-other-dialects dialect C: \"R\" only with 0, 1 or 255 is answered, so the dialect A\n"
    "                         wake-up meets silence\n"
    "  --verbose              log every command received on stderr\n"
    "The pseudo-terminal's path is printed on standard output as the first line.\n";

// Command-line settings. baud and replyDelayMs stay empty unless given, so the scenario's own
// values are kept.
struct Options {
    std::filesystem::path scenario;
    std::optional<int> baud;
    std::optional<double> replyDelayMs;
    std::string link;
    bool once = false;
    bool verbose = false;
    bool measureSent = false;
    kor::sim::FaultOptions faults;
};

// Accepts only text that strtod consumes completely. "0.5x", an empty text, overflow or a value
// outside the inclusive bounds all throw invalid_argument naming the option.
double parseNumber(const std::string& option, const char* text, double low, double high) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high) {
        throw std::invalid_argument(option + ": expected a number from " + std::to_string(low) + " to " +
                                    std::to_string(high));
    }
    return value;
}

// Base 10 only, so "0x10" stops at the "x" and fails. errno catches values past the range of long
// long.
long long parseWhole(const std::string& option, const char* text, long long low, long long high) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high) {
        throw std::invalid_argument(option + ": expected a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high));
    }
    return value;
}

void parseCorruptLine(const std::string& option, const char* text, kor::sim::FaultOptions& faults) {
    using Line = kor::sim::FaultOptions::Line;
    const std::string name = text;
    if (name == "functions") {
        faults.corruptLine = Line::Functions;
    } else if (name == "first") {
        faults.corruptLine = Line::First;
    } else if (name == "middle") {
        faults.corruptLine = Line::Middle;
    } else if (name == "last") {
        faults.corruptLine = Line::Last;
    } else {
        faults.corruptLine = Line::Number;
        faults.corruptLineNumber = static_cast<int>(parseWhole(option, text, 1, 1000));
    }
}

// Resolves the installed layout from the executable's place. With the program at
// prefix/bin/kor-sim the default is prefix/share/kor-software/sim/qt213_house.json. /proc/self/exe
// is preferred, and argv[0] made absolute is used when it cannot be read.
std::filesystem::path defaultScenario(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0);
    return exe.parent_path().parent_path() / "share" / "kor-software" / "sim" / "qt213_house.json";
}

// Arguments are taken left to right, so a repeated single-valued option keeps its last value.
// --corrupt-record, --drop-ack and --cut-record accumulate instead. Every error throws, and main
// reports it with exit code 2.
Options parseOptions(int argc, char** argv) {
    Options o;
    o.scenario = defaultScenario(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as this option's value. Advancing i here keeps the loop from
        // reading that value as an option of its own.
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) throw std::invalid_argument(arg + ": missing value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            // Exits at once with status 0, even if later arguments would have been rejected.
            std::exit(0);
        } else if (arg == "--scenario") {
            o.scenario = value();
        } else if (arg == "--baud") {
            // Same range as the scenario's own "baud" field.
            o.baud = static_cast<int>(parseWhole(arg, value(), 300, 4000000));
        } else if (arg == "--link") {
            o.link = value();
        } else if (arg == "--once") {
            o.once = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--reply-delay") {
            o.replyDelayMs = parseNumber(arg, value(), 0, 60000);
        } else if (arg == "--seed") {
            // The range starts at 0 and stops at the largest long long, so the cast to uint64_t
            // never sees a negative value.
            o.faults.seed =
                static_cast<std::uint64_t>(parseWhole(arg, value(), 0, std::numeric_limits<long long>::max()));
        } else if (arg == "--corrupt-rate") {
            o.faults.corruptChecksumRate = parseNumber(arg, value(), 0, 1);
        } else if (arg == "--corrupt-record") {
            o.faults.corruptRecords.push_back(static_cast<int>(parseWhole(arg, value(), 1, 1000000)));
        } else if (arg == "--corrupt-line") {
            parseCorruptLine(arg, value(), o.faults);
        } else if (arg == "--corrupt-times") {
            o.faults.corruptTimes = static_cast<int>(parseWhole(arg, value(), 1, 1000000));
        } else if (arg == "--garble") {
            o.faults.corruption = kor::sim::FaultOptions::Corruption::Garble;
        } else if (arg == "--line-pause") {
            o.faults.linePauseMs = parseNumber(arg, value(), 0, 60000);
        } else if (arg == "--drop-rate") {
            o.faults.dropLineRate = parseNumber(arg, value(), 0, 1);
        } else if (arg == "--busy-rate") {
            o.faults.busyRate = parseNumber(arg, value(), 0, 1);
        } else if (arg == "--busy-lines") {
            o.faults.busyLines = static_cast<int>(parseWhole(arg, value(), 1, 1000000));
        } else if (arg == "--busy-interval") {
            o.faults.busyIntervalMs = parseNumber(arg, value(), 0, 60000);
        } else if (arg == "--ser2-rate") {
            o.faults.repeatRequestRate = parseNumber(arg, value(), 0, 1);
        } else if (arg == "--silent") {
            o.faults.silent = true;
        } else if (arg == "--ignore-other-dialects") {
            o.faults.ignoreOtherDialects = true;
        } else if (arg == "--drop-ack") {
            o.faults.dropAckRecords.push_back(static_cast<int>(parseWhole(arg, value(), 1, 1000000)));
        } else if (arg == "--disconnect-after") {
            o.faults.disconnectAfterRecords = static_cast<int>(parseWhole(arg, value(), 0, 1000000));
        } else if (arg == "--announce-count") {
            // Stored without narrowing to int, unlike the other counts.
            o.faults.announceCount = parseWhole(arg, value(), 0, std::numeric_limits<long long>::max());
        } else if (arg == "--cut-record") {
            o.faults.cutRecords.push_back(static_cast<int>(parseWhole(arg, value(), 1, 1000000)));
        } else if (arg == "--records-stop-after") {
            o.faults.recordsStopAfter = static_cast<int>(parseWhole(arg, value(), 0, 1000000));
        } else if (arg == "--endless-reply") {
            o.faults.endlessReplyTo = value();
        } else if (arg == "--count-checksums") {
            o.faults.countChecksums = true;
        } else if (arg == "--upload-error-rate") {
            o.faults.uploadErrorRate = parseNumber(arg, value(), 0, 1);
        } else if (arg == "--memory-full-after") {
            o.faults.memoryFullAfter = static_cast<int>(parseWhole(arg, value(), 0, 1000000));
        } else if (arg == "--measure-sent") {
            o.measureSent = true;
        } else {
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    return o;
}

// The master side of a pseudo-terminal in raw mode, so CR passes untouched and nothing is echoed.
class PseudoTerminal {
public:
    // Opening, granting and unlocking must come in this order before ptsname can name the slave.
    // Each failure closes the descriptor itself, because a constructor that throws never reaches
    // the destructor. Raw mode is best effort: if tcgetattr fails, the terminal keeps its default
    // settings.
    PseudoTerminal() {
        fd_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd_ < 0) throw std::runtime_error(std::string("posix_openpt: ") + std::strerror(errno));
        if (grantpt(fd_) != 0 || unlockpt(fd_) != 0) {
            const std::string reason = std::strerror(errno);
            ::close(fd_);
            throw std::runtime_error("grantpt/unlockpt: " + reason);
        }
        const char* name = ptsname(fd_);
        if (name == nullptr) {
            ::close(fd_);
            throw std::runtime_error("ptsname failed");
        }
        slavePath_ = name;
        termios tio{};
        if (tcgetattr(fd_, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    ~PseudoTerminal() { close(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int fd() const { return fd_; }
    const std::string& slavePath() const { return slavePath_; }
    // Can be called repeatedly: once fd_ is -1, later calls and the destructor do nothing.
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    std::string slavePath_;
};

// Keeps --link PATH a symbolic link to the slave while the guard lives. A symlink already there is
// replaced. Anything else in the way makes create_symlink throw, which ends serving with exit code
// 1. The destructor removes the path only while it is still a symlink, and an empty path turns
// both steps off.
class LinkGuard {
public:
    LinkGuard(std::string link, const std::string& target) : link_(std::move(link)) {
        if (link_.empty()) return;
        std::error_code ec;
        if (std::filesystem::is_symlink(link_, ec)) std::filesystem::remove(link_, ec);
        std::filesystem::create_symlink(target, link_);
    }
    ~LinkGuard() {
        std::error_code ec;
        if (!link_.empty() && std::filesystem::is_symlink(link_, ec)) std::filesystem::remove(link_, ec);
    }
    LinkGuard(const LinkGuard&) = delete;
    LinkGuard& operator=(const LinkGuard&) = delete;

private:
    std::string link_;
};

// write may accept only part of the bytes, so this loops until all are written. EINTR retries, and
// any other error returns false, which serveOn takes as the host having gone.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Serves one simulated instrument (a dialect A Simulator or a BinarySimulator) on a pseudo-terminal.
template <class Instrument>
int serveOn(Instrument& simulator, const Options& options) {
    PseudoTerminal pty;
    const LinkGuard link(options.link, pty.slavePath());
    // The slave path goes out first, so a caller can read the device from the first output line;
    // endl flushes it even when stdout is a pipe.
    std::cout << pty.slavePath() << std::endl;

    // Every time given to the simulator is milliseconds since this moment on the steady clock, so
    // the times never go backwards.
    const auto start = std::chrono::steady_clock::now();
    const auto nowMs = [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    // Only while a host holds the slave open is the wait shortened to the simulator's next output
    // time.
    bool hostOpen = false;
    std::size_t logged = 0;
    // Caps each wait so that gStop and hang-ups are noticed within about 50 ms even when no output
    // is due.
    constexpr double kIdlePollMs = 50.0;
    // Gives the host time to read the final reply before the master closes.
    constexpr double kHangUpLingerMs = 500.0;
    std::optional<double> hangUpAtMs;

    while (gStop == 0) {
        double waitMs = kIdlePollMs;
        // For example, output due in 3.2 ms gives waitMs 3.2, and poll then waits 4 ms, because
        // adding 0.999 rounds up to a whole millisecond. An overdue time clamps to 0, so poll
        // returns at once.
        if (hostOpen) waitMs = std::min(waitMs, std::max(0.0, simulator.nextOutputAtMs() - nowMs()));
        pollfd p{pty.fd(), POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(waitMs + 0.999));
        // An EINTR from a signal is no error: the turn goes on with nothing ready, and gStop is
        // checked on the next turn.
        if (ready < 0 && errno != EINTR) throw std::runtime_error(std::string("poll: ") + std::strerror(errno));

        // Until the host opens the line, and after it closes it, the master reports POLLHUP at once.
        if (ready > 0 && (p.revents & POLLHUP) != 0 && (p.revents & POLLIN) == 0) {
            // With --once, the first hang-up after a host was seen ends serving. Otherwise the
            // simulator's pending output is drained at infinite time and thrown away.
            if (hostOpen) {
                hostOpen = false;
                if (options.once) break;
                // Whatever was still on its way is lost with the closed line.
                simulator.read(std::numeric_limits<std::size_t>::max(), std::numeric_limits<double>::infinity());
            }
            ::usleep(20000);
            // The 20 ms sleep above keeps the loop from spinning, since poll reports the hang-up
            // immediately while no host is attached.
            continue;
        }
        // Any other outcome, including a timeout, means the slave is held open, so timed output
        // may flow.
        hostOpen = true;
        if (ready > 0 && (p.revents & POLLIN) != 0) {
            char buffer[4096];
            const ssize_t n = ::read(pty.fd(), buffer, sizeof buffer);
            if (n > 0) {
                simulator.receive(std::string_view(buffer, static_cast<std::size_t>(n)), nowMs());
            } else if (n < 0 && errno == EIO) {
                hostOpen = false;
                if (options.once) break;
                continue;
            }
        }
        // logged counts the commands already printed, so each received command appears on stderr
        // once.
        if (options.verbose) {
            const auto& commands = simulator.commands();
            for (; logged < commands.size(); ++logged) std::cerr << "kor-sim: " << commands[logged] << '\n';
        }
        // Takes every byte due by now and writes it straight away, so the host sees the pacing to
        // within one poll wait.
        const std::string out = simulator.read(std::numeric_limits<std::size_t>::max(), nowMs());
        // A failed write counts as the host having gone; the next poll decides again.
        if (!out.empty() && !writeAll(pty.fd(), out)) hostOpen = false;
        if (simulator.disconnected() && simulator.nextOutputAtMs() == std::numeric_limits<double>::infinity()) {
            // The instrument has gone away: hang up the line, but only once the host has had time to
            // take the last reply, which closing the master would throw away.
            if (!hangUpAtMs) hangUpAtMs = nowMs() + kHangUpLingerMs;
            // hangUpAtMs is set only once, so later turns wait for the same deadline instead of
            // pushing it back.
            if (nowMs() >= *hangUpAtMs) break;
        }
    }
    // Signals, --once and an instrument hang-up all end here with 0; failures leave as exceptions
    // for main.
    return 0;
}

// Reads the whole file so that isBinaryScenario can choose which loader and simulator serve it.
bool binaryScenario(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return kor::sim::isBinaryScenario(content.str());
}

// Command-line baud and reply delay override the loaded scenario's values, and --measure-sent
// applies only to the text-dialect Simulator. In both branches the simulator lives on this frame
// for the whole of serveOn.
int serve(const Options& options) {
    if (binaryScenario(options.scenario)) {
        auto scenario = kor::sim::loadBinaryScenario(options.scenario);
        if (options.baud) scenario.baud = *options.baud;
        if (options.replyDelayMs) scenario.replyDelayMs = *options.replyDelayMs;
        kor::sim::BinarySimulator simulator(std::move(scenario), options.faults);
        return serveOn(simulator, options);
    }
    auto scenario = kor::sim::loadScenario(options.scenario);
    if (options.baud) scenario.baud = *options.baud;
    if (options.replyDelayMs) scenario.replyDelayMs = *options.replyDelayMs;
    if (options.measureSent) scenario.measureSentItems = true;
    kor::sim::Simulator simulator(std::move(scenario), options.faults);
    return serveOn(simulator, options);
}

}  // namespace

// Exit codes are 2 for bad options (with the usage on stderr), 1 for a failure while serving, and
// otherwise serveOn's result. Handlers are installed only after parsing.
int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kor-sim: " << e.what() << '\n' << kUsage;
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Ignored so that a write to a closed line returns an error to writeAll instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return serve(options);
    } catch (const std::exception& e) {
        std::cerr << "kor-sim: " << e.what() << '\n';
        return 1;
    }
}
