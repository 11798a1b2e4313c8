#pragma once
// A parsed record listed member by member under the member names of its record type
// (kor-cli parse, the tests), and value members found by name.

#include <string>
#include <string_view>
#include <vector>

#include "results/function_table.h"
#include "results/results_data.h"

namespace kor::results {

struct MemberView {
    enum class Kind { Number, Value, Text };

    std::string name;  // "Status", "Uln", "Uh0" (harmonic 0), "Point3.Imeas" (PV curve point 3)
    Kind kind = Kind::Value;
    long number = 0;    // Number: enumerations and integer members
    std::string value;  // Value: value text; Text: the text
    std::string unit;   // Value: unit text
};

// The members of record in record order, followed by the point lists of codes 65 and 66.
std::vector<MemberView> DescribeRecord(const TResultsData& data, RecordId record);
// The same for the record of code; empty for an unknown code.
std::vector<MemberView> DescribeRecord(const TResultsData& data, std::string_view code);

// The value member called name in the record of code. Besides the member names this knows
// "FUSE_I" for records whose member is FuseI, and "Uh"/"Ih" + n and "ScU"/"ScI" + n for the
// harmonic and scope points of code 65. nullptr when there is no such member.
TResultValue* FindValueMember(TResultsData& data, std::string_view code, std::string_view name);

}  // namespace kor::results
