// Dialect C records (QT 233) come from the serial line: any 21 bytes must decode without fault,
// with a date of three two-digit groups and a function record that reads back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "instrument/binary_records.h"
#include "results/function_record_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    const kor::instrument::DecodedRecordC decoded = kor::instrument::DecodeMachineRecordC(record);
    if (!decoded.endOfMemory && size >= kor::instrument::kRecordSizeC && decoded.date.size() != 8) __builtin_trap();
    if (decoded.decoded.text.size() > 128) __builtin_trap();
    kor::results::TResultsData buffer;
    kor::results::ParseFunctionRecord(buffer, decoded.decoded.text);
    if (decoded.decoded.code != 0 && buffer.NewFunctionFound) __builtin_trap();
    return 0;
}
