/*
 * Runs the separate reader program on a workbook and turns its output into rows, using the line
 * encoding that both sides share. ReadWorkbookCells spawns the reader with its stdout on a pipe
 * and its stderr on /dev/null. It reads until the output ends, the deadline passes or the byte cap
 * is reached, kills the reader if it was stopped, and reaps it with waitFor. The exit status then
 * chooses the result: a known refusal reason from the first line, a general failure key, or rows
 * decoded by DecodeCellRow with the formula cells without a value collected as addresses.
 */
#include "pv/workbook_cells.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace kor::pv {

namespace fs = std::filesystem;

namespace {

// No cell text can encode to this marker, because a backslash in a text is doubled: the text "\="
// is written as three characters, backslash, backslash, "=".
constexpr std::string_view kWithoutValueCell = "\\=";

}  // namespace

std::string EncodeCellRow(const CellRow& cells, const std::vector<size_t>& withoutValue) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += '\t';
        // A column listed in withoutValue is written as the marker alone, whatever its text holds.
        if (std::find(withoutValue.begin(), withoutValue.end(), i) != withoutValue.end()) {
            line += kWithoutValueCell;
            continue;
        }
        // Tabs and line feeds are escaped so that they can neither split a cell nor split a row.
        for (const char c : cells[i]) {
            switch (c) {
                case '\\': line += "\\\\"; break;
                case '\t': line += "\\t"; break;
                case '\n': line += "\\n"; break;
                case '\r': line += "\\r"; break;
                default: line += c;
            }
        }
    }
    return line;
}

