// kor-cli set-clock --port DEVICE [--baud N] [--model KEY] [--time YYYY-MM-DDTHH:MM:SS]: sets the
// instrument's clock ("MDT"), to the computer's local time unless a time is given.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli_common.h"
#include "cli_transfer.h"
#include "commands.h"
#include "instrument/instrument_data.h"

namespace kor::cli {

namespace {

// Accepts exactly YYYY-MM-DDTHH:MM:SS; %n counts the characters read, so trailing text such as a
// "Z" fails the size comparison, and when is changed only on success.
bool ParseTime(const std::string& text, instrument::DateTimeFields& when) {
    instrument::DateTimeFields t;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                    &consumed) != 6 ||
        static_cast<std::size_t>(consumed) != text.size()) {
        return false;
    }
    // Year 2000 to 2099 and the usual hour, minute and second ranges; the day is checked against 1
    // to 31 only, not against the month's length.
    const bool valid = t.year >= 2000 && t.year <= 2099 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
                       t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
    if (valid) when = t;
    return valid;
}

}  // namespace

int runSetClock(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliSetClockUsage_90", "cliSetClockHelp_90");
    LinkOptions options;
    // Local time is the default, taken before parsing; each --time replaces it, so the last one
    // given wins.
    instrument::DateTimeFields when = instrument::LocalNow();
    bool bad = false;
    for (std::size_t i = 0; i < args.size() && !bad; ++i) {
        if (TakeLinkOption(args, i, options, bad)) continue;
        // A --time with no value after it falls through to bad and gives the usage text.
        if (args[i] == "--time" && i + 1 < args.size()) {
            if (!ParseTime(args[++i], when)) {
                std::cerr << textWith("cliBadTime_90", args[i]) << "\n";
                // An unparsable time gets its own message naming the text, rather than the general
                // usage text.
                return kExitUsage;
            }
        } else {
            bad = true;
        }
    }
    if (bad || !LinkOptionsComplete(options)) return usageError("cliSetClockUsage_90");

    instrument::InstrumentDataWrite write;
    write.clock = when;
    // Only the clock is set in the write request; its other fields stay as default-constructed.
    return WriteInstrumentData(options, write);
}

}  // namespace kor::cli
