#pragma once
// Function records ("F;51;0;0;1;0;230;229;-;50.0;") parsed into the parse buffer.

#include <string_view>

#include "results/function_table.h"
#include "results/results_data.h"

namespace kor::results {

// Parses one function record into data: afterwards data.FunctionCode holds the code and the
// record of that code holds the fields; every other record is empty. protVer is the
// measurement item's record protocol version, variant the firmware variant of the project's
// instrument (codes 52 and 53 read their limit field by it). Text not starting with "F" is
// ignored. Sets data.NewFunctionFound (never clears it) for an unknown code, an unknown
// enumeration text or a field the code does not use; the rest of the record is still read.
void ParseFunctionRecord(TResultsData& data, std::string_view recordText, int protVer = 1,
                         std::string_view variant = {});

// Empties the values, texts and point lists of every record filled since the last clear and
// resets their enumerations (Status to "no verdict", the others to 0). Units stay.
void ClearResultValues(TResultsData& data);
// The same for every record, for a buffer written by something other than the parser.
void ClearAllResultValues(TResultsData& data);

// Sets the default units of the record that code uses (nothing for an unknown code).
void SetDefaultUnits(TResultsData& data, std::string_view code);
void SetRecordUnits(TResultsData& data, RecordId record);

inline void MarkFilled(TResultsData& data, RecordId record) {
    data.FilledRecords |= uint64_t{1} << static_cast<unsigned>(record);
}

// True when the record, from its third character on, begins with "66;5": a PV measurement with
// an I-U characteristic (measurement item kind 24).
bool IsGraphMeasurement(std::string_view recordText);

}  // namespace kor::results
