#pragma once
// Function lines as the instruments number them, turned into the unified function codes of the
// result records, and the name a downloaded measurement gets from its function.

#include <string>
#include <string_view>

namespace kor::instrument {

// The "F;" line with its function code renumbered for the instrument's protocol code.
// Lines of protocol codes without rules come back unchanged.
std::string RemapFunctionLine(std::string line, std::string_view protocolCode);

// The display name of a measurement of unified code and sub-code (sub-code -1 when the line has
// none); empty when the combination has no name.
std::string MeasurementName(int code, int subCode);

// Field `index` (0 = "F") of a ";"-separated line; empty when the line has fewer fields.
std::string_view LineField(std::string_view line, int index);
// The decimal number of a field; -1 when it is not a number.
int FieldNumber(std::string_view field);

}  // namespace kor::instrument
