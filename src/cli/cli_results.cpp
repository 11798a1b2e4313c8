/*
 * Reads a project through a read hook that rebuilds each measurement's result lines, and turns the
 * words of command-line switches into export and table settings. Every parser returns nullopt for
 * a word it does not know, so valueOption refuses it.
 */
#include "cli_results.h"

#include <charconv>
#include <iostream>
#include <string>

#include "cli_common.h"
#include "core/project_reader.h"
#include "results/rebuild.h"
#include "text/catalogue.h"

namespace kor::cli {

bool loadProjectWithResults(const std::filesystem::path& file, core::Project& project, bool datesOnly) {
    std::string variant;
    core::ReadOptions options;
    // makeReadHook gets the address of variant, which this lambda fills from the instrument data,
    // so variant has to stay alive through readProject below.
    options.instrumentRead = [&variant](core::TInstrumentData& instrument) { variant = instrument.Variant; };
    options.prepareItem = results::makeReadHook({}, &variant);
    if (datesOnly) {
        // The full build runs first and its presentation lines are dropped afterwards;
        // shrink_to_fit gives back the memory they held.
        options.prepareItem = [build = options.prepareItem](core::TStructItemData& item, bool& newFunctionFound) {
            build(item, newFunctionFound);
            std::erase_if(item.ResText, [](const std::string& line) { return results::IsPresentationLine(line); });
            item.ResText.shrink_to_fit();
        };
    }
    if (!reportRead(core::readProject(file, project, options))) return false;
    project.filePath = file;
    project.hasFile = true;
    return true;
}

std::optional<results::Detail> parseDetail(std::string_view text) {
    if (text == "full") return results::Detail::Full;
    if (text == "medium") return results::Detail::Medium;
    if (text == "low") return results::Detail::Low;
    return std::nullopt;
}

std::optional<int32_t> parseId(std::string_view text) {
    int32_t id = 0;
    // The whole text must be the number: "12x", "" and "+12" fail, "-12" passes, and a value
    // beyond int32_t fails with result_out_of_range.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

std::optional<results::Delimiter> parseDelimiter(std::string_view text) {
    if (text == "tab") return results::Delimiter::Tab;
    if (text == "semicolon") return results::Delimiter::Semicolon;
    return std::nullopt;
}

std::optional<results::EndOfLine> parseEndOfLine(std::string_view text) {
    if (text == "crlf") return results::EndOfLine::CrLf;
    if (text == "cr") return results::EndOfLine::Cr;
    if (text == "lf") return results::EndOfLine::Lf;
    return std::nullopt;
}

int writeFailed(const std::string& reason) {
    std::string message = kor::text::Text("msgWriteError_35");
    for (char& c : message) {
        // Each '\n' of the catalogue text becomes a blank, so the message and the reason stay on
        // one line.
        if (c == '\n') c = ' ';
    }
    std::cerr << message << " (" << reason << ")\n";
    return kExitFileError;
}

}  // namespace kor::cli