CellRow DecodeCellRow(std::string_view line, std::vector<size_t>* withoutValue) {
    // Decoding starts with one cell, so an empty line decodes as one empty cell and a line with n
    // tabs decodes as n+1 cells.
    CellRow cells(1);
    size_t start = 0;  // where the current cell's text begins in `line`
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            cells.emplace_back();
            start = i + 1;
        } else if (c == '\\' && i + 1 < line.size()) {
            const char e = line[++i];
            // The marker counts only when the escape fills the whole cell, i.e. it is the cell's
            // first two characters and a tab or the line end follows. Inside a longer text, "\="
            // just decodes as "=".
            const bool wholeCell = i == start + 1 && (i + 1 == line.size() || line[i + 1] == '\t');
            if (e == '=' && wholeCell) {
                if (withoutValue != nullptr) withoutValue->push_back(cells.size() - 1);
                continue;
            }
            // Any escape other than t, n or r keeps the escaped character, so a doubled backslash
            // gives one backslash.
            cells.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

std::string CellName(size_t row, size_t column) {
    std::string letters;
    // This is bijective base 26. For column 27, n is 28, which gives the letter 'B'; then n
    // becomes 1, which gives 'A', so the cell name is "AB1" for row 0.
    for (size_t n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row + 1);
}

fs::path WorkbookReaderPath() {
    if (const char* own = std::getenv("KOR_XLS_READER"); own != nullptr && *own != '\0') return own;
    std::error_code error;
    // When /proc/self/exe cannot be read, folder is empty, and both candidate paths become
    // relative to the working directory.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = error ? fs::path() : self.parent_path();
    // Built programs sit beside each other; an installed reader is a helper of the programs, not
    // a command of its own, and lives in the libexec folder beside bin.
    const fs::path installed = folder.parent_path() / "libexec" / "kor-software" / "kor-xls-reader";
    // A reader beside the program wins, and the installed one is used only when it exists and none
    // is beside the program. Otherwise the path beside the program is returned even if it does not
    // exist, and spawning it then fails.
    if (!fs::exists(folder / "kor-xls-reader", error) && fs::exists(installed, error)) return installed;
    return folder / "kor-xls-reader";
}

namespace {

// The read end of a pipe whose write end became the reader's standard output.
class Pipe {
public:
    Pipe() {
        // O_CLOEXEC keeps both pipe ends out of the spawned reader; only the copy that dup2 puts
        // on its standard output survives there.
        if (::pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool ok() const { return fds_[0] >= 0; }
    int read() const { return fds_[0]; }
    int write() const { return fds_[1]; }
    void closeRead() { closeFd(fds_[0]); }
    void closeWrite() { closeFd(fds_[1]); }

private:
    // Resetting the descriptor to -1 makes a second close do nothing, so closeWrite after spawning
    // and the destructor can both run.
    static void closeFd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

// The reader's exit status. A reader that closed its output but does not end by the deadline
// is stopped; `stopped` then names why (a catalogue key).
int waitFor(pid_t pid, std::chrono::steady_clock::time_point deadline, const char*& stopped) {
    int status = 0;
    for (;;) {
        // Once stopped is set, the reader has been killed and the wait blocks. Until then, WNOHANG
        // lets the loop recheck the deadline every 5 ms.
        const pid_t done = ::waitpid(pid, &status, stopped != nullptr ? 0 : WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return status;
        // This case is a reader that closed its output but is still running at the deadline: it is
        // killed, and the next pass blocks until it is reaped.
        if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
            stopped = "msgPvReaderNoAnswer_50";
            ::kill(pid, SIGKILL);
        } else if (done == 0) {
            ::usleep(5000);
        }
    }
}

}  // namespace

WorkbookCells ReadWorkbookCells(const fs::path& reader, const fs::path& workbook, std::chrono::milliseconds timeout,
                                std::size_t maxBytes) {
    WorkbookCells result;
    Pipe pipe;
    if (!pipe.ok()) {
        result.detail = "msgPvReaderStart_50";
        result.detailValue = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe.write(), STDOUT_FILENO);
    // What the library or the sanitizers say on a bad workbook is no message for the user.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string program = reader.string();
    const std::string file = workbook.string();
    // posix_spawn does not search PATH, so a relative reader path is taken from the working
    // directory.
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed before reading; otherwise read would never
    // see the end of output after the reader exits.
    pipe.closeWrite();
    if (spawned != 0) {
        result.detail = "msgPvReaderStart_50";
        // posix_spawn returns its error number rather than setting errno.
        result.detailValue = program + ": " + std::strerror(spawned);
        return result;
    }

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const char* stopped = nullptr;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            stopped = "msgPvReaderNoAnswer_50";
            break;
        }
        pollfd wait{pipe.read(), POLLIN, 0};
        // poll waits at most one second at a time, so the deadline is rechecked regularly and the
        // cast to int stays in range for long timeouts.
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            stopped = "msgPvReaderLost_50";
            break;
        }
        // On a poll timeout or an interrupted poll, the loop only goes back to check the deadline.
        if (ready <= 0) continue;
        const ssize_t n = ::read(pipe.read(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read error other than EINTR also ends reading, and is then judged by the reader's exit
        // status like a closed output.
        if (n <= 0) break;  // the reader closed its output
        output.append(buffer, static_cast<size_t>(n));
        // The cap is checked after appending, so the output may exceed maxBytes by up to one 64
        // KiB buffer before the reader is stopped.
        if (output.size() > maxBytes) {
            stopped = "msgPvReaderTooLarge_50";
            break;
        }
    }
    pipe.closeRead();
    // The reader is killed before waiting, so a reader still writing to the closed pipe cannot
    // hold up waitFor.
    if (stopped != nullptr) ::kill(pid, SIGKILL);
    // Every spawned reader is reaped, the stopped ones too, so none is left as a zombie process.
    const int status = waitFor(pid, deadline, stopped);
    // A stopped reader gives no detailValue, and none of its output is used.
    if (stopped != nullptr) {
        result.detail = stopped;
        return result;
    }
    if (WIFSIGNALED(status)) {
        result.detail = "msgPvReaderSignal_50";
        result.detailValue = std::to_string(WTERMSIG(status));
        return result;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == kReaderRefused) {
        // Only the first line of the output counts: its first cell is the reason key, and its
        // second cell, after a tab, stands for "%1".
        const std::string_view answer = std::string_view(output).substr(0, output.find('\n'));
        const CellRow reason = DecodeCellRow(answer);
        // reason[0] always exists, because DecodeCellRow returns at least one cell.
        const auto known = std::find(std::begin(kReaderReasons), std::end(kReaderReasons), reason[0]);
        if (known != std::end(kReaderReasons)) {
            result.detail = *known;
            if (reason.size() > 1) result.detailValue = reason[1];
            return result;
        }
    }
    if (code != kReaderOk) {
        // A refusal with an unknown key gets the general refused key and no value. Any other
        // non-zero code becomes the status key with the code as its value, and -1 stands for a
        // status that is neither an exit nor a signal.
        result.detail = code == kReaderRefused ? "msgPvReaderRefused_50" : "msgPvReaderStatus_50";
        if (code != kReaderRefused) result.detailValue = std::to_string(code);
        return result;
    }
    std::string_view rest(output);
    // Rows are split at line feeds. A final line feed leaves rest empty, so it adds no row, while
    // a last line without one is still read. Empty lines in between become rows of one empty cell,
    // which keeps the row numbers in step.
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::vector<size_t> withoutValue;
        result.rows.push_back(DecodeCellRow(rest.substr(0, end), &withoutValue));
        // Each address uses the row's index in result.rows, i.e. the worksheet row counted from 0,
        // which CellName shows as for example "H3".
        for (const size_t column : withoutValue) result.withoutValue.push_back({result.rows.size() - 1, column});
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    result.ok = true;
    return result;
}

}  // namespace kor::pv
