/*
 * Walks the arguments once and matches each word exactly against the option names. A match hands
 * its value to take; any other word becomes the single FILE, which must come in empty.
 */
#include "cli_options.h"

#include <algorithm>

namespace kor::cli {

bool parseCommandLine(const Args& args, std::string& file, const std::vector<CommandOption>& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&word](const CommandOption& o) { return o.name == word; });
        if (option == options.end()) {
            if (word.empty() || word[0] == '-' || !file.empty()) return false;
            file = word;
        } else if (!option->takesValue) {
            if (!option->take(std::string())) return false;
        } else {
            // The value is the next word whatever it looks like: "--pdf -x" sets "-x".
            if (i + 1 >= args.size() || !option->take(args[++i])) return false;
        }
    }
    return true;
}

}  // namespace kor::cli
