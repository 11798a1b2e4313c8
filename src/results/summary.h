#pragma once
// Summaries of the measurements below a structure item, as the inspection protocols use them:
// the worst insulation resistance, the highest loop impedance, the RCD trip times, the fuse
// that protects a circuit. Values are compared as measured texts with their decimal prefix and
// bound signs; settings that disagree between measurements give the "Conflict_10" text.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/tree.h"
#include "results/results_data.h"

namespace kor::results {

enum class SummaryMode { Max, Min, Non };

// Which of the two compared texts the result came from.
enum class Chosen { None, Str1, Str2 };

struct CompareResult {
    std::string result;
    Chosen chosen = Chosen::None;
};

// Compares two value texts, each optionally followed by one prefix letter ("m" or "k").
// Both "," and "." are decimal separators; "<" or ">" anywhere is kept as the bound sign.
// A value with "<" wins a tie for the minimum, one with ">" a tie for the maximum.
// A text without a number loses; when neither has one the result is empty.
CompareResult CompareValues(std::string_view a, std::string_view b, SummaryMode mode);

// The summary of one key over the direct children of an item.
struct Summary {
    std::string text;
    uint8_t status = 3;  // status of the measurement that supplied the text; 8 = no fuse data
};

inline constexpr uint8_t kSummaryStatusNoFuse = 8;

// Runs the key over the item's direct measurement children (kind 23) in tree order.
// variant is the firmware variant of the project's instrument (codes 52 and 53 read their
// limit field by it). An unknown key gives an empty summary.
Summary AggregateKey(const core::StructNode& item, std::string_view key, SummaryMode mode,
                     std::string_view variant = {});

// Working state of one aggregation, for callers that feed parsed records themselves.
struct AggregationState {
    Summary summary;
    bool stopped = false;     // a setting key met a conflict, or a REBT answer text ended
    bool rebtStarted = false; // a first piece "1" was seen
    bool settingSeen = false; // a measurement has given a setting key its text (possibly empty)
};

// The per-measurement step of AggregateKey: data holds the measurement's parsed record.
void MeasurementKeyValue(const TResultsData& data, std::string_view key, SummaryMode mode, AggregationState& state);

// True for the keys AggregateKey knows.
bool IsSummaryKey(std::string_view key);

// The RCD type text of a record: "AC", "A", "B" for general RCDs, "AC / S" ... for selective
// ones (code 54); older codes (6, 106) join "G" or "S" with " / ". REBT form with rebt = true.
std::string RcdTypeText(const TFunct_RCD& rcd, std::string_view code, bool rebt = false);
// Whether two RCD type descriptions name the same type (general/selective and waveform group).
bool RcdTypeMatches(std::string_view a, std::string_view b);

// The combined summaries of a circuit used by the protocol rows.
std::string ContinuitySummary(const core::StructNode& item, std::string_view variant = {});
std::string InsulationSummary(const core::StructNode& item, std::string_view variant = {});
// Z + " / " + Isc of the loop measurements.
std::string LoopSummary(const core::StructNode& item, std::string_view variant = {});
struct LineSummary {
    std::string Z, Isc, dU;
};
LineSummary LineSummaryOf(const core::StructNode& item, std::string_view variant = {});
// Fuse type, rated current and trip time of the circuit: from the line keys, the loop keys
// where the line gives nothing, the conflict text where the two disagree, and
// "#S272#S272#S272" where neither gives a text.
struct FuseSummary {
    std::string type, current, tripTime;
};
FuseSummary FuseSummaryOf(const core::StructNode& item, std::string_view variant = {});

}  // namespace kor::results
