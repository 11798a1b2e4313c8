// Dialect E records come from the serial line of an older instrument: any bytes must decode
// without fault into a function record that stays one line, is no longer than the record allows,
// and reads back without trouble. The first byte picks the decoder and the protocol family.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "instrument/binary_records.h"
#include "results/function_record_parser.h"

namespace {

void CheckRecordText(const std::string& text, std::size_t inputSize) {
    if (text.find('\r') != std::string::npos || text.find('\n') != std::string::npos) __builtin_trap();
    // Every field costs at least one input byte; the largest texts are fixed symbols and prefixes.
    if (text.size() > 64 + 4 * inputSize) __builtin_trap();
    static kor::results::TResultsData buffer;
    kor::results::ParseFunctionRecord(buffer, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view record(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            CheckRecordText(kor::instrument::DecodeInstallationRecord(record, 20).text, size);
            break;
        case 1:
            CheckRecordText(kor::instrument::DecodeInstallationRecord(record, 24).text, size);
            break;
        default: {
            const kor::instrument::MachineRecordParts parts = kor::instrument::SplitMachineRecord(record);
            if (parts.record.size() > record.size() || parts.graph.size() > record.size()) __builtin_trap();
            CheckRecordText(kor::instrument::DecodeMachineRecord(parts.record).text, size);
            break;
        }
    }
    return 0;
}
