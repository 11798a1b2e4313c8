#pragma once
// Writes the result lines of one measurement: the line prefixes, the skipping rules of value
// and limit lines, the verdict marker and the earthing-system line in one place.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "results/presentation.h"
#include "results/results_data.h"

namespace kor::results {

inline constexpr std::string_view kHeadingPrefix = "X#PR#L1";
inline constexpr std::string_view kMainPrefix = "X#PR#L2";
inline constexpr std::string_view kSecondaryPrefix = "X#PR#L3";
inline constexpr std::string_view kLimitPrefix = "X#PL#L3";
inline constexpr std::string_view kEmptyValue = "#S272#S272#S272";

// No verdict marker on the heading line.
inline constexpr int kNoMarker = -1;

// A value counts as missing when the instrument sent a lone "-".
inline bool isDash(const TResultValue& v) {
    return v.Value == "-";
}
inline bool isEmptyMark(std::string_view text) {
    return text == kEmptyValue;
}

class LineWriter {
public:
    LineWriter(std::vector<std::string>& out, TextCache& texts) : out_(out), texts_(texts) {}

    // Catalogue text of key, and the same followed by ": " for labels.
    const std::string& cat(std::string_view key) { return texts_.text(key); }
    std::string label(std::string_view key);
    std::vector<std::string>& lines() { return out_; }

    // "X#PR#L1" + parts + the marker of status (none for kNoMarker).
    void heading(std::initializer_list<std::string_view> parts, int status);

    // A whole line as given.
    void raw(std::string line) { out_.push_back(std::move(line)); }
    void raw(std::initializer_list<std::string_view> parts);

    // prefix + label + value + unit, unless the value is a lone "-".
    void value(std::string_view prefix, std::string_view label, const TResultValue& v);
    // The same, but also nothing when the value is empty.
    void optionalValue(std::string_view prefix, std::string_view label, const TResultValue& v);

    void main(std::string_view label, const TResultValue& v) { value(kMainPrefix, label, v); }
    void secondary(std::string_view label, const TResultValue& v) { value(kSecondaryPrefix, label, v); }
    void optionalMain(std::string_view label, const TResultValue& v) { optionalValue(kMainPrefix, label, v); }
    void optionalSecondary(std::string_view label, const TResultValue& v) { optionalValue(kSecondaryPrefix, label, v); }

    // prefix + label + text (a text member, written as it is).
    void text(std::string_view prefix, std::string_view label, std::string_view content);

    // "X#PL#L3" + "Limit: " + value, unless the limit is "-" or the empty-value mark.
    void limit(const TResultValue& v);
    // "X#PR#L3" + "System: " + the earthing system, for systems 1 to 5.
    void system(uint8_t system);

    // The fuse block of line and loop impedance records: type, rated current, disconnection
    // time, unless the fuse type says there is none.
    void fuse(std::string_view fuseType, const TResultValue& current, const TResultValue& time);

private:
    std::vector<std::string>& out_;
    TextCache& texts_;
};

// The fuse type texts that stand for "no fuse data".
bool hasFuse(std::string_view fuseType);

// Builders of the code groups (presentation_*.cpp). code is the record's function code.
void presentCurrentFamily(int code, const TResultsData& data, const PresentationContext& context, LineWriter& w);
void presentTables(int code, const TResultsData& data, LineWriter& w);
void presentChecklist(int code, const TResultsData& data, const PresentationContext& context, PresentationState& state,
                      LineWriter& w);
void presentOlderFamily(int code, const TResultsData& data, const PresentationContext& context, LineWriter& w);
void presentTesters(int code, const TResultsData& data, LineWriter& w);

// Shared between the current and the older codes.
void presentVoltage(const TFunct_VOLT& r, bool older, LineWriter& w);
void presentLineImpedance(int code, const TFunct_ZLINE& r, std::string_view variant, LineWriter& w);
void presentLoopImpedance(int code, const TFunct_ZLOOP& r, std::string_view variant, LineWriter& w);
void presentRcdBody(const TFunct_RCD& r, LineWriter& w);
void presentInsulation(int code, const TFunct_ISO& r, LineWriter& w);
std::string insulationHeading(const TFunct_ISO& r, LineWriter& w);
void presentVaristor(std::string_view heading, const TFunct_VARISTOR& r, LineWriter& w);
void presentImd(const TFunct_IMD& r, LineWriter& w);
void presentIsfl(const TFunct_ISFL& r, LineWriter& w);

// The heading text of an RCD record of the current codes (54, 106) by its sub-function group.
std::string rcdHeading(uint8_t subFunction, LineWriter& w);

}  // namespace kor::results
