#pragma once
// Runs a command, or the built kor-cli as a user would, capturing its output, error output and
// exit code.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "text/encoding.h"

namespace kor::testing {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The last line on stderr: the reason of a non-zero exit.
    std::string lastErrorLine() const {
        std::string text = err;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        const size_t newline = text.find_last_of('\n');
        return text.substr(newline == std::string::npos ? 0 : newline + 1);
    }
};

inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline CliRun runCommand(const std::string& command) {
    namespace fs = std::filesystem;
    const fs::path errFile = fs::temp_directory_path() / ("kor-cli-err-" + std::to_string(std::random_device{}()));
    CliRun run;
    FILE* pipe = popen((command + " 2>" + shellQuoted(errFile.string())).c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = kor::text::readFileBytes(errFile).value_or("");
    fs::remove(errFile);
    return run;
}

inline CliRun korCli(const std::string& args) {
    return runCommand(shellQuoted((std::filesystem::path(KOR_BIN_DIR) / "kor-cli").string()) + " " + args);
}

}  // namespace kor::testing
