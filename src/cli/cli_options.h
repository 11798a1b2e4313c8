#pragma once
// The command line of one kor-cli command as a table of options: one FILE and options that
// take the word after them as their value, or switches that take none.
//
//   std::string file, out;
//   bool count = false;
//   if (!parseCommandLine(args, file, {textOption("--pdf", out), switchOption("--count", count),
//                                      valueOption("--detail", detail, parseDetail)}))
//       return usageError(usage);

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"

namespace kor::cli {

struct CommandOption {
    std::string_view name;
    // Takes the option's value (a switch gets an empty one); false when the value is not valid.
    std::function<bool(const std::string&)> take;
    bool takesValue = true;
};

// False for an unknown word, an option without or with an invalid value, a second FILE.
bool parseCommandLine(const Args& args, std::string& file, const std::vector<CommandOption>& options);

inline CommandOption textOption(std::string_view name, std::string& target) {
    return {name, [&target](const std::string& v) {
                target = v;
                return true;
            }};
}

inline CommandOption switchOption(std::string_view name, bool& target) {
    return {name,
            [&target](const std::string&) {
                target = true;
                return true;
            },
            false};
}

// An option whose value `parse` turns into T, or refuses with nullopt.
template <class T, class Parse>
CommandOption valueOption(std::string_view name, T& target, Parse parse) {
    return {name, [&target, parse](const std::string& v) {
                const auto parsed = parse(v);
                if (!parsed) return false;
                target = *parsed;
                return true;
            }};
}

}  // namespace kor::cli
