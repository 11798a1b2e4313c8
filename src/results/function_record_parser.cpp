#include "results/function_record_parser.h"

#include <cstring>

namespace kor::results {
namespace {

// Records downloaded with the link checksum end in ";!" + 4 hex digits + ";".
constexpr std::size_t kChecksumTail = 6;

}  // namespace

void ParseFunctionRecord(TResultsData& data, std::string_view recordText, int protVer, std::string_view variant) {
    // Cleared first, so that text which is no record never leaves the previous record showing.
    ClearResultValues(data);
    data.FunctionCode.clear();
    if (recordText.empty() || recordText.front() != 'F') return;
    std::string_view text = recordText;
    if (text.find(";!") != std::string_view::npos) {
        text.remove_suffix(std::min(kChecksumTail, text.size()));
    }

    // "F;" then the code up to the next ";"
    if (text.size() < 2 || text[1] != ';') return;
    std::size_t pos = 2;
    const std::size_t codeEnd = text.find(';', pos);
    if (codeEnd == std::string_view::npos) return;
    const std::string_view code = text.substr(pos, codeEnd - pos);
    if (code.starts_with('!')) return;
    data.FunctionCode.assign(code);
    const FunctionInfo* info = FindFunction(code);
    if (info == nullptr) {
        data.NewFunctionFound = true;
        return;
    }
    if (info->setsUnits) {
        SetRecordUnits(data, info->record);
    } else {
        MarkFilled(data, info->record);
    }

    FieldInput in;
    in.field = 2;
    in.protVer = protVer;
    in.variant = variant;
    pos = codeEnd + 1;
    // A field counts only with its terminating ";"; a "!" right after a ";" ends the record.
    while (pos < text.size() && text[pos] != '!') {
        const void* semicolon = std::memchr(text.data() + pos, ';', text.size() - pos);
        if (semicolon == nullptr) break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(semicolon) - text.data());
        ++in.field;
        in.text = text.substr(pos, end - pos);
        in.restLength = text.size() - end - 1;
        info->handler(data, in);
        pos = end + 1;
    }
}

bool IsGraphMeasurement(std::string_view recordText) {
    return recordText.size() >= 2 && recordText.substr(2).starts_with("66;5");
}

}  // namespace kor::results
