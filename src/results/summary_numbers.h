#pragma once
// Value texts of the summaries as numbers, for comparisons across inspections.

#include <optional>
#include <string>
#include <string_view>

#include "results/results_data.h"

namespace kor::results {

// The number of a value text as CompareValues reads it, in base units ("1.2k" is 1200, "23.1m"
// is 0.0231; insulation resistances count in megaohms); bound signs are dropped, so ">999"
// reads as the range end 999. Nothing for a text without a number.
std::optional<double> SummaryNumber(std::string_view text);
// A measured value with its unit's prefix letter, as the summaries compare it.
std::string SummaryValueText(const TResultValue& value, bool insulation);

}  // namespace kor::results
