// kor-cli user-text --port DEVICE [--baud N] [--model KEY] TEXT: writes the instrument's user
// text ("MWU"); "\n" in TEXT starts a new line.
#include <string>

#include "cli_common.h"
#include "cli_transfer.h"
#include "commands.h"
#include "instrument/instrument_data.h"

namespace kor::cli {

int runUserText(const Args& args) {
    if (wantsHelp(args)) return printHelp("cliUserTextUsage_90", "cliUserTextHelp_90");
    LinkOptions options;
    std::optional<std::string> text;
    bool bad = false;
    for (std::size_t i = 0; i < args.size() && !bad; ++i) {
        if (TakeLinkOption(args, i, options, bad)) continue;
        if (args[i].starts_with("--") || text) {
            bad = true;
        } else {
            text = args[i];
        }
    }
    if (bad || !text || !LinkOptionsComplete(options)) return usageError("cliUserTextUsage_90");
    // A memo line break is CR LF; the instrument keeps the CR.
    std::string memo;
    for (std::size_t k = 0; k < text->size(); ++k) {
        if ((*text)[k] == '\\' && k + 1 < text->size() && (*text)[k + 1] == 'n') {
            memo += "\r\n";
            ++k;
        } else {
            memo += (*text)[k];
        }
    }

    instrument::InstrumentDataWrite write;
    write.userText = memo;
    return WriteInstrumentData(options, write);
}

}  // namespace kor::cli
