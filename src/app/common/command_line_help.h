#pragma once
// "--help" and "--version" of kor-software: answered on standard output before any window
// exists, so they work without a display (the manual page is made from them).

#include <optional>
#include <string>

namespace kor::app {

// The text to print when the arguments ask for help or the version, else nothing. The language
// follows KOR_LANGUAGE as in kor-cli ("ENGLISH" for English, German otherwise).
std::optional<std::string> CommandLineInfo(int argc, char* argv[]);

}  // namespace kor::app
